// Writing a file through a temporary beside it and a rename.
#include "core/files/SafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelin {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRandomPart = 6;  // the XXXXXX of mkstemp

// Whether a file or folder may be written: the system must allow it and its
// permission bits must grant some write access. The second test holds even for a
// superuser, who may write anything: a file or folder marked read-only is treated
// as read-only.
bool Writable(const std::string& path) {
  if (::access(path.c_str(), W_OK) != 0) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

WriteFailure FailureOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return WriteFailure::DiskFull;
    case EFBIG:
      return WriteFailure::FileTooLarge;
    case ENAMETOOLONG:
      return WriteFailure::NameTooLong;
    case EACCES:
    case EPERM:
    case EROFS:
      return WriteFailure::ReadOnlyFolder;
    case ENOENT:
    case ENOTDIR:
      return WriteFailure::NoFolder;
    default:
      return WriteFailure::WriteFailed;
  }
}

WriteResult Failed(WriteFailure failure, int error, bool existed) {
  WriteResult result;
  result.failure = failure;
  result.error = error;
  result.existed = existed;
  return result;
}

// The process's file-creation mask, read without changing it (umask() both reads
// and sets, which other threads could see).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

// Removes a temporary of the program's naming whose writer is gone: nobody holds
// its lock. Only regular files of this user are touched, never through a link.
void RemoveIfAbandoned(int folderFd, const char* name) {
  const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Still the same file under that name (not replaced meanwhile)?
    struct stat named {};
    if (::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
        named.st_ino == st.st_ino)
      ::unlinkat(folderFd, name, 0);
  }
  ::close(fd);
}

void RemoveAbandonedTemporaries(const std::string& folder) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  const int listFd = ::dup(folderFd);
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (dir) {
    while (const dirent* entry = ::readdir(dir)) {
      if (IsTemporaryName(entry->d_name)) RemoveIfAbandoned(folderFd, entry->d_name);
    }
    ::closedir(dir);
  } else if (listFd >= 0) {
    ::close(listFd);
  }
  ::close(folderFd);
}

// Writes all of `data` to fd; false (errno set) on failure.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Where the new contents go: the target (links followed), its folder and what was
// there before.
struct Target {
  std::string path;
  std::string folder;
  bool exists = false;
  struct stat st {};
};

WriteResult Resolve(const std::string& path, Target& target) {
  if (path.empty()) return Failed(WriteFailure::NotAFileName, 0, false);
  std::error_code ec;
  fs::path resolved(path);
  if (!resolved.has_filename()) return Failed(WriteFailure::NotAFileName, 0, false);
  if (fs::is_symlink(resolved, ec)) {
    const fs::path canonical = fs::weakly_canonical(resolved, ec);
    if (!ec) resolved = canonical;
  }
  target.path = resolved.string();
  const fs::path parent = resolved.parent_path();
  target.folder = parent.empty() ? std::string(".") : parent.string();

  const std::string name = resolved.filename().string();
  long nameMax = ::pathconf(target.folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  if (name.size() > static_cast<std::size_t>(nameMax) || target.path.size() >= PATH_MAX)
    return Failed(WriteFailure::NameTooLong, ENAMETOOLONG, false);

  if (::stat(target.path.c_str(), &target.st) == 0) {
    target.exists = true;
    if (!S_ISREG(target.st.st_mode)) return Failed(WriteFailure::NotAFileName, 0, false);
    if (!Writable(target.path)) return Failed(WriteFailure::ReadOnlyFile, EACCES, true);
  } else if (errno != ENOENT) {
    return Failed(FailureOf(errno), errno, false);
  }
  struct stat folderStat {};
  if (::stat(target.folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
    return Failed(WriteFailure::NoFolder, ENOENT, target.exists);
  if (!Writable(target.folder)) return Failed(WriteFailure::ReadOnlyFolder, EACCES, target.exists);
  return {};
}

// A locked temporary in the folder: fd and path, or the failure.
struct Temporary {
  int fd = -1;
  std::string path;
};

WriteResult MakeTemporary(const Target& target, Temporary& temp) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string pattern = target.folder + "/" + std::string(kTemporaryPrefix) + std::string(kRandomPart, 'X');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Failed(FailureOf(errno), errno, target.exists);
    // The lock tells a later save that this writer is alive. A cleaner could have
    // taken the file in the moment before the lock: then it is gone, and another
    // name is taken.
    int locked;
    do locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat own {}, named {};
    if (locked == 0 && ::fstat(fd, &own) == 0 && own.st_nlink > 0 && ::lstat(pattern.c_str(), &named) == 0 &&
        named.st_dev == own.st_dev && named.st_ino == own.st_ino) {
      temp.fd = fd;
      temp.path = pattern;
      return {};
    }
    ::close(fd);
  }
  return Failed(WriteFailure::WriteFailed, EEXIST, target.exists);
}

// The permissions (and, where allowed, the owner) the file will have: those of the
// file it replaces, or the usual ones of a new file.
void SetPermissions(const Target& target, int fd) {
  if (target.exists) {
    ::fchmod(fd, target.st.st_mode & 07777);
    struct stat own {};
    if (::fstat(fd, &own) == 0 && (own.st_uid != target.st.st_uid || own.st_gid != target.st.st_gid)) {
      if (::fchown(fd, target.st.st_uid, target.st.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), target.st.st_gid);
    }
  } else {
    ::fchmod(fd, 0666 & ~CurrentUmask());
  }
}

WriteResult Replace(const std::string& path, const std::function<bool(Temporary&, int& error)>& fill) {
  Target target;
  if (WriteResult refused = Resolve(path, target); !refused) return refused;
  RemoveAbandonedTemporaries(target.folder);
  Temporary temp;
  if (WriteResult refused = MakeTemporary(target, temp); !refused) return refused;
  SetPermissions(target, temp.fd);

  int error = 0;
  bool ok = fill(temp, error);
  if (ok && ::fsync(temp.fd) != 0) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.path.c_str(), target.path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.path.c_str());
    ::close(temp.fd);
    return Failed(error ? FailureOf(error) : WriteFailure::WriteFailed, error, target.exists);
  }
  // The new name is in the folder; flush the folder so that it stays there. Some
  // file systems cannot flush a folder; the file itself is already on the disk.
  const int folderFd = ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  ::close(temp.fd);  // releases the lock
  WriteResult result;
  result.existed = target.exists;
  return result;
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kRandomPart || !name.starts_with(kTemporaryPrefix)) return false;
  for (char c : name.substr(kTemporaryPrefix.size())) {
    const bool letterOrDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letterOrDigit) return false;
  }
  return true;
}

WriteResult WriteFileReplacing(const std::string& path, const std::function<bool(const ByteSink& sink)>& write) {
  return Replace(path, [&write](Temporary& temp, int& error) {
    const int fd = temp.fd;
    const bool ok = write([fd, &error](std::string_view chunk) {
      if (WriteAll(fd, chunk)) return true;
      error = errno;
      return false;
    });
    return ok;
  });
}

WriteResult WriteFileReplacingByName(const std::string& path,
                                     const std::function<bool(const std::string& temporaryPath)>& write) {
  return Replace(path, [&write](Temporary& temp, int& error) {
    errno = 0;
    const bool ok = write(temp.path);
    if (!ok) error = errno;
    // The writer must have written the file under the temporary's name, not
    // replaced it by another.
    struct stat own {}, named {};
    if (ok && (::fstat(temp.fd, &own) != 0 || ::stat(temp.path.c_str(), &named) != 0 || own.st_ino != named.st_ino ||
               own.st_dev != named.st_dev)) {
      error = EIO;
      return false;
    }
    return ok;
  });
}

std::string WriteFailureText(const WriteResult& result) {
  std::string text;
  switch (result.failure) {
    case WriteFailure::None:
      return text;
    case WriteFailure::NotAFileName:
      text = "The name given is not the name of a file.";
      break;
    case WriteFailure::NoFolder:
      text = "The folder does not exist.";
      break;
    case WriteFailure::ReadOnlyFile:
      text = "The file is write-protected.";
      break;
    case WriteFailure::ReadOnlyFolder:
      text = result.existed
                 ? "The folder does not allow new files.  A file is replaced by writing the new one beside it "
                   "and then putting it in its place, so that a failure can never leave half a file; in this "
                   "folder that is not possible.  Please save to another folder."
                 : "The folder does not allow new files.  Please save to another folder.";
      break;
    case WriteFailure::NameTooLong:
      text = "The file name is longer than this disk allows.  Please choose a shorter name.";
      break;
    case WriteFailure::DiskFull:
      text = "The disk is full (or your share of it is used up).  Please make room or save to another disk.";
      break;
    case WriteFailure::FileTooLarge:
      text = "The file would be larger than this system allows the program to write.";
      break;
    case WriteFailure::WriteFailed:
      text = "The file could not be written";
      if (result.error != 0) {
        text += " (";
        text += std::strerror(result.error);
        text += ")";
      }
      text += ".";
      break;
  }
  text += result.existed ? "  The existing file was left as it was." : "  No file was written.";
  return text;
}

std::string WithWriteFailure(std::string_view message, const WriteResult& result) {
  std::string text(message);
  const std::string reason = WriteFailureText(result);
  if (!reason.empty()) {
    text += "\r\n\r\n";
    text += reason;
  }
  return text;
}

}  // namespace tarvelin
