// The data grid's procedures on large sheets.
//
// Times, as the run loop runs them (reports, charts and output buffers included),
// by processor time:
//   - Descriptives of all 80 variables of the 160,000 x 80 bench file, one run with
//     80 dependent variables: a first run that parses the columns (target under
//     0.5 s), then the best of 5 on the numbers the sheet keeps (under 0.1 s);
//   - Frequencies of a variable with 1,000 distinct values over 1,000,000 records
//     (first run, then on kept numbers: under 0.016 s) and of one with 160,000
//     distinct values (target under 1 s, with the report shown in the grid's output
//     tab and the Output Log);
//   - CreateSubset of 1,000,000 records (target under 0.5 s).
// Without --core the 160,000-value Frequencies also runs through the grid window
// and the Output Log window (offscreen), three times, so the Output Log holds
// several such reports.
//
// --shown runs only the window part (for profiling the display).
//
//   build-dev/bin/procedures_bench [--core | --shown]
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "BenchFiles.h"
#include "BenchRuns.h"
#include "BenchServices.h"
#include "BenchTiming.h"
#include "app/datasheet/GridWindow.h"
#include "app/output/OutputLogWindow.h"
#include "app/procedures/GridProcedures.h"
#include "core/datasheet/DataFile.h"
#include "core/procedures/Subset.h"

namespace fs = std::filesystem;
using namespace tarvelin;

namespace {

// One variable of `records` records holding whole numbers 0..distinct-1, plus a
// second variable 0..9 used as control.
DataSheet ValuesSheet(int records, int distinct) {
  DataSheet sheet(records, 2);
  sheet.SetCell(1, kNameRow, "VALUE");
  sheet.SetCell(2, kNameRow, "GROUP");
  std::mt19937 random(7);
  for (int k = 1; k <= records; ++k) {
    const int v = distinct >= records ? k - 1 : static_cast<int>(random() % static_cast<unsigned>(distinct));
    sheet.SetCell(1, RecordRow(k), std::to_string(v));
    sheet.SetCell(2, RecordRow(k), std::to_string(random() % 10));
  }
  return sheet;
}

// A first run on a copy of the sheet that keeps no numbers yet, then the best of 5
// on the numbers it keeps from then on.
void TimeFirstAndKept(const char* what, const DataSheet& sheet, Procedure procedure, const std::vector<int>& dependents,
                      double firstTarget, double keptTarget) {
  const DataSheet fresh = sheet;
  std::size_t bytes = 0;
  char line[120];
  std::snprintf(line, sizeof line, "%s, first run", what);
  PrintTiming(line, TimeRun(fresh, procedure, dependents, &bytes), firstTarget);
  std::printf("  log: %zu bytes\n", bytes);
  const std::size_t parsed = fresh.NumbersMade();
  Timing best{1e9, 1e9};
  for (int i = 0; i < 5; ++i) best = best.Best(TimeRun(fresh, procedure, dependents, nullptr));
  std::snprintf(line, sizeof line, "%s, numbers kept", what);
  PrintTiming(line, best, keptTarget);
  std::printf("  columns parsed: %zu in the first run, %zu in the 5 after; numbers kept %.1f MiB\n", parsed,
              fresh.NumbersMade() - parsed, static_cast<double>(fresh.NumbersBytes()) / kMiB);
}

}  // namespace

int main(int argc, char** argv) {
  bool coreOnly = false;
  bool shownOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--core") coreOnly = true;
    if (std::string(argv[i]) == "--shown") shownOnly = true;
  }

  const fs::path folder = BenchFolder("tarvelin_procedures_bench");
  const std::string input = (folder / "input.gwd").string();
  WriteBenchFile(input, 160000, 80);
  DataFileReadResult file = ReadDataFile(input, DataFileReadOptions{});
  if (file.status != DataFileStatus::Ok) {
    std::printf("open failed: %s\n", file.message.c_str());
    return 1;
  }
  std::vector<int> all;
  for (int v = 1; v <= 80; ++v) all.push_back(v);
  std::size_t bytes = 0;
  if (!shownOnly) {
    TimeFirstAndKept("Descriptives, 80 variables x 160,000 records (core)", file.sheet, Procedure::Descriptives, all,
                     0.5, 0.1);
    const DataSheet thousand = ValuesSheet(1000000, 1000);
    TimeFirstAndKept("Frequencies, 1,000 distinct / 1,000,000 records (core)", thousand, Procedure::Frequencies, {1},
                     0.3, 0.016);
    const DataSheet distinct = ValuesSheet(160000, 160000);
    TimeFirstAndKept("Frequencies, 160,000 distinct (core)", distinct, Procedure::Frequencies, {1}, 1.0, 1.0);

    CaseSelection cases;
    cases.controlVariable = 2;
    cases.condition = Condition::Greater;
    cases.valueTexts[0] = "4";
    const Stopwatch watch;
    const SubsetResult subset = CreateSubset(thousand, cases);
    PrintTiming("CreateSubset, 1,000,000 records x 2 variables (core)", watch.Elapsed(), 0.5);
    std::printf("  kept %d records\n", subset.sheet.Records());
  }

  if (!coreOnly) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchServices bench;
    Services& services = bench.services;
    OutputLogWindow log(services);
    log.resize(900, 700);
    log.show();
    GridWindow window(services);
    window.resize(1000, 700);
    window.show();
    app.processEvents();

    window.OpenFile(QString::fromStdString(input));
    app.processEvents();
    RunSelection& selection = window.Procedures()->Selection();
    selection.procedure = Procedure::Descriptives;
    selection.dependents = all;
    Stopwatch watch;
    window.RunProcedures();
    app.processEvents();
    PrintTiming("Descriptives, 80 variables, grid window and Output Log shown", watch.Elapsed(), 0.5);

    // The 160,000-value Frequencies, three times over, through the window.
    const std::string distinctFile = (folder / "distinct.gwd").string();
    DataSheet copy = ValuesSheet(160000, 160000);
    SaveDataFile(copy, distinctFile);
    window.OpenFile(QString::fromStdString(distinctFile));
    app.processEvents();
    // One run of the Frequencies of the first variable through the window.
    auto runFrequencies = [&](const char* shown, int run) {
      RunSelection& s = window.Procedures()->Selection();
      s.procedure = Procedure::Frequencies;
      s.dependents = {1};
      watch.Restart();
      window.RunProcedures();
      app.processEvents();
      char what[100];
      std::snprintf(what, sizeof what, "Frequencies, 160,000 distinct, %s (run %d)", shown, run);
      PrintTiming(what, watch.Elapsed(), 1.0);
    };
    for (int i = 1; i <= 3; ++i) runFrequencies("shown", i);

    // As in the program, where the Output Log is a window of the main window's
    // client area and is hidden while the grid is in front: the runs show their
    // report in the output tab, and the Output Log takes them when it is opened.
    log.hide();
    app.processEvents();
    for (int i = 1; i <= 2; ++i) runFrequencies("output tab shown", i);
    watch.Restart();
    log.MoveCaretToLatestOutput();
    log.show();
    app.processEvents();
    PrintTiming("Output Log opened with those 2 reports (5 in all)", watch.Elapsed(), 1.0);
    std::printf("  log: %zu bytes, %d lines in the box\n", services.output.OutputLog().size(),
                log.TextBox()->document()->blockCount());

    // Typing in the Output Log holding the five reports.
    QPlainTextEdit* box = log.TextBox();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    watch.Restart();
    for (int i = 0; i < 10; ++i) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
      QApplication::sendEvent(box, &press);
      QApplication::sendEvent(box, &release);
      app.processEvents();
    }
    PrintTiming("Output Log, 10 keys typed", watch.Elapsed(), 0.1);
    watch.Restart();
    for (int i = 0; i < 10; ++i) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
      QApplication::sendEvent(box, &press);
      app.processEvents();
    }
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QApplication::sendEvent(box, &home);
    app.processEvents();
    PrintTiming("Output Log, 10 pages up and to the top", watch.Elapsed(), 0.1);
    watch.Restart();
    const bool unsaved = services.output.HasUnsavedLog();
    PrintTiming("  then the log read once (leaving the program)", watch.Elapsed(), 1.0);
    if (!unsaved || services.output.OutputLog().substr(services.output.OutputLog().size() - 10) != "xxxxxxxxxx")
      std::printf("  the typed keys did not reach the log\n");
  }
  fs::remove_all(folder);
  return 0;
}
