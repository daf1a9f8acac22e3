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
#include "BenchTiming.h"
#include "core/datasheet/DelimitedText.h"
#include "core/output/OutputBuffers.h"
#include "core/procedures/RegressionResults.h"
#include "core/procedures/RunProcedures.h"

namespace fs = std::filesystem;
using namespace tarvelin;

namespace {

class QuietHost : public RunHost {
 public:
  void Message(std::string_view, std::string_view) override {}
  bool AskYesNo(std::string_view, std::string_view) override { return true; }
  void SetNotes(std::string_view) override {}
  void SetBusy(bool) override {}
  void AddColumn(ComputedColumn) override {}
  void ProcedureDone(const ProcedureOutput&) override {}
  void SubsetStarted() override {}
  void ReplaceRecords(DataSheet) override {}
  void SubsetFailed() override {}
};

}  // namespace

int main(int argc, char** argv) {
  int records = 160000;
  int variables = 80;
  if (argc > 1) records = std::atoi(argv[1]);
  if (argc > 2) variables = std::atoi(argv[2]);

  const fs::path folder = fs::temp_directory_path() / "tarvelin_headline_bench";
  fs::create_directories(folder);
  const std::string input = (folder / "input.csv").string();
  WriteCommaBenchFile(input, records, variables);
  const double fileMb = static_cast<double>(fs::file_size(input)) / kMiB;
  std::printf("file: %d records x %d variables with names, %.1f MiB\n", records, variables, fileMb);

  const double baseline = PeakMegabytes();
  const long faultsStart = MinorFaults();
  const Stopwatch whole;

  DelimitedSettings settings;
  settings.delimiter = ",";
  settings.namesInFirstRow = true;
  settings.missingText = "NA";  // as the Data File Format dialog comes
  DelimitedReadResult result = ReadDelimitedFile(input, settings);
  const Timing import = whole.Elapsed();
  const long importFaults = MinorFaults() - faultsStart;
  if (result.status != DelimitedStatus::Ok || result.sheet.Records() != records) {
    std::printf("import failed: %s\n", result.message.c_str());
    return 1;
  }

  RunSelection selection;
  selection.procedure = Procedure::Descriptives;
  for (int v = 1; v <= variables; ++v) selection.dependents.push_back(v);
  OutputBuffers output;
  ChartData charts;
  RegressionResults regression;
  QuietHost host;
  const Stopwatch runWatch;
  RunProcedures(result.sheet, selection, {output, charts, regression}, host);
  const Timing run = runWatch.Elapsed();
  const long runFaults = MinorFaults() - faultsStart - importFaults;
  const Timing total = whole.Elapsed();
  const double peak = PeakMegabytes();

  bool ok = PrintTiming("import", import, 0.3);
  std::printf("  %ld page faults\n", importFaults);
  char what[100];
  std::snprintf(what, sizeof what, "Descriptives of %d variables (first run)", variables);
  PrintTiming(what, run);
  std::printf("  %ld page faults, log %zu bytes\n", runFaults, output.OutputLog().size());
  ok = PrintTiming("import + Descriptives", total, 0.5) && ok;
  std::printf("peak memory: %.1f MiB (%.2f x file; before import %.1f MiB; target under 2.5 x)\n", peak,
              peak / fileMb, baseline);
  ok = ok && peak < 2.5 * fileMb;

  // Again on the numbers the sheet keeps.
  Timing again{1e9, 1e9};
  for (int i = 0; i < 5; ++i) {
    OutputBuffers moreOutput;
    const Stopwatch watch;
    RunProcedures(result.sheet, selection, {moreOutput, charts, regression}, host);
    again = again.Best(watch.Elapsed());
  }
  std::snprintf(what, sizeof what, "Descriptives of %d variables (numbers kept, best of 5)", variables);
  PrintTiming(what, again, records <= 160000 ? 0.1 : 0);
  std::printf("  numbers kept: %.1f MiB\n", static_cast<double>(result.sheet.NumbersBytes()) / kMiB);
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
  fs::remove_all(folder);
  return 0;
}
