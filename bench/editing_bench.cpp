// Transformations, Replace with its Undo, and List Variables on large sheets.
//
// Builds a sheet of 1,000,000 records (a numeric variable and a text variable) and
// times Compute, Recode and Trim, each with the new column written into the sheet,
// then Replace in the 1,000,000-cell text variable and its Undo. Targets: each under
// 0.3 s. Then lists four variables of a 160,000-record sheet (target: under 1 s).
//
//   build-dev/bin/editing_bench [records]
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "BenchTiming.h"
#include "core/datasheet/DataSheet.h"
#include "core/editing/ColumnEdit.h"
#include "core/editing/FindReplace.h"
#include "core/editing/ListVariables.h"
#include "core/editing/Transformations.h"

using namespace tarvelin;

namespace {

double Time(const char* what, const std::function<void()>& work, double target) {
  const Stopwatch watch;
  work();
  const Timing t = watch.Elapsed();
  PrintTiming(what, t, target);
  return t.cpu;
}

DataSheet BenchSheet(int records) {
  DataSheet sheet(records, 4);
  const char* names[] = {"AGE", "SEX", "SCORE", "CITY"};
  const char* sexes[] = {"male", "female", "Male", "FEMALE"};
  const char* cities[] = {"Ardmore", "Bellhaven", "Corrin", "Dunmere"};
  for (int j = 1; j <= 4; ++j) sheet.SetCell(j, kNameRow, names[j - 1]);
  unsigned state = 12345;
  for (int k = 1; k <= records; ++k) {
    state = state * 1103515245u + 12345u;
    sheet.SetCell(1, RecordRow(k), std::to_string(18 + (state >> 16) % 70));
    sheet.SetCell(2, RecordRow(k), sexes[(state >> 8) % 4]);
    sheet.SetCell(3, RecordRow(k), std::to_string((state >> 4) % 1000) + "." + std::to_string(state % 100));
    sheet.SetCell(4, RecordRow(k), cities[(state >> 12) % 4]);
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  DataSheet sheet = BenchSheet(records);
  std::printf("%d records\n", records);

  Time("Compute AGE ^ .5 into a new variable", [&] {
    CellColumn cells = ApplyCompute(sheet, {1, Operator::Power, "ROOT", ".5", false, false});
    ApplyColumnEdit(sheet, NewVariable("ROOT", std::move(cells)));
  }, 0.3);
  Time("Recode AGE < 40 into a new variable", [&] {
    CellColumn cells = ApplyRecode(sheet, {1, Comparison::Less, "40", "young", "AGEGRP", false}, {});
    ApplyColumnEdit(sheet, NewVariable("AGEGRP", std::move(cells)));
  }, 0.3);
  Time("Recode AGE > 39 into the same variable", [&] {
    CellColumn cells =
        ApplyRecode(sheet, {1, Comparison::Greater, "39", "old", "AGEGRP", false}, {}, ColumnRecords(sheet, sheet.Variables()));
    ApplyColumnEdit(sheet, RewriteVariable(sheet.Variables(), std::move(cells)));
  }, 0.3);
  Time("Trim SCORE 100..900 into a new variable", [&] {
    CellColumn cells = ApplyTrim(sheet, {3, "100", "900", "TRIM"});
    ApplyColumnEdit(sheet, NewVariable("TRIM", std::move(cells)));
  }, 0.3);
  ColumnEdit undo;
  Time("Replace male -> 1 in SEX", [&] { undo = ApplyColumnEdit(sheet, *ReplaceInVariable(sheet, 2, "male", "1")); }, 0.3);
  Time("Undo the Replace", [&] { ApplyColumnEdit(sheet, undo); }, 0.3);

  DataSheet list = BenchSheet(160000);
  ListVariablesRequest request;
  request.columns = {1, 2, 3, 4};
  request.names = {"AGE", "SEX", "SCORE", "CITY"};
  std::size_t bytes = 0;
  Time("List Variables, 4 variables x 160,000", [&] {
    bytes = ListVariablesReport(list, request, {}, "").report.size();
  }, 1.0);
  std::printf("listing: %zu bytes\n", bytes);
  return 0;
}
