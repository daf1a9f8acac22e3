// The sheet's edit path: every kind of change undone and redone exactly, the number
// of steps kept, the unsaved-changes flag, and the memory a step keeps.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <algorithm>
#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "core/editing/SheetHistory.h"

namespace tarvelin {
namespace {

// Every cell of the sheet with its counts, for comparing whole states.
struct Snapshot {
  // Record and variable counts go into the comparison too, so two sheets whose visible cells agree
  // but whose sizes differ still compare unequal.
  int records = 0;
  int variables = 0;
  std::vector<std::string> cells;
  bool operator==(const Snapshot&) const = default;
};

// Walks each variable from 1 to Variables() and, within it, rows 0 through LastRow(), so the cell
// order is fixed and equal snapshots mean every cell text matches in place.
Snapshot Take(const DataSheet& sheet) {
  Snapshot s{sheet.Records(), sheet.Variables(), {}};
  for (int j = 1; j <= sheet.Variables(); ++j)
    for (int row = 0; row <= sheet.LastRow(); ++row) s.cells.emplace_back(sheet.Cell(j, row));
  return s;
}

// Ten labelled variables whose records are filled at a step of (j % 3) + 1. For example, V2 gets
// records 1, 4, 7 … 100 with texts like "2004", which leaves records 2 and 3 of V2 empty, and V1
// gets only odd records.
DataSheet Seeded() {
  DataSheet sheet = DataSheet::Fresh();
  for (int j = 1; j <= 10; ++j) {
    sheet.SetCell(j, kLabelRow, "label " + std::to_string(j));
    for (int k = 1; k <= 100; k += (j % 3) + 1) sheet.SetCell(j, RecordRow(k), std::to_string(j * 1000 + k));
  }
  return sheet;
}

// Each case starts from a fresh seeded sheet and an empty history. It must change something and
// set SheetChanged. Undo must give back the exact snapshot and clear the flag, Redo must give back
// the changed one, and a second Redo must find nothing.
TEST(SheetHistoryTest, EveryKindOfChangeUndoesAndRedoesExactly) {
  struct Case {
    const char* name;
    std::function<bool(SheetHistory&, DataSheet&)> change;
  };
  const Case cases[] = {
      {"type into a cell", [](SheetHistory& h, DataSheet& s) { return h.SetCell(s, 2, RecordRow(5), "typed"); }},
      {"empty a cell", [](SheetHistory& h, DataSheet& s) { return h.SetCell(s, 1, RecordRow(1), ""); }},
      {"paste a block",
       [](SheetHistory& h, DataSheet& s) { return h.PasteBlock(s, 98, 8, "a\tb\tc\td\r\ne\tf\r\ng\th\ti\r\nlost").lastRecord == 100; }},
      {"cut a block", [](SheetHistory& h, DataSheet& s) { return h.ClearBlock(s, {3, 40, 2, 6}); }},
      {"add ten rows", [](SheetHistory& h, DataSheet& s) { return h.AddRecords(s, 10); }},
      {"add a column", [](SheetHistory& h, DataSheet& s) { return h.AddVariable(s, "V11"); }},
      {"delete rows", [](SheetHistory& h, DataSheet& s) { return h.DeleteRecords(s, 7, 5); }},
      {"delete the last rows", [](SheetHistory& h, DataSheet& s) { return h.DeleteRecords(s, 91, 100); }},
      {"delete columns", [](SheetHistory& h, DataSheet& s) { return h.DeleteVariables(s, 2, 4); }},
      {"add computed columns",
       [](SheetHistory& h, DataSheet& s) {
         // The new variables come as a separate sheet with the same record count. The first is
         // named ZV1 and gets numbers k / 4.0 (record 6 gets 1.5). The second has only a label.
         DataSheet z(s.Records(), 2);
         z.SetCell(1, kNameRow, "ZV1");
         z.SetCell(2, kLabelRow, "residual");
         for (int k = 1; k <= s.Records(); ++k) z.SetNumber(1, RecordRow(k), k / 4.0);
         return h.AppendVariables(s, std::move(z));
       }},
      {"replace a column's cells",
       [](SheetHistory& h, DataSheet& s) {
         // CopyVariables gives a one-variable sheet. Every record is overwritten with "r" and it
         // is swapped in at position 3.
         DataSheet column = s.CopyVariables(3, 3);
         for (int k = 1; k <= s.Records(); ++k) column.SetCell(1, RecordRow(k), "r");
         return h.ReplaceVariable(s, 3, std::move(column));
       }},
      {"set scattered cells",
       [](SheetHistory& h, DataSheet& s) {
         // Record 2 of V1 is empty in the seeded sheet and is written twice. Undo must still bring
         // back the empty cell, not the intermediate "x".
         return h.SetCells(s, {{1, RecordRow(2), "x"}, {9, kLabelRow, "new label"}, {1, RecordRow(2), "y"}});
       }},
      {"replace the whole sheet",
       [](SheetHistory& h, DataSheet& s) {
         // A 3-record, 2-variable sheet replaces the whole 100 × 10 one, so Undo has to restore
         // both counts as well as the cells.
         DataSheet subset(3, 2);
         subset.SetCell(1, RecordRow(1), "kept");
         return h.ReplaceSheet(s, std::move(subset));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSheet sheet = Seeded();
    SheetHistory history;
    const Snapshot before = Take(sheet);
    ASSERT_TRUE(c.change(history, sheet));
    EXPECT_TRUE(sheet.SheetChanged());
    const Snapshot after = Take(sheet);
    // Guards against a case that reports success without any visible change, which would make the
    // Undo checks pass trivially.
    ASSERT_NE(after, before);
    ASSERT_TRUE(history.Undo(sheet));
    EXPECT_EQ(Take(sheet), before);
    EXPECT_FALSE(sheet.SheetChanged());
    ASSERT_TRUE(history.Redo(sheet));
    EXPECT_EQ(Take(sheet), after);
    EXPECT_TRUE(sheet.SheetChanged());
    EXPECT_FALSE(history.Redo(sheet));
  }
}

// A variable keeps its identity through every change of the other variables and
// through the Undo that brings it back; a duplicate is a new variable.
TEST(SheetHistoryTest, VariablesKeepTheirIdentity) {
  DataSheet sheet = Seeded();
  SheetHistory history;
  std::vector<std::uint64_t> ids;
  for (int j = 1; j <= 10; ++j) ids.push_back(sheet.VariableId(j));
  // All ten ids are distinct, so looking one up by VariableOfId is unambiguous.
  EXPECT_EQ(std::set<std::uint64_t>(ids.begin(), ids.end()).size(), 10u);
  // Maps an original 1-based position to the id it had before any change.
  auto id = [&ids](int original) { return ids[static_cast<std::size_t>(original - 1)]; };

  history.DeleteVariables(sheet, 2, 3);
  EXPECT_EQ(sheet.VariableOfId(id(4)), 2);
  // A lookup of a deleted variable's id gives 0.
  EXPECT_EQ(sheet.VariableOfId(id(2)), 0);
  history.AddVariable(sheet, "V11");
  const std::uint64_t added = sheet.VariableId(sheet.Variables());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), added), 0);
  // The cells of V5 are put into V1, yet the variable at 1 keeps V1's id.
  history.ReplaceVariable(sheet, 1, sheet.CopyVariables(5, 5));  // new cells, same variable
  EXPECT_EQ(sheet.VariableId(1), id(1));
  // The appended copy of V1 gets a fresh id, and V1 itself is still found at position 1.
  history.AppendVariables(sheet, sheet.CopyVariables(1, 1));  // a duplicate of V1
  EXPECT_NE(sheet.VariableId(sheet.Variables()), id(1));
  EXPECT_EQ(sheet.VariableOfId(id(1)), 1);

  // Four steps were recorded (delete, add, replace, append), so four Undos bring back the original
  // ten ids in their original order.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(history.Undo(sheet));
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(sheet.VariableId(j), id(j));
  ASSERT_TRUE(history.Redo(sheet));
  EXPECT_EQ(sheet.VariableOfId(id(2)), 0);
  // Redo re-applies only the delete of V2 and V3, so id(10) now sits at 10 − 2 = 8.
  EXPECT_EQ(sheet.VariableOfId(id(10)), 8);

  const DataSheet copy = sheet;
  EXPECT_EQ(copy.VariableOfId(id(10)), 8);
  // A newly built sheet carries none of these ids until TakeVariableIds copies them from the sheet
  // of the same width.
  DataSheet subset(3, sheet.Variables());
  EXPECT_EQ(subset.VariableOfId(id(10)), 0);
  subset.TakeVariableIds(sheet);
  EXPECT_EQ(subset.VariableOfId(id(10)), 8);
}

TEST(SheetHistoryTest, ChangesThatChangeNothingAreNoSteps) {
  DataSheet sheet = Seeded();
  SheetHistory history;
  // Each of these calls must return false and record no step: the same text written again, a block
  // that is already empty, records past the 100 present, and a variable 11 that does not exist.
  EXPECT_FALSE(history.SetCell(sheet, 1, kNameRow, "V1"));
  EXPECT_FALSE(history.ClearBlock(sheet, {2, 3, 2, 2}));  // records 2 and 3 of V2 are empty
  EXPECT_FALSE(history.DeleteRecords(sheet, 200, 300));
  EXPECT_FALSE(history.SetCell(sheet, 11, RecordRow(1), "outside"));
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(sheet.SheetChanged());
}

// A long random session: every state on the way is restored by Undo, back to the
// oldest kept step, and Redo returns to the end.
TEST(SheetHistoryTest, AHundredStepsBackAndForth) {
  // The fixed seed makes the 150-step session the same on every run.
  std::mt19937 random(11);
  DataSheet sheet = Seeded();
  SheetHistory history;
  std::vector<Snapshot> states{Take(sheet)};
  for (int n = 0; n < 150; ++n) {
    // Operations 0 to 2 all type into a cell, so three draws in eight are single-cell edits.
    const int op = static_cast<int>(random() % 8);
    const int j = 1 + static_cast<int>(random() % sheet.Variables());
    const int k = 1 + static_cast<int>(random() % sheet.Records());
    bool changed = false;
    switch (op) {
      case 0: case 1: case 2: changed = history.SetCell(sheet, j, RecordRow(k), "t" + std::to_string(n)); break;
      case 3: changed = history.PasteBlock(sheet, k, j, "p\tq\rr\ts").lastRecord >= k; break;
      case 4: changed = history.AddRecords(sheet, 10); break;
      // Rows are deleted only while more than 20 remain. The range is clipped at the end: k = 99
      // with 100 records deletes 99 to 100.
      case 5: changed = sheet.Records() > 20 && history.DeleteRecords(sheet, k, std::min(k + 2, sheet.Records())); break;
      case 6: changed = history.AddVariable(sheet, "N" + std::to_string(n)); break;
      case 7: changed = sheet.Variables() > 3 && history.DeleteVariables(sheet, j, j); break;
    }
    // A snapshot is pushed only for a change that made a step, so states[i] lines up with the
    // history.
    if (changed) states.push_back(Take(sheet));
  }
  // Having more states than kUndoSteps + 1 proves the oldest steps had to be dropped.
  ASSERT_GT(states.size(), kUndoSteps + 1);
  EXPECT_EQ(history.UndoSteps(), kUndoSteps);
  for (std::size_t n = 1; n <= kUndoSteps; ++n) {
    ASSERT_TRUE(history.Undo(sheet));
    ASSERT_EQ(Take(sheet), states[states.size() - 1 - n]) << n;
  }
  EXPECT_FALSE(history.Undo(sheet));
  while (history.Redo(sheet)) {
  }
  EXPECT_EQ(Take(sheet), states.back());
}

TEST(SheetHistoryTest, UndoingEverythingSinceTheSaveClearsSheetChanged) {
  DataSheet sheet = Seeded();
  SheetHistory history;
  history.SetCell(sheet, 1, RecordRow(1), "a");
  // The sheet containing "a" is the saved one.
  history.MarkSaved(sheet);
  EXPECT_FALSE(sheet.SheetChanged());
  history.SetCell(sheet, 1, RecordRow(2), "b");
  history.AddVariable(sheet, "V11");
  EXPECT_TRUE(sheet.SheetChanged());
  history.Undo(sheet);
  EXPECT_TRUE(sheet.SheetChanged());
  history.Undo(sheet);
  EXPECT_FALSE(sheet.SheetChanged());  // back at the saved sheet
  history.Undo(sheet);
  // The third Undo passes the save point, so the sheet differs from the saved one again.
  EXPECT_TRUE(sheet.SheetChanged());   // before the save
  history.Redo(sheet);
  EXPECT_FALSE(sheet.SheetChanged());

  // A new change after undoing past the save puts the saved sheet out of reach.
  history.Undo(sheet);
  // Undo has gone back before "a", and this new change discards the Redo path to the saved sheet.
  // After undoing it, the sheet is the one before "a", which is not the saved one.
  history.SetCell(sheet, 5, RecordRow(5), "other");
  history.Undo(sheet);
  EXPECT_TRUE(sheet.SheetChanged());

  // Open or New: nothing to undo, nothing unsaved.
  history.Reset(sheet);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(sheet.SheetChanged());
}

TEST(SheetHistoryTest, AGroupIsOneStep) {
  DataSheet sheet = Seeded();
  SheetHistory history;
  const Snapshot before = Take(sheet);
  // Three changes between BeginGroup and EndGroup count as one step, and one Undo reverses all of
  // them.
  history.BeginGroup();
  history.AddVariable(sheet, "V11");
  history.SetCell(sheet, 11, RecordRow(1), "1");
  history.DeleteVariables(sheet, 1, 1);
  history.EndGroup();
  EXPECT_EQ(history.UndoSteps(), 1u);
  history.Undo(sheet);
  EXPECT_EQ(Take(sheet), before);
}

// A step keeps what it changed, moved and not copied: deleting a column of a
// million records takes that column's memory out of the sheet into the step, and
// typing one cell keeps one text.
TEST(SheetHistoryTest, AStepKeepsOnlyWhatItChanged) {
  DataSheet sheet(1000000, 3);
  // V2 holds the texts "1" to "1000000". Their digits alone total 5,888,896 bytes.
  for (int k = 1; k <= 1000000; ++k) sheet.SetCell(2, RecordRow(k), std::to_string(k));
  SheetHistory history;
  const std::size_t before = sheet.MemoryBytes();
  ASSERT_TRUE(history.SetCell(sheet, 1, RecordRow(500000), "typed"));
  // A single typed cell costs the history under 512 bytes.
  EXPECT_LT(history.MemoryBytes(), 512u);
  ASSERT_TRUE(history.DeleteVariables(sheet, 2, 2));
  const std::size_t moved = before - sheet.MemoryBytes();
  // The drop in the sheet's memory has to exceed 6,000,000 bytes, which is more than the 5,888,896
  // bytes of digits.
  EXPECT_GT(moved, 6000000u);                                  // the column's texts and offsets
  EXPECT_LT(history.MemoryBytes(), moved + 4096);             // held once, not copied
  // The sheet and the history together stay within 8 KiB of the starting size, so the column is
  // held once and not copied.
  EXPECT_LT(sheet.MemoryBytes() + history.MemoryBytes(), before + 8192);
  history.Undo(sheet);
  EXPECT_EQ(sheet.RecordCell(2, 765432), "765432");
  EXPECT_EQ(sheet.Variables(), 3);
}

TEST(SheetHistoryTest, MemoryBudgetDropsTheOldestStepsButKeepsTheNewest) {
  DataSheet sheet(100000, 2);
  for (int k = 1; k <= 100000; ++k) sheet.SetCell(1, RecordRow(k), "0123456789");
  // A 64 KiB budget, while the column deleted later holds 100,000 ten-character texts.
  SheetHistory history(kUndoSteps, 64 * 1024);
  for (int n = 0; n < 5; ++n) history.SetCell(sheet, 2, RecordRow(1), std::to_string(n));
  ASSERT_TRUE(history.DeleteVariables(sheet, 1, 1));  // about 1.2 MB, over the budget
  // The five earlier single-cell steps are dropped, but the newest step is kept even though it is
  // over the budget by itself.
  EXPECT_EQ(history.UndoSteps(), 1u);
  EXPECT_TRUE(history.Undo(sheet));
  EXPECT_EQ(sheet.RecordCell(1, 100000), "0123456789");
}

}  // namespace
}  // namespace tarvelin
