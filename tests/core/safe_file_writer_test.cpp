// The program's file writer under faults: every refusal and failure leaves the old
// file byte for byte and no temporary behind; a writer killed at any point leaves
// the old file whole, and its temporary goes with the next save into the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/SafeFileWriter.h"

namespace tarvelin {
namespace {
namespace fs = std::filesystem;

class SafeFileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tarvelin_safewrite_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder_, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, ec);
    fs::permissions(folder_, fs::perms::owner_all, ec);
    fs::remove_all(folder_, ec);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in a folder, sorted.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : Names(folder))
      if (IsTemporaryName(name)) names.push_back(name);
    return names;
  }

  fs::path folder_;
};

// New contents big enough to go in several chunks.
std::string NewContents() {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "record " + std::to_string(i) + "\r\n";
  return text;
}

// Hands `text` to the sink in 64 KiB chunks.
std::function<bool(const ByteSink&)> Writer(const std::string& text) {
  return [&text](const ByteSink& sink) {
    for (std::size_t at = 0; at < text.size(); at += 65536)
      if (!sink(std::string_view(text).substr(at, 65536))) return false;
    return true;
  };
}

const std::string kOld = "the old file, complete\r\n";

TEST_F(SafeFileWriterTest, WritesNewFilesAndReplacesOldOnes) {
  const std::string text = NewContents();
  const std::string fresh = Path("fresh.gwd");
  const WriteResult made = WriteFileReplacing(fresh, Writer(text));
  ASSERT_TRUE(made);
  EXPECT_FALSE(made.existed);
  EXPECT_EQ(ReadBytes(fresh), text);

  const std::string old = WriteFile("old.gwd", kOld);
  const WriteResult replaced = WriteFileReplacing(old, Writer(text));
  ASSERT_TRUE(replaced);
  EXPECT_TRUE(replaced.existed);
  EXPECT_EQ(ReadBytes(old), text);
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"fresh.gwd", "old.gwd"}));
}

// The temporary's name has a fixed short length: a target name of the longest legal
// length (85 three-byte characters) is saved over like any other.
TEST_F(SafeFileWriterTest, LongestLegalNameIsSavedOver) {
  std::string name;
  for (int i = 0; i < 85; ++i) name += "\xE6\x95\xB0";  // 255 bytes
  const std::string old = WriteFile(name, kOld);
  const std::string text = NewContents();
  ASSERT_TRUE(WriteFileReplacing(old, Writer(text)));
  EXPECT_EQ(ReadBytes(old), text);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{name});
}

TEST_F(SafeFileWriterTest, RefusalsAndFailuresLeaveTheOldFileAndNoTemporary) {
  const std::string text = NewContents();
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // returns the target
    std::function<bool(const ByteSink&)> write;
    WriteFailure failure;
    bool existed;
  };
  const fs::path readOnly = folder_ / "readonly";
  const std::vector<Case> cases = {
      {"write-protected file",
       [&] {
         const std::string p = WriteFile("locked.gwd", kOld);
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
         return p;
       },
       Writer(text), WriteFailure::ReadOnlyFile, true},
      // A writable file in a folder that takes no new file: never written in place.
      {"read-only folder, existing file",
       [&] {
         fs::create_directories(readOnly);
         std::ofstream(readOnly / "kept.gwd", std::ios::binary) << kOld;
         fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
         return (readOnly / "kept.gwd").string();
       },
       Writer(text), WriteFailure::ReadOnlyFolder, true},
      {"read-only folder, new file", [&] { return (readOnly / "new.gwd").string(); }, Writer(text),
       WriteFailure::ReadOnlyFolder, false},
      {"name too long", [&] { return Path(std::string(300, 'n')); }, Writer(text), WriteFailure::NameTooLong, false},
      {"a folder", [&] { return folder_.string(); }, Writer(text), WriteFailure::NotAFileName, false},
      {"no such folder", [&] { return Path("no/such/folder/x.gwd"); }, Writer(text), WriteFailure::NoFolder, false},
      {"empty name", [] { return std::string(); }, Writer(text), WriteFailure::NotAFileName, false},
      // The writer stops after N bytes (a failing source, a cancelled export).
      {"writer stops",
       [&] { return WriteFile("stops.gwd", kOld); },
       [&text](const ByteSink& sink) { return sink(std::string_view(text).substr(0, 100000)) && false; },
       WriteFailure::WriteFailed, true},
  };
  for (const Case& c : cases) {
    const std::string target = c.prepare();
    const std::string before = c.existed ? ReadBytes(target) : std::string();
    const WriteResult result = WriteFileReplacing(target, c.write);
    EXPECT_EQ(result.failure, c.failure) << c.name;
    EXPECT_EQ(result.existed, c.existed) << c.name;
    EXPECT_FALSE(WriteFailureText(result).empty()) << c.name;
    if (c.existed) EXPECT_EQ(ReadBytes(target), before) << c.name;
    EXPECT_TRUE(Temporaries(folder_).empty()) << c.name;
    if (fs::exists(readOnly)) EXPECT_TRUE(Temporaries(readOnly).empty()) << c.name;
  }
  EXPECT_FALSE(fs::exists(readOnly / "new.gwd"));
  EXPECT_EQ(Names(readOnly), std::vector<std::string>{"kept.gwd"});
  EXPECT_NE(WriteFailureText({WriteFailure::ReadOnlyFolder, EACCES, true}).find("another folder"), std::string::npos);
}

// A full disk as the test machine allows it: a file-size limit, the signal it sends
// ignored, so the write that passes it fails.
TEST_F(SafeFileWriterTest, FileSizeLimitLeavesTheOldFile) {
  const std::string old = WriteFile("old.gwd", kOld);
  const std::string text = NewContents();
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &small);
  const WriteResult result = WriteFileReplacing(old, Writer(text));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(result.failure, WriteFailure::FileTooLarge);
  EXPECT_EQ(ReadBytes(old), kOld);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"old.gwd"});
}

// Runs a save in a child process that dies after writing `bytes` bytes (or, with
// bytes past the end, after handing over everything but before the file is put in
// place); returns once it is gone.
void DieWhileWriting(const std::string& target, const std::string& text, std::size_t bytes) {
  const pid_t child = ::fork();
  if (child == 0) {
    WriteFileReplacing(target, [&](const ByteSink& sink) {
      sink(std::string_view(text).substr(0, std::min(bytes, text.size())));
      ::_exit(0);
      return true;
    });
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

// The target has a name of the longest legal length, which leaves no room for a
// temporary name longer than the fixed one.
TEST_F(SafeFileWriterTest, KilledSaveLeavesTheOldFileAndTheNextSaveClearsItsTemporary) {
  std::string name;
  for (int i = 0; i < 85; ++i) name += "\xE6\x95\xB0";  // 255 bytes
  const std::string old = WriteFile(name, kOld);
  const std::string text = NewContents();
  std::vector<std::size_t> points = {0, 1, 65535, 65536, text.size() / 2, text.size() - 1, text.size() + 1};
  std::mt19937 random(20240522);
  for (int i = 0; i < 5; ++i) points.push_back(std::uniform_int_distribution<std::size_t>(0, text.size())(random));
  for (std::size_t point : points) {
    DieWhileWriting(old, text, point);
    EXPECT_EQ(ReadBytes(old), kOld) << point;
    EXPECT_EQ(Temporaries(folder_).size(), 1u) << point;
    // The next save (of any file) into that folder removes the dead writer's leftover.
    ASSERT_TRUE(WriteFileReplacing(Path("other.txt"), Writer(kOld))) << point;
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{"other.txt", name})) << point;
  }
}

// A save in progress in another process keeps its temporary while a second save
// runs in the same folder, and completes.
TEST_F(SafeFileWriterTest, LiveWritersTemporaryIsKept) {
  const std::string text = NewContents();
  int started[2], proceed[2];
  ASSERT_EQ(::pipe(started), 0);
  ASSERT_EQ(::pipe(proceed), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const WriteResult result = WriteFileReplacing(Path("slow.gwd"), [&](const ByteSink& sink) {
      if (!sink(std::string_view(text).substr(0, 1000))) return false;
      char c = 'x';
      if (::write(started[1], &c, 1) != 1 || ::read(proceed[0], &c, 1) != 1) return false;
      return sink(std::string_view(text).substr(1000));
    });
    ::_exit(result ? 0 : 1);
  }
  char c;
  ASSERT_EQ(::read(started[0], &c, 1), 1);
  ASSERT_EQ(Temporaries(folder_).size(), 1u);
  ASSERT_TRUE(WriteFileReplacing(Path("quick.gwd"), Writer(kOld)));
  EXPECT_EQ(Temporaries(folder_).size(), 1u);
  ASSERT_EQ(::write(proceed[1], &c, 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadBytes(Path("slow.gwd")), text);
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"quick.gwd", "slow.gwd"}));
  for (int fd : {started[0], started[1], proceed[0], proceed[1]}) ::close(fd);
}

// Only the program's own temporaries are cleared: other names, other files and
// links are left alone.
TEST_F(SafeFileWriterTest, ClearsOnlyItsOwnNaming) {
  const std::vector<std::string> others = {".tarvelin-abc", ".tarvelin-abcdefg", "tarvelin-abcdef", ".data.gwd.1234.tmp"};
  for (const std::string& name : others) WriteFile(name, "x");
  fs::create_directory(folder_ / ".tarvelin-folder");
  fs::create_symlink(folder_ / "tarvelin-abcdef", folder_ / ".tarvelin-linkxx");
  WriteFile(".tarvelin-Ab12Cd", "left by a killed save");
  ASSERT_TRUE(WriteFileReplacing(Path("new.txt"), Writer(kOld)));
  std::vector<std::string> expected = others;
  expected.insert(expected.end(), {".tarvelin-folder", ".tarvelin-linkxx", "new.txt"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(folder_), expected);
  EXPECT_TRUE(IsTemporaryName(".tarvelin-Ab12Cd"));
  EXPECT_FALSE(IsTemporaryName(".tarvelin-Ab12C"));
  EXPECT_FALSE(IsTemporaryName(".tarvelin-Ab12C."));
}

TEST_F(SafeFileWriterTest, PermissionsLinksAndWritersByName) {
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const std::string kept = WriteFile("kept.gwd", kOld);
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteFileReplacing(kept, Writer("new")));
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(WriteFileReplacing(Path("fresh.gwd"), Writer("new")));
  ::umask(mask);
  EXPECT_EQ(fs::status(Path("fresh.gwd")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

  // A link is followed: the file it names is replaced and the link kept.
  const std::string real = WriteFile("real.gwd", kOld);
  fs::create_symlink(real, Path("link.gwd"));
  ASSERT_TRUE(WriteFileReplacing(Path("link.gwd"), Writer("through the link")));
  EXPECT_TRUE(fs::is_symlink(Path("link.gwd")));
  EXPECT_EQ(ReadBytes(real), "through the link");

  // A writer that opens the file by name.
  ASSERT_TRUE(WriteFileReplacingByName(kept, [](const std::string& temp) {
    std::ofstream(temp, std::ios::binary) << "by name";
    return true;
  }));
  EXPECT_EQ(ReadBytes(kept), "by name");
  EXPECT_FALSE(WriteFileReplacingByName(kept, [](const std::string& temp) {
    std::ofstream(temp, std::ios::binary) << "half";
    return false;
  }));
  EXPECT_EQ(ReadBytes(kept), "by name");
  EXPECT_TRUE(Temporaries(folder_).empty());
}

}  // namespace
}  // namespace tarvelin
