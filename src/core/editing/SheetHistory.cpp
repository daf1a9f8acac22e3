// The sheet's edit path: each change is made and recorded as a list of operations
// that can each be flipped, so one routine undoes and redoes them all.
#include "core/editing/SheetHistory.h"

#include <algorithm>
#include <utility>

namespace tarvelin {
namespace {

// The block a paste at (record, variable) can touch: as many rows as the text has
// lines and as many variables as its widest line has cells, inside the sheet.
CellBlock PasteExtent(const DataSheet& sheet, int record, int variable, std::string_view text) {
  // One trailing line break does not add a line: "a\tb\r\n" is one line two cells wide.
  if (text.ends_with("\r\n")) text.remove_suffix(2);
  else if (text.ends_with('\r') || text.ends_with('\n')) text.remove_suffix(1);
  long long lines = 1;
  long long widest = 1;
  long long cells = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') {
      ++cells;
    } else if (c == '\r' || c == '\n') {
      // A CRLF pair counts as a single break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      widest = std::max(widest, cells);
      cells = 1;
      ++lines;
    }
  }
  // The last line, which has no break after it, is measured here.
  widest = std::max(widest, cells);
  CellBlock block;
  block.firstRecord = record;
  block.firstVariable = variable;
  // The block is clipped to the sheet. Pasting 5 lines at record 9 of 10 ends at record 10, and a
  // start past the sheet gives a last value below the first.
  block.lastRecord = static_cast<int>(std::min<long long>(sheet.Records(), record + lines - 1));
  block.lastVariable = static_cast<int>(std::min<long long>(sheet.Variables(), variable + widest - 1));
  return block;
}

}  // namespace

SheetHistory::SheetHistory(std::size_t maxSteps, std::size_t memoryBudget)
    : maxSteps_(std::max<std::size_t>(maxSteps, 1)), memoryBudget_(memoryBudget) {}

// Each Op is its own inverse: one call moves the sheet's side into the op and the op's side into
// the sheet. Undo toggles a step's ops last to first and Redo first to last.
void SheetHistory::Toggle(Op& op, DataSheet& sheet) {
  switch (op.kind) {
    case Op::Kind::Cell: {
      // The current text is copied first, so it survives SetCell and becomes the text held for the
      // next toggle.
      std::string current(sheet.Cell(op.first, op.row));
      sheet.SetCell(op.first, op.row, op.text);
      op.text = std::move(current);
      break;
    }
    case Op::Kind::Variables:
    case Op::Kind::Records: {
      const bool variables = op.kind == Op::Kind::Variables;
      const int last = op.first + op.count - 1;
      // inSheet picks the direction: take the rows or variables out into held, or move held back
      // in.
      if (op.inSheet) {
        op.held = variables ? sheet.TakeVariables(op.first, last) : sheet.TakeRecords(op.first, last);
      } else {
        if (variables) sheet.InsertVariables(op.first, std::move(op.held));
        else sheet.InsertRecords(op.first, std::move(op.held));
        // held is emptied after the move-back, so OpBytes counts nothing for it while the data
        // sits in the sheet.
        op.held = DataSheet();
      }
      op.inSheet = !op.inSheet;
      break;
    }
    case Op::Kind::SwapVariable:
      sheet.SwapVariable(op.first, op.held);
      break;
    case Op::Kind::Sheet:
      std::swap(sheet, op.held);
      break;
  }
}

SheetHistory::Op SheetHistory::CellOp(int variable, int row, std::string oldText) {
  Op op;
  op.kind = Op::Kind::Cell;
  op.first = variable;
  op.row = row;
  op.text = std::move(oldText);
  return op;
}

SheetHistory::Op SheetHistory::MoveOp(Op::Kind kind, int first, int count) {
  Op op;
  op.kind = kind;
  op.first = first;
  op.count = count;
  op.inSheet = true;
  return op;
}

std::size_t SheetHistory::OpBytes(const Op& op) {
  std::size_t bytes = sizeof(Op) + op.text.capacity();
  // Cell ops are counted only by their text, and the other kinds add what their held sheet
  // occupies.
  if (op.kind != Op::Kind::Cell) bytes += op.held.MemoryBytes();
  return bytes;
}

SheetHistory::Step& SheetHistory::Open(const CellBlock& place) {
  // Inside a group the first change opens the step and sets its place, and later changes add to
  // that step.
  if (groupDepth_ > 0 && groupOpen_) return pending_;
  pending_ = Step();
  pending_.place = place;
  if (groupDepth_ > 0) groupOpen_ = true;
  return pending_;
}

bool SheetHistory::Close(DataSheet& sheet) {
  // A change that altered nothing leaves SheetChanged and the step lists alone.
  if (pending_.ops.empty()) return false;
  sheet.SetSheetChanged(true);
  // Inside a group the step waits for the outermost EndGroup.
  if (groupDepth_ == 0) Commit();
  return true;
}

void SheetHistory::Commit() {
  if (pending_.ops.empty()) return;
  // A new change ends the steps that were undone; the saved sheet may go with them.
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
  // When the saved position was among the dropped steps, no Undo or Redo can reach it again, so -1
  // keeps SheetChanged set.
  if (savedPosition_ > static_cast<long long>(position_)) savedPosition_ = -1;
  pending_.bytes = 0;
  for (const Op& op : pending_.ops) pending_.bytes += OpBytes(op);
  steps_.push_back(std::move(pending_));
  pending_ = Step();
  ++position_;
  // Sizes are taken at commit, because Trim weighs them against the budget.
  Trim();
}

void SheetHistory::Trim() {
  std::size_t total = MemoryBytes();
  // The oldest steps go first. The budget alone never removes the last step, and maxSteps_ is at
  // least 1.
  while (!steps_.empty() && (steps_.size() > maxSteps_ || (total > memoryBudget_ && steps_.size() > 1))) {
    total -= steps_.front().bytes;
    steps_.erase(steps_.begin());
    if (position_ > 0) --position_;
    // Positions shift down by one. A saved position of 3 becomes 2, and a saved position of 0
    // (before the dropped step) becomes -1.
    savedPosition_ = savedPosition_ > 0 ? savedPosition_ - 1 : -1;
  }
}

void SheetHistory::BeginGroup() { ++groupDepth_; }

void SheetHistory::EndGroup() {
  if (groupDepth_ == 0) return;
  // Groups nest, and only the outermost EndGroup commits. An EndGroup with no group open is
  // ignored.
  if (--groupDepth_ > 0) return;
  // The next change after the group opens a new step.
  groupOpen_ = false;
  Commit();
}

bool SheetHistory::SetCell(DataSheet& sheet, int variable, int row, std::string_view text) {
  // Header rows give a record of 0 or less, which the place clamps to 1.
  const int record = row - kNameRow;
  Step& step = Open({std::max(record, 1), std::max(record, 1), variable, variable});
  std::string old(sheet.Cell(variable, row));
  sheet.SetCell(variable, row, text);
  // The old text is compared with what the sheet holds after the set, so writing the same text
  // records nothing.
  if (sheet.Cell(variable, row) != old) {
    step.ops.push_back(CellOp(variable, row, std::move(old)));
  }
  return Close(sheet);
}

bool SheetHistory::SetCells(DataSheet& sheet, const std::vector<CellEdit>& edits) {
  if (edits.empty()) return false;
  const CellEdit& firstEdit = edits.front();
  // The step's place is the first edit's cell only.
  const int record = std::max(firstEdit.row - kNameRow, 1);
  Step& step = Open({record, record, firstEdit.variable, firstEdit.variable});
  for (const CellEdit& edit : edits) {
    std::string old(sheet.Cell(edit.variable, edit.row));
    sheet.SetCell(edit.variable, edit.row, edit.text);
    if (sheet.Cell(edit.variable, edit.row) == old) continue;
    step.ops.push_back(CellOp(edit.variable, edit.row, std::move(old)));
  }
  return Close(sheet);
}

CellBlock SheetHistory::PasteBlock(DataSheet& sheet, int record, int variable, std::string_view text) {
  const CellBlock extent = PasteExtent(sheet, record, variable, text);
  // The old texts of every cell the paste can reach.
  std::vector<std::string> old;
  // The old texts are taken before the paste writes. A block outside the sheet gives no texts and
  // so no ops.
  if (extent.firstRecord >= 1 && extent.firstVariable >= 1 && extent.firstRecord <= extent.lastRecord &&
      extent.firstVariable <= extent.lastVariable) {
    old.reserve(static_cast<std::size_t>(extent.lastRecord - extent.firstRecord + 1) *
                static_cast<std::size_t>(extent.lastVariable - extent.firstVariable + 1));
    for (int k = extent.firstRecord; k <= extent.lastRecord; ++k)
      for (int j = extent.firstVariable; j <= extent.lastVariable; ++j) old.emplace_back(sheet.RecordCell(j, k));
  }
  // The qualified name calls the free paste function, not this member.
  const CellBlock written = tarvelin::PasteBlock(sheet, record, variable, text);
  Step& step = Open(written);
  if (!old.empty()) {
    std::size_t i = 0;
    for (int k = extent.firstRecord; k <= extent.lastRecord; ++k) {
      for (int j = extent.firstVariable; j <= extent.lastVariable; ++j, ++i) {
        // old is read in the same record-then-variable order it was filled, so i stays on the
        // matching cell. Only changed cells are recorded.
        if (sheet.RecordCell(j, k) == old[i]) continue;
        step.ops.push_back(CellOp(j, RecordRow(k), std::move(old[i])));
      }
    }
  }
  // The written block is returned even when the paste changed nothing and no step was kept.
  Close(sheet);
  return written;
}

bool SheetHistory::ClearBlock(DataSheet& sheet, const CellBlock& block) {
  Step& step = Open(block);
  // The block is clipped to the sheet. Empty cells are skipped, so clearing an all-empty block
  // records nothing.
  const int lastRecord = std::min(block.lastRecord, sheet.Records());
  const int lastVariable = std::min(block.lastVariable, sheet.Variables());
  for (int j = std::max(block.firstVariable, 1); j <= lastVariable; ++j) {
    for (int k = std::max(block.firstRecord, 1); k <= lastRecord; ++k) {
      const std::string_view text = sheet.RecordCell(j, k);
      if (text.empty()) continue;
      // text is a view into the sheet, so it is copied into the op before SetCell overwrites the
      // cell.
      step.ops.push_back(CellOp(j, RecordRow(k), std::string(text)));
      sheet.SetCell(j, RecordRow(k), {});
    }
  }
  return Close(sheet);
}

bool SheetHistory::AddRecords(DataSheet& sheet, int count) {
  const int before = sheet.Records();
  sheet.AddRecords(count);
  // added comes from the record counts, so a count that adds nothing records nothing.
  const int added = sheet.Records() - before;
  Step& step = Open({before + 1, before + 1, 0, 0});
  if (added > 0) {
    step.ops.push_back(MoveOp(Op::Kind::Records, before + 1, added));
  }
  return Close(sheet);
}

bool SheetHistory::AddVariable(DataSheet& sheet, std::string_view name) {
  // The new variable has as many records as the sheet, and its name goes in the name row.
  DataSheet column(sheet.Records(), 1);
  column.SetCell(1, kNameRow, name);
  return AppendVariables(sheet, std::move(column));
}

bool SheetHistory::AppendVariables(DataSheet& sheet, DataSheet&& columns) {
  const int before = sheet.Variables();
  const int count = columns.Variables();
  Step& step = Open({0, 0, before + 1, before + 1});
  if (count > 0) {
    sheet.InsertVariables(before + 1, std::move(columns));
    step.ops.push_back(MoveOp(Op::Kind::Variables, before + 1, count));
  }
  return Close(sheet);
}

bool SheetHistory::DeleteRecords(DataSheet& sheet, int first, int last) {
  // The range may come in either order and is clipped: (8, 3) on 5 records deletes 3 to 5.
  if (first > last) std::swap(first, last);
  first = std::max(first, 1);
  last = std::min(last, sheet.Records());
  Step& step = Open({first, first, 0, 0});
  if (first <= last) {
    step.ops.push_back(MoveOp(Op::Kind::Records, first, last - first + 1));
    // Toggle moves the records out of the sheet into op.held and sets inSheet false.
    Toggle(step.ops.back(), sheet);  // the records move into the step
  }
  return Close(sheet);
}

bool SheetHistory::DeleteVariables(DataSheet& sheet, int first, int last) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 1);
  last = std::min(last, sheet.Variables());
  Step& step = Open({0, 0, first, first});
  if (first <= last) {
    step.ops.push_back(MoveOp(Op::Kind::Variables, first, last - first + 1));
    Toggle(step.ops.back(), sheet);  // the variables move into the step
  }
  return Close(sheet);
}

bool SheetHistory::ReplaceVariable(DataSheet& sheet, int variable, DataSheet&& column) {
  Step& step = Open({0, 0, variable, variable});
  // A variable out of range or a column with no variables records nothing and returns false.
  if (variable >= 1 && variable <= sheet.Variables() && column.Variables() >= 1) {
    Op op;
    op.kind = Op::Kind::SwapVariable;
    op.first = variable;
    op.held = std::move(column);
    // After the toggle, held keeps the variable's old cells.
    Toggle(op, sheet);
    step.ops.push_back(std::move(op));
  }
  return Close(sheet);
}

bool SheetHistory::ReplaceSheet(DataSheet& sheet, DataSheet&& other) {
  // A whole-sheet replacement always records an op, so it always returns true.
  Step& step = Open({0, 0, 0, 0});
  Op op;
  op.kind = Op::Kind::Sheet;
  op.held = std::move(other);
  Toggle(op, sheet);
  step.ops.push_back(std::move(op));
  return Close(sheet);
}

bool SheetHistory::Undo(DataSheet& sheet) {
  // Undo is refused while a group is open.
  if (!CanUndo() || groupDepth_ > 0) return false;
  Step& step = steps_[--position_];
  // Ops are undone last to first, so each one meets the sheet as it left it.
  for (auto it = step.ops.rbegin(); it != step.ops.rend(); ++it) Toggle(*it, sheet);
  step.bytes = 0;
  // Sizes are taken again because the held data changed sides, but no Trim follows.
  for (const Op& op : step.ops) step.bytes += OpBytes(op);
  lastPlace_ = step.place;
  // SheetChanged is cleared only when the position returns to the saved one. -1 never matches.
  sheet.SetSheetChanged(static_cast<long long>(position_) != savedPosition_);
  return true;
}

bool SheetHistory::Redo(DataSheet& sheet) {
  if (!CanRedo() || groupDepth_ > 0) return false;
  Step& step = steps_[position_++];
  for (Op& op : step.ops) Toggle(op, sheet);
  step.bytes = 0;
  for (const Op& op : step.ops) step.bytes += OpBytes(op);
  lastPlace_ = step.place;
  sheet.SetSheetChanged(static_cast<long long>(position_) != savedPosition_);
  return true;
}

void SheetHistory::MarkSaved(DataSheet& sheet) {
  savedPosition_ = static_cast<long long>(position_);
  sheet.SetSheetChanged(false);
}

void SheetHistory::Reset(DataSheet& sheet) {
  steps_.clear();
  pending_ = Step();
  position_ = 0;
  // The empty history is the saved state, so undoing back to position 0 clears SheetChanged.
  savedPosition_ = 0;
  groupDepth_ = 0;
  groupOpen_ = false;
  sheet.SetSheetChanged(false);
}

std::size_t SheetHistory::MemoryBytes() const {
  std::size_t total = 0;
  for (const Step& step : steps_) total += step.bytes;
  return total;
}

}  // namespace tarvelin
