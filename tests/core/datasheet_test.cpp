// The data sheet: cell storage, size changes, capacity, dictionary entries,
// variable list, status texts and cell blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datasheet/CellBlock.h"
#include "core/datasheet/DataSheet.h"
#include "core/datasheet/SheetEncoding.h"
#include "core/datasheet/SheetStatus.h"
#include "core/datasheet/VariableFormat.h"
#include "core/datasheet/VariableList.h"
#include "core/datasheet/WorkbookLayout.h"

namespace tarvelin {
namespace {

// Every record cell of a variable, record 1 first.
std::vector<std::string> RecordTexts(const DataSheet& sheet, int variable) {
  // Record k is read through RecordCell, which maps it to its sheet row, from record 1 to Records.
  std::vector<std::string> out;
  for (int k = 1; k <= sheet.Records(); ++k) out.emplace_back(sheet.RecordCell(variable, k));
  return out;
}

TEST(DataSheetCells, FreshSheetIsOneHundredByTenNamedV1ToV10) {
  // LastRow 115 is 100 records plus 15 header rows, so record k lives at row k + 15.
  DataSheet sheet = DataSheet::Fresh();
  EXPECT_EQ(sheet.Records(), 100);
  EXPECT_EQ(sheet.Variables(), 10);
  EXPECT_EQ(sheet.LastRow(), 115);
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(sheet.Name(j), "V" + std::to_string(j));
  // Every row of variable 3 except the name row is empty, the header rows included.
  for (int row = 0; row <= 115; ++row)
    if (row != kNameRow) EXPECT_TRUE(sheet.IsEmpty(3, row)) << row;
  // Building a fresh sheet does not count as a change.
  EXPECT_FALSE(sheet.SheetChanged());
}

TEST(DataSheetCells, OutsideTheSheetReadsEmptyAndIgnoresWrites) {
  // A 2 by 2 sheet has rows 0..17. Variables 0 and 3, row -1 and row 18 lie outside it: writes
  // there are dropped and reads give "".
  DataSheet sheet(2, 2);
  for (auto [j, row] : {std::pair{0, 16}, {3, 16}, {1, -1}, {1, 18}}) {
    sheet.SetCell(j, row, "x");
    EXPECT_EQ(sheet.Cell(j, row), "") << j << "," << row;
  }
  // Row 17 is the last row, holding record 2 (2 + 15).
  sheet.SetCell(2, 17, "last");
  EXPECT_EQ(sheet.RecordCell(2, 2), "last");
}

// Random edits, rewrites, deletions and insertions checked against a plain map:
// covers appends past the stored rows, rows set in one call, in-place rewrites, the
// overlay and its fold, and (with long texts) columns whose 64-row blocks pass 64 KiB.
void CheckAgainstPlainModel(bool longTexts) {
  // A fixed seed makes every run perform the same 20000 steps.
  std::mt19937 random(7);
  DataSheet sheet(300, 4);
  // Only non-empty cells are kept, so a missing key means the sheet must read "".
  std::map<std::pair<int, int>, std::string> model;  // (variable, row) -> text
  int records = 300;
  int variables = 4;
  // Picks from the pool by n % 8. In long mode, index 5 gives at least 12000 'L's, so six such
  // cells (72,000 bytes) already pass 64 KiB within one block.
  auto text = [&](unsigned n) {
    const char* pool[] = {"", "1", "22", "abc", "x", "long text here", "-3.5", "7"};
    if (longTexts && n % 8 == 5) return std::string(12000 + n % 7, 'L');
    return std::string(pool[n % 8]);
  };
  // Tracks the last row written by SetRowCells, starting at the name row, so the first sequential
  // write goes to the row after it.
  int lastSetRow = kNameRow;
  for (int step = 0; step < 20000; ++step) {
    // op 0-7 writes a whole row, 8-89 one cell, 90-92 deletes records, 93-95 adds 10 records,
    // 96-97 adds a variable, and 98-99 deletes one. A failed guard falls through to the next
    // branch.
    const int op = static_cast<int>(random() % 100);
    if (op < 8) {
      // A whole row in one call, often the next row at the end of the columns (the
      // import's path), with texts past the last variable; empty texts change nothing.
      const int row = op < 5 ? std::min(records + 15, lastSetRow + 1) : static_cast<int>(random() % (records + 16));
      std::vector<std::string> texts;
      // Writes variables + 2 texts with every third one empty. The model takes only non-empty
      // texts for j <= variables, so the sheet has to ignore both the extra texts and the empty
      // ones.
      for (int j = 1; j <= variables + 2; ++j) texts.push_back(j % 3 == 0 ? std::string() : text(random()));
      std::vector<std::string_view> views(texts.begin(), texts.end());
      // The views point into texts, which stays alive through the call.
      sheet.SetRowCells(row, views.data(), views.size());
      for (int j = 1; j <= variables; ++j)
        if (!texts[j - 1].empty()) model[{j, row}] = texts[j - 1];
      lastSetRow = row;
    } else if (op < 90) {
      const int j = 1 + static_cast<int>(random() % variables);
      const int row = static_cast<int>(random() % (records + 16));
      const std::string t = text(random());
      sheet.SetCell(j, row, t);
      // SetCell with an empty text empties the cell, so the model drops the key.
      if (t.empty()) model.erase({j, row});
      else model[{j, row}] = t;
    } else if (op < 93 && records > 5) {
      // Deletes up to 4 records starting at first, clamped to the last record.
      const int first = 1 + static_cast<int>(random() % records);
      const int last = std::min(records, first + static_cast<int>(random() % 4));
      sheet.DeleteRecords(first, last);
      std::map<std::pair<int, int>, std::string> moved;
      const int count = last - first + 1;
      for (auto& [key, t] : model) {
        const int row = key.second;
        // Rows before the deleted block, header rows included, keep their place, rows after it
        // move up by count, and the deleted rows are dropped.
        if (row < RecordRow(first)) moved[key] = t;
        else if (row > RecordRow(last)) moved[{key.first, row - count}] = t;
      }
      model = std::move(moved);
      records -= count;
    } else if (op < 96) {
      // Added records are empty, so only the count changes in the model.
      sheet.AddRecords(10);
      records += 10;
    } else if (op < 98) {
      sheet.AddVariable("N");
      ++variables;
      // AddVariable writes its name into the name row, so the model records it there.
      model[{variables, kNameRow}] = "N";
    } else if (variables > 2) {
      const int j = 1 + static_cast<int>(random() % variables);
      sheet.DeleteVariables(j, j);
      std::map<std::pair<int, int>, std::string> moved;
      for (auto& [key, t] : model) {
        if (key.first < j) moved[key] = t;
        else if (key.first > j) moved[{key.first - 1, key.second}] = t;
      }
      model = std::move(moved);
      --variables;
    }
  }
  // The final sweep covers every row of every variable, header rows included.
  ASSERT_EQ(sheet.Records(), records);
  ASSERT_EQ(sheet.Variables(), variables);
  for (int j = 1; j <= variables; ++j)
    for (int row = 0; row <= records + 15; ++row) {
      auto it = model.find({j, row});
      ASSERT_EQ(sheet.Cell(j, row), it == model.end() ? "" : it->second) << j << "," << row;
    }
}

// Slices read straight through a column give what RecordCell gives, whatever the
// first record and count: before the column's first stored row, across its 64-row
// blocks, empty cells and the gaps between its runs of stored rows (a header cell,
// a hole of empty records), past its last stored row, after records are added and
// after records are deleted.
TEST(DataSheetCells, RecordTextsGiveWhatRecordCellGives) {
  DataSheet sheet(300, 1);
  // A header cell sits before the column's records, giving a gap before its first stored record.
  sheet.SetCell(1, kLabelRow, "label");
  // Records 70..220 are filled except multiples of 9 and the hole 150..159, with lengths varying
  // by k % 4.
  for (int k = 70; k <= 220; ++k)
    if (k % 9 != 0 && (k < 150 || k >= 160))
      sheet.SetCell(1, RecordRow(k), std::to_string(k) + std::string(static_cast<std::size_t>(k % 4), 'x'));
  const std::pair<int, int> slices[] = {{1, 300}, {1, 69}, {1, 70}, {60, 20}, {64, 130}, {129, 64}, {133, 1},
                                        {145, 20}, {150, 10}, {155, 10}, {200, 101}, {220, 1}, {221, 80}, {300, 1}};
  for (int step = 0; step < 3; ++step) {
    if (step == 1) sheet.AddRecords(50);
    // Step 1 adds 50 empty records (350 in all). Step 2 removes records 100..320, leaving 129, so
    // record 321 moves to 100.
    if (step == 2) sheet.DeleteRecords(100, 320);
    for (const auto& [first, wanted] : slices) {
      // Slices are clamped to the records left. After step 2, slices starting past record 129 have
      // count below 1 and are skipped.
      const int count = std::min(wanted, sheet.Records() - first + 1);
      if (count < 1) continue;
      // The "unset" prefill shows whether RecordTexts wrote every slot.
      std::vector<std::string_view> texts(static_cast<std::size_t>(count), "unset");
      sheet.RecordTexts(1, first, texts.data(), texts.size());
      for (int i = 0; i < count; ++i)
        EXPECT_EQ(texts[static_cast<std::size_t>(i)], sheet.RecordCell(1, first + i))
            << "step " << step << " record " << first + i;
    }
  }
}

// Short texts only.
TEST(DataSheetCells, MatchesAPlainModelUnderRandomEdits) { CheckAgainstPlainModel(false); }
// Long texts push column blocks past 64 KiB.
TEST(DataSheetCells, MatchesAPlainModelWithLongTexts) { CheckAgainstPlainModel(true); }

TEST(DataSheetCells, ManyRewritesInOneColumnKeepEveryCell) {
  // Enough different-length rewrites to fold the overlay back into the arena.
  DataSheet sheet(20000, 1);
  // Every record starts with the same one-character text.
  for (int k = 1; k <= 20000; ++k) sheet.SetCell(1, RecordRow(k), "a");
  // Odd records are rewritten with longer texts of varying length.
  for (int k = 1; k <= 20000; k += 2) sheet.SetCell(1, RecordRow(k), "long " + std::to_string(k));
  for (int k = 1; k <= 20000; ++k)
    ASSERT_EQ(sheet.RecordCell(1, k), k % 2 ? "long " + std::to_string(k) : "a") << k;
}

TEST(DataSheetCells, NumbersAreStoredAsTheirPlainText) {
  DataSheet sheet(1, 1);
  // SetNumber takes a sheet row, and row 16 is record 1. 0.1 + 0.2 is stored as "0.3", and -12
  // without a decimal point.
  sheet.SetNumber(1, 16, 0.1 + 0.2);
  EXPECT_EQ(sheet.RecordCell(1, 1), "0.3");
  sheet.SetNumber(1, 16, -12);
  EXPECT_EQ(sheet.RecordCell(1, 1), "-12");
}

TEST(DataSheetSize, DeletingRecordsFiveToSevenMovesRecordEightUp) {
  DataSheet sheet = DataSheet::Fresh();
  for (int k = 1; k <= 100; ++k) sheet.SetCell(1, RecordRow(k), std::to_string(k));
  // The range is given in reverse and still removes records 5..7: 100 becomes 97, record 8 becomes
  // 5, and record 100 becomes 97.
  sheet.DeleteRecords(7, 5);
  EXPECT_EQ(sheet.Records(), 97);
  EXPECT_EQ(sheet.RecordCell(1, 4), "4");
  EXPECT_EQ(sheet.RecordCell(1, 5), "8");
  EXPECT_EQ(sheet.RecordCell(1, 97), "100");
  // The header rows are left alone.
  EXPECT_EQ(sheet.Name(1), "V1");
}

TEST(DataSheetSize, AddedRecordsAndVariablesAreEmpty) {
  DataSheet sheet = DataSheet::Fresh();
  sheet.SetCell(2, RecordRow(100), "z");
  // Deleting record 100 and adding 10 gives 99 + 10 = 109.
  sheet.DeleteRecords(100, 100);
  sheet.AddRecords(10);
  EXPECT_EQ(sheet.Records(), 109);
  EXPECT_EQ(sheet.RecordCell(2, 100), "");  // the deleted text does not come back
  sheet.AddVariable("V11");
  EXPECT_EQ(sheet.Variables(), 11);
  EXPECT_EQ(sheet.Name(11), "V11");
  // The new variable holds 109 empty record cells.
  EXPECT_EQ(RecordTexts(sheet, 11), std::vector<std::string>(109));
}

TEST(DataSheetSize, DeletingVariablesMovesTheRestLeftWithTheirHeaders) {
  DataSheet sheet = DataSheet::Fresh();
  sheet.SetCell(4, kLabelRow, "fourth");
  sheet.SetCell(4, RecordRow(1), "4");
  // The reversed range removes variables 2..3, so 10 becomes 8, and old variable 4 becomes
  // variable 2 with its name, label and records.
  sheet.DeleteVariables(3, 2);
  EXPECT_EQ(sheet.Variables(), 8);
  EXPECT_EQ(sheet.Name(2), "V4");
  EXPECT_EQ(sheet.Label(2), "fourth");
  EXPECT_EQ(sheet.RecordCell(2, 1), "4");
}

TEST(DataSheetSize, CountBlankRecords) {
  DataSheet sheet(6, 3);
  sheet.SetCell(1, RecordRow(1), "1");
  sheet.SetCell(3, RecordRow(3), "x");
  sheet.SetCell(2, RecordRow(4), "y");
  sheet.SetCell(2, RecordRow(4), "");  // emptied again
  sheet.SetCell(1, kNameRow, "a");     // header rows do not count
  // Records 1 and 3 hold text and record 4 was emptied again, so 6 - 2 = 4 are blank.
  // BlankRecordCount agrees, and 10 added records make 14.
  EXPECT_EQ(sheet.CountBlankRecords(), 4);
  EXPECT_EQ(sheet.BlankRecordCount(), 4);
  sheet.AddRecords(10);
  EXPECT_EQ(sheet.CountBlankRecords(), 14);
}

TEST(DataSheetCapacity, BoundariesOfDisplayAndEditing) {
  // OverCapacity holds when records x variables exceeds 100000 (1001 x 100 = 100100).
  // HasEditHeadroom holds only when records x (variables + 1) is below 100000: 9090 x 11 = 99990
  // has headroom, and 9091 x 11 = 100001 does not.
  struct Case { int records, variables; bool over, headroom; } cases[] = {
      {100, 10, false, true},     {1000, 100, false, false},  // exactly 100000: shown, not typed into
      {1001, 100, true, false},   {9091, 10, false, false},   // R x 11 = 100001
      {9090, 10, false, true},    {50, 3000, true, false},
      {10000, 9, false, false},   {9999, 9, false, true},     // R x (V + 1) = 100000 and 99990
  };
  for (const auto& c : cases) {
    DataSheet sheet(c.records, c.variables);
    EXPECT_EQ(sheet.OverCapacity(), c.over) << c.records << "x" << c.variables;
    EXPECT_EQ(sheet.HasEditHeadroom(), c.headroom) << c.records << "x" << c.variables;
  }
}

TEST(DataSheetStatus, PanelTexts) {
  DataSheet sheet = DataSheet::Fresh();
  // The notes count 100000 minus records x variables, with thousands separators: 100 x 10 leaves
  // 99,000 and 100 x 11 leaves 98,900.
  SheetStatusTexts s = UpdateSheetStatus(sheet);
  EXPECT_EQ(s.notes, "There are 99,000 data cells remaining.");
  EXPECT_EQ(s.records, "100 Records");
  EXPECT_EQ(s.vars, "10 Variables");
  sheet.AddVariable("V11");
  s = UpdateSheetStatus(sheet);
  EXPECT_EQ(s.notes, "There are 98,900 data cells remaining.");
  EXPECT_EQ(s.vars, "11 Variables");
  EXPECT_EQ(UpdateSheetStatus(DataSheet(1000, 100)).notes, "There are 0 data cells remaining.");
  // Past capacity the notes become a warning instead of a count.
  EXPECT_EQ(UpdateSheetStatus(DataSheet(1001, 100)).notes, "GRID WARNING: Spreadsheet cannot be edited.");
}

TEST(VariableFormatReading, MissingValueCells) {
  // A definition is six fields, each ended by a bar: four discrete values, then the lower and
  // upper bound. A cell under seven characters, counted as characters, holds none, and reading
  // stops at the first field without a bar after it.
  struct Case { const char* cell; MissingValues expected; } cases[] = {
      {"", {}},
      {"||||||", {}},                                        // six characters: no definition
      {"9||||||", {{"9", "", "", ""}, "", ""}},
      {"|||||5|", {{"", "", "", ""}, "", "5"}},              // five bars, 5, a bar
      {"1|2|3|4|0|100|", {{"1", "2", "3", "4"}, "0", "100"}},
      {"abcdefgh", {}},                                      // no bar: reading stops at once
      {"a|b|cdefg", {{"a", "b", "", ""}, "", ""}},           // the third field has no bar after it
      {"é|||||", {}},                                        // six characters in seven bytes
  };
  for (const auto& c : cases) EXPECT_EQ(ReadMissingValues(c.cell), c.expected) << c.cell;
}

TEST(VariableFormatReading, ValueLabelCells) {
  // The cell is split at the first '=', and further '=' signs stay in the label. A cell under
  // three characters is not present, so "1=" and "é=" are not. A cell without '=' is all label
  // with an empty value.
  struct Case { const char* cell; bool present; const char* value; const char* label; } cases[] = {
      {"1=Male", true, "1", "Male"}, {"a=b=c", true, "a", "b=c"}, {"10=", true, "10", ""},
      {"1=", false, "", ""},         {"=x", false, "", ""},       {"", false, "", ""},
      {"abc", true, "", "abc"},      {"é=", false, "", ""},
  };
  for (const auto& c : cases) {
    const ValueLabel pair = ReadValueLabel(c.cell);
    EXPECT_EQ(pair.present, c.present) << c.cell;
    EXPECT_EQ(pair.value, c.value) << c.cell;
    EXPECT_EQ(pair.label, c.label) << c.cell;
  }
}

TEST(VariableFormatReading, WrittenEntryReadsBackInItsStoredForm) {
  DataSheet sheet = DataSheet::Fresh();
  VariableFormat format;
  format.name = "sex";
  format.label = "Sex of respondent";
  format.valueLabels[0] = {true, "1", "Male"};
  format.missing.discrete[0] = "9";
  // Missing values are written in the bar form and each value label as value=label.
  WriteVariableFormat(sheet, 2, format);
  EXPECT_EQ(sheet.Cell(2, kMissingValueRow), "9||||||");
  EXPECT_EQ(sheet.Cell(2, kFirstValueLabelRow), "1=Male");
  // An unused value-label slot is written as "=", which reads back as not present.
  EXPECT_EQ(sheet.Cell(2, kFirstValueLabelRow + 1), "=");
  const VariableFormat back = ReadVariableFormat(sheet, 2);
  EXPECT_EQ(back.name, "sex");
  EXPECT_EQ(back.label, "Sex of respondent");
  EXPECT_EQ(back.missing, format.missing);
  EXPECT_EQ(back.valueLabels[0], format.valueLabels[0]);
  EXPECT_FALSE(back.valueLabels[1].present);
  // A default format writes six bars, which read back as no definition.
  WriteVariableFormat(sheet, 3, VariableFormat{});
  EXPECT_EQ(sheet.Cell(3, kMissingValueRow), "||||||");
}

TEST(MissingValueTest, DiscreteValuesAndBounds) {
  MissingValues bounds;
  bounds.lessThan = "0";
  bounds.greaterThan = "100";
  bounds.discrete[1] = "9";
  // Bounds are exclusive and compare as numbers. Discrete values match by text, so "9" is missing
  // and "9.0" is not, and "100.5x" counts as above 100.
  struct Case { const char* value; bool missing; } cases[] = {
      {"-1", true}, {"101", true}, {"0", false}, {"100", false}, {"abc", false},  // abc reads as 0
      {"", true},   {"9", true},   {"9.0", false}, {"50", false}, {"100.5x", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsMissingValue(c.value, bounds), c.missing) << c.value;
  // Without a definition only the empty value is missing.
  EXPECT_TRUE(IsMissingValue("", MissingValues{}));
  EXPECT_FALSE(IsMissingValue("-1e9", MissingValues{}));

  DataSheet sheet(1, 1);
  // Only the upper bound is set, so 101 is missing and -5 is not.
  sheet.SetCell(1, kMissingValueRow, "|||||100|");
  EXPECT_TRUE(IsMissingValue(sheet, "101", 1));
  EXPECT_FALSE(IsMissingValue(sheet, "-5", 1));
}

TEST(VariableListTest, NoneFirstThenTheNamesInColumnOrder) {
  DataSheet sheet(1, 3);
  sheet.SetCell(1, kNameRow, "age");
  sheet.SetCell(3, kNameRow, "sex");
  VariableList list;
  // The list holds each variable in column order, empty names kept. ListBoxItems adds "None" in
  // front, and Entries()[2] refers to column 3.
  RefreshVariableLists(sheet, list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Entries()[2].column, 3);
  EXPECT_EQ(list.ListBoxItems(), (std::vector<std::string>{"None", "age", "", "sex"}));
}

TEST(CellBlockTest, CopiedBlockSeparatesCellsByTabsAndRowsByCr) {
  DataSheet sheet(3, 3);
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 3; ++j) sheet.SetCell(j, RecordRow(k), std::to_string(k) + std::to_string(j));
  // The block is {firstRecord, lastRecord, firstVariable, lastVariable}. Cells are joined by tabs,
  // rows by a lone CR, and there is no trailing CR.
  EXPECT_EQ(BlockText(sheet, {2, 3, 1, 2}), "21\t22\r31\t32");
  EXPECT_EQ(BlockText(sheet, {1, 1, 3, 3}), "13");
}

TEST(CellBlockTest, PasteStaysInsideTheSheet) {
  // Pasting starts at (record, variable) and accepts CR LF, CR or LF as a row end and tabs between
  // cells. Rows and columns past the sheet's edge are dropped, the sheet keeps its size, and the
  // returned block spans the rows and widest row written.
  struct Case {
    const char* name; int record, variable; const char* text; CellBlock written;
    std::vector<std::pair<std::pair<int, int>, const char*>> cells;  // (record, variable) -> text
  } cases[] = {
      {"three rows into the last record", 4, 1, "a\r\nb\r\nc", {4, 4, 1, 1}, {{{4, 1}, "a"}, {{3, 1}, ""}}},
      {"columns past V dropped", 1, 2, "a\tb\tc", {1, 1, 2, 3}, {{{1, 2}, "a"}, {{1, 3}, "b"}}},
      {"a block", 2, 1, "1\t2\r3\t4\r", {2, 3, 1, 2}, {{{2, 1}, "1"}, {{2, 2}, "2"}, {{3, 1}, "3"}, {{3, 2}, "4"}, {{4, 1}, ""}}},
      {"line feeds end rows", 1, 1, "x\ny\n", {1, 2, 1, 1}, {{{1, 1}, "x"}, {{2, 1}, "y"}, {{3, 1}, ""}}},
      {"ragged rows", 1, 1, "p\r\nq\tr", {1, 2, 1, 2}, {{{1, 1}, "p"}, {{1, 2}, ""}, {{2, 1}, "q"}, {{2, 2}, "r"}}},
  };
  for (const auto& c : cases) {
    DataSheet sheet(4, 3);
    const CellBlock written = PasteBlock(sheet, c.record, c.variable, c.text);
    EXPECT_EQ(written, c.written) << c.name;
    for (const auto& [at, text] : c.cells) EXPECT_EQ(sheet.RecordCell(at.second, at.first), text) << c.name;
    EXPECT_EQ(sheet.Records(), 4) << c.name;
    EXPECT_EQ(sheet.Variables(), 3) << c.name;
  }
  DataSheet sheet(4, 3);
  // Empty text writes nothing and returns a block whose firstRecord is past its lastRecord.
  const CellBlock none = PasteBlock(sheet, 1, 1, "");
  EXPECT_GT(none.firstRecord, none.lastRecord);
}

TEST(CellBlockTest, ClearBlockEmptiesOnlyTheBlock) {
  DataSheet sheet(3, 2);
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 2; ++j) sheet.SetCell(j, RecordRow(k), "v");
  // Only records 2-3 of variable 2 are emptied; BlockText shows an emptied cell as nothing between
  // separators.
  ClearBlock(sheet, {2, 3, 2, 2});
  EXPECT_EQ(BlockText(sheet, {1, 3, 1, 2}), "v\tv\rv\t\rv\t");
}

}  // namespace
}  // namespace tarvelin

namespace tarvelin {
namespace {

TEST(WorkbookLayoutTest, WorksheetNameFromTheFileTitle) {
  std::string long_accented;
  for (int i = 0; i < 40; ++i) long_accented += "\xC3\xA9";
  // Brackets, colon, star, question mark, slashes and tabs become underscores, surrounding
  // apostrophes are dropped, and the name is cut to 31 characters. A name left empty becomes
  // "Sheet1"; 40 two-byte letters keep 31, which is 62 bytes.
  struct Case { std::string title; std::string name; } cases[] = {
      {"survey.csv", "survey.csv"},
      {"r\xC3\xA9sum\xC3\xA9.csv", "r\xC3\xA9sum\xC3\xA9.csv"},  // letters beyond ASCII are kept
      {"a[b]:c*?/\\d", "a_b__c____d"},
      {"'quoted'", "quoted"},
      {"tab\there", "tab_here"},
      {long_accented, long_accented.substr(0, 31 * 2)},  // 31 characters, not bytes
      {"''", "Sheet1"},
      {"", "Sheet1"},
  };
  for (const Case& c : cases) EXPECT_EQ(WorksheetName(c.title), c.name) << c.title;
}

TEST(SheetEncodingTest, Windows1252TableAndReplacement) {
  // Every byte, the five unassigned ones included, survives the trip to UTF-8 and back.
  std::string all;
  // Bytes 1..255 are all used; the zero byte is left out.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Utf8FromWindows1252(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  // The five unassigned bytes become two-byte UTF-8 characters instead of being lost.
  EXPECT_EQ(Utf8FromWindows1252("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
  bool lost = false;
  EXPECT_EQ(Windows1252FromUtf8(utf8, &lost), all);
  EXPECT_FALSE(lost);
  EXPECT_EQ(FirstCharacterOutsideWindows1252(utf8), "");
  struct Case { const char* utf8; const char* bytes; const char* outside; } cases[] = {
      {"\xE2\x82\xAC 5", "\x80 5", ""},                   // the euro sign
      {"caf\xC3\xA9 \xC3\xA4\xC3\x9F", "caf\xE9 \xE4\xDF", ""},
      {"\xC5\x93uvre", "\x9Cuvre", ""},                    // oe ligature
      {"\xC2\x80", "?", "\xC2\x80"},                        // U+0080 has no byte: 0x80 is the euro sign
      {"a \xCE\xA9 \xE2\x82\xAC", "a ? \x80", "\xCE\xA9"},    // omega
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??", "\xE6\x97\xA5"},  // two CJK characters
      {"\xF0\x9F\x99\x82!", "?!", "\xF0\x9F\x99\x82"},     // outside the basic plane
  };
  // A character with no Windows-1252 byte becomes a single '?' whatever its UTF-8 length, sets the
  // lost flag, and the first such character is reported.
  for (const auto& c : cases) {
    bool l = false;
    EXPECT_EQ(Windows1252FromUtf8(c.utf8, &l), c.bytes) << c.utf8;
    EXPECT_EQ(l, *c.outside != '\0') << c.utf8;
    EXPECT_EQ(FirstCharacterOutsideWindows1252(c.utf8), c.outside) << c.utf8;
  }
  // None of these byte strings is well-formed UTF-8.
  for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xE9t\xE9"}) EXPECT_FALSE(IsValidUtf8(bad));
}

TEST(SheetEncodingTest, Utf8CheckedPieceByPiece) {
  // A character cut at the end of a piece waits for the next; at the last piece it is malformed.
  struct Case { const char* bytes; bool last; bool valid; bool ascii; std::size_t pending; } cases[] = {
      {"plain ascii text, longer than sixteen bytes", true, true, true, 0},
      {"caf\xC3\xA9", true, true, false, 0},
      {"caf\xC3", false, true, false, 1},
      {"caf\xC3", true, false, false, 0},
      {"\xE2\x82", false, true, false, 2},
      {"\xF0\x9F\x99", false, true, false, 3},
      {"caf\xE9 x", false, false, false, 0},     // not a cut character: Windows-1252
      {"\xC3x", false, false, false, 0},
  };
  for (const auto& c : cases) {
    // pending is the number of trailing bytes held back for the next piece, 1 to 3 here. ascii is
    // true only when every byte is below 0x80.
    const Utf8Check check = CheckUtf8(c.bytes, c.last);
    EXPECT_EQ(check.valid, c.valid) << c.bytes;
    EXPECT_EQ(check.ascii, c.ascii) << c.bytes;
    // pending is meaningful only for a valid piece.
    if (c.valid) EXPECT_EQ(check.pending, c.pending) << c.bytes;
  }
}

TEST(SheetEncodingTest, Utf16DecodedAcrossPieces) {
  // "Aä€😀" in both byte orders, fed one byte at a time and whole.
  const std::string little("A\0\xE4\0\xAC\x20\x3D\xD8\x00\xDE", 10);
  const std::string big("\0A\0\xE4\x20\xAC\xD8\x3D\xDE\x00", 10);
  const std::string expected = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
  for (const auto& [bytes, bigEndian] : {std::pair{little, false}, std::pair{big, true}}) {
    std::string whole;
    // The decoder keeps a partial code unit or an unpaired high surrogate between Append calls, so
    // byte-by-byte feeding matches the whole input. Finish flushes whatever is left.
    Utf16Decoder all(bigEndian);
    all.Append(whole, bytes);
    all.Finish(whole);
    EXPECT_EQ(whole, expected);
    std::string pieces;
    Utf16Decoder one(bigEndian);
    for (char c : bytes) one.Append(pieces, std::string_view(&c, 1));
    one.Finish(pieces);
    EXPECT_EQ(pieces, expected);
  }
  // A surrogate without its partner, and an odd byte at the end, become U+FFFD.
  std::string out;
  Utf16Decoder lone(false);
  lone.Append(out, std::string("\x00\xDCx\0\x3D\xD8y\0z", 9));
  lone.Finish(out);
  EXPECT_EQ(out, "\xEF\xBF\xBDx\xEF\xBF\xBDy\xEF\xBF\xBD");
  // A byte order mark is recognised at the start of the input; a single byte is too short and
  // gives None.
  EXPECT_EQ(DetectByteOrderMark("\xFF\xFEx"), ByteOrderMark::Utf16LittleEndian);
  EXPECT_EQ(DetectByteOrderMark("\xFE\xFFx"), ByteOrderMark::Utf16BigEndian);
  EXPECT_EQ(DetectByteOrderMark("\xEF\xBB\xBFx"), ByteOrderMark::Utf8);
  EXPECT_EQ(DetectByteOrderMark("\xFF"), ByteOrderMark::None);
}

}  // namespace
}  // namespace tarvelin
