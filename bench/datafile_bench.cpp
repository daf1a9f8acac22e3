// Opening and saving a large Gridwell data file as whole operations.
//
// Writes a 160,000-record x 80-variable data file (about 46 MiB), then times Open
// and Save Data As of the grid window (file dialog answered by script, offscreen
// platform) and reports the process's peak memory (getrusage ru_maxrss) against the
// file's size. Targets: each operation under 0.5 s of processor time, peak memory
// under 2.5 times the file size. With --core only the data file reader and writer
// are timed, without the window.
//
//   build-dev/bin/datafile_bench [--core] [records variables]
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BenchFiles.h"
#include "BenchServices.h"
#include "BenchTiming.h"
#include "app/datasheet/GridWindow.h"
#include "core/datasheet/DataFile.h"

namespace fs = std::filesystem;
using namespace tarvelin;

int main(int argc, char** argv) {
  bool coreOnly = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--core") coreOnly = true;
  const auto [records, variables] = SizeArguments(argc, argv);

  const fs::path folder = BenchFolder("tarvelin_datafile_bench");
  const std::string input = (folder / "input.gwd").string();
  const std::string output = (folder / "output.gwd").string();
  const double fileMb = MakeBenchFile(input, records, variables);

  Timing open, save;
  double baseline = 0;
  double peak = 0;
  if (coreOnly) {
    baseline = PeakMegabytes();
    Stopwatch watch;
    DataFileReadOptions options;
    DataFileReadResult result = ReadDataFile(input, options);
    open = watch.Elapsed();
    if (result.status != DataFileStatus::Ok) {
      std::printf("open failed: %s\n", result.message.c_str());
      return 1;
    }
    peak = PeakMegabytes();
    watch.Restart();
    if (SaveDataFile(result.sheet, output) != DataFileStatus::Ok) {
      std::printf("save failed\n");
      return 1;
    }
    save = watch.Elapsed();
    std::printf("sheet memory: %.1f MiB\n", result.sheet.MemoryBytes() / kMiB);
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchGridWindow grid;
    ScriptedDialogs& dialogs = grid.bench.dialogs;
    GridWindow& window = grid.window;
    baseline = PeakMegabytes();

    Stopwatch watch;
    window.OpenFile(QString::fromStdString(input));
    app.processEvents();
    open = watch.Elapsed();
    peak = PeakMegabytes();
    if (window.Sheet().Records() != records) {
      std::printf("open failed: %s\n", qPrintable(dialogs.Messages().join("\n")));
      return 1;
    }
    dialogs.fileNames.enqueue(QString::fromStdString(output));
    watch.Restart();
    window.SaveDataAs();
    app.processEvents();
    save = watch.Elapsed();
    if (!fs::exists(output)) {
      std::printf("save failed: %s\n", qPrintable(dialogs.Messages().join("\n")));
      return 1;
    }
  }
  const double finalPeak = PeakMegabytes();
  bool ok = PrintTiming("open", open, 0.5);
  ok = PrintTiming("save", save, 0.5) && ok;
  std::printf("peak memory: %.1f MiB (%.2f x file); before open %.1f MiB, added by open %.1f MiB (%.2f x file); "
              "peak after save %.1f MiB\n",
              peak, peak / fileMb, baseline, peak - baseline, (peak - baseline) / fileMb, finalPeak);
  ok = ok && finalPeak < 2.5 * fileMb;
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
  fs::remove_all(folder);
  return 0;
}
