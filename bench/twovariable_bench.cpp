// Speed of the two-variable procedures of the data grid on 1,000,000 records.
//
// Builds a sheet of 1,000,000 records (a numeric Y, five numeric X, a two-group,
// a ten-group and two twenty-category variables), then times each procedure as the
// run loop calls it: t-test, ANOVA with 10 groups, crosstabs 20 x 20, correlation,
// simple regression with Save Resid (the residual column made into the sheet
// column the grid appends), and multiple regression with 5 predictors including its
// work file. For each, a "first run" line on a copy of the sheet that holds no
// parsed numbers yet (parsing included), then the best of 5 runs on the numbers the
// sheet keeps, with how many columns those runs parsed. Targets by processor time
// on kept numbers: t-test 0.026 s, ANOVA 0.045 s, crosstabs 0.149 s, correlation
// 0.024 s, simple regression with Save Resid 0.15 s, multiple regression 0.4 s.
//
//   build-dev/bin/twovariable_bench [records]
#include <algorithm>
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
      {"t-test", Procedure::TTest, RunIndependentTTest, 1, 7, {7}, false, 0.026},
      {"ANOVA, 10 groups", Procedure::Anova, RunOneWayAnova, 1, 8, {8}, false, 0.045},
      {"crosstabs 20 x 20", Procedure::Crosstabs, RunCrosstabs, 9, 10, {10}, false, 0.149},
      {"correlation", Procedure::Correlation, RunGridCorrelation, 1, 2, {2}, false, 0.024},
      {"simple regression + Save Resid", Procedure::Regression, RunGridCorrelation, 1, 2, {2}, true, 0.15},
      {"multiple regression, 5 X + work file", Procedure::Regression, RunMultipleRegression, 1, 0, {2, 3, 4, 5, 6}, false, 0.4},
  };
  std::printf("%d records\n", records);
  {
    const DataSheet copy = sheet;
    const Stopwatch watch;
    copy.Numbers(1);
    PrintTiming("parse one numeric column (Y)", watch.Elapsed());
    std::printf("  kept: %.1f MiB, %d bytes a number, %d decimal places\n",
                static_cast<double>(copy.NumbersBytes()) / kMiB, copy.Numbers(1)->NumberWidth(),
                copy.Numbers(1)->DecimalPlaces());
  }
  bool ok = true;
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
    std::size_t length = 0;
    // One run as the loop makes it, the new column made into the grid's form.
    auto run = [&](const DataSheet& on) {
      RunColumns columns(on);
      const Stopwatch watch;
      ProcedureContext context{on, selection, columns, charts, regression, c.dependent, c.independent};
      const ProcedureOutput out = c.function(context);
      if (out.newColumn) ComputedColumnSheet(*out.newColumn, on.Records());
      const Timing t = watch.Elapsed();
      length = out.blocks.empty() ? 0 : out.blocks[0].runText.size();
      if (out.blocks.empty() || out.blocks[0].kind != OutputBlock::Kind::Report) std::printf("  (no report!)\n");
      return t;
    };
    const DataSheet fresh = sheet;  // holds no numbers yet
    const Timing first = run(fresh);
    const std::size_t parsedBefore = fresh.NumbersMade();
    Timing best{1e9, 1e9};
    for (int i = 0; i < 5; ++i) best = best.Best(run(fresh));
    char what[100];
    std::snprintf(what, sizeof what, "%s (first run)", c.name);
    PrintTiming(what, first);
    ok = PrintTiming(c.name, best, c.target) && ok;
    std::printf("  report %zu bytes; columns parsed: %zu in the first run, %zu in the 5 after\n", length, parsedBefore,
                fresh.NumbersMade() - parsedBefore);
  }
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
  std::filesystem::remove_all(docs);
  return 0;
}
