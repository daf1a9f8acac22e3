// Memory and time of the data file reader on small files that declare much, and of
// undoing a deleted million-record column.
//
// Each case runs in a child process so that its peak memory (ru_maxrss from wait4)
// is its own:
//   - "1 6710886 x" (11 bytes, 6.7 million declared variables);
//   - 100,000 empty lines followed by one line of 8,000 cells (about 216 KB);
//   - the same with a first line of 8,000 cells too (two runs per column);
//   - a short file whose first line declares 2,000,000,000 records;
//   - a 1,000,000-record x 3-variable sheet: delete its filled column through the
//     edit path, undo, redo.
//
//   build-dev/bin/badfiles_bench [folder]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BenchTiming.h"
#include "core/datasheet/DataFile.h"
#include "core/editing/SheetHistory.h"

namespace fs = std::filesystem;
using namespace tarvelin;

namespace {

void RunInChild(const char* name, const std::function<void()>& work) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    work();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("%-44s peak %.1f MiB\n\n", name, usage.ru_maxrss / 1024.0);
}

void Open(const std::string& path) {
  const Stopwatch watch;
  const DataFileReadResult r = ReadDataFile(path, {});
  const Timing t = watch.Elapsed();
  std::printf("  file %llu bytes: %s in %.3f s cpu %.3f s wall, sheet %.2f MiB\n",
              static_cast<unsigned long long>(fs::file_size(path)),
              r.status == DataFileStatus::Ok ? "opened" : r.message.c_str(), t.cpu, t.wall,
              r.sheet.MemoryBytes() / kMiB);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "tarvelin_badfiles";
  fs::create_directories(folder);
  std::string line;
  for (int j = 0; j < 8000; ++j) line += (j ? "\x01" : "") + std::to_string(j % 10);
  std::string header;  // fourteen empty header rows of three variables
  for (int i = 0; i < 14; ++i) header += "\x01\x01\r\n";
  std::string empties;
  for (int i = 0; i < 100000; ++i) empties += "\r\n";
  const std::string files[][2] = {
      {"wide.gwd", "1 6710886 x"},
      {"far.gwd", "100001 8000 x\r\n" + empties + line + "\r\n"},
      {"runs.gwd", "100001 8000 x\x01" + line.substr(2) + "\r\n" + empties + line + "\r\n"},
      {"declared.gwd", "2000000000 3 Morvane data\r\n" + header + "V1\x01V2\x01V3\r\n1\x01" "2\x01" "3\r\n"},
  };
  for (const auto& [name, bytes] : files) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    RunInChild(name.c_str(), [path] { Open(path); });
  }

  RunInChild("delete, undo, redo a 1,000,000-record column", [] {
    DataSheet sheet(1000000, 3);
    for (int k = 1; k <= 1000000; ++k) sheet.SetCell(2, RecordRow(k), std::to_string(k * 7));
    SheetHistory history;
    const std::size_t before = sheet.MemoryBytes();
    Stopwatch watch;
    history.DeleteVariables(sheet, 2, 2);
    Timing t = watch.Elapsed();
    std::printf("  delete %.6f s cpu %.6f s wall: sheet %.1f MiB -> %.1f MiB, step %.1f MiB\n", t.cpu, t.wall,
                before / kMiB, sheet.MemoryBytes() / kMiB, history.MemoryBytes() / kMiB);
    watch.Restart();
    history.Undo(sheet);
    t = watch.Elapsed();
    std::printf("  undo %.6f s cpu %.6f s wall, redo ", t.cpu, t.wall);
    watch.Restart();
    history.Redo(sheet);
    t = watch.Elapsed();
    std::printf("%.6f s cpu %.6f s wall\n", t.cpu, t.wall);
  });
  fs::remove_all(folder);
  return 0;
}
