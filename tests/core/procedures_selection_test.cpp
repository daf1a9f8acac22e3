// Case selection, the control line, the record test, value labels, the run loop
// and the subset.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/output/OutputBuffers.h"
#include "core/procedures/CaseTest.h"
#include "core/datasheet/ColumnValues.h"
#include "core/procedures/RunProcedures.h"
#include "core/procedures/Subset.h"
#include "core/procedures/ValueLabels.h"
#include "core/procedures/RegressionResults.h"
#include "support/SheetBuilder.h"

namespace tarvelin {
namespace {

// SEX: "1", "1.0", "2", "", "abc", "9" (9 is declared missing), " 3 ".
DataSheet ControlSheet() {
  // Record r holds 9+r in Y, so a subset's first Y cell shows which record survived. SEX is
  // variable 2. Its third entry is the missing-value definition that a subset copies unchanged
  // (see the kMissingValueRow check below).
  return MakeSheet({{"Y", {"10", "11", "12", "13", "14", "15", "16"}},
                    {"SEX", {"1", "1.0", "2", "", "abc", "9", " 3 "}, "9||||||"}});
}

// Always controls on variable 2 (SEX). ValueBox gives the index of the one value box the condition
// reads. A negative index means the condition reads no box, so the text is dropped and every box
// stays empty.
CaseSelection Control(Condition condition, std::string text = "") {
  CaseSelection c;
  c.controlVariable = 2;
  c.condition = condition;
  const int box = CaseSelection::ValueBox(condition);
  if (box >= 0) c.valueTexts[static_cast<std::size_t>(box)] = std::move(text);
  return c;
}

// Each record from 1 to Records() goes through both ControlTest::Passes and the free function
// PassesControl, so the two implementations must agree record by record. The returned list holds
// the passing record numbers in ascending order.
std::vector<int> Passing(const DataSheet& sheet, const CaseSelection& cases) {
  std::vector<int> out;
  RunColumns columns(sheet);
  ControlTest test(columns, cases);
  for (int r = 1; r <= sheet.Records(); ++r) {
    EXPECT_EQ(test.Passes(r), PassesControl(sheet, cases, r)) << r;
    if (test.Passes(r)) out.push_back(r);
  }
  return out;
}

// In every row but AllMiss, record 4 (empty) and record 6 (the declared missing "9") are excluded.
// So a condition with an empty box behaves like NoMiss here. Less "2" passes records 1 and 2 only,
// because "abc" cannot be compared.
TEST(CaseSelection, EveryConditionSelectsItsRecords) {
  const DataSheet sheet = ControlSheet();
  const struct {
    Condition condition;
    std::string text;
    std::vector<int> records;
  } cases[] = {
      {Condition::Equal, "1", {1}},             // text comparison: "1.0" does not enter
      {Condition::Equal, "", {1, 2, 3, 5, 7}},  // empty box: every non-missing record
      {Condition::Greater, "1", {3, 7}},        // "1.0" is not above 1; "abc" cannot be compared
      {Condition::Greater, "", {1, 2, 3, 5, 7}},
      {Condition::Less, "2", {1, 2}},
      {Condition::NotEqual, "1", {3, 7}},       // the text "abc" does not enter
      {Condition::NotEqual, "-", {1, 2, 3, 7}},  // "-" reads as 0
      {Condition::AllMiss, "", {4, 6}},          // empty and declared missing only
      {Condition::NoMiss, "", {1, 2, 3, 5, 7}},
      {Condition::None, "", {1, 2, 3, 5, 7}},
  };
  // The failure message carries the condition's integer value and its box text, which identifies
  // the failing row.
  for (const auto& c : cases)
    EXPECT_EQ(Passing(sheet, Control(c.condition, c.text)), c.records) << static_cast<int>(c.condition) << " " << c.text;
}

TEST(CaseSelection, SlicesPassTheRecordsThatPassOneByOne) {
  // The control and analysis cells cycle through every kind of text over more than
  // two slices; the slice-wise test must pass exactly the records the record test
  // passes, for boxes in and out of the normal number form.
  const std::vector<std::string> kinds = {"1", "1.0", "2", "", "abc", "9", " 3 ", "01", "-2.5", "1e0"};
  std::vector<std::string> control, y, x;
  // Since 7 and 3 share no factor with 10, each column cycles through all ten kinds every ten
  // records, but at different offsets. For example, k=3 gives control "1.0", y "1e0" and x "".
  // Over 2600 records the pairings of kinds keep changing.
  for (int k = 0; k < 2600; ++k) {
    control.push_back(kinds[static_cast<std::size_t>(k * 7 % kinds.size())]);
    y.push_back(kinds[static_cast<std::size_t>(k * 3 % kinds.size())]);
    x.push_back(kinds[static_cast<std::size_t>(k % kinds.size())]);
  }
  // The column order puts SEX at variable 2, where Control looks, with Y as variable 1 and X as
  // variable 3.
  const DataSheet sheet = MakeSheet({{"Y", y}, {"SEX", control, "9||||||"}, {"X", x}});
  const std::pair<Condition, const char*> conditions[] = {
      {Condition::Equal, "1"},     {Condition::Equal, "1.0"},  {Condition::Equal, " 3 "}, {Condition::Equal, "01"},
      {Condition::Equal, "-2.5"},  {Condition::Equal, "abc"},  {Condition::Equal, ""},    {Condition::Greater, "1"},
      {Condition::Less, "2"},      {Condition::NotEqual, "1"}, {Condition::AllMiss, ""},  {Condition::NoMiss, ""},
      {Condition::None, ""},
  };
  for (const auto& [condition, text] : conditions) {
    // With needNumber true the analysis cells must also read as numbers, as the
    // RecordTestOrderAndCellReadings case shows. Both modes must give the same answer slice-wise
    // and record by record.
    for (const bool needNumber : {false, true}) {
      RunColumns columns(sheet);
      // Arguments after the selection are the dependent (1, Y) and the independent (3, X).
      const RecordTest test(columns, Control(condition, text), 1, 3, needNumber);
      int checked = 0;
      test.ForEachSlice([&](const RecordSlice& slice) {
        for (int i = 0; i < slice.count; ++i) {
          // slice.first is a zero-based offset, so first + i + 1 is the one-based record number
          // that Passes takes.
          const int record = slice.first + i + 1;
          // ASSERT_EQ returns only from the lambda. A mismatch ends the current slice's loop,
          // while later slices are still visited.
          ASSERT_EQ(slice.pass[i] != 0, test.Passes(record))
              << static_cast<int>(condition) << " '" << text << "' record " << record;
          ++checked;
        }
      });
      // The slice counts must add up to the sheet's record count, so the slices cannot have left
      // records out.
      EXPECT_EQ(checked, sheet.Records());
    }
  }
}

// Less reads neither box 0 nor box 2, since filling them with "100" and "1" leaves the result at
// records 1 and 2.
TEST(CaseSelection, OnlyTheChosenBoxIsRead) {
  const DataSheet sheet = ControlSheet();
  CaseSelection c = Control(Condition::Less, "2");
  c.valueTexts[0] = "100";  // Text1 keeps its own text
  c.valueTexts[2] = "1";
  EXPECT_EQ(Passing(sheet, c), (std::vector<int>{1, 2}));
  // A default selection names no control variable, so all seven records pass, including the empty
  // and declared-missing SEX cells.
  CaseSelection none;
  EXPECT_EQ(Passing(sheet, none).size(), 7u);
}

// Each caption is the variable name plus the condition and box text. An empty box under Greater
// keeps the trailing space. ControlLine adds two CRLF pairs, and a selection without a control
// variable yields empty strings from both.
TEST(CaseSelection, ControlLineTexts) {
  const DataSheet sheet = ControlSheet();
  const std::pair<CaseSelection, std::string> cases[] = {
      {Control(Condition::Greater, "1"), "Controlling for SEX > 1"},
      {Control(Condition::Greater, ""), "Controlling for SEX > "},
      {Control(Condition::Less, "2.5"), "Controlling for SEX < 2.5"},
      {Control(Condition::Equal, "1"), "Controlling for SEX = 1"},
      {Control(Condition::NotEqual, "3"), "Controlling for SEX not equal to 3"},
      {Control(Condition::AllMiss), "Controlling for SEX (missing data only)"},
      {Control(Condition::NoMiss), "Controlling for SEX (valid data only)"},
      {Control(Condition::None), "Controlling for SEX"},
  };
  for (const auto& [cases_, caption] : cases) {
    EXPECT_EQ(ControlCaption(sheet, cases_), caption);
    EXPECT_EQ(ControlLine(sheet, cases_), caption + "\r\n\r\n");
  }
  EXPECT_EQ(ControlLine(sheet, CaseSelection{}), "");
  EXPECT_EQ(ControlCaption(sheet, CaseSelection{}), "");
}

TEST(CaseSelection, RecordTestOrderAndCellReadings) {
  // Dependent first, then independent with its own definition, then the control.
  const DataSheet sheet = MakeSheet({{"D", {"1", "", "3", "4", "1e400", "nan", "inf", "-", "1,5", " 2 ", "5"}, "|||||4|"},
                                     {"I", {"1", "1", "", "1", "1", "1", "1", "1", "1", "1", "7"}, "7||||||"},
                                     {"C", {"1", "1", "1", "", "1", "1", "1", "1", "1", "1", "1"}}});
  RunColumns columns(sheet);
  // Column indices are one-based, matching the sheet's variable numbers.
  const ColumnValues& d = columns.Column(1);
  // "1e400" does not fit a double, "nan", "inf", "-" and "1,5" are no numbers.
  for (int r : {5, 6, 7, 8, 9}) EXPECT_FALSE(d.Numeric(r)) << r;
  EXPECT_TRUE(d.Numeric(10));
  EXPECT_EQ(d.Number(10), 2.0);
  EXPECT_TRUE(d.Missing(2));   // empty
  EXPECT_TRUE(d.Missing(11));  // above the "greater than" bound 4
  EXPECT_FALSE(d.Missing(4));  // 4 is not above 4
  EXPECT_FALSE(d.Missing(5));  // "1e400" reads as 0 by its leading number
  CaseSelection cases;
  cases.controlVariable = 3;
  RecordTest numbers(columns, cases, 1, 2, true);
  RecordTest texts(columns, cases, 1, 2, false);
  std::vector<int> passNumbers, passTexts;
  for (int r = 1; r <= sheet.Records(); ++r) {
    if (numbers.Passes(r)) passNumbers.push_back(r);
    if (texts.Passes(r)) passTexts.push_back(r);
  }
  EXPECT_EQ(passNumbers, (std::vector<int>{1, 10}));
  EXPECT_EQ(passTexts, (std::vector<int>{1, 5, 6, 7, 8, 9, 10}));
  // A variable outside the sheet reads as all missing.
  EXPECT_TRUE(columns.Column(9).Missing(1));
}

// Value-label slots are read from kFirstValueLabelRow downward as "value=label" pairs.
TEST(ValueLabelsLookup, FirstMatchingSlotElseTheValue) {
  DataSheet sheet = MakeSheet({{"SEX", {"1"}}});
  sheet.SetCell(1, kFirstValueLabelRow, "1=Male");
  sheet.SetCell(1, kFirstValueLabelRow + 1, "2=Female");
  sheet.SetCell(1, kFirstValueLabelRow + 2, "1=Other");  // a later slot never wins
  sheet.SetCell(1, kFirstValueLabelRow + 3, "=x");       // too short: no pair
  sheet.SetCell(1, kFirstValueLabelRow + 4, "a=b=c");
  const ValueLabels labels = LoadValueLabels(sheet, 1);
  EXPECT_TRUE(labels.Any());
  EXPECT_EQ(labels.LabelForValue("1"), "Male");
  EXPECT_EQ(labels.LabelForValue("2"), "Female");
  // The pair splits at the first '=', so the label keeps any later '='.
  EXPECT_EQ(labels.LabelForValue("a"), "b=c");
  EXPECT_EQ(labels.LabelForValue("1.0"), "1.0");  // compared as text
  // No slot yields a pair with an empty value, so "=" finds no label and comes back unchanged.
  EXPECT_EQ(labels.LabelForValue("="), "=");
  // A sheet with no label cells reports no labels at all.
  EXPECT_FALSE(LoadValueLabels(MakeSheet({{"X", {"1"}}}), 1).Any());
}

// A window stand-in that records what the loop asks of it.
class FakeHost : public RunHost {
 public:
  // Host calls are appended here as text, in call order, so tests compare whole sequences. SetBusy
  // and ProcedureDone record nothing.
  std::vector<std::string> events;
  // Returned by AskYesNo, which decides whether a subset replaces the data.
  bool answerYes = true;
  // When set, AddColumn and ReplaceRecords also change this sheet, so tests can inspect the
  // result.
  DataSheet* sheet = nullptr;

  void Message(std::string_view title, std::string_view text) override {
    events.push_back("message " + std::string(title) + ": " + std::string(text));
  }
  bool AskYesNo(std::string_view title, std::string_view) override {
    events.push_back("ask " + std::string(title));
    return answerYes;
  }
  void SetNotes(std::string_view text) override { events.push_back("notes " + std::string(text)); }
  void SetBusy(bool) override {}
  void AddColumn(ComputedColumn column) override {
    events.push_back("column " + column.name);
    if (sheet) AddComputedColumn(*sheet, column);
  }
  void ProcedureDone(const ProcedureOutput&) override {}
  void SubsetStarted() override { events.push_back("subset started"); }
  void ReplaceRecords(DataSheet subset) override {
    events.push_back("replace " + std::to_string(subset.Records()));
    if (sheet) ReplaceRecords(*sheet, std::move(subset));
  }
  void SubsetFailed() override { events.push_back("subset failed"); }
  // Inside the class the unqualified name finds these member overloads, so the namespace-qualified
  // call is needed to reach the library function instead of recursing.
  static void ReplaceRecords(DataSheet& sheet, DataSheet subset) { tarvelin::ReplaceRecords(sheet, std::move(subset)); }
};

// Six variables over two records: D1 and D2 are 1 and 2, I1 to I3 are 3 to 5, and C is 6. Every
// procedure entry logs its name and variables and returns a report ending in three CRLFs.
struct LoopFixture {
  DataSheet sheet = MakeSheet({{"D1", {"1", "2"}}, {"D2", {"3", "4"}}, {"I1", {"a", "b"}}, {"I2", {"a", "a"}},
                               {"I3", {"b", "b"}}, {"C", {"1", "2"}}});
  RunSelection selection;
  OutputBuffers output;
  ChartData charts;
  RegressionResults regression;
  FakeHost host;
  std::vector<std::string> calls;
  ProcedureTable table;

  LoopFixture() {
    host.sheet = &sheet;
    auto record = [this](const char* name) {
      return [this, name](ProcedureContext& c) {
        calls.push_back(std::string(name) + " " + std::string(c.sheet.Name(c.dependent)) +
                        (c.independent ? "," + std::string(c.sheet.Name(c.independent)) : ""));
        ProcedureOutput out;
        out.Report("report", "report\r\n\r\n\r\n");
        return out;
      };
    };
    table.frequencies = record("freq");
    table.descriptives = record("desc");
    table.crosstabs = record("cross");
    table.tTest = record("t");
    table.anova = record("anova");
    table.correlation = record("corr");
    table.multipleRegression = record("multi");
  }
  void Run() { RunProcedures(sheet, selection, {output, charts, regression}, host, table); }
};

// Dependents form the outer loop and independents the inner one: 2 × 3 gives six calls.
TEST(RunLoop, TwoVariableProceduresRunEveryPairInOrder) {
  LoopFixture f;
  f.selection.procedure = Procedure::Crosstabs;
  f.selection.dependents = {1, 2};
  f.selection.independents = {3, 4, 5};
  f.Run();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"cross D1,I1", "cross D1,I2", "cross D1,I3", "cross D2,I1",
                                               "cross D2,I2", "cross D2,I3"}));
  EXPECT_EQ(f.host.events.back(), "notes Analysis Complete");
  EXPECT_EQ(f.output.RunOutput(), "");  // emptied at the end of the run
  // Each report reaches the output log followed by PageBreakSeparator.
  EXPECT_NE(f.output.OutputLog().find("report\r\n\r\n\r\n" + std::string(PageBreakSeparator)), std::string::npos);
}

// With two or more independents, Regression calls multipleRegression once per dependent. With a
// single independent, it calls correlation for each pair instead.
TEST(RunLoop, RegressionRunsMultipleRegressionOncePerDependent) {
  LoopFixture f;
  f.selection.procedure = Procedure::Regression;
  f.selection.dependents = {1, 2};
  f.selection.independents = {3, 4};
  f.Run();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"multi D1", "multi D2"}));
  f.calls.clear();
  f.selection.independents = {3};
  f.Run();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"corr D1,I1", "corr D2,I1"}));
}

TEST(RunLoop, OneVariableProceduresAndDuplicates) {
  LoopFixture f;
  f.selection.procedure = Procedure::Descriptives;
  f.selection.dependents = {2, 1, 2};  // duplicates are allowed
  f.Run();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"desc D2", "desc D1", "desc D2"}));
  const auto& e = f.host.events;
  // Every dependent, even a repeated one, gets its own start and finish notes. The per-procedure
  // finish note differs from the run's closing "Analysis Complete".
  EXPECT_EQ(std::count(e.begin(), e.end(), "notes Running procedure ..."), 3);
  EXPECT_EQ(std::count(e.begin(), e.end(), "notes Analysis completed!"), 3);
}

TEST(RunLoop, RefusalMessages) {
  {  // empty dependent list
    LoopFixture f;
    f.selection.procedure = Procedure::Descriptives;
    f.Run();
    EXPECT_EQ(f.host.events, (std::vector<std::string>{"message Procedure Aborted: Please select a dependent variable."}));
  }
  {  // empty independent list
    LoopFixture f;
    f.selection.procedure = Procedure::TTest;
    f.selection.dependents = {1, 2};
    f.Run();
    EXPECT_TRUE(f.calls.empty());
    // The independent check runs after the start note and ends the run with "Analysis aborted".
    EXPECT_EQ(f.host.events, (std::vector<std::string>{"notes Running procedure ...",
                                                       "message Procedure Aborted: Please select an independent variable.",
                                                       "notes Analysis aborted"}));
  }
  {  // no procedure, one dependent: the loop still ends normally
    LoopFixture f;
    f.selection.dependents = {1};
    f.Run();
    EXPECT_EQ(f.host.events, (std::vector<std::string>{"notes Running procedure ...",
                                                       "message Try Again!: Please select a statistical procedure.",
                                                       "notes Analysis Complete"}));
    EXPECT_TRUE(f.selection.abort);
  }
  {  // no procedure, two dependents: the abort flag stops the second
    LoopFixture f;
    f.selection.dependents = {1, 2};
    f.Run();
    // Two events are recorded, one fewer than with a single dependent, so the flag set by the
    // first dependent cuts the run short.
    EXPECT_EQ(f.host.events.size(), 2u);
  }
}

// The first pair (1,3) sets abortRun, so pairs (1,4), (2,3) and (2,4) never run. RunOutput then
// holds only the error box built from title and text, followed by the separator.
TEST(RunLoop, AbortFromAProcedureStopsAtTheNextPair) {
  LoopFixture f;
  f.table.crosstabs = [&f](ProcedureContext& c) {
    f.calls.push_back(std::to_string(c.dependent) + "," + std::to_string(c.independent));
    ProcedureOutput out;
    out.Error("Crosstabs", "missing");
    out.abortRun = true;
    return out;
  };
  f.selection.procedure = Procedure::Crosstabs;
  f.selection.dependents = {1, 2};
  f.selection.independents = {3, 4};
  f.Run();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"1,3"}));
  EXPECT_EQ(f.output.RunOutput(), ErrorBoxText("Crosstabs\r\n\r\nmissing\r\n\r\n") + std::string(PageBreakSeparator));
}

// A report one line over kMaxReportLines is replaced by an error box that names the dependent D1.
TEST(RunLoop, ErrorBlocksTooLongReportsAndStaleSelections) {
  LoopFixture f;
  f.table.frequencies = [](ProcedureContext&) {
    ProcedureOutput out;
    std::string huge;
    for (std::size_t i = 0; i < kMaxReportLines + 1; ++i) huge += "x\r\n";
    return std::move(out.Report(huge, huge));
  };
  f.selection.procedure = Procedure::Frequencies;
  f.selection.dependents = {1};
  f.Run();
  EXPECT_EQ(f.output.LatestOutput(), ErrorBoxText(ProcedureErrorMessage("D1", kReportTooLongText)));

  // A variable deleted after it was chosen.
  f.selection.cases.controlVariable = 7;
  f.Run();
  EXPECT_EQ(f.output.LatestOutput(), ErrorBoxText(ProcedureErrorMessage("Run Procedure", kSelectionStaleText)));
  EXPECT_EQ(f.sheet.Records(), 2);
}

// Each dependent's column is appended through the host, becoming variables 7 and 8. Only record 1
// was set, so record 2 reads empty.
TEST(RunLoop, NewColumnGoesThroughTheHostBeforeTheReport) {
  LoopFixture f;
  f.table.descriptives = [](ProcedureContext& c) {
    ProcedureOutput out;
    ComputedColumn z;
    z.name = "Z-" + std::string(c.sheet.Name(c.dependent));
    z.Set(1, "0.5");
    out.newColumn = std::move(z);
    out.Report("r", "r");
    return out;
  };
  f.selection.procedure = Procedure::Descriptives;
  f.selection.dependents = {1, 2};
  f.Run();
  EXPECT_EQ(f.sheet.Variables(), 8);
  EXPECT_EQ(f.sheet.Name(7), "Z-D1");
  EXPECT_EQ(f.sheet.Name(8), "Z-D2");
  EXPECT_EQ(f.sheet.RecordCell(7, 1), "0.5");
  EXPECT_EQ(f.sheet.RecordCell(7, 2), "");
}

// With a control set and no dependents, the run offers a subset instead of a procedure. Greater
// "1" on C (values 1 and 2) keeps only record 2, whose D1 is "2".
TEST(Subset, ControlWithoutAnalysisVariablesReplacesTheRecords) {
  LoopFixture f;
  f.sheet.SetSheetChanged(false);
  f.selection.cases = Control(Condition::Greater, "1");
  f.selection.cases.controlVariable = 6;
  f.host.answerYes = false;  // No leaves everything unchanged
  f.Run();
  EXPECT_EQ(f.host.events, (std::vector<std::string>{"ask Replace current data?"}));
  EXPECT_EQ(f.sheet.Records(), 2);

  f.host.events.clear();
  f.host.answerYes = true;
  f.Run();
  EXPECT_EQ(f.host.events,
            (std::vector<std::string>{"ask Replace current data?", "subset started", "replace 1",
                                      "message Subgroup Procedure Completed!: " + std::string(kSubsetDoneText)}));
  ASSERT_EQ(f.sheet.Records(), 1);
  EXPECT_EQ(f.sheet.RecordCell(1, 1), "2");
  EXPECT_EQ(f.sheet.Name(6), "C");
  EXPECT_FALSE(f.sheet.SheetChanged());  // the unsaved-changes flag is not touched
}

// Greater with an empty box selects records in ControlTest, but here it fails after the host is
// told the subset started. The records stay at 2.
TEST(Subset, FailuresLeaveTheSheetUnchanged) {
  LoopFixture f;
  f.selection.cases = Control(Condition::Greater, "");  // an empty box ends the operation
  f.selection.cases.controlVariable = 6;
  f.Run();
  EXPECT_EQ(f.host.events, (std::vector<std::string>{"ask Replace current data?", "subset started",
                                                     "message Procedure Aborted: " + std::string(kSubsetFailedText),
                                                     "subset failed"}));
  EXPECT_EQ(f.sheet.Records(), 2);
  // Greater reads box 0. C never exceeds 2, so no record passes and CreateSubset reports failure.
  f.selection.cases.valueTexts[0] = "5";  // no record passes
  EXPECT_FALSE(CreateSubset(f.sheet, f.selection.cases).ok);
}

// Unlike the record test's text comparison, the subset matches "1.0" to 1. Label and
// missing-definition rows are copied, non-numeric text like "abc" is dropped, and AllMiss keeps
// records 4 and 6.
TEST(Subset, EqualsComparesAsNumbersAndTextIsDropped) {
  DataSheet sheet = ControlSheet();
  sheet.SetCell(1, kLabelRow, "label kept");
  const SubsetResult equal = CreateSubset(sheet, Control(Condition::Equal, "1"));
  ASSERT_TRUE(equal.ok);
  ASSERT_EQ(equal.sheet.Records(), 2);  // "1" and "1.0"
  EXPECT_EQ(equal.sheet.RecordCell(1, 1), "10");
  EXPECT_EQ(equal.sheet.RecordCell(1, 2), "11");
  EXPECT_EQ(equal.sheet.Label(1), "label kept");
  EXPECT_EQ(equal.sheet.Cell(2, kMissingValueRow), "9||||||");
  const SubsetResult notEqual = CreateSubset(sheet, Control(Condition::NotEqual, "1"));
  ASSERT_TRUE(notEqual.ok);
  EXPECT_EQ(notEqual.sheet.Records(), 2);  // "2" and " 3 "; "abc" is dropped
  const SubsetResult allMiss = CreateSubset(sheet, Control(Condition::AllMiss));
  ASSERT_TRUE(allMiss.ok);
  EXPECT_EQ(allMiss.sheet.Records(), 2);
  EXPECT_EQ(sheet.Records(), 7);  // the source is never touched
}

}  // namespace
}  // namespace tarvelin
