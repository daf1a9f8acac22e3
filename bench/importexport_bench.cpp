// Importing and exporting a large comma-separated file.
//
// Writes a 160,000-record x 80-variable comma file with a names row (about 45 MiB),
// then times its import into a new sheet and reports the process's peak memory
// (getrusage ru_maxrss) against the file's size (targets: under 0.3 s of processor
// time, peak under 2.5 times the file). Then times the export of that sheet as comma
// text (target under 0.3 s) and as a spreadsheet workbook (time reported).
//
//   build-dev/bin/importexport_bench [records variables]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BenchFiles.h"
#include "BenchTiming.h"
#include "app/datasheet/SpreadsheetFile.h"
#include "core/datasheet/DelimitedText.h"

namespace fs = std::filesystem;
using namespace tarvelin;

int main(int argc, char** argv) {
  const auto [records, variables] = SizeArguments(argc, argv);

  const fs::path folder = BenchFolder("tarvelin_importexport_bench");
  const std::string input = (folder / "input.csv").string();
  const double fileMb = MakeCommaBenchFile(input, records, variables);

  const double baseline = PeakMegabytes();
  Stopwatch watch;
  DelimitedReadResult result = ReadDelimitedFile(input, CommaImportSettings());
  const Timing import = watch.Elapsed();
  const double peak = PeakMegabytes();
  if (result.status != DelimitedStatus::Ok || result.sheet.Records() != records) {
    std::printf("import failed: %s\n", result.message.c_str());
    return 1;
  }

  watch.Restart();
  if (!ExportDelimitedFile(result.sheet, (folder / "output.csv").string(), ',')) {
    std::printf("comma export failed\n");
    return 1;
  }
  const Timing comma = watch.Elapsed();

  watch.Restart();
  const bool skipWorkbook = std::getenv("TARVELIN_BENCH_NO_XLSX") != nullptr;
  // The progress the workbook export reports: how often, and the longest wait
  // between two moves of the bar.
  long long progressCalls = 0;
  long long lastDone = -1;
  double longestPause = 0;
  auto lastMove = std::chrono::steady_clock::now();
  const DataFileProgress progress = [&](long long done, long long) {
    ++progressCalls;
    if (done == lastDone) return;
    lastDone = done;
    const auto now = std::chrono::steady_clock::now();
    longestPause = std::max(longestPause, std::chrono::duration<double>(now - lastMove).count());
    lastMove = now;
  };
  const SpreadsheetStatus xlsx =
      skipWorkbook ? SpreadsheetStatus::Ok
                   : WriteSpreadsheetFile(result.sheet, (folder / "output.xlsx").string(), "input.csv", progress);
  const Timing xlsxTime = watch.Elapsed();
  if (xlsx != SpreadsheetStatus::Ok) {
    std::printf("workbook export failed\n");
    return 1;
  }

  bool ok = PrintTiming("import", import, 0.3);
  std::printf("peak memory after import: %.1f MiB (%.2f x file; before import %.1f MiB)\n", peak, peak / fileMb,
              baseline);
  ok = PrintTiming("export as comma text", comma, 0.3) && ok;
  PrintTiming("export as workbook", xlsxTime);
  std::printf("  workbook: %.1f MiB\n", skipWorkbook ? 0.0 : FileMegabytes(folder / "output.xlsx"));
  if (!skipWorkbook)
    std::printf("  progress: %lld reports, the bar reached %lld of 1000, longest pause %.2f s\n", progressCalls, lastDone,
                longestPause);
  ok = ok && peak < 2.5 * fileMb;
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
  fs::remove_all(folder);
  return 0;
}
