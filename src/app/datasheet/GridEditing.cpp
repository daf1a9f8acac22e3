// Editing in the data grid: the current cell, the cell edit box and its keys, and
// the block commands (select all, copy, cut, paste, add and delete rows and
// columns). Every change goes into the data sheet at once.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <functional>

#include "app/datasheet/GridWindow.h"
#include "app/platform/QtHelpers.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/shell/Services.h"
#include "core/datasheet/SheetStatus.h"
#include "core/text/Fields.h"

namespace tarvelin {

// ---------------------------------------------------------------------------
// Current cell and selection

int GridWindow::CurrentRecord() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() + 1 : 1;
}

int GridWindow::CurrentVariable() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.column() + 1 : 1;
}

void GridWindow::SetCurrentCell(int record, int variable) {
  const QModelIndex index = model_->index(record - 1, variable - 1);
  if (!index.isValid()) return;
  grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  grid_->scrollTo(index);
}

CellBlock GridWindow::SelectedBlock() const {
  const int record = CurrentRecord();
  const int variable = CurrentVariable();
  CellBlock block{record, record, variable, variable};
  for (const QItemSelectionRange& range : grid_->selectionModel()->selection()) {
    block.firstRecord = std::min(block.firstRecord, range.top() + 1);
    block.lastRecord = std::max(block.lastRecord, range.bottom() + 1);
    block.firstVariable = std::min(block.firstVariable, range.left() + 1);
    block.lastVariable = std::max(block.lastVariable, range.right() + 1);
  }
  block.lastRecord = std::min(block.lastRecord, sheet_.Records());
  block.lastVariable = std::min(block.lastVariable, sheet_.Variables());
  return block;
}

// ---------------------------------------------------------------------------
// Keeping a typed cell

namespace {

// Watches every event of the program for the grid window: whatever the user does
// outside the cell edit box first commits the edit in progress. One rule for every
// command of every window and dialog, none of which needs to remember it.
class CellEditGuard : public QObject {
 public:
  CellEditGuard(std::function<bool(QObject*, QEvent*)> ends, std::function<void()> commit)
      : ends_(std::move(ends)), commit_(std::move(commit)) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (ends_(watched, event)) commit_();
    return false;
  }

 private:
  std::function<bool(QObject*, QEvent*)> ends_;
  std::function<void()> commit_;
};

}  // namespace

// A typed cell is committed, through the undoable edit path, before any command
// can read or change the sheet. Commands start from user input: a click (a
// toolbar button, a menu entry, a dialog's Run or OK, another cell), a shortcut, a
// key typed in another window or dialog, a drop, a window being closed. Each of
// those, anywhere outside the edit box, commits first. Not while a modal dialog is
// up: the command that opened it committed already, and the edit box's own
// message ("Commas are prohibited") must not end the edit it belongs to.
bool GridWindow::EndsCellEdit(QObject* watched, QEvent* event) const {
  if (!editing_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut:
    case QEvent::Drop:
    case QEvent::Close:
      break;
    case QEvent::KeyPress:
      // Only where the key was typed: a key the edit box passes on to its parents
      // is still the edit box's.
      if (watched != QApplication::focusWidget()) return false;
      break;
    default:
      return false;
  }
  if (QApplication::activeModalWidget()) return false;
  for (QObject* o = watched; o; o = o->parent())
    if (o == editBox_) return false;  // the box itself, its viewport, its own menu
  return true;
}

void GridWindow::InstallCellEditGuard() {
  cellEditGuard_ = new CellEditGuard([this](QObject* watched, QEvent* event) { return EndsCellEdit(watched, event); },
                                     [this] { CommitEdit(); });
}

// ---------------------------------------------------------------------------
// Keys and the edit box

bool GridWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == grid_) return GridKeyPress(key);
    if (watched == editBox_) return EditBoxKeyPress(key);
  }
  return QWidget::eventFilter(watched, event);
}

bool GridWindow::GridKeyPress(QKeyEvent* event) {
  // The Edit Grid shortcuts reach the grid's commands wherever the menu bar is.
  const QKeySequence pressed(event->keyCombination());
  for (const char* name : {"MnuGridEditUndo", "MnuGridEditRedo", "MnuGridEditFind", "MnuGridEditReplace", "MnuGridEditSelectAll", "MnuGridEditCopy", "MnuGridEditPaste",
                           "MnuGridEditCut", "MnuGridEditAddRows", "MnuGridEditAddColumn", "MnuGridEditDeleteRows",
                           "MnuGridEditDeleteColumns"}) {
    QAction* action = Action(name);
    if (action->shortcuts().contains(pressed)) {
      if (action->isEnabled()) action->trigger();
      return true;
    }
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    case Qt::Key_Escape: {
      // One row down without editing; one row up on the last record.
      const int record = CurrentRecord();
      if (record < model_->DisplayLimit()) SetCurrentCell(record + 1, CurrentVariable());
      else if (record > 1) SetCurrentCell(record - 1, CurrentVariable());
      return true;
    }
    case Qt::Key_Delete:
      DeleteCurrentCell();
      return true;
    default:
      break;
  }
  const QString text = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!text.isEmpty() && text.at(0).isPrint() && !command) {
    StartTyping(text);
    return true;
  }
  return false;
}

void GridWindow::StartTyping(const QString& text) {
  if (!sheet_.HasEditHeadroom()) {
    services_.dialogs->Message(Q(kOperationAbortedTitle), Q(kCannotEditCellsText));
    return;
  }
  if (text.contains(',')) {
    services_.dialogs->Message(Q(kErrorTitle), Q(kCommasProhibitedText));
    return;
  }
  OpenEditBox(text, true);
}

void GridWindow::CellDoubleClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  if (!sheet_.HasEditHeadroom()) {
    services_.dialogs->Message(Q(kOperationAbortedTitle), Q(kCannotEditCellsText));
    return;
  }
  SetCurrentCell(index.row() + 1, index.column() + 1);
  OpenEditBox(Q(sheet_.RecordCell(index.column() + 1, index.row() + 1)), false);
}

void GridWindow::OpenEditBox(const QString& text, bool typed) {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return;
  CommitEdit();
  editRecord_ = current.row() + 1;
  editVariable_ = current.column() + 1;
  loadingEditBox_ = true;
  editBox_->setFont(grid_->font());
  editBox_->setPlainText(text);
  loadingEditBox_ = false;
  editBox_->moveCursor(QTextCursor::End);
  editing_ = true;
  PlaceEditBox();
  editBox_->show();
  editBox_->raise();
  editBox_->setFocus();
  if (typed) sheet_.SetSheetChanged(true);
}

void GridWindow::PlaceEditBox() {
  if (!editing_) return;
  editBox_->setGeometry(grid_->visualRect(model_->index(editRecord_ - 1, editVariable_ - 1)));
}

void GridWindow::CommitEdit() {
  if (!editing_) return;
  editing_ = false;
  if (history_.SetCell(sheet_, editVariable_, RecordRow(editRecord_), editBox_->toPlainText().toStdString()))
    UpdateUndoActions();
  model_->CellsChanged({editRecord_, editRecord_, editVariable_, editVariable_});
  if (editBox_->hasFocus()) grid_->setFocus();
  loadingEditBox_ = true;
  editBox_->clear();
  loadingEditBox_ = false;
  editBox_->hide();
}

void GridWindow::DiscardEdit() {
  if (!editing_) return;
  editing_ = false;
  if (editBox_->hasFocus()) grid_->setFocus();
  loadingEditBox_ = true;
  editBox_->clear();
  loadingEditBox_ = false;
  editBox_->hide();
}

void GridWindow::MoveTo(int record, int variable) {
  CommitEdit();
  grid_->setFocus();
  SetCurrentCell(record, variable);
}

bool GridWindow::EditBoxKeyPress(QKeyEvent* event) {
  const int record = editRecord_;
  const int variable = editVariable_;
  const int lastRecord = model_->DisplayLimit();
  const int lastVariable = sheet_.Variables();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: {
      const QString text = editBox_->toPlainText();
      if (text.contains('\n') || text.contains('\r')) {
        QString joined = text;
        joined.remove('\n').remove('\r');
        editBox_->setPlainText(joined);
      }
      if (record < lastRecord) {
        MoveTo(record + 1, variable);
      } else {
        MoveTo(1, std::min(variable + 1, lastVariable));
        grid_->scrollToTop();
      }
      return true;
    }
    case Qt::Key_Up:
      if (record > 1) MoveTo(record - 1, variable);
      return true;
    case Qt::Key_Left:
      if (variable > 1) MoveTo(record, variable - 1);
      return true;
    case Qt::Key_Right:
      if (variable < lastVariable) {
        MoveTo(record, variable + 1);
      } else if (record < lastRecord) {
        MoveTo(record + 1, 1);
        grid_->horizontalScrollBar()->setValue(0);
      }
      return true;
    case Qt::Key_Escape:
      DiscardEdit();
      grid_->setFocus();
      return true;
    default:
      break;
  }
  if (event->text().contains(',')) {
    // The comma is refused: the box is emptied and a blank entered instead.
    services_.dialogs->Message(Q(kErrorTitle), Q(kCommasProhibitedText));
    editBox_->setPlainText(QString());
    editBox_->insertPlainText(" ");
    return true;
  }
  return false;
}

void GridWindow::DeleteCurrentCell() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return;
  const int record = current.row() + 1;
  const int variable = current.column() + 1;
  // The edit path marks the sheet as changed when the cell held a text.
  history_.SetCell(sheet_, variable, RecordRow(record), {});
  UpdateUndoActions();
  model_->CellsChanged({record, record, variable, variable});
}

// ---------------------------------------------------------------------------
// Block commands

void GridWindow::SelectAllCells() {
  const int rows = model_->rowCount();
  const int columns = model_->columnCount();
  if (rows == 0 || columns == 0) return;
  grid_->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
  grid_->selectionModel()->select(QItemSelection(model_->index(0, 0), model_->index(rows - 1, columns - 1)),
                                  QItemSelectionModel::ClearAndSelect);
  grid_->scrollToTop();
}

void GridWindow::CopyCells() {
  services_.SoundEffect("copy.wav");
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  const int tab = tabs_->currentIndex();
  if (tab == kGridTab) {
    clipboard->setText(Q(BlockText(sheet_, SelectedBlock())));
  } else if (tab == kOutputTab) {
    QString text = outputBox_->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, "\r\n");
    clipboard->setText(text);
  }
}

void GridWindow::PasteCells() {
  services_.SoundEffect("paste.wav");
  // The sheet is marked as changed by the edit path, only when cells change.
  const QString text = QApplication::clipboard()->text();
  if (tabs_->currentIndex() == kOutputTab) {
    outputBox_->insertPlainText(Q(FromCrLf(text.toStdString())));
    return;
  }
  if (text.isEmpty()) return;
  BusyPointer busy;
  const CellBlock written = history_.PasteBlock(sheet_, CurrentRecord(), CurrentVariable(), text.toStdString());
  model_->CellsChanged(written);
  UpdateUndoActions();
}

void GridWindow::CutCells() {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  if (tabs_->currentIndex() != kGridTab) return;
  const CellBlock block = SelectedBlock();
  clipboard->setText(Q(BlockText(sheet_, block)));
  history_.ClearBlock(sheet_, block);
  UpdateUndoActions();
  model_->CellsChanged(block);
}

void GridWindow::AfterShapeEdit(bool variablesChanged) {
  UpdateUndoActions();
  model_->Reset();
  ApplyCapacityState();
  if (variablesChanged) RefreshVariableLists();
  UpdateSheetStatus();
}

void GridWindow::AddTenRows() {
  if (!sheet_.HasEditHeadroom()) {
    services_.dialogs->Message(Q(kOperationAbortedTitle), Q(kCannotAddCellsText));
    return;
  }
  BusyPointer busy;
  // The current cell stays where it was; the grid only scrolls.
  const int record = CurrentRecord();
  const int variable = CurrentVariable();
  history_.AddRecords(sheet_, 10);
  AfterShapeEdit(false);
  SetCurrentCell(std::min(record, model_->DisplayLimit()), variable);
  grid_->scrollTo(model_->index(model_->DisplayLimit() - 1, variable - 1), QAbstractItemView::PositionAtTop);
}

void GridWindow::AddColumn() {
  if (!sheet_.HasEditHeadroom()) {
    services_.dialogs->Message(Q(kOperationAbortedTitle), Q(kCannotAddCellsText));
    return;
  }
  BusyPointer busy;
  const int record = CurrentRecord();
  const int variable = CurrentVariable();
  std::string name = "V";
  name += std::to_string(sheet_.Variables() + 1);
  history_.AddVariable(sheet_, name);
  AfterShapeEdit(true);
  // The current cell stays where it was; the grid only scrolls.
  SetCurrentCell(std::min(record, model_->DisplayLimit()), variable);
  grid_->horizontalScrollBar()->setValue(sheet_.Variables() - 1);
}

void GridWindow::DeleteRows() {
  if (sheet_.Records() <= 1) return;
  const CellBlock block = SelectedBlock();
  // A sheet keeps at least one record.
  if (block.lastRecord - block.firstRecord + 1 >= sheet_.Records()) return;
  BusyPointer busy;
  const int variable = CurrentVariable();
  history_.DeleteRecords(sheet_, block.firstRecord, block.lastRecord);
  AfterShapeEdit(false);
  SetCurrentCell(std::min(block.firstRecord, model_->DisplayLimit()), variable);
}

void GridWindow::DeleteColumns() {
  if (sheet_.Variables() <= 1) return;
  const CellBlock block = SelectedBlock();
  // A sheet keeps at least one variable.
  if (block.lastVariable - block.firstVariable + 1 >= sheet_.Variables()) return;
  BusyPointer busy;
  const int record = CurrentRecord();
  history_.DeleteVariables(sheet_, block.firstVariable, block.lastVariable);
  AfterShapeEdit(true);
  SetCurrentCell(std::min(record, model_->DisplayLimit()), std::min(block.firstVariable, sheet_.Variables()));
}

QMenu* GridWindow::BuildGridPopup(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const std::pair<const char*, const char*> entries[] = {
      {"Find Cell Contents", "MnuGridEditFind"},       {"Replace Cell Contents", "MnuGridEditReplace"},
      {"Select All Cells", "MnuGridEditSelectAll"},     {"Copy Selected Cells", "MnuGridEditCopy"},
      {"Paste", "MnuGridEditPaste"},                     {"Delete Selected Cells", "MnuGridEditCut"},
      {"Add 10 Rows", "MnuGridEditAddRows"},             {"Add Column", "MnuGridEditAddColumn"},
      {"Delete Row(s)", "MnuGridEditDeleteRows"},        {"Delete Column(s)", "MnuGridEditDeleteColumns"},
      {nullptr, nullptr},
      {"Format Variable", "MnuGridFormatVariables"},     {"Recode Variable", "MnuGridFormatRecode"},
      {"Compute New Variable", "MnuGridFormatCompute"}, {"Trim Extreme Values", "MnuGridFormatTrim"},
  };
  for (const auto& [text, target] : entries) {
    if (!text) {
      menu->addSeparator();
      continue;
    }
    QAction* command = Action(target);
    QAction* entry = menu->addAction(text, command, &QAction::trigger);
    entry->setEnabled(command->isEnabled());
    if (std::string_view(target) == "MnuGridEditPaste")
      entry->setEnabled(command->isEnabled() && !QApplication::clipboard()->text().isEmpty());
  }
  return menu;
}

}  // namespace tarvelin
