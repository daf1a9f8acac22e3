// The transformation dialog: its construction, its keys, the variable list and the
// variables chosen from it, which follow their variables when the sheet's variables
// change. The frames and the set-up for each mode are in DataRecodeFrames.cpp, the
// runs in DataRecodeRuns.cpp.
#include "app/editing/DataRecodeDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/platform/QtHelpers.h"
#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/SheetStatus.h"
#include "core/editing/ListVariables.h"

namespace tarvelin {

namespace {

const char* HelpKeyword(DataRecode::Mode mode) {
  switch (mode) {
    case DataRecode::Mode::Recode: return "recode values (Data Grid)";
    case DataRecode::Mode::Find: return "Find Cell Contents (Data Grid)";
    case DataRecode::Mode::Replace: return "Find and Replace (Data Grid)";
    case DataRecode::Mode::Combine: return "combine two variables (Data Grid)";
    case DataRecode::Mode::CompareDates: return "compare dates (Data Grid)";
    case DataRecode::Mode::Compute: return "computing new variables (Data Grid)";
    case DataRecode::Mode::ListVariables: return "list variables (Data Grid)";
    case DataRecode::Mode::Trim: return "trim extreme values (Data Grid)";
  }
  return "";
}

}  // namespace

DataRecode::DataRecode(GridWindow& grid, Services& services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), grid_(grid), services_(services) {
  setObjectName("DataRecode");
  setModal(false);

  list_ = new QListWidget(this);
  list_->setObjectName("List1");
  list_->setToolTip("Select a variable");
  list_->setFixedWidth(TwipsToPixels(1900));

  info_ = new QPlainTextEdit(this);
  info_->setObjectName("Text3");
  info_->setReadOnly(true);
  info_->setMaximumBlockCount(0);
  info_->setFixedHeight(TwipsToPixels(1300));

  run_ = new QPushButton("Run", this);
  run_->setObjectName("RunButton");
  reset_ = new QPushButton("Reset", this);
  reset_->setObjectName("ResetButton");
  reset_->setToolTip("Reset all fields");
  help_ = new QPushButton("Help", this);
  help_->setObjectName("HelpButton");
  help_->setToolTip("Get help");
  close_ = new QPushButton("Close", this);
  close_->setObjectName("CloseButton");
  close_->setToolTip("Close screen");
  undo_ = new QPushButton("Undo", this);
  undo_->setObjectName("UndoButton");
  undo_->hide();

  recodeFrame_ = BuildRecodeFrame();
  computeFrame_ = BuildComputeFrame();
  dateFrame_ = BuildDateFrame();
  outlierFrame_ = BuildOutlierFrame();
  replaceFrame_ = BuildReplaceFrame();
  listFrame_ = BuildListFrame();

  auto* frames = new QVBoxLayout;
  frames->setContentsMargins(0, 0, 0, 0);
  for (QFrame* f : {recodeFrame_, computeFrame_, dateFrame_, outlierFrame_, replaceFrame_, listFrame_}) {
    f->hide();
    frames->addWidget(f);
  }
  frames->addStretch(1);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {run_, reset_, help_, close_, undo_}) buttons->addWidget(b);
  buttons->addStretch(1);

  auto* layout = new QGridLayout(this);
  layout->addWidget(info_, 0, 0, 1, 3);
  layout->addWidget(list_, 1, 0);
  layout->addLayout(frames, 1, 1);
  layout->addLayout(buttons, 1, 2);
  layout->setColumnStretch(1, 1);

  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListClicked(list_->row(item)); });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!refreshing_) sourceId_ = grid_.Sheet().VariableId(row);
  });
  connect(run_, &QPushButton::clicked, this, [this] { Run(); });
  connect(reset_, &QPushButton::clicked, this, [this] { ResetAll(); });
  connect(help_, &QPushButton::clicked, this, [this] { Help(); });
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);
  connect(undo_, &QPushButton::clicked, this, [this] { UndoReplace(); });

  connect(&grid_, &GridWindow::variableListsChanged, this, [this] { RefreshList(); });
  connect(&grid_, &GridWindow::sheetReplaced, this, [this] {
    // Nothing remembered may refer to the sheet that was replaced (the chosen
    // variables were followed, or dropped, by RefreshList).
    Forget();
    undoBuffer_.reset();
    undo_->hide();
    findPosition_ = 0;
    if (auto* model = qobject_cast<SheetTableModel*>(grid_.Grid()->model())) model->ClearAllBold();
  });
  // The dialog comes to the front whenever the grid's current cell changes or the
  // grid scrolls.
  auto forward = [this] { BringForward(); };
  connect(&grid_, &GridWindow::currentCellChanged, this, forward);
  connect(grid_.Grid()->verticalScrollBar(), &QScrollBar::valueChanged, this, forward);
  connect(grid_.Grid()->horizontalScrollBar(), &QScrollBar::valueChanged, this, forward);

  // No default button: one Enter does one thing, the thing its box does (Enter in
  // Text12 runs Find or Replace once; in any other box it does nothing). A dialog
  // would otherwise make its first button the default when shown and run it on
  // Enter in any box, after the box's own action.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  RefreshList();
  resize(TwipsSize(6825, 3800).expandedTo(sizeHint()));
}

void DataRecode::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void DataRecode::BringForward() {
  if (isVisible()) raise();
}

QLineEdit* DataRecode::Box(const char* name) const { return findChild<QLineEdit*>(name); }
QLabel* DataRecode::Label(const char* name) const { return findChild<QLabel*>(name); }

void DataRecode::ChooseOperator(const QString& text) {
  QButtonGroup* group = mode_ == Mode::Recode ? recodeOps_ : mode_ == Mode::Compute ? computeOps_ : combineOps_;
  for (QAbstractButton* b : group->buttons())
    if (b->text() == text) b->setChecked(true);
}

// ---------------------------------------------------------------------------
// Keys

bool DataRecode::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box) return false;
  const QString text = key->text();
  if (box == text2_) {
    // Digits, "-", "." and Backspace; any other character is refused and erases
    // the character before the caret.
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    const QChar c = text.at(0);
    if (c.isDigit() || c == '-' || c == '.') return false;
    services_.dialogs->Message(Q(kNumericWarningTitle), Q(kOnlyNumbersText));
    box->backspace();
    return true;
  }
  if (text.contains(',')) {
    // A comma empties the box typed in and is entered as a blank.
    services_.dialogs->Message(Q(kErrorTitle), Q(kCommasProhibitedText));
    box->clear();
    box->insert(" ");
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Variable list and mode set-up

int DataRecode::Source() const { return std::max(list_->currentRow(), 0); }


QString DataRecode::VariableName(int variable) const {
  return Q(grid_.Sheet().Name(variable));
}

void DataRecode::Choose(Chosen& chosen, int column) {
  chosen.column = column;
  chosen.id = grid_.Sheet().VariableId(column);
}

void DataRecode::RefreshList() {
  const DataSheet& sheet = grid_.Sheet();
  const int row = list_->currentRow();
  refreshing_ = true;
  list_->clear();
  for (const std::string& item : grid_.Variables().ListBoxItems()) list_->addItem(Q(item));
  // The selection stays on its variable, wherever that is now; "None" when it is gone.
  if (row > 0) {
    const int now = sheet.VariableOfId(sourceId_);
    list_->setCurrentRow(now);
    if (now == 0) sourceId_ = 0;
  } else if (row == 0) {
    list_->setCurrentRow(0);
  }
  refreshing_ = false;
  FollowChoices();
}

void DataRecode::FollowChoices() {
  const DataSheet& sheet = grid_.Sheet();
  QStringList gone;
  auto follow = [&](Chosen& chosen, QLineEdit* box, const QString& role) {
    if (chosen.id == 0) return;
    const int now = sheet.VariableOfId(chosen.id);
    if (now == 0) {
      gone << box->text() + " (" + role + ")";
      chosen = Chosen{};
      box->clear();
      return;
    }
    chosen.column = now;
    box->setText(VariableName(now));
  };
  follow(var1_, date1_, "Var1");
  follow(var2_, date2_, "Var2");
  for (std::size_t k = 0; k < listColumns_.size(); ++k)
    follow(listColumns_[k], listNames_[k], QString("column %1 of the listing").arg(k + 1));
  // A new sheet (New, Open, an import) simply empties the boxes.
  if (!gone.isEmpty() && isVisible() && !grid_.Variables().NewSheet()) {
    services_.dialogs->Message(windowTitle(), "These variables are no longer in the data sheet and were taken off "
                                              "the dialog: " + gone.join(", "));
  }
}

void DataRecode::ListClicked(int row) {
  if (row < 0) return;
  if (list_->currentRow() != row) list_->setCurrentRow(row);
  findPosition_ = 0;
  const QString name = row > 0 ? VariableName(row) : QString("variable");
  switch (mode_) {
    case Mode::Recode:
      ifLabel_->setText(row > 0 ? "If " + name : "If variable");
      break;
    case Mode::Compute:
      computeLabel_->setText("=    " + name);
      break;
    case Mode::Find:
    case Mode::Replace:
      text12_->setEnabled(true);
      text12_->setStyleSheet(QString());
      if (mode_ == Mode::Replace) {
        text13_->setEnabled(true);
        text13_->setStyleSheet(QString());
      }
      text12_->setFocus();
      break;
    default:
      label12_->setText(name);
      break;
  }
}

void DataRecode::ShowFrame(QFrame* frame) {
  for (QFrame* f : {recodeFrame_, computeFrame_, dateFrame_, outlierFrame_, replaceFrame_, listFrame_})
    f->setVisible(f == frame);
}

void DataRecode::SetInfo(const QStringList& parts) { info_->setPlainText(parts.join(QString())); }

void DataRecode::ClearGroup(QButtonGroup* group) {
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

void DataRecode::Help() {
  if (services_.showHelpTopic) services_.showHelpTopic(QString());
  ShowHelpTopic(services_, HelpKeyword(mode_));
}

}  // namespace tarvelin
