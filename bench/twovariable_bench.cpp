// Speed of the two-variable procedures of the data grid on 1,000,000 records.
//
// Builds a sheet of 1,000,000 records (a numeric Y, five numeric X, a two-group,
// a ten-group and two twenty-category variables), then times each procedure as the
// run loop calls it, parsing of the columns included: t-test, ANOVA with 10 groups,
// crosstabs 20 x 20, correlation, simple regression with Save Resid, and multiple
// regression with 5 predictors including its work file. Targets: each under 0.5 s,
// multiple regression under 1.5 s.
//
//   build-dev/bin/twovariable_bench [records]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BenchTiming.h"
#include "core/datasheet/DataSheet.h"
#include "core/procedures/MultipleRegression.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/RegressionResults.h"
#include "core/text/NumberFormat.h"

using namespace tarvelin;

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const char* names[] = {"Y", "X1", "X2", "X3", "X4", "X5", "SEX", "GROUP", "ROWCAT", "COLCAT"};
  DataSheet sheet(records, 10);
  for (int v = 1; v <= 10; ++v) sheet.SetCell(v, kNameRow, names[v - 1]);
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal(0, 1);
  for (int r = 1; r <= records; ++r) {
    double x[5];
    for (double& v : x) v = std::round(normal(random) * 1000) / 100;
    const double y = 50 + 2 * x[0] - x[1] + 0.5 * x[2] + 0.1 * x[3] - 0.3 * x[4] + normal(random);
    sheet.SetCell(1, RecordRow(r), FormatNumber(y, "0.000"));
    for (int j = 0; j < 5; ++j) sheet.SetCell(j + 2, RecordRow(r), NumberText(x[j]));
    sheet.SetCell(7, RecordRow(r), r % 2 ? "1" : "2");
    sheet.SetCell(8, RecordRow(r), std::to_string(r % 10));
    sheet.SetCell(9, RecordRow(r), std::to_string(random() % 20));
    sheet.SetCell(10, RecordRow(r), std::to_string(random() % 20));
  }
  const std::filesystem::path docs = std::filesystem::temp_directory_path() / "tarvelin-bench-docs";
  SetRegressionDocumentsFolder(docs.string());

  struct Case {
    const char* name;
    Procedure procedure;
    ProcedureOutput (*function)(ProcedureContext&);
    int dependent, independent;
    std::vector<int> independents;
    bool saveResid;
    double target;
  };
  const Case cases[] = {
      {"t-test", Procedure::TTest, RunIndependentTTest, 1, 7, {7}, false, 0.5},
      {"ANOVA, 10 groups", Procedure::Anova, RunOneWayAnova, 1, 8, {8}, false, 0.5},
      {"crosstabs 20 x 20", Procedure::Crosstabs, RunCrosstabs, 9, 10, {10}, false, 0.5},
      {"correlation", Procedure::Correlation, RunGridCorrelation, 1, 2, {2}, false, 0.5},
      {"simple regression + Save Resid", Procedure::Regression, RunGridCorrelation, 1, 2, {2}, true, 0.5},
      {"multiple regression, 5 X + work file", Procedure::Regression, RunMultipleRegression, 1, 0, {2, 3, 4, 5, 6}, false, 1.5},
  };
  std::printf("%d records\n", records);
  {
    RunColumns columns(sheet);
    auto start = std::chrono::steady_clock::now();
    columns.Column(1);
    std::printf("%-40s %7.3f s\n", "parse one numeric column", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    start = std::chrono::steady_clock::now();
    std::size_t total = 0;
    for (int r = 1; r <= records; ++r) total += sheet.RecordCell(1, r).size();
    std::printf("%-40s %7.3f s (%zu)\n", "read one column's texts", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), total);
  }
  for (const Case& c : cases) {
    RunSelection selection;
    selection.procedure = c.procedure;
    selection.dependents = {c.dependent};
    selection.independents = c.independents;
    selection.groupA = "1";
    selection.groupB = "2";
    selection.saveResid = c.saveResid;
    ChartData charts;
    RegressionResults regression;
    double best = 1e9, bestCpu = 1e9;
    std::size_t length = 0;
    for (int run = 0; run < 3; ++run) {
      RunColumns columns(sheet);  // parsing is part of every run
      const auto start = std::chrono::steady_clock::now();
      const double cpu = CpuSeconds();
      ProcedureContext context{sheet, selection, columns, charts, regression, c.dependent, c.independent};
      const ProcedureOutput out = c.function(context);
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      bestCpu = std::min(bestCpu, CpuSeconds() - cpu);
      length = out.blocks.empty() ? 0 : out.blocks[0].runText.size();
      if (out.blocks.empty() || out.blocks[0].kind != OutputBlock::Kind::Report) std::printf("  (no report!)\n");
    }
    std::printf("%-40s %7.3f s wall %7.3f s CPU  (target %.1f s, report %zu bytes)\n", c.name, best, bestCpu,
                c.target, length);
  }
  std::filesystem::remove_all(docs);
  return 0;
}
