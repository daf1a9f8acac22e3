// The one edit path of the data sheet, with Undo and Redo.
//
// Usage. The grid window owns one SheetHistory beside its DataSheet (GridWindow::
// History()); every change of the sheet goes through it, and each call below is
// one step the user can undo:
//
//   history.SetCell(sheet, variable, row, text);         // typing, the Delete key
//   history.SetCells(sheet, {{variable, row, text}, ...});// scattered cells (Replace, Recode)
//   history.PasteBlock(sheet, record, variable, text);   // returns the block written
//   history.ClearBlock(sheet, block);                    // Cut / Delete Selected Cells
//   history.AddRecords(sheet, 10);   history.AddVariable(sheet, "V11");
//   history.DeleteRecords(sheet, first, last);   history.DeleteVariables(sheet, first, last);
//   history.AppendVariables(sheet, std::move(columns));  // computed variables (Save Z,
//       // Save Resid, Compute ...): `columns` is a DataSheet of the same record count
//       // whose variables, header rows included, are filled with SetCell/SetNumber
//   history.ReplaceVariable(sheet, variable, std::move(column));  // a variable's new
//       // cells as a one-variable DataSheet (start from sheet.CopyVariables(j, j))
//   history.ReplaceSheet(sheet, std::move(other));       // subset, import
//   history.Undo(sheet);   history.Redo(sheet);          // false when nothing to do
//   history.MarkSaved(sheet);   // after a save
//   history.Reset(sheet);       // after New or Open: no steps, the sheet is as saved
//
// Several calls become one step between BeginGroup() and EndGroup().
//
// Every call sets SheetChanged; Undo and Redo set it exactly when the sheet is not
// the one last saved or opened, so undoing everything since a save clears it.
//
// A step keeps only what it changed, and only the side that is not in the sheet:
// the old texts of the cells it set, the variables or records it deleted (moved out
// of the sheet, not copied), the whole old sheet it replaced. Undo puts that back
// and keeps what it took out for Redo. At most kUndoSteps steps are kept, fewer
// when they hold more than the memory budget; the newest step is always kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/datasheet/CellBlock.h"
#include "core/datasheet/DataSheet.h"

namespace tarvelin {

inline constexpr std::size_t kUndoSteps = 100;

// One cell's new text, for SetCells.
struct CellEdit {
  int variable = 1;
  int row = 0;
  std::string text;
};

class SheetHistory {
 public:
  explicit SheetHistory(std::size_t maxSteps = kUndoSteps, std::size_t memoryBudget = std::size_t{1} << 30);

  // Each returns false (and records nothing) when the sheet did not change.
  bool SetCell(DataSheet& sheet, int variable, int row, std::string_view text);
  bool SetCells(DataSheet& sheet, const std::vector<CellEdit>& edits);
  CellBlock PasteBlock(DataSheet& sheet, int record, int variable, std::string_view text);
  bool ClearBlock(DataSheet& sheet, const CellBlock& block);
  bool AddRecords(DataSheet& sheet, int count);
  bool AddVariable(DataSheet& sheet, std::string_view name);
  bool DeleteRecords(DataSheet& sheet, int first, int last);
  bool DeleteVariables(DataSheet& sheet, int first, int last);
  bool AppendVariables(DataSheet& sheet, DataSheet&& columns);
  bool ReplaceVariable(DataSheet& sheet, int variable, DataSheet&& column);
  bool ReplaceSheet(DataSheet& sheet, DataSheet&& other);

  void BeginGroup();
  void EndGroup();

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < steps_.size(); }
  bool Undo(DataSheet& sheet);
  bool Redo(DataSheet& sheet);
  // Where the step last undone or redone acted: records and variables from 1; 0 in
  // a field means the step has no place in that direction (a deleted variable has
  // no record, a sheet replaced as a whole has neither).
  CellBlock LastPlace() const { return lastPlace_; }

  void MarkSaved(DataSheet& sheet);
  void Reset(DataSheet& sheet);

  std::size_t UndoSteps() const { return position_; }
  std::size_t RedoSteps() const { return steps_.size() - position_; }
  // Memory held by the kept steps.
  std::size_t MemoryBytes() const;

 private:
  struct Op {
    enum class Kind { Cell, Variables, Records, SwapVariable, Sheet };
    Kind kind = Kind::Cell;
    int first = 0;         // Cell: variable; Variables/Records: first one; SwapVariable: variable
    int row = 0;           // Cell: row
    int count = 0;         // Variables/Records: how many
    bool inSheet = false;  // Variables/Records: true while they are in the sheet
    std::string text;      // Cell: the text that is not in the sheet
    DataSheet held;        // what is not in the sheet
  };
  struct Step {
    std::vector<Op> ops;
    CellBlock place{0, 0, 0, 0};
    std::size_t bytes = 0;
  };

  static Op CellOp(int variable, int row, std::string oldText);
  // Variables or records that are in the sheet now.
  static Op MoveOp(Op::Kind kind, int first, int count);
  static void Toggle(Op& op, DataSheet& sheet);
  static std::size_t OpBytes(const Op& op);
  // The step a change records into: a new one, or the open group's.
  Step& Open(const CellBlock& place);
  // Ends a change: false when it recorded nothing; otherwise marks the sheet changed
  // and, outside a group, keeps the step.
  bool Close(DataSheet& sheet);
  // Keeps the pending step: the undone steps after it are dropped.
  void Commit();
  void Trim();

  std::size_t maxSteps_;
  std::size_t memoryBudget_;
  std::vector<Step> steps_;
  std::size_t position_ = 0;      // steps_[0, position_) are done, the rest undone
  long long savedPosition_ = 0;   // the position of the saved sheet; -1 when out of reach
  Step pending_;
  int groupDepth_ = 0;
  bool groupOpen_ = false;
  CellBlock lastPlace_{0, 0, 0, 0};
};

}  // namespace tarvelin
