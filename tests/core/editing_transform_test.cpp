// The transformations of the data grid: dates, Recode, Compute, Combine, Compare
// Dates, Trim, the re-run into the same variable, and the column edit with its
// inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "core/editing/ColumnEdit.h"
#include "core/editing/DateReading.h"
#include "core/editing/Transformations.h"
#include "core/datasheet/VariableFormat.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

using Cells = std::vector<std::string>;

// A sheet with one variable per column of texts; every column has as many records
// as the longest.
DataSheet Sheet(const std::vector<Cells>& columns) {
  // The record count starts at zero and grows to the longest column's size, so a shorter column
  // never has its last records written here.
  std::size_t records = 0;
  for (const Cells& c : columns) records = std::max(records, c.size());
  // The sheet is built with the record count first and the variable count second.
  DataSheet sheet(static_cast<int>(records), static_cast<int>(columns.size()));
  for (std::size_t j = 0; j < columns.size(); ++j) {
    // Variables are numbered from 1, and each gets the name V1, V2 and so on. The Combine rules
    // below refer to variables by these names.
    sheet.SetCell(static_cast<int>(j + 1), kNameRow, "V" + std::to_string(j + 1));
    for (std::size_t k = 0; k < columns[j].size(); ++k)
      sheet.SetCell(static_cast<int>(j + 1), RecordRow(static_cast<int>(k + 1)), columns[j][k]);
  }
  return sheet;
}

// Turns a variable's record cells into plain strings, so tests can compare whole columns at once.
Cells Records(const DataSheet& sheet, int variable) { return ColumnRecords(sheet, variable).Strings(); }

// kMdy and kDmy differ only in their DateOrder. Per the cases below, both read the two-digit years
// 02 and 29 as 20xx and 45 as 19xx.
const DateReading kMdy{DateOrder::MonthDayYear, 30};
const DateReading kDmy{DateOrder::DayMonthYear, 30};
// Short forms with their own separators: "yyyy. MM. dd.", "d. M. yyyy" and "dd/MM yyyy".
const DateReading kYmdDots{DateOrder::YearMonthDay, 30, ". ", ". ", "."};
// The last separator here is empty, unlike kYmdDots, whose trailing "." the cases show may be left
// off anyway.
const DateReading kDmyDots{DateOrder::DayMonthYear, 30, ". ", ". ", ""};
const DateReading kDmyMixed{DateOrder::DayMonthYear, 30, "/", " ", ""};

// Days count from 1899-12-30 as 0, so 1900-01-01 is 2 and 2024-03-01 is 45352; the leap day
// 29/02/2024 is one less, 45351. A text is refused when it names an impossible day, puts 13 in the
// month place, has too few or too many parts, mixes separators, has a three-digit year, or trails
// anything but a time.
TEST(DateReadingTest, AcceptedAndRefusedTexts) {
  struct Case {
    const char* text;
    DateReading reading;
    std::optional<long> day;
  };
  const Case cases[] = {
      {"1899-12-30", kMdy, 0},
      {"1900-01-01", kMdy, 2},
      {"2024-03-01", kDmy, 45352},       // ISO whatever the regional order
      {"1/1/2002", kMdy, 37257},
      {"1/1/02", kMdy, 37257},           // two-digit year 02 is 2002
      {"12/31/2001", kMdy, 37256},
      {"31/12/2001", kDmy, 37256},
      {"31.12.2001", kDmy, 37256},
      {"1/1/45", kMdy, 16438},           // 45 is 1945
      {"1/1/29", kMdy, 47119},           // 29 is 2029
      {"1/1/2002 10:30", kMdy, 37257},   // the time of day is ignored
      {"29/02/2024", kDmy, 45351},       // leap day
      {"31/02/2024", kDmy, std::nullopt},
      {"29/02/2023", kDmy, std::nullopt},
      {"13/1/2002", kMdy, std::nullopt},
      {"yesterday", kMdy, std::nullopt},
      {"", kMdy, std::nullopt},
      {"1/1", kMdy, std::nullopt},
      {"1/1/2002/3", kMdy, std::nullopt},
      {"1/1-2002", kMdy, std::nullopt},
      {"1/1/202", kMdy, std::nullopt},
      {"1/1/2002 later", kMdy, std::nullopt},
      {"2024. 03. 01.", kYmdDots, 45352},  // the own form
      {"2024. 3. 1", kYmdDots, 45352},     // its ending may be left off
      {"24. 03. 01.", kYmdDots, 45352},
      {"2024. 03. 01. 10:30", kYmdDots, 45352},
      {"2024-03-01", kYmdDots, 45352},     // ISO beside the own form
      {"2024.03.01", kYmdDots, 45352},     // and the plain separators
      {"2024. 02. 30.", kYmdDots, std::nullopt},
      {"2024. 03. 01.x", kYmdDots, std::nullopt},
      {"2024. 03. 01. later", kYmdDots, std::nullopt},
      {"1. 3. 2024", kDmyDots, 45352},
      {"2024-03-01", kDmyDots, 45352},
      {"01/03 2024", kDmyMixed, 45352},
      {"01/03/2024", kDmyMixed, 45352},
      {"2024-03-01", kDmyMixed, 45352},
  };
  // Comparing the optional to c.day checks both whether the text is accepted and which day it
  // gives. The streamed text names the failing case.
  for (const Case& c : cases) EXPECT_EQ(ReadDate(c.text, c.reading), c.day) << c.text;
}

// ---------------------------------------------------------------------------
// Recode

Cells Recode(const DataSheet& sheet, Comparison comparison, std::string oldValue, std::string newValue,
             bool asDate = false, Cells start = {}) {
  // The helper always recodes variable 1 into a new variable named "R". It first expects
  // CheckRecode to raise no refusal. The start cells let a later run build on an earlier one.
  RecodeRule rule{1, comparison, std::move(oldValue), std::move(newValue), "R", asDate};
  EXPECT_FALSE(CheckRecode(sheet, rule, kMdy));
  return ApplyRecode(sheet, rule, kMdy, CellColumn(start)).Strings();
}

TEST(RecodeTest, ComparisonsOnNumbersAndTexts) {
  const DataSheet sheet = Sheet({{"12", "abc", "", "1", "1.0", " 1", "5"}});
  // "1.0" and " 1" read as 1, so they count as below 5, while "12" and "5" do not. "abc" and the
  // empty cell stay empty. The new value " low " is stored trimmed.
  EXPECT_EQ(Recode(sheet, Comparison::Less, "5", " low "), (Cells{"", "low", "", "low", "low", "low", ""}));
  EXPECT_EQ(Recode(sheet, Comparison::Greater, "5", "high"), (Cells{"high", "", "", "", "", "", ""}));
  // "=" compares texts exactly: 1.0 and " 1" are not 1.
  EXPECT_EQ(Recode(sheet, Comparison::Equal, "1", "one"), (Cells{"", "", "", "one", "", "", ""}));
}

TEST(RecodeTest, DeclaredMissingValuesAreSkipped) {
  DataSheet sheet = Sheet({{"1", "9", "3"}});
  // The first part of the missing-value row declares 9 missing, so record 2 stays empty even
  // though 9 > 0.
  sheet.SetCell(1, kMissingValueRow, "9||||||");
  EXPECT_EQ(Recode(sheet, Comparison::Greater, "0", "x"), (Cells{"x", "", "x"}));
}

TEST(RecodeTest, DatesCompareAsDaysAndNonDatesStayEmpty) {
  const DataSheet sheet = Sheet({{"12/31/2001", "1/1/2002", "2002-01-02", "yesterday", "31/02/2024", ""}});
  // With asDate, cells compare as day numbers: 12/31/2001 is 37256, before 37257 for "1/1/02".
  // Cells that read as no date ("yesterday", 31/02/2024, empty) get nothing under any comparison.
  EXPECT_EQ(Recode(sheet, Comparison::Less, "1/1/02", "before", true), (Cells{"before", "", "", "", "", ""}));
  EXPECT_EQ(Recode(sheet, Comparison::Equal, "2002-01-01", "same", true), (Cells{"", "same", "", "", "", ""}));
  EXPECT_EQ(Recode(sheet, Comparison::Greater, "1/1/2002", "after", true), (Cells{"", "", "after", "", "", ""}));
}

TEST(RecodeTest, SecondRuleAddsToTheFirstRunsCells) {
  const DataSheet sheet = Sheet({{"15", "25", "19", "20"}});
  Cells cells = Recode(sheet, Comparison::Less, "20", "young");
  // The second run starts from the first run's cells. 19 keeps "young" because 19 > 19 fails, and
  // 20 and 25 get "old".
  cells = Recode(sheet, Comparison::Greater, "19", "old", false, cells);
  EXPECT_EQ(cells, (Cells{"young", "old", "young", "old"}));
}

// Each case breaks one requirement. A variable outside 1..Variables() is refused (0, or 2 on this
// one-variable sheet), as is a missing operator. A box left empty is refused, and a name of blanks
// counts as empty. A non-number old value is refused, and so is one that reads as no date when
// asDate is set.
TEST(RecodeTest, RefusalsInOrder) {
  const DataSheet sheet = Sheet({{"1"}});
  struct Case {
    RecodeRule rule;
    std::string_view message;
  };
  const Case cases[] = {
      {{0, Comparison::Less, "1", "2", "N", false}, kSelectVariableText},
      {{2, Comparison::Less, "1", "2", "N", false}, kSelectVariableText},  // a variable deleted meanwhile
      {{1, Comparison::None, "1", "2", "N", false}, kSelectOperatorText},
      {{1, Comparison::Less, "", "2", "N", false}, kCompleteBoxesText},
      {{1, Comparison::Less, "1", "", "N", false}, kCompleteBoxesText},
      {{1, Comparison::Less, "1", "2", "  ", false}, kCompleteBoxesText},
      {{1, Comparison::Less, "abc", "2", "N", false}, kOnlyNumbersText},
      {{1, Comparison::Less, "31/02/2024", "2", "N", true}, kNotADateText},
      {{1, Comparison::Equal, "yesterday", "2", "N", true}, kNotADateText},
  };
  for (const Case& c : cases) {
    const auto refusal = CheckRecode(sheet, c.rule, kMdy);
    ASSERT_TRUE(refusal) << c.message;
    EXPECT_EQ(refusal->text, c.message);
  }
  // "=" compares texts, so a non-numeric old value is accepted for Equal.
  EXPECT_FALSE(CheckRecode(sheet, {1, Comparison::Equal, "abc", "2", "N", false}, kMdy));
}

// ---------------------------------------------------------------------------
// Compute

Cells Compute(const DataSheet& sheet, Operator op, std::string value, Cells start = {}) {
  // The helper computes from variable 1 into "C" with both flags false, and expects CheckCompute
  // to raise no refusal.
  ComputeRule rule{1, op, "C", std::move(value), false, false};
  EXPECT_FALSE(CheckCompute(sheet, rule));
  return ApplyCompute(sheet, rule, CellColumn(start)).Strings();
}

// "abc" counts as 0 (0 + 100 gives "100"), while the empty cell stays empty under every operator.
// Any result that is not a finite number becomes empty. For example, 1e308 × 2 overflows, 4^1000
// overflows and (-4)^.5 has no real root. 1e308 / 4 comes out as "2.5E+307". Dividing by 0 gives
// 0, and 0^-1 is empty, so "abc"^-1 is empty too.
TEST(ComputeTest, EachOperator) {
  const DataSheet sheet = Sheet({{"4", "-4", "0", "2.5", "", "abc", "1e308"}});
  struct Case {
    Operator op;
    const char* value;
    Cells expected;
  };
  const Case cases[] = {
      {Operator::Plus, "100", {"104", "96", "100", "102.5", "", "100", "1E+308"}},
      {Operator::Minus, "1", {"3", "-5", "-1", "1.5", "", "-1", "1E+308"}},
      {Operator::Times, "2", {"8", "-8", "0", "5", "", "0", ""}},  // overflow: empty
      {Operator::Divide, "4", {"1", "-1", "0", "0.625", "", "0", "2.5E+307"}},
      {Operator::Divide, "0", {"0", "0", "0", "0", "", "0", "0"}},  // division by zero gives 0
      {Operator::Power, "2", {"16", "16", "0", "6.25", "", "0", ""}},
      {Operator::Power, ".5", {"2", "", "0", "1.58113883008419", "", "0", "1E+154"}},  // sqrt of -4: empty
      {Operator::Power, "-1", {"0.25", "-0.25", "", "0.4", "", "", "1E-308"}},          // 0^-1: empty
      {Operator::Power, "1000", {"", "", "0", "", "", "0", ""}},                        // huge powers: empty
  };
  for (const Case& c : cases) EXPECT_EQ(Compute(sheet, c.op, c.value), c.expected) << c.value;
}

// Writing into a kNumberTextMax buffer must give the same text as NumberText, even for the largest
// double and the smallest subnormal.
TEST(ComputeTest, CellNumbersAreThePlainTextOfTheNumber) {
  const double values[] = {0.5, -0.75, 12, 1.0 / 3, 2.0 / 3 * 1e14, 1e15, 123456789012345678.0, 1e-5, 0.0001, -1e300,
                           1.7976931348623157e308, 4.9e-324, 9.999999999999999e14};
  for (double v : values) {
    char buf[kNumberTextMax];
    EXPECT_EQ(std::string(buf, NumberTextChars(v, buf)), NumberText(v)) << v;
  }
}

TEST(ComputeTest, KeptNumbersReadAsTheTexts) {
  // Cells of every kind the sheet's kept numbers tell apart: whole and decimal
  // numbers, leading numbers of texts, blanks around a number, a carriage return
  // before one, exponents, a declared missing value and one below the bound, empty;
  // through Compute, Trim, Recode and Combine.
  const Cells texts = {"12", "-3.25", "7abc", " 8 ", "\r5", "1e3", "2.5E-2", "abc", "",
                       "99", "-50", "0.1", "123456789.123", "1e400", "-0"};
  DataSheet sheet = Sheet({texts});
  // "99|<|-10" declares 99 missing and, per the comment above, values below -10, so -50 is missing
  // as well.
  sheet.SetCell(1, kMissingValueRow, "99|<|-10");
  const MissingValueTest missing(ReadMissingValues(sheet.Cell(1, kMissingValueRow)));
  // The "before" cells mark which records a transformation left alone.
  const Cells start(texts.size(), "before");
  const Cells computed = Compute(sheet, Operator::Times, "3", start);
  const TrimRule trim{1, "-5", "100", "T"};
  const Cells trimmed = ApplyTrim(sheet, trim, CellColumn(start)).Strings();
  const RecodeRule recode{1, Comparison::Greater, "7", "high", "R", false};
  const Cells recoded = ApplyRecode(sheet, recode, kMdy, CellColumn(start)).Strings();
  // This subtracts V1 from itself, so each result depends only on whether the record reads as a
  // finite number.
  const Cells combined = CombineVariables(sheet, {1, 1, "V1", "V1", "S", Operator::Minus}).records.Strings();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    // Compute, Trim and Recode leave missing records at their start cells. Combine has no start
    // cells, so it gives empty.
    if (missing.IsMissing(text)) {
      EXPECT_EQ(computed[i], "before") << text;
      EXPECT_EQ(trimmed[i], "before") << text;
      EXPECT_EQ(recoded[i], "before") << text;
      EXPECT_EQ(combined[i], "") << text;
      continue;
    }
    // The expected value is the number the text leads with, the same reading the transformations
    // must make.
    const double x = LeadingNumber(text);
    EXPECT_EQ(recoded[i], x > 7 ? "high" : "before") << text;
    // x − x is 0 for any finite x, written with five decimals. A non-finite reading gives empty.
    EXPECT_EQ(combined[i], std::isfinite(x - x) ? "0.00000" : "") << text;
    // A product that overflows is expected as an empty cell.
    const std::optional<double> r = std::isfinite(x * 3) ? std::optional<double>(x * 3) : std::nullopt;
    EXPECT_EQ(computed[i], r ? NumberText(*r) : std::string()) << text;
    // Trim bounds are inclusive. Inside them the record keeps its own text rather than a
    // reformatted number, and outside them the start cell stays.
    EXPECT_EQ(trimmed[i], -5 <= x && x <= 100 ? text : std::string("before")) << text;
  }
}

TEST(ComputeTest, ReRunReplacesEveryNonMissingRecord) {
  const DataSheet sheet = Sheet({{"1", "", "3"}});
  Cells cells = Compute(sheet, Operator::Plus, "1");
  EXPECT_EQ(cells, (Cells{"2", "", "4"}));
  cells[1] = "kept";
  // Records 1 and 3 are overwritten with 0 (division by zero). Record 2 is empty in the sheet, so
  // the start cell "kept" survives.
  EXPECT_EQ(Compute(sheet, Operator::Divide, "0", cells), (Cells{"0", "kept", "0"}));
}

TEST(ComputeTest, DuplicateCopiesTheHeaderAndLogLeavesNonPositiveEmpty) {
  DataSheet sheet = Sheet({{"1", "-2", "0", "abc", "2.718281828459045", "9"}});
  sheet.SetCell(1, kLabelRow, "Score");
  sheet.SetCell(1, kFirstValueLabelRow, "1=Low");
  sheet.SetCell(1, kMissingValueRow, "9||||||");
  // The name " Copy " is stored trimmed. Label, value labels, missing values and records are
  // copied across.
  ColumnEdit dup = DuplicateVariable(sheet, 1, " Copy ");
  ApplyColumnEdit(sheet, dup);
  ASSERT_EQ(sheet.Variables(), 2);
  EXPECT_EQ(sheet.Name(2), "Copy");
  EXPECT_EQ(sheet.Label(2), "Score");
  EXPECT_EQ(sheet.Cell(2, kFirstValueLabelRow), "1=Low");
  EXPECT_EQ(sheet.Cell(2, kMissingValueRow), "9||||||");
  EXPECT_EQ(Records(sheet, 2), Records(sheet, 1));

  // ln 1 = 0 and ln e = 1. -2, 0 and "abc" give empty, and the label is not carried over.
  ApplyColumnEdit(sheet, LogVariable(sheet, 1, "L"));
  EXPECT_EQ(sheet.Label(3), "");
  // Missing values are not tested: the declared 9 gets its logarithm too.
  EXPECT_EQ(Records(sheet, 3), (Cells{"0", "", "", "", "1", "2.19722457733622"}));
}

// "1,5" is refused like "abc": a comma is not read as a decimal mark.
TEST(ComputeTest, Refusals) {
  const DataSheet sheet = Sheet({{"1"}});
  struct Case {
    ComputeRule rule;
    std::string_view message;
  };
  const Case cases[] = {
      {{0, Operator::Plus, "N", "1", false, false}, kSelectVariableText},
      {{1, Operator::None, "N", "1", false, false}, kSelectOperatorText},
      {{1, Operator::Plus, "", "1", false, false}, kCompleteBoxesText},
      {{1, Operator::Plus, "N", "", false, false}, kCompleteBoxesText},
      {{1, Operator::Plus, "N", "1,5", false, false}, kOnlyNumbersText},
      {{1, Operator::Plus, "N", "abc", false, false}, kOnlyNumbersText},
      {{1, Operator::None, "", "", true, false}, kCompleteBoxesText},
  };
  for (const Case& c : cases) {
    const auto refusal = CheckCompute(sheet, c.rule);
    ASSERT_TRUE(refusal) << c.message;
    EXPECT_EQ(refusal->text, c.message);
  }
  // With the second flag set, no operator and no value are accepted.
  EXPECT_FALSE(CheckCompute(sheet, {1, Operator::None, "N", "", false, true}));
}

// ---------------------------------------------------------------------------
// Combine, Compare Dates, Trim

TEST(CombineTest, FiveDecimalsAndZeroDivision) {
  // V1 declares 9 missing. Record 3 (empty in V1) and record 4 (9) give empty. "x" in V2 counts as
  // 0, so 4 × 0 and 4 / 0 both give "0.00000", as does 6 / 0.
  DataSheet sheet = Sheet({{"1", "6", "", "9", "4"}, {"3", "0", "2", "1", "x"}});
  sheet.SetCell(1, kMissingValueRow, "9||||||");
  struct Case {
    Operator op;
    Cells expected;
  };
  const Case cases[] = {
      {Operator::Plus, {"4.00000", "6.00000", "", "", "4.00000"}},
      {Operator::Minus, {"-2.00000", "6.00000", "", "", "4.00000"}},
      {Operator::Times, {"3.00000", "0.00000", "", "", "0.00000"}},
      {Operator::Divide, {"0.33333", "0.00000", "", "", "0.00000"}},
  };
  for (const Case& c : cases) {
    const CombineRule rule{1, 2, "V1", "V2", "C", c.op};
    EXPECT_FALSE(CheckCombine(sheet, rule));
    const ColumnEdit edit = CombineVariables(sheet, rule);
    EXPECT_EQ(edit.kind, ColumnEdit::Kind::AddVariable);
    EXPECT_EQ(edit.records.Strings(), c.expected);
  }
  // The second variable's name is empty.
  EXPECT_EQ(CheckCombine(sheet, {1, 2, "V1", "", "C", Operator::Plus})->text, kCompleteBoxesText);
  EXPECT_EQ(CheckCombine(sheet, {1, 2, "V1", "V2", "C", Operator::None})->text, kSelectOperatorText);
  // Variable 3 does not exist on this two-variable sheet.
  EXPECT_EQ(CheckCombine(sheet, {1, 3, "V1", "V3", "C", Operator::Plus})->text, kSelectVariableText);
}

TEST(CompareDatesTest, DaysAcrossALeapYearBothWays) {
  const DataSheet sheet = Sheet({{"1/1/2002", "2/28/2024", "3/1/2024", "2023-12-31", "1/1/2000", ""},
                                 {"12/31/2001", "3/1/2024", "2/28/2024", "2025-01-01", "notadate", "1/1/2000"}});
  const CombineRule rule{1, 2, "V1", "V2", "D", Operator::None};
  EXPECT_FALSE(CheckCompareDates(sheet, rule));
  // Each result is the second date minus the first in days. For example, 2/28/2024 to 3/1/2024 is
  // 2 across the leap day, and 2023-12-31 to 2025-01-01 is 366 + 1 = 367. An empty or unreadable
  // date on either side gives empty.
  EXPECT_EQ(CompareDates(sheet, rule, kMdy).records.Strings(), (Cells{"-1", "2", "-2", "367", "", ""}));
}

TEST(TrimTest, BoundsIncludedAndReRunKeepsEarlierCells) {
  const DataSheet sheet = Sheet({{"9", "10", "15", "20", "21", "", "abc", "5"}});
  TrimRule rule{1, "10", "20", "T"};
  EXPECT_FALSE(CheckTrim(sheet, rule));
  CellColumn cells = ApplyTrim(sheet, rule);
  // With no start cells, records outside [10, 20] become empty: 9 and 21, and "abc" as 0.
  EXPECT_EQ(cells.Strings(), (Cells{"", "10", "15", "20", "", "", "", ""}));
  rule.lower = "0";
  rule.upper = "9";
  // The second run keeps the first run's cells and adds records within [0, 9]. 9 and 5 join, and
  // "abc", read as 0, keeps its own text. 21 and the empty record stay empty.
  cells = ApplyTrim(sheet, rule, cells);
  EXPECT_EQ(cells.Strings(), (Cells{"9", "10", "15", "20", "", "", "abc", "5"}));
  EXPECT_EQ(CheckTrim(sheet, {1, "a", "9", "T"})->text, kOnlyNumbersText);
  EXPECT_EQ(CheckTrim(sheet, {1, "1", "", "T"})->text, kCompleteBoxesText);
}

// ---------------------------------------------------------------------------
// Column edits

TEST(ColumnEditTest, InverseRestoresTheSheetExactly) {
  DataSheet sheet = Sheet({{"a", "", "c"}, {"1", "2", "3"}});
  const Cells before = Records(sheet, 1);
  // ApplyColumnEdit returns the inverse of the edit it applied. Applying that inverse returns the
  // redo in turn.
  const ColumnEdit undo = ApplyColumnEdit(sheet, RewriteVariable(1, CellColumn({"x", "long text", ""})));
  EXPECT_EQ(Records(sheet, 1), (Cells{"x", "long text", ""}));
  EXPECT_EQ(Records(sheet, 2), (Cells{"1", "2", "3"}));
  const ColumnEdit redo = ApplyColumnEdit(sheet, undo);
  EXPECT_EQ(Records(sheet, 1), before);
  ApplyColumnEdit(sheet, redo);
  EXPECT_EQ(Records(sheet, 1), (Cells{"x", "long text", ""}));

  // The name " New " is stored trimmed. Its records are padded with empty cells to the sheet's
  // three records. The returned inverse removes the variable.
  const ColumnEdit remove = ApplyColumnEdit(sheet, NewVariable(" New ", CellColumn({"", "n"})));
  EXPECT_EQ(sheet.Variables(), 3);
  EXPECT_EQ(sheet.Name(3), "New");
  EXPECT_EQ(Records(sheet, 3), (Cells{"", "n", ""}));
  ApplyColumnEdit(sheet, remove);
  EXPECT_EQ(sheet.Variables(), 2);
  // An edit of a variable that is gone changes nothing.
  const ColumnEdit none = ApplyColumnEdit(sheet, RewriteVariable(5, CellColumn({"z"})));
  EXPECT_EQ(none.variable, 0);
  EXPECT_EQ(sheet.Variables(), 2);
}

}  // namespace
}  // namespace tarvelin
