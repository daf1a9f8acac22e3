// The headline figure: a 160,000-record x 80-variable comma file with a names row
// (about 45 MiB) imported into a new sheet and Descriptives run on all 80 variables,
// report texts included, in one process (target under 0.5 s of processor time in
// all, peak memory under 2.5 times the file). Prints processor and wall time of each
// step and of the whole, and the peak memory (getrusage ru_maxrss) against the
// file's size. A second Descriptives run on the same sheet then shows the run on
// the numbers the sheet keeps, without parsing.
//
//   build-dev/bin/headline_bench [records variables]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "core/datasheet/DelimitedText.h"

namespace fs = std::filesystem;
using namespace tarvelin;

int main(int argc, char** argv) {
  const auto [records, variables] = SizeArguments(argc, argv);

  const fs::path folder = BenchFolder("tarvelin_headline_bench");
  const std::string input = (folder / "input.csv").string();
  const double fileMb = MakeCommaBenchFile(input, records, variables);

  const double baseline = PeakMegabytes();
  const long faultsStart = MinorFaults();
  const Stopwatch whole;

  DelimitedReadResult result = ReadDelimitedFile(input, CommaImportSettings());
  const Timing import = whole.Elapsed();
  const long importFaults = MinorFaults() - faultsStart;
  if (result.status != DelimitedStatus::Ok || result.sheet.Records() != records) {
    std::printf("import failed: %s\n", result.message.c_str());
    return 1;
  }

  std::vector<int> all;
  for (int v = 1; v <= variables; ++v) all.push_back(v);
  std::size_t logBytes = 0;
  const Timing run = TimeRun(result.sheet, Procedure::Descriptives, all, &logBytes);
  const long runFaults = MinorFaults() - faultsStart - importFaults;
  const Timing total = whole.Elapsed();
  const double peak = PeakMegabytes();

  bool ok = PrintTiming("import", import, 0.3);
  std::printf("  %ld page faults\n", importFaults);
  char what[100];
  std::snprintf(what, sizeof what, "Descriptives of %d variables (first run)", variables);
  PrintTiming(what, run);
  std::printf("  %ld page faults, log %zu bytes\n", runFaults, logBytes);
  ok = PrintTiming("import + Descriptives", total, 0.5) && ok;
  std::printf("peak memory: %.1f MiB (%.2f x file; before import %.1f MiB; target under 2.5 x)\n", peak,
              peak / fileMb, baseline);
  ok = ok && peak < 2.5 * fileMb;

  // Again on the numbers the sheet keeps.
  Timing again{1e9, 1e9};
  for (int i = 0; i < 5; ++i) again = again.Best(TimeRun(result.sheet, Procedure::Descriptives, all, nullptr));
  std::snprintf(what, sizeof what, "Descriptives of %d variables (numbers kept, best of 5)", variables);
  PrintTiming(what, again, records <= 160000 ? 0.1 : 0);
  std::printf("  numbers kept: %.1f MiB\n", static_cast<double>(result.sheet.NumbersBytes()) / kMiB);
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
  fs::remove_all(folder);
  return 0;
}
