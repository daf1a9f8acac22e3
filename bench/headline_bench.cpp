// The headline figure: a 160,000-record x 80-variable comma file with a names row
// (about 51 MB) imported into a new sheet and Descriptives run on all 80 variables,
// report texts included, in one process (target under 0.5 s in all, peak memory
// under 2.5 times the file). Prints wall-clock and process CPU time of each step and
// of the whole, and the peak memory (getrusage ru_maxrss) against the file's size.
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
  const double fileMb = static_cast<double>(fs::file_size(input)) / (1024.0 * 1024.0);
  std::printf("file: %d records x %d variables with names, %.1f MB\n", records, variables, fileMb);

  const double baseline = PeakMegabytes();
  const double cpuStart = CpuSeconds();
  const long faultsStart = MinorFaults();
  const auto start = std::chrono::steady_clock::now();

  DelimitedSettings settings;
  settings.delimiter = ",";
  settings.namesInFirstRow = true;
  settings.missingText = "NA";  // as the Data File Format dialog comes
  DelimitedReadResult result = ReadDelimitedFile(input, settings);
  const double importSeconds = Seconds(start);
  const double importCpu = CpuSeconds() - cpuStart;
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
  const auto runStart = std::chrono::steady_clock::now();
  const double runCpuStart = CpuSeconds();
  RunProcedures(result.sheet, selection, {output, charts, regression}, host);
  const double runSeconds = Seconds(runStart);
  const double runCpu = CpuSeconds() - runCpuStart;
  const long runFaults = MinorFaults() - faultsStart - importFaults;
  const double totalSeconds = Seconds(start);
  const double totalCpu = CpuSeconds() - cpuStart;
  const double peak = PeakMegabytes();

  std::printf("import: %.3f s wall, %.3f s cpu, %ld page faults (target 0.3 s)\n", importSeconds, importCpu,
              importFaults);
  std::printf("Descriptives of %d variables: %.3f s wall, %.3f s cpu, %ld page faults, log %zu bytes\n", variables,
              runSeconds, runCpu, runFaults, output.OutputLog().size());
  std::printf("import + Descriptives: %.3f s wall, %.3f s cpu (target 0.5 s)\n", totalSeconds, totalCpu);
  std::printf("peak memory: %.1f MB (%.2f x file; before import %.1f MB; target under 2.5 x)\n", peak, peak / fileMb,
              baseline);
  const bool ok = totalSeconds < 0.5 && peak < 2.5 * fileMb;
  std::printf("%s\n", ok ? "within targets" : (totalCpu < 0.5 && peak < 2.5 * fileMb ? "within targets by cpu time, not by wall clock" : "OUTSIDE TARGETS"));
  fs::remove_all(folder);
  return 0;
}
