// Undo and Redo in the data grid window, the edit-path entry points for code
// outside the grid (procedures, transformations, import).
#include <QAction>
#include <QTableView>

#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SheetTableModel.h"

namespace tarvelin {

void GridWindow::UndoEdit() {
  if (!history_.Undo(sheet_)) return;
  AfterHistoryStep();
}

void GridWindow::RedoEdit() {
  if (!history_.Redo(sheet_)) return;
  AfterHistoryStep();
}

void GridWindow::AfterHistoryStep() {
  const CellBlock place = history_.LastPlace();
  const int record = place.firstRecord > 0 ? place.firstRecord : CurrentRecord();
  const int variable = place.firstVariable > 0 ? place.firstVariable : CurrentVariable();
  SheetRebuilt();
  UpdateSheetStatus();
  SetCurrentCell(std::clamp(record, 1, std::max(model_->DisplayLimit(), 1)),
                 std::clamp(variable, 1, std::max(sheet_.Variables(), 1)));
  UpdateUndoActions();
  // A sheet put back or taken away as a whole: what referred to the other is stale.
  if (place.firstRecord == 0 && place.firstVariable == 0) emit sheetReplaced();
}

void GridWindow::UpdateUndoActions() {
  QAction* undo = Action("MnuGridEditUndo");
  QAction* redo = Action("MnuGridEditRedo");
  if (!undo || !redo) return;
  // On the output tab the keys belong to the output text.
  const bool sheetTab = !tabs_ || tabs_->currentIndex() != kOutputTab;
  undo->setEnabled(sheetTab && history_.CanUndo());
  redo->setEnabled(sheetTab && history_.CanRedo());
}

void GridWindow::AppendVariables(DataSheet columns) {
  history_.AppendVariables(sheet_, std::move(columns));
  SheetRebuilt();
  UpdateSheetStatus();
  UpdateUndoActions();
}

void GridWindow::ReplaceVariable(int variable, DataSheet column) {
  history_.ReplaceVariable(sheet_, variable, std::move(column));
  SheetRebuilt();
  UpdateUndoActions();
}

void GridWindow::ReplaceWholeSheet(DataSheet sheet) {
  history_.ReplaceSheet(sheet_, std::move(sheet));
  SheetRebuilt();
  UpdateSheetStatus();
  UpdateUndoActions();
  emit sheetReplaced();
}

}  // namespace tarvelin
