// The one way the program writes a file: whatever happens while it writes (the
// process killed, the disk full, a file-size limit, a name too long, a folder
// that takes no new file), the target afterwards holds either its complete old
// contents or the complete new ones, and a failure says why.
//
// How. The new contents go into a temporary file made with mkstemp in the
// target's folder under a name of fixed, short length (".tarvelin-" and six
// characters), so a target name of any legal length leaves room for it and the
// final rename stays on one file system. The file is flushed to the disk, renamed
// over the target (an existing target's permissions carried over), and then the
// folder is flushed, so the new name survives a power cut. The file is never
// written in place: when the folder takes no new file, the save is refused and the
// old file is left as it was (writing in place would leave half a file whenever
// the write is cut short). Every failure the writer sees removes its temporary.
//
// Leftovers. While it writes, the writer holds a lock on its temporary; a killed
// writer's lock goes with its process. Each write first removes the temporaries of
// the program's naming in its folder whose lock nobody holds (owned by the same
// user), so the leftovers of a killed save go with the next save there.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarvelin {

// Where a writer puts its bytes: false when a chunk could not be written.
using ByteSink = std::function<bool(std::string_view)>;

enum class WriteFailure {
  None,
  NotAFileName,    // empty name, a folder, or the name of something that is not a file
  NoFolder,        // the folder does not exist
  ReadOnlyFile,    // the existing file is write-protected
  ReadOnlyFolder,  // the folder takes no new file (read-only folder, disk or mount)
  NameTooLong,     // the name is longer than the file system allows
  DiskFull,        // no room or no free file entry left (or the user's quota is used up)
  FileTooLarge,    // the file would pass the size limit set for the program
  WriteFailed,     // any other failure, or the writer gave up
};

struct WriteResult {
  WriteFailure failure = WriteFailure::None;
  int error = 0;         // the system's error number of the failing call, when there was one
  bool existed = false;  // the target existed before (and is then unchanged on failure)
  bool Ok() const { return failure == WriteFailure::None; }
  explicit operator bool() const { return Ok(); }
};

// Writes `path` through `write`, which hands the contents to the sink in chunks and
// returns false when it gives up. A link is followed: the file it names is
// replaced and the link kept. A write-protected target is refused.
WriteResult WriteFileReplacing(const std::string& path, const std::function<bool(const ByteSink& sink)>& write);

// The same for a writer that opens the file by name itself (a library): `write`
// gets the temporary's path, writes the whole file there and closes it.
WriteResult WriteFileReplacingByName(const std::string& path,
                                     const std::function<bool(const std::string& temporaryPath)>& write);

// Why a write failed, in a sentence or two for the user, ending with what became
// of the old file; empty for success.
std::string WriteFailureText(const WriteResult& result);
// A failure message followed by an empty line and WriteFailureText.
std::string WithWriteFailure(std::string_view message, const WriteResult& result);

// The name prefix of the temporaries (".tarvelin-"), and whether a file name is one.
inline constexpr std::string_view kTemporaryPrefix = ".tarvelin-";
bool IsTemporaryName(std::string_view name);

}  // namespace tarvelin
