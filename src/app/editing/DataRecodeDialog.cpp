// The transformation dialog: its frames, mode set-ups, key rules and runs.
#include "app/editing/DataRecodeDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/platform/QtHelpers.h"
#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/editing/SheetEdits.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/SheetStatus.h"
#include "core/editing/FindReplace.h"
#include "core/editing/ListVariables.h"
#include "core/output/OutputBuffers.h"
#include "core/procedures/RunProcedures.h"

namespace tarvelin {

namespace {

QLineEdit* Edit(QWidget* parent, const char* name, const QString& tip, int maxLength = 0) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setToolTip(tip);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  edit->setMinimumWidth(TwipsToPixels(1100));
  return edit;
}

QLabel* Caption(QWidget* parent, const QString& text, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(name);
  return label;
}

// A box with its caption above it.
QWidget* Captioned(QWidget* parent, const QString& caption, QWidget* box) {
  auto* w = new QWidget(parent);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  l->addWidget(new QLabel(caption, w));
  l->addWidget(box);
  w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  return w;
}

// Builds one exclusive radio group and puts its buttons in `layout` in list order. Each button is
// named "Op" plus its text, for example "Op+" or "OpX", so Box-style lookups by object name can
// reach it.
QButtonGroup* Operators(QWidget* parent, QBoxLayout* layout, const QList<QPair<QString, QString>>& buttons) {
  auto* group = new QButtonGroup(parent);
  for (const auto& [text, tip] : buttons) {
    auto* b = new QRadioButton(text, parent);
    b->setToolTip(tip);
    b->setObjectName("Op" + text);
    group->addButton(b);
    layout->addWidget(b);
  }
  return group;
}

// Maps the checked button back to an Operator by its text. No checked button gives None, and so
// does any text other than the five arithmetic signs. The recode group's "<", "=" and ">"
// therefore also give None; RunRecode reads that group itself.
Operator OperatorOf(QButtonGroup* group) {
  QAbstractButton* b = group->checkedButton();
  if (!b) return Operator::None;
  const QString t = b->text();
  if (t == "+") return Operator::Plus;
  if (t == "-") return Operator::Minus;
  if (t == "X") return Operator::Times;
  if (t == "/") return Operator::Divide;
  if (t == "^") return Operator::Power;
  return Operator::None;
}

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
  // Reached only for a value outside the eight modes; ShowHelpTopic then gets an empty topic.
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
  // A block count of 0 means no limit, so the whole mode text in info_ is always kept.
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
  // Undo exists only for the last Replace; RunReplace shows it and UndoReplace, ResetAll and a
  // replaced sheet hide it.
  undo_->hide();

  recodeFrame_ = BuildRecodeFrame();
  computeFrame_ = BuildComputeFrame();
  dateFrame_ = BuildDateFrame();
  outlierFrame_ = BuildOutlierFrame();
  replaceFrame_ = BuildReplaceFrame();
  listFrame_ = BuildListFrame();

  auto* frames = new QVBoxLayout;
  frames->setContentsMargins(0, 0, 0, 0);
  // All six frames share one layout and start hidden; ShowFrame later makes exactly one of them
  // visible for the mode Open sets up.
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
    // Remembers the chosen variable by id, so RefreshList can find it again after columns move.
    // The refreshing_ flag keeps the clear and rebuild inside RefreshList from overwriting that id
    // with the rows it passes through.
    if (!refreshing_) sourceId_ = grid_.Sheet().VariableId(row);
  });
  connect(run_, &QPushButton::clicked, this, [this] { Run(); });
  connect(reset_, &QPushButton::clicked, this, [this] { ResetAll(); });
  connect(help_, &QPushButton::clicked, this, [this] { Help(); });
  // Close only hides the dialog, so the same DataRecode, with its boxes and remembered choices, is
  // reused by the next Open.
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);
  connect(undo_, &QPushButton::clicked, this, [this] { UndoReplace(); });

  // Any change to the grid's variable list rebuilds the list box and re-resolves Var1, Var2 and
  // the four listing columns by id.
  connect(&grid_, &GridWindow::variableListsChanged, this, [this] { RefreshList(); });
  connect(&grid_, &GridWindow::sheetReplaced, this, [this] {
    // Nothing remembered may refer to the sheet that was replaced (the chosen
    // variables were followed, or dropped, by RefreshList).
    Forget();
    undoBuffer_.reset();
    undo_->hide();
    findPosition_ = 0;
    // Find's bolding belongs to the old sheet's cells, so all of it is cleared along with the
    // saved find position.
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
  // Return and Enter are accepted and dropped here, so they never reach QDialog::keyPressEvent and
  // its default-button handling. Every other key, Escape included, goes on to the base class.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void DataRecode::BringForward() {
  // A hidden dialog is left hidden; only a visible one is raised above the grid.
  if (isVisible()) raise();
}

// ---------------------------------------------------------------------------
// Frames

QFrame* DataRecode::BuildRecodeFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("RecodeFrame");
  auto* frame = new QVBoxLayout(f);
  auto* l = new QHBoxLayout;
  frame->addLayout(l);
  ifLabel_ = Caption(f, "If variable ", "IfLabel");
  l->addWidget(ifLabel_);
  auto* ops = new QVBoxLayout;
  recodeOps_ = Operators(f, ops, {{"<", QString()}, {"=", QString()}, {">", QString()}});
  l->addLayout(ops);
  oldValue_ = Edit(f, "OldValue", "Enter a value");
  l->addWidget(Captioned(f, "Value", oldValue_));
  l->addWidget(new QLabel("Then", f));
  // The new variable's name is limited to 8 characters from typing.
  newVar_ = Edit(f, "NewVar", "Enter a name for the new variable", 8);
  l->addWidget(Captioned(f, "NewVar", newVar_));
  l->addWidget(new QLabel("=", f));
  newValue_ = Edit(f, "NewValue", "Enter the value in the new variable");
  l->addWidget(Captioned(f, "New Value", newValue_));
  asDate_ = new QCheckBox("Treat value as date (e.g. 1/1/02)", f);
  asDate_->setObjectName("DateCheck");
  frame->addWidget(asDate_);
  // The comma rule in eventFilter covers only the boxes given this filter: NewVar and New Value
  // here, and Text1 and Text2 in the compute frame.
  for (QLineEdit* e : {newVar_, newValue_}) e->installEventFilter(this);
  // Typing a different name calls Forget. ReRunTarget also compares the remembered name, so a
  // renamed target is not rewritten.
  connect(newVar_, &QLineEdit::textEdited, this, [this] { Forget(); });
  return f;
}

QFrame* DataRecode::BuildComputeFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("ComputeFrame");
  auto* frame = new QVBoxLayout(f);
  auto* l = new QHBoxLayout;
  frame->addLayout(l);
  text1_ = Edit(f, "Text1", "Enter name for the new variable", 8);
  l->addWidget(Captioned(f, "NewVar", text1_));
  computeLabel_ = Caption(f, "=   variable", "ComputeLabel");
  l->addWidget(computeLabel_);
  auto* ops = new QVBoxLayout;
  computeOps_ = Operators(f, ops,
                          {{"+", "Plus"}, {"-", "Minus"}, {"X", "Multiplied by..."}, {"/", "Divided by ..."},
                           {"^", "Power (^2 is squared, ^.5 is sqrt)"}});
  l->addLayout(ops);
  text2_ = Edit(f, "Text2", "Enter value for mathematical operation");
  l->addWidget(Captioned(f, "Value", text2_));
  duplicate_ = new QCheckBox("Create exact duplicate", f);
  duplicate_->setObjectName("DuplicateCheck");
  logarithm_ = new QCheckBox("Create log transformation", f);
  logarithm_->setObjectName("LogCheck");
  frame->addWidget(duplicate_);
  frame->addWidget(logarithm_);
  for (QLineEdit* e : {text1_, text2_}) e->installEventFilter(this);
  connect(text1_, &QLineEdit::textEdited, this, [this] { Forget(); });
  // The two options exclude each other and stand in for an operator and a value.
  auto options = [this](QCheckBox* changed, QCheckBox* other) {
    // Checking one option unchecks the other; that uncheck fires the other's toggled signal too,
    // so this lambda runs twice. For example, checking Duplicate while Log is on leaves Log off
    // and the operators and Value box disabled, because Duplicate is checked on both runs.
    if (changed->isChecked()) other->setChecked(false);
    const bool operators = !duplicate_->isChecked() && !logarithm_->isChecked();
    for (QAbstractButton* b : computeOps_->buttons()) b->setEnabled(operators);
    text2_->setEnabled(operators);
  };
  connect(duplicate_, &QCheckBox::toggled, this, [this, options] { options(duplicate_, logarithm_); });
  connect(logarithm_, &QCheckBox::toggled, this, [this, options] { options(logarithm_, duplicate_); });
  return f;
}

QFrame* DataRecode::BuildDateFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("DateFrame");
  auto* l = new QHBoxLayout(f);
  auto side = [&](const char* button, const char* boxName, QLineEdit*& box, int which) {
    auto* w = new QWidget(f);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    // `which` picks the slot: 1 fills Var1 and the Date1 box, 2 fills Var2 and the Date2 box. The
    // boxes are read-only, so a name can only arrive by this button.
    auto* b = new QPushButton(which == 1 ? "Var1" : "Var2", w);
    b->setObjectName(button);
    b->setToolTip("Copies variable selected in listbox");
    box = Edit(w, boxName, QString());
    box->setReadOnly(true);
    v->addWidget(b);
    v->addWidget(box);
    connect(b, &QPushButton::clicked, this, [this, which] {
      const int p = list_->currentRow();
      // Row 0 of the list, or no row at all (-1), means no variable is chosen, and the choice is
      // refused.
      if (p <= 0) {
        services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectVariableText));
        return;
      }
      Choose(which == 1 ? var1_ : var2_, p);
      (which == 1 ? date1_ : date2_)->setText(VariableName(p));
    });
    return w;
  };
  l->addWidget(side("Var1Button", "Date1", date1_, 1));
  combineOpsBox_ = new QWidget(f);
  auto* ops = new QVBoxLayout(combineOpsBox_);
  ops->setContentsMargins(0, 0, 0, 0);
  // The date frame serves both Combine and Compare Dates. Open shows these operators for Combine
  // and the lone minus sign for Compare Dates.
  combineOps_ = Operators(combineOpsBox_, ops, {{"+", QString()}, {"-", QString()}, {"X", QString()}, {"/", QString()}});
  l->addWidget(combineOpsBox_);
  minusSign_ = Caption(f, "-", "MinusSign");
  l->addWidget(minusSign_);
  l->addWidget(side("Var2Button", "Date2", date2_, 2));
  l->addWidget(new QLabel("=", f));
  dateVar_ = Edit(f, "DateVar", "Enter name for new variable");
  l->addWidget(Captioned(f, "NewVar", dateVar_));
  return f;
}

QFrame* DataRecode::BuildOutlierFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("OutlierFrame");
  auto* l = new QHBoxLayout(f);
  label12_ = Caption(f, "Variable", "Label12");
  l->addWidget(label12_);
  text4_ = Edit(f, "Text4", QString());
  l->addWidget(Captioned(f, "Lower Cutpoint", text4_));
  text5_ = Edit(f, "Text5", QString());
  l->addWidget(Captioned(f, "Upper Cutpoint", text5_));
  l->addWidget(new QLabel("= ", f));
  // The new variable's name is limited to 8 characters. Typing in it calls Forget, as the recode
  // and compute name boxes do.
  text6_ = Edit(f, "Text6", QString(), 8);
  l->addWidget(Captioned(f, "NewVar", text6_));
  connect(text6_, &QLineEdit::textEdited, this, [this] { Forget(); });
  return f;
}

QFrame* DataRecode::BuildReplaceFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("ReplaceFrame");
  auto* l = new QGridLayout(f);
  l->addWidget(new QLabel("Find this value or string", f), 0, 0);
  text12_ = Edit(f, "Text12", QString());
  l->addWidget(text12_, 0, 1);
  text13Label_ = Caption(f, "Replace with this value or string", "Text13Label");
  l->addWidget(text13Label_, 1, 0);
  text13_ = Edit(f, "Text13", QString());
  l->addWidget(text13_, 1, 1);
  noMatch_ = Caption(f, Q(kNoMatchFoundText), "NoMatchLabel");
  // The red "no match" line stays hidden until RunFind finds nothing in a search that started
  // within the records.
  noMatch_->setStyleSheet("color: rgb(192, 0, 0); font-weight: bold;");
  noMatch_->hide();
  l->addWidget(noMatch_, 2, 0, 1, 2);
  connect(text12_, &QLineEdit::returnPressed, this, [this] {
    QString t = text12_->text();
    // Any carriage return or line feed is taken out of the find text. Clicking Run then runs Find
    // or Replace, whichever mode is open, exactly once.
    t.remove('\r').remove('\n');
    text12_->setText(t);
    run_->click();
  });
  return f;
}

QFrame* DataRecode::BuildListFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("ListFrame");
  auto* l = new QGridLayout(f);
  for (int k = 0; k < 4; ++k) {
    auto* b = new QPushButton(">", f);
    b->setObjectName(QString("ListAdd%1").arg(k + 1));
    b->setFixedWidth(TwipsToPixels(400));
    // Only the first three ">" buttons get a tooltip; all four add a variable the same way.
    if (k < 3) b->setToolTip("Click to add variable from the listbox");
    listNames_[static_cast<std::size_t>(k)] = Edit(f, QString("ListName%1").arg(k + 1).toLatin1().constData(), QString());
    listNames_[static_cast<std::size_t>(k)]->setReadOnly(true);
    l->addWidget(b, k, 0);
    l->addWidget(listNames_[static_cast<std::size_t>(k)], k, 1);
    l->addWidget(new QLabel(QString("Column %1 of output").arg(k + 1), f), k, 2);
    // `k` is captured by value, so each button fills its own slot 0 to 3 in listColumns_ and
    // listNames_.
    connect(b, &QPushButton::clicked, this, [this, k] { ChooseListColumn(k); });
  }
  maxObs_ = Edit(f, "MaxObs", "Limit number of observations listed");
  maxObs_->setAlignment(Qt::AlignCenter);
  maxObs_->setFixedWidth(TwipsToPixels(900));
  l->addWidget(new QLabel("Max Obs", f), 0, 3);
  l->addWidget(maxObs_, 1, 3);
  return f;
}

// Look a child up by object name, such as "Text12" or "Label12"; nullptr when no child has that
// name.
QLineEdit* DataRecode::Box(const char* name) const { return findChild<QLineEdit*>(name); }
QLabel* DataRecode::Label(const char* name) const { return findChild<QLabel*>(name); }

void DataRecode::ChooseOperator(const QString& text) {
  // Recode and Compute use their own groups; every other mode uses combineOps_. A text that
  // matches no button leaves the group as it was.
  QButtonGroup* group = mode_ == Mode::Recode ? recodeOps_ : mode_ == Mode::Compute ? computeOps_ : combineOps_;
  for (QAbstractButton* b : group->buttons())
    if (b->text() == text) b->setChecked(true);
}

// ---------------------------------------------------------------------------
// Keys

bool DataRecode::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are filtered; every other event goes to the base class. Key presses in
  // non-line-edit widgets are passed on untouched.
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
    // The refused key is never inserted, and backspace() also removes the character before the
    // caret. For example, typing "a" after "12" leaves "1".
    box->backspace();
    return true;
  }
  if (text.contains(',')) {
    // A comma empties the box typed in and is entered as a blank.
    services_.dialogs->Message(Q(kErrorTitle), Q(kCommasProhibitedText));
    box->clear();
    // The box ends up holding a single blank, whatever it held before: "abc" plus a typed comma
    // becomes " ".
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
  // The row is read before the list is cleared. Row -1 (nothing selected) leaves the new list
  // unselected too.
  const int row = list_->currentRow();
  refreshing_ = true;
  list_->clear();
  for (const std::string& item : grid_.Variables().ListBoxItems()) list_->addItem(Q(item));
  // The selection stays on its variable, wherever that is now; "None" when it is gone.
  if (row > 0) {
    const int now = sheet.VariableOfId(sourceId_);
    // VariableOfId returns 0 when the id is no longer in the sheet. Row 0 is then selected and the
    // remembered id reset.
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
      // Each lost choice is listed with its role, for example "Age (Var1)", before its box and
      // slot are emptied.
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
  // A click on any row makes the next Find start again from record 1.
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
    // Combine, Compare Dates, Trim and List Variables all land here. Only the trim frame shows
    // label12_.
    default:
      label12_->setText(name);
      break;
  }
}

void DataRecode::ShowFrame(QFrame* frame) {
  // Exactly the given frame is shown; every other frame is hidden.
  for (QFrame* f : {recodeFrame_, computeFrame_, dateFrame_, outlierFrame_, replaceFrame_, listFrame_})
    f->setVisible(f == frame);
}

// The parts are joined with nothing between them, so each part carries its own trailing or leading
// blanks.
void DataRecode::SetInfo(const QStringList& parts) { info_->setPlainText(parts.join(QString())); }

void DataRecode::ClearGroup(QButtonGroup* group) {
  // An exclusive group will not let its checked button be unchecked, so exclusivity is turned off
  // while every button is cleared.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

void DataRecode::Open(Mode mode, int variable) {
  // mode_ is set first, because ListClicked at the end reads it to decide which caption or box to
  // update.
  mode_ = mode;
  if (QWidget* main = grid_.window()) move(main->geometry().topLeft());
  const QString grey = "background-color: rgb(192, 192, 192);";
  switch (mode) {
    case Mode::Recode:
      setWindowTitle("Recode");
      run_->setText("Run Recode");
      run_->setToolTip("Creates new variable and value");
      SetInfo({"Use recode to create a new variable that is based on an old variable.  ",
               "This feature is most useful for combining a series of values into meaningful categories. ",
               "As an example, you may wish to change age in years into three or four categories for a crosstabulation "
               "or frequency procedure.",
               " Only values can be recoded but the result can be a string variable."});
      undo_->hide();
      // Recode keeps its boxes, operator and date option from the last time it was open. Compute
      // and Trim clear theirs.
      ShowFrame(recodeFrame_);
      break;
    case Mode::Compute:
      setWindowTitle("Compute");
      run_->setText("Run Compute");
      run_->setToolTip("Creates new variable");
      SetInfo({"Use compute to create a new variable that is based on an old variable.  ",
               "This feature allows you to mathematically manipulate a variable's values. ",
               "As an example, you may wish to add 100 to a proportion to convert it to a percentage or you can square "
               "(^2) or take the square root (^.5) of values to improve its properties for a simple regression analysis."});
      undo_->hide();
      computeLabel_->setText("=   variable");
      ClearGroup(computeOps_);
      text1_->clear();
      text2_->clear();
      Forget();
      ShowFrame(computeFrame_);
      break;
    case Mode::Combine:
      setWindowTitle("Combine Two Variables");
      run_->setText("Compute");
      run_->setToolTip("Run mathematical comparison");
      SetInfo({"Use combine two variables to create a third variable that is a mathematical combination of two other "
               "variables.  ",
               "This feature creates a new variable that contains the result of the computation.  ",
               "You can repeat the operation to systematically combine several variables into one. "});
      combineOpsBox_->show();
      minusSign_->hide();
      ShowFrame(dateFrame_);
      break;
    case Mode::CompareDates:
      setWindowTitle("Compare Dates");
      run_->setText("Compute");
      run_->setToolTip("Calculate difference between two dates");
      SetInfo({"Use compare dates to calculate the difference between two dates.  ",
               "This feature creates a new variable that contains the number of days between the two selected date "
               "variables.  ",
               "If Var2 is later in time than Var1, the number of days is positive. If it is earlier in time, the number "
               "of days is negative. "});
      combineOpsBox_->hide();
      minusSign_->show();
      ShowFrame(dateFrame_);
      break;
    case Mode::Trim:
      setWindowTitle("Trim Extreme Values");
      run_->setText("Run Trim");
      run_->setToolTip("Create new variable");
      SetInfo({"Create a new variable that excludes extreme low and high values.  ",
               "This feature is most useful for excluding unusual values that will bias statistical calculations. ",
               "The lower cutpoint excludes all values less than the value entered in the box. ",
               " The upper cutpoint excludes all values greater than the value entered in the box."});
      undo_->hide();
      label12_->setText("Variable");
      text4_->clear();
      text5_->clear();
      text6_->clear();
      Forget();
      ShowFrame(outlierFrame_);
      break;
    case Mode::Find:
      setWindowTitle("Find Cell Contents");
      run_->setText("Find");
      run_->setToolTip("Finds cell contents");
      SetInfo({"Use find to search cell contents within one variable (column).  ",
               "This feature is most useful for finding specific observations or data.  ",
               "Cells with a match are bolded.  Click find again to locate the next match.  ",
               "Click reset to remove the bolding."});
      findPosition_ = 0;
      text12_->clear();
      // The find box stays disabled and grey until a variable is clicked, because ListClicked is
      // what enables it.
      text12_->setEnabled(false);
      text12_->setStyleSheet(grey);
      text13_->hide();
      text13Label_->hide();
      noMatch_->hide();
      // Opening Find marks the sheet as changed, as the grid always has.
      grid_.Sheet().SetSheetChanged(true);
      ShowFrame(replaceFrame_);
      break;
    case Mode::Replace:
      setWindowTitle("Find and Replace");
      run_->setText("Replace");
      run_->setToolTip("Finds and replaces cell contents");
      SetInfo({"Use find and replace to change cell contents within one variable (column).  ",
               "This feature is most useful for correcting data entry errors or changing string contents to values. ",
               "As an example, you may wish to change Male and Female cell strings so that all Male strings are coded as "
               "the value 1 and all Female strings are coded as a value 2. "});
      for (QLineEdit* e : {text12_, text13_}) {
        e->clear();
        e->setEnabled(false);
        e->setStyleSheet(grey);
      }
      text13_->show();
      text13Label_->show();
      noMatch_->hide();
      ShowFrame(replaceFrame_);
      break;
    case Mode::ListVariables:
      setWindowTitle("List Variables");
      run_->setText("Run");
      run_->setToolTip("Create list");
      SetInfo({"Use list variables to create a listing of up to four variables arranged side by side. ",
               "This feature is most useful for comparing values for the same observation across four variables. ",
               "The Max Obs box allows you to set the number of observations to list. Leave the box empty to list all "
               "observations."});
      listColumns_ = {};
      for (QLineEdit* e : listNames_) e->clear();
      ShowFrame(listFrame_);
      break;
  }
  if (variable >= 0) {
    // The requested variable is clamped to the last row. For example, variable 12 with 5 rows
    // selects row 4. With an empty list the row is -1, and ListClicked then returns at once.
    list_->setCurrentRow(std::min(variable, list_->count() - 1));
    ListClicked(list_->currentRow());
  }
  show();
  raise();
  activateWindow();
}

void DataRecode::ResetAll() {
  // Every line edit in every frame is cleared, not only those of the open mode.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
  for (QButtonGroup* g : {recodeOps_, computeOps_, combineOps_}) ClearGroup(g);
  for (QCheckBox* c : {asDate_, duplicate_, logarithm_}) c->setChecked(false);
  ifLabel_->setText("If variable");
  computeLabel_->setText("=   variable");
  label12_->setText("Variable");
  var1_ = var2_ = Chosen{};
  undo_->hide();
  undoBuffer_.reset();
  noMatch_->hide();
  Forget();
  listColumns_ = {};
  // Find's bolding goes from the selected variable's column.
  const int source = Source();
  if (mode_ == Mode::Find && source > 0) {
    if (auto* model = qobject_cast<SheetTableModel*>(grid_.Grid()->model())) model->ClearBold(source);
    grid_.Grid()->scrollToTop();
    grid_.Grid()->horizontalScrollBar()->setValue(source - 1);
  }
  list_->setCurrentRow(0);
}

void DataRecode::Help() {
  // When the showHelpTopic service is set, it is first called with an empty topic. ShowHelpTopic
  // is then called with the mode's keyword.
  if (services_.showHelpTopic) services_.showHelpTopic(QString());
  ShowHelpTopic(services_, HelpKeyword(mode_));
}

// ---------------------------------------------------------------------------
// Runs

bool DataRecode::Refused(const std::optional<Refusal>& refusal) {
  // No refusal means the run goes ahead. Otherwise the refusal's title and text are shown and the
  // caller stops.
  if (!refusal) return false;
  services_.dialogs->Message(Q(refusal->title), Q(refusal->text));
  return true;
}

int DataRecode::ReRunTarget(Mode mode) const {
  // Returns the column of the variable the last run of this same mode created, or 0 to make a new
  // one. That column is found by id, so it follows moved columns; it is given up if the variable
  // was deleted or renamed. For example, "agecat" created at column 9 is found at 10 after a
  // column is inserted before it.
  if (!target_ || target_->mode != mode) return 0;
  const DataSheet& sheet = grid_.Sheet();
  const int variable = sheet.VariableOfId(target_->id);
  if (variable == 0 || sheet.Name(variable) != target_->name) return 0;
  return variable;
}

void DataRecode::Remember(Mode mode, int variable) {
  // Both the id and the current name are kept; ReRunTarget needs both to match.
  target_ = Target{mode, grid_.Sheet().VariableId(variable), std::string(grid_.Sheet().Name(variable))};
}

void DataRecode::AfterRun(int variable) {
  QTableView* view = grid_.Grid();
  view->scrollToTop();
  // The grid goes to the first record with the variable's column scrolled to; variable 0 is kept
  // at scroll value 0.
  view->horizontalScrollBar()->setValue(std::max(variable - 1, 0));
}

ColumnEdit DataRecode::ApplyTransformation(const ColumnEdit& edit) {
  // The returned inverse edit undoes this one; RunReplace keeps it for Undo, and the other runs
  // drop it.
  ColumnEdit inverse = ApplySheetEdit(grid_, edit);
  // A transformation may take the sheet past its capacity: the Notes panel then
  // shows the negative count of remaining cells rather than the grid warning.
  const DataSheet& sheet = grid_.Sheet();
  grid_.SetNotes(Q(RemainingCellsText(sheet.Records(), sheet.Variables())));
  return inverse;
}

void DataRecode::Publish(const ColumnEdit& edit) {
  ApplyTransformation(edit);
  // An added variable is always the last column, so the grid scrolls to Variables(). Other edits
  // scroll to the column they changed.
  AfterRun(edit.kind == ColumnEdit::Kind::AddVariable ? grid_.Sheet().Variables() : edit.variable);
}

void DataRecode::Run() {
  // The sheet is marked as changed by the edit path, only when a run changes it.
  BusyPointer busy;
  switch (mode_) {
    case Mode::Recode: RunRecode(); break;
    case Mode::Compute: RunCompute(); break;
    case Mode::Combine: RunCombine(); break;
    case Mode::CompareDates: RunCompareDates(); break;
    case Mode::Trim: RunTrim(); break;
    case Mode::Find: RunFind(); break;
    case Mode::Replace: RunReplace(); break;
    case Mode::ListVariables: RunListVariables(); break;
  }
}

void DataRecode::RunRecode() {
  RecodeRule rule;
  rule.source = Source();
  QAbstractButton* op = recodeOps_->checkedButton();
  // No checked comparison gives None, which CheckRecode gets to judge; the signs map to Less,
  // Equal and Greater.
  rule.comparison = !op ? Comparison::None : op->text() == "<" ? Comparison::Less : op->text() == "=" ? Comparison::Equal : Comparison::Greater;
  rule.oldValue = Utf8(oldValue_->text());
  rule.newValue = Utf8(newValue_->text());
  rule.newVar = Utf8(newVar_->text());
  rule.asDate = asDate_->isChecked();
  const DateReading dates = LocaleDateReading();
  // Checks run before anything is applied, so a refused recode leaves the sheet as it was.
  if (Refused(CheckRecode(grid_.Sheet(), rule, dates))) return;
  const int target = ReRunTarget(Mode::Recode);
  if (target > 0) {
    // A repeated recode rewrites its earlier variable. The target's current records are passed in,
    // so the rewrite starts from the values the earlier run left rather than from an empty column.
    Publish(RewriteVariable(target, ApplyRecode(grid_.Sheet(), rule, dates, ColumnRecords(grid_.Sheet(), target))));
    return;
  }
  Publish(NewVariable(rule.newVar, ApplyRecode(grid_.Sheet(), rule, dates)));
  // The variable just added is the last column, so that is the one remembered for a repeated run.
  Remember(Mode::Recode, grid_.Sheet().Variables());
}

void DataRecode::RunCompute() {
  ComputeRule rule;
  rule.source = Source();
  rule.op = OperatorOf(computeOps_);
  rule.newVar = Utf8(text1_->text());
  rule.value = Utf8(text2_->text());
  rule.duplicate = duplicate_->isChecked();
  rule.logarithm = logarithm_->isChecked();
  if (Refused(CheckCompute(grid_.Sheet(), rule))) return;
  if (rule.duplicate || rule.logarithm) {
    // Duplicate and log always add a new variable, and they are never remembered as a re-run
    // target.
    Forget();
    Publish(rule.duplicate ? DuplicateVariable(grid_.Sheet(), rule.source, rule.newVar)
                           : LogVariable(grid_.Sheet(), rule.source, rule.newVar));
    return;
  }
  const int target = ReRunTarget(Mode::Compute);
  if (target > 0) {
    Publish(RewriteVariable(target, ApplyCompute(grid_.Sheet(), rule, ColumnRecords(grid_.Sheet(), target))));
    return;
  }
  Publish(NewVariable(rule.newVar, ApplyCompute(grid_.Sheet(), rule)));
  Remember(Mode::Compute, grid_.Sheet().Variables());
}

void DataRecode::RunCombine() {
  CombineRule rule{var1_.column, var2_.column, Utf8(date1_->text()), Utf8(date2_->text()), Utf8(dateVar_->text()),
                   OperatorOf(combineOps_)};
  if (Refused(CheckCombine(grid_.Sheet(), rule))) return;
  // Combine always adds a new variable and keeps the chosen variables and boxes for a further run.
  Forget();
  Publish(CombineVariables(grid_.Sheet(), rule));
}

void DataRecode::RunCompareDates() {
  CombineRule rule{var1_.column, var2_.column, Utf8(date1_->text()), Utf8(date2_->text()), Utf8(dateVar_->text()),
                   Operator::None};
  if (Refused(CheckCompareDates(grid_.Sheet(), rule))) return;
  Forget();
  Publish(CompareDates(grid_.Sheet(), rule, LocaleDateReading()));
  // After a date comparison the boxes, both choices and the list selection are all cleared for the
  // next pair.
  date1_->clear();
  date2_->clear();
  dateVar_->clear();
  var1_ = var2_ = Chosen{};
  list_->setCurrentRow(0);
}

void DataRecode::RunTrim() {
  TrimRule rule{Source(), Utf8(text4_->text()), Utf8(text5_->text()), Utf8(text6_->text())};
  if (Refused(CheckTrim(grid_.Sheet(), rule))) return;
  const int target = ReRunTarget(Mode::Trim);
  if (target > 0) {
    Publish(RewriteVariable(target, ApplyTrim(grid_.Sheet(), rule, ColumnRecords(grid_.Sheet(), target))));
    return;
  }
  Publish(NewVariable(rule.newVar, ApplyTrim(grid_.Sheet(), rule)));
  Remember(Mode::Trim, grid_.Sheet().Variables());
}

void DataRecode::RunFind() {
  const int variable = Source();
  // 0 (no selection or the "None" row) and any column beyond the sheet are refused alike.
  if (variable <= 0 || variable > grid_.Sheet().Variables()) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectVariableText));
    return;
  }
  QString find = text12_->text();
  find.remove('\r').remove('\n');
  if (find.isEmpty()) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kFindBoxEmptyText));
    return;
  }
  noMatch_->hide();
  QTableView* view = grid_.Grid();
  // The grid's current column becomes the variable's column, in the current row;
  // only a match below scrolls the grid.
  const int top = view->verticalScrollBar()->value();
  const int left = view->horizontalScrollBar()->value();
  // Setting the current cell may scroll the grid, so the saved scroll positions are put back
  // straight after.
  grid_.SetCurrentCell(grid_.CurrentRecord(), variable);
  view->verticalScrollBar()->setValue(top);
  view->horizontalScrollBar()->setValue(left);
  const int from = findPosition_ > 0 ? findPosition_ : 1;
  // Upper and lower case are not told apart: cell and text compare by Unicode case folding.
  const QString folded = find.toCaseFolded();
  const std::optional<int> match = FindNextMatch(grid_.Sheet(), variable, from, [&folded](std::string_view cell) {
    return Q(cell).toCaseFolded().contains(folded);
  });
  if (!match) {
    // Nothing is found either when the search found no match or when the last match was the last
    // record. For example, with 10 records a match at 10 leaves findPosition_ at 11. The next Find
    // then starts past the end, shows no message, and resets, so the Find after that starts again
    // at record 1.
    if (from <= grid_.Sheet().Records()) noMatch_->show();
    findPosition_ = 0;
    undo_->hide();
    return;
  }
  findPosition_ = *match + 1;
  // Each match stays bold until Reset, or until the sheet is replaced, clears it.
  if (auto* model = qobject_cast<SheetTableModel*>(view->model())) model->SetBold(*match, variable);
  // The match is shown 15 rows below the top of the grid.
  if (*match > 15) view->verticalScrollBar()->setValue(*match - 16);
  view->horizontalScrollBar()->setValue(variable - 1);
}

void DataRecode::RunReplace() {
  const int variable = Source();
  if (variable <= 0 || variable > grid_.Sheet().Variables()) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectVariableText));
    return;
  }
  QString find = text12_->text();
  find.remove('\r').remove('\n');
  // The find and replace texts go to ReplaceInVariable as they are, after only the line breaks are
  // stripped from the find text.
  const ColumnEdit edit = ReplaceInVariable(grid_.Sheet(), variable, Utf8(find), Utf8(text13_->text()));
  undoBuffer_ = ApplyTransformation(edit);
  // The variable's id and the record count are saved so UndoReplace can tell whether the sheet
  // still fits the saved cells.
  undoId_ = grid_.Sheet().VariableId(variable);
  undoRecords_ = grid_.Sheet().Records();
  undo_->show();
}

void DataRecode::UndoReplace() {
  if (!undoBuffer_) return;
  const DataSheet& sheet = grid_.Sheet();
  // The saved cells go back only into the variable they came from, wherever it is now.
  const int variable = sheet.VariableOfId(undoId_);
  // A lost variable or any change in record count refuses the undo. A column that merely moved is
  // still undone into its new place.
  if (variable == 0 || sheet.Records() != undoRecords_) {
    services_.dialogs->Message(Q(kEditAbortedTitle),
                               "The data sheet has changed since the Replace, so it can no longer be undone.");
  } else {
    undoBuffer_->variable = variable;
    ApplyTransformation(*undoBuffer_);
  }
  // Whether or not the undo ran, the saved cells are dropped, so only one Undo is ever possible
  // per Replace.
  undoBuffer_.reset();
  undo_->hide();
}

void DataRecode::ChooseListColumn(int slot) {
  const int p = list_->currentRow();
  // Row 0 or no selection is refused, as the Var1 and Var2 buttons refuse it.
  if (p <= 0) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectVariableText));
    return;
  }
  Choose(listColumns_[static_cast<std::size_t>(slot)], p);
  listNames_[static_cast<std::size_t>(slot)]->setText(VariableName(p));
}

void DataRecode::RunListVariables() {
  ListVariablesRequest request;
  bool any = false;
  for (std::size_t k = 0; k < 4; ++k) {
    const int column = listColumns_[k].column;
    // A slot whose column lies beyond the current sheet counts as empty, and so does an unfilled
    // slot (column 0).
    request.columns[k] = column <= grid_.Sheet().Variables() ? column : 0;
    request.names[k] = request.columns[k] > 0 ? Utf8(listNames_[k]->text()) : std::string();
    any = any || request.columns[k] > 0;
  }
  request.maxObs = Utf8(maxObs_->text());
  ProcedureOutput output;
  // The runner clears the chart data first, also for a listing refused below.
  if (listRunner_) {
    output = listRunner_(request);
  } else if (any) {
    const ListVariablesResult result = ListVariablesReport(grid_.Sheet(), request, {}, "");
    // A listing too long to show is turned into an error block, so it is reported below like any
    // other error.
    if (result.tooLong) output.Error("List Variables", ListTooLongText(result.lines));
    else output.Report(result.report, result.report);
  }
  // The refusal comes only after the runner has had its turn, so a listRunner_ runs even when no
  // column is chosen.
  if (!any) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectOneVariableText));
    return;
  }
  for (const OutputBlock& block : output.blocks) {
    if (block.kind == OutputBlock::Kind::Error) {
      services_.output.AppendErrorBox(block.runText);
      // The first error block is shown in an error box and ends the run. The dialog then stays
      // open with its choices kept.
      return;
    }
    if (block.logRepeatsRun) services_.output.AppendToOutputLog(block.runText, block.logText);
    else services_.output.AppendToOutputLog(block.logText);
    // Any block that gets this far hides the dialog, and its run text goes into the output box
    // followed by a page break.
    hide();
    grid_.ShowOutputText(block.runText + std::string(PageBreakSeparator));
  }
  if (services_.options.showOutput) grid_.ShowTab(GridWindow::kOutputTab);
  grid_.OutputBox()->moveCursor(QTextCursor::Start);
  grid_.SetNotes(Q(kCompletedNotes));
  // Only a completed listing clears the four slots, their names and Max Obs.
  listColumns_ = {};
  for (QLineEdit* e : listNames_) e->clear();
  maxObs_->clear();
}

}  // namespace tarvelin
