// Opening and saving a large Gridwell data file as whole operations.
//
// Writes a 160,000-record x 80-variable data file (about 50 MB), then times Open
// and Save Data As of the grid window (file dialog answered by script, offscreen
// platform) and reports the process's peak memory (getrusage ru_maxrss) against the
// file's size. Targets: each operation under 0.5 s, peak memory under 2.5 times the
// file size. With --core only the data file reader and writer are timed, without
// the window.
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

#include "app/datasheet/GridWindow.h"
#include "app/platform/Platform.h"
#include "app/platform/ScriptedDialogs.h"
#include "app/shell/Services.h"
#include "core/datasheet/DataFile.h"
#include "BenchFiles.h"
#include "BenchTiming.h"

namespace fs = std::filesystem;
using namespace tarvelin;

int main(int argc, char** argv) {
  bool coreOnly = false;
  int records = 160000;
  int variables = 80;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--core") coreOnly = true;
    else if (positional++ == 0) records = std::atoi(argv[i]);
    else variables = std::atoi(argv[i]);
  }

  const fs::path folder = fs::temp_directory_path() / "tarvelin_datafile_bench";
  fs::create_directories(folder);
  const std::string input = (folder / "input.gwd").string();
  const std::string output = (folder / "output.gwd").string();
  WriteBenchFile(input, records, variables);
  const double fileMb = static_cast<double>(fs::file_size(input)) / (1024.0 * 1024.0);
  std::printf("file: %d records x %d variables, %.1f MB\n", records, variables, fileMb);

  double openSeconds = 0;
  double saveSeconds = 0;
  double baseline = 0;
  double peak = 0;
  if (coreOnly) {
    baseline = PeakMegabytes();
    auto start = std::chrono::steady_clock::now();
    DataFileReadOptions options;
    DataFileReadResult result = ReadDataFile(input, options);
    openSeconds = Seconds(start);
    if (result.status != DataFileStatus::Ok) {
      std::printf("open failed: %s\n", result.message.c_str());
      return 1;
    }
    peak = PeakMegabytes();
    start = std::chrono::steady_clock::now();
    if (SaveDataFile(result.sheet, output) != DataFileStatus::Ok) {
      std::printf("save failed\n");
      return 1;
    }
    saveSeconds = Seconds(start);
    std::printf("sheet memory: %.1f MB\n", result.sheet.MemoryBytes() / (1024.0 * 1024.0));
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    RecordingSoundPlayer sounds;
    MemorySettingsStore settings;
    RecordingLauncher launcher;
    Services services;
    services.dialogs = &dialogs;
    services.sounds = &sounds;
    services.settings = &settings;
    services.launcher = &launcher;
    services.programFolder = QCoreApplication::applicationDirPath();
    GridWindow window(services);
    window.resize(1000, 700);
    window.show();
    app.processEvents();
    baseline = PeakMegabytes();

    auto start = std::chrono::steady_clock::now();
    window.OpenFile(QString::fromStdString(input));
    app.processEvents();
    openSeconds = Seconds(start);
    peak = PeakMegabytes();
    if (window.Sheet().Records() != records) {
      std::printf("open failed: %s\n", qPrintable(dialogs.Messages().join("\n")));
      return 1;
    }
    dialogs.fileNames.enqueue(QString::fromStdString(output));
    start = std::chrono::steady_clock::now();
    window.SaveDataAs();
    app.processEvents();
    saveSeconds = Seconds(start);
    if (!fs::exists(output)) {
      std::printf("save failed: %s\n", qPrintable(dialogs.Messages().join("\n")));
      return 1;
    }
  }
  const double finalPeak = PeakMegabytes();
  std::printf("open: %.3f s\nsave: %.3f s\n", openSeconds, saveSeconds);
  std::printf("peak memory: %.1f MB (%.2f x file); before open %.1f MB, added by open %.1f MB (%.2f x file); "
              "peak after save %.1f MB\n",
              peak, peak / fileMb, baseline, peak - baseline, (peak - baseline) / fileMb, finalPeak);
  const bool ok = openSeconds < 0.5 && saveSeconds < 0.5 && finalPeak < 2.5 * fileMb;
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
  fs::remove_all(folder);
  return 0;
}
