// The Stat Procedure panel and the Variable Control Panel.
#include "app/procedures/ProcedurePanels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/platform/Twips.h"
#include "app/shell/Services.h"

namespace tarvelin {
namespace {

// These indexes select the entries of arrows_ and addMode_, and they are the button numbers that
// SetArrow takes.
enum Button { kDependent = 0, kIndependent = 1, kControl = 2 };

const char* const kSelectVariableText = "You must select a variable from the list";
const char* const kProcedureAborted = "Procedure Aborted";
const char* const kSubsetHelpTitle = "How to Create a Subset of the Data File";
const char* const kSubsetHelpText =
    "You can use the control feature to create a subset of the data. \r\n\r\n"
    "Select a control without any analysis variables and click the run button.  This will replace the current "
    "data with a subset that matches the control setting (such as only selecting cases where sex=1)."
    "\r\n\r\nWARNING: This procedure replaces the current data. Unsaved data will be lost (this operation does "
    "not affect saved files).";

struct ProcedureButton {
  Procedure procedure;
  const char* text;
  const char* name;
};
// The table's order is the order of the radio buttons. Each button's id is its Procedure value, so
// idClicked can cast the id back.
const ProcedureButton kProcedureButtons[] = {
    {Procedure::Frequencies, "Frequencies", "OptFrequencies"}, {Procedure::Descriptives, "Descriptives", "OptDescriptives"},
    {Procedure::TTest, "T-test", "OptTTest"},                  {Procedure::Anova, "ANOVA", "OptAnova"},
    {Procedure::Crosstabs, "Crosstabs", "OptCrosstabs"},       {Procedure::Correlation, "Correlation", "OptCorrelation"},
    {Procedure::Regression, "Regression", "OptRegression"},    {Procedure::ListVariables, "List Variables", "OptListVariables"},
};

struct ConditionButton {
  Condition condition;
  const char* text;
  const char* name;
};
// Entries 0 to 3 each get a value box, Text1 to Text4, at the same index in valueBoxes_. "All
// Miss" and "No Miss" have no box and sit in column 2.
const ConditionButton kConditionButtons[] = {
    {Condition::Greater, ">", "CondGreater"}, {Condition::Less, "<", "CondLess"},
    {Condition::Equal, "=", "CondEqual"},     {Condition::NotEqual, "<>", "CondNotEqual"},
    {Condition::AllMiss, "All Miss", "CondAllMiss"}, {Condition::NoMiss, "No Miss", "CondNoMiss"},
};

// The list titles and whether the independent list is in use, by procedure.
struct Titles {
  const char* dependent;
  const char* independent;
  bool independentList;
};
// Every other procedure falls to the default, None included: one "Analysis Variable" list, with
// the independent list disabled.
Titles TitlesFor(Procedure procedure) {
  switch (procedure) {
    case Procedure::TTest:
    case Procedure::Anova:
      return {"Continuous Variable", "Categorical Variable", true};
    case Procedure::Crosstabs:
      return {"Rows", "Columns", true};
    case Procedure::Correlation:
    case Procedure::Regression:
      return {"Variable Y", "Variable X", true};
    default:
      return {"Analysis Variable", "", false};
  }
}

}  // namespace

// ResetVariablePanel runs while the variable list is still empty, so no row gets selected. The
// titles then start from Procedure::None, which disables the independent list.
ProcedurePanels::ProcedurePanels(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
  setObjectName("ProcedurePanels");
  auto* layout = new QHBoxLayout(this);
  const int inset = TwipsToPixels(120);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->setSpacing(TwipsToPixels(120));
  layout->addWidget(BuildProcedurePanel());
  layout->addWidget(BuildVariablePanel(), 1);
  ResetVariablePanel();
  const Titles titles = TitlesFor(Procedure::None);
  dependentTitle_->setText(titles.dependent);
  independentTitle_->setText(titles.independent);
  SetIndependentEnabled(false);
}

QWidget* ProcedurePanels::BuildProcedurePanel() {
  auto* box = new QGroupBox("Stat Procedure", this);
  box->setObjectName("StatProcedurePanel");
  box->setFixedWidth(TwipsToPixels(2200));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(TwipsToPixels(60));
  procedures_ = new QButtonGroup(this);
  for (const ProcedureButton& b : kProcedureButtons) {
    auto* option = new QRadioButton(b.text, box);
    option->setObjectName(b.name);
    option->setMinimumHeight(TwipsToPixels(240));
    // The group id is the Procedure value. ChooseProcedure and the "List Variables" untick both
    // look buttons up by that id.
    procedures_->addButton(option, static_cast<int>(b.procedure));
    column->addWidget(option);
    // Each extra control goes right below its own option in the column.
    if (b.procedure == Procedure::Descriptives) {
      saveZ_ = new QCheckBox("Save Z", box);
      saveZ_->setObjectName("SaveZ");
      saveZ_->setToolTip("Save standardized scores as a new variable");
      column->addWidget(saveZ_);
    } else if (b.procedure == Procedure::TTest) {
      groupBoxes_ = new QWidget(box);
      auto* grid = new QGridLayout(groupBoxes_);
      grid->setContentsMargins(TwipsToPixels(240), 0, 0, 0);
      groupA_ = new QLineEdit(groupBoxes_);
      groupA_->setObjectName("GroupA");
      groupB_ = new QLineEdit(groupBoxes_);
      groupB_->setObjectName("GroupB");
      grid->addWidget(new QLabel("Group A >", groupBoxes_), 0, 0);
      grid->addWidget(groupA_, 0, 1);
      grid->addWidget(new QLabel("Group B >", groupBoxes_), 1, 0);
      grid->addWidget(groupB_, 1, 1);
      column->addWidget(groupBoxes_);
    } else if (b.procedure == Procedure::Regression) {
      saveResid_ = new QCheckBox("Save Resid", box);
      saveResid_->setObjectName("SaveResid");
      saveResid_->setToolTip("Save residuals as a new variable");
      column->addWidget(saveResid_);
    }
  }
  column->addStretch(1);
  // The extras stay hidden until ChooseProcedure shows the one that belongs to the chosen
  // procedure.
  saveZ_->hide();
  saveResid_->hide();
  groupBoxes_->hide();
  connect(procedures_, &QButtonGroup::idClicked, this,
          [this](int id) { ChooseProcedure(static_cast<Procedure>(id)); });
  return box;
}

QWidget* ProcedurePanels::BuildVariablePanel() {
  auto* box = new QGroupBox("Variable Control Panel", this);
  box->setObjectName("VariableControlPanel");
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(TwipsToPixels(120));

  variables_ = new QListWidget(box);
  variables_->setObjectName("VarList");
  variables_->setToolTip("Select a variable");
  grid->addWidget(new QLabel("Variables", box), 0, 0);
  // The variable list spans rows 1 to 5 of column 0. The arrows sit in column 1 and the target
  // lists in column 2.
  grid->addWidget(variables_, 1, 0, 5, 1);

  // Each arrow is stored at its button number, so SetArrow and the clicked connections can reach
  // it.
  auto arrow = [this, box](int button, const char* name, const char* tip) {
    auto* b = new QToolButton(box);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setFixedSize(TwipsSize(480, 360));
    arrows_[button] = b;
    return b;
  };
  dependentTitle_ = new QLabel(box);
  dependentTitle_->setObjectName("DepTitle");
  dependents_ = new QListWidget(box);
  dependents_->setObjectName("DepList");
  independentTitle_ = new QLabel(box);
  independentTitle_->setObjectName("IndTitle");
  independents_ = new QListWidget(box);
  independents_->setObjectName("IndList");
  grid->addWidget(arrow(kDependent, "DepButton", "Add or remove an analysis variable"), 1, 1, Qt::AlignCenter);
  grid->addWidget(dependentTitle_, 0, 2);
  grid->addWidget(dependents_, 1, 2);
  grid->addWidget(independentTitle_, 2, 2);
  grid->addWidget(arrow(kIndependent, "IndButton", "Add or remove an independent variable"), 3, 1, Qt::AlignCenter);
  grid->addWidget(independents_, 3, 2);

  auto* control = new QGroupBox("Control", box);
  control->setObjectName("ControlFrame");
  auto* controlGrid = new QGridLayout(control);
  controlBox_ = new QLineEdit(control);
  controlBox_->setObjectName("ContBox");
  controlBox_->setReadOnly(true);
  controlBox_->setToolTip("Control variable");
  // The control box is read-only, so the filter catches mouse presses on it to set the control
  // arrow's direction.
  controlBox_->installEventFilter(this);
  controlGrid->addWidget(controlBox_, 0, 0, 1, 4);
  conditions_ = new QButtonGroup(this);
  for (int i = 0; i < 6; ++i) {
    const ConditionButton& c = kConditionButtons[i];
    auto* option = new QRadioButton(c.text, control);
    option->setObjectName(c.name);
    conditionButtons_[i] = option;
    conditions_->addButton(option, static_cast<int>(c.condition));
    // Conditions 0 to 3 take a value box on the same row. That box is disabled until a control
    // variable is chosen.
    if (i < 4) {
      auto* value = new QLineEdit(control);
      value->setObjectName(QString("Text%1").arg(i + 1));
      value->setFixedWidth(TwipsToPixels(900));
      // The filter vets the keys typed into the box; see eventFilter.
      value->installEventFilter(this);
      valueBoxes_[i] = value;
      controlGrid->addWidget(option, 1 + i, 0);
      controlGrid->addWidget(value, 1 + i, 1);
    } else {
      // i - 4 puts "All Miss" on row 1 and "No Miss" on row 2.
      controlGrid->addWidget(option, 1 + (i - 4), 2);
    }
  }
  connect(conditions_, &QButtonGroup::idClicked, this, [this](int id) { ChooseCondition(static_cast<Condition>(id)); });
  grid->addWidget(arrow(kControl, "ContButton", "Add or remove the control variable"), 4, 1, Qt::AlignCenter);
  grid->addWidget(control, 4, 2);

  auto* buttons = new QHBoxLayout;
  auto* reset = new QPushButton("Reset", box);
  reset->setObjectName("Reset");
  reset->setToolTip("Clear the chosen variables");
  auto* subset = new QPushButton("Subset", box);
  subset->setObjectName("Subset");
  subset->setToolTip("How to create a subset of the data");
  buttons->addStretch(1);
  buttons->addWidget(reset);
  buttons->addWidget(subset);
  grid->addLayout(buttons, 5, 2);
  grid->setRowStretch(1, 1);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);

  connect(arrows_[kDependent], &QToolButton::clicked, this, [this] { PressDependentButton(); });
  connect(arrows_[kIndependent], &QToolButton::clicked, this, [this] { PressIndependentButton(); });
  connect(arrows_[kControl], &QToolButton::clicked, this, [this] { PressControlButton(); });
  // Clicking the variable list turns every arrow to add. Row 0 is the "None" entry, and clicking
  // it clears the whole panel.
  connect(variables_, &QListWidget::itemClicked, this, [this] {
    for (int b = 0; b < 3; ++b) SetArrow(b, true);
    if (variables_->currentRow() == 0) ResetVariablePanel();
    emit variableListClicked();
  });
  // Clicking a chosen item turns only that list's arrow to remove, ready to take the item off.
  connect(dependents_, &QListWidget::itemClicked, this, [this] {
    SetArrow(kDependent, false);
    emit variableListClicked();
  });
  connect(independents_, &QListWidget::itemClicked, this, [this] {
    SetArrow(kIndependent, false);
    emit variableListClicked();
  });
  connect(reset, &QPushButton::clicked, this, [this] {
    ResetVariablePanel();
    emit focusTabsRequested();
  });
  connect(subset, &QPushButton::clicked, this, [this] {
    Message(kSubsetHelpTitle, kSubsetHelpText);
    emit focusTabsRequested();
  });
  return box;
}

void ProcedurePanels::Message(const QString& title, const QString& text) {
  if (services_.dialogs) services_.dialogs->Message(title, text);
}

// addMode_ decides which branch the Press functions take, and the arrow's direction shows it:
// right adds, left removes.
void ProcedurePanels::SetArrow(int button, bool add) {
  addMode_[button] = add;
  arrows_[button]->setArrowType(add ? Qt::RightArrow : Qt::LeftArrow);
}

void ProcedurePanels::SetConditionsEnabled(bool enabled) {
  for (QRadioButton* b : conditionButtons_) b->setEnabled(enabled);
}

void ProcedurePanels::UnselectConditions() {
  // An exclusive group keeps one button checked. Exclusivity is turned off for a moment so that
  // all six can be cleared.
  conditions_->setExclusive(false);
  for (QRadioButton* b : conditionButtons_) b->setChecked(false);
  conditions_->setExclusive(true);
  selection_.cases.condition = Condition::None;
}

void ProcedurePanels::SetIndependentEnabled(bool enabled) {
  independents_->setEnabled(enabled);
  QPalette palette = independents_->palette();
  // A disabled list gets the window's background colour, so it looks inactive as well as being
  // inactive.
  palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : palette.color(QPalette::Window));
  independents_->setPalette(palette);
}

// Everything chosen is cleared: both lists, the control and its condition. All arrows return to
// add, the value boxes are emptied and disabled, and "None" is selected.
void ProcedurePanels::ResetVariablePanel() {
  ResetVariableSelection(selection_);
  dependents_->clear();
  independents_->clear();
  controlBox_->clear();
  UnselectConditions();
  for (int b = 0; b < 3; ++b) SetArrow(b, true);
  for (QLineEdit* box : valueBoxes_) {
    box->clear();
    box->setEnabled(false);
  }
  SetConditionsEnabled(false);
  if (variables_->count() > 0) variables_->setCurrentRow(0);
}

void ProcedurePanels::SetVariables(const QStringList& names, const std::function<int(int)>& followed, bool newSheet) {
  // The variable list's row is taken before the list is rebuilt, so the user's place can be
  // restored.
  const int row = variables_->currentRow();
  if (followed) {
    // The chosen variables go where their variables went; a gone one leaves.
    QStringList gone;
    // The loop runs from the last index to the first, so erasing index i leaves the unvisited
    // lower indices in place. List rows and vector entries share their indices. Prepending keeps
    // the gone names in list order. Example: dependents {2, 5} when column 2 is deleted give
    // followed(5) = 4 and followed(2) = 0, so the list becomes {4} and that variable's name goes
    // to gone.
    auto follow = [&](std::vector<int>& columns, QListWidget* list) {
      for (std::size_t i = columns.size(); i-- > 0;) {
        const int now = followed(columns[i]);
        if (now != 0) {
          columns[i] = now;
          continue;
        }
        if (QListWidgetItem* item = list->item(static_cast<int>(i))) gone.prepend(item->text());
        delete list->takeItem(static_cast<int>(i));
        columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(i));
      }
    };
    follow(selection_.dependents, dependents_);
    follow(selection_.independents, independents_);
    // These become 0 when their column is gone.
    selection_.currentDependent = followed(selection_.currentDependent);
    selection_.currentIndependent = followed(selection_.currentIndependent);
    if (selection_.cases.HasControl()) {
      const int now = followed(selection_.cases.controlVariable);
      if (now != 0) {
        selection_.cases.controlVariable = now;
      } else {
        gone << controlBox_->text();
        // Forcing the remove mode makes PressControlButton clear the control. Its final SetArrow
        // then turns the arrow back to add.
        addMode_[kControl] = false;
        PressControlButton();  // takes the control off, as its button does
      }
    }
    names_ = names;
    variables_->clear();
    variables_->addItem("None");
    variables_->addItems(names);
    // Row 0, "None", stays at 0. Any other row follows its variable; when that variable is gone,
    // followed gives 0 and the selection falls back to "None".
    variables_->setCurrentRow(row > 0 ? followed(row) : 0);
    ShowChosenNames();
    // For a new sheet, losing every variable is expected, so no message is shown.
    if (!gone.isEmpty() && !newSheet)
      Message("Stat Procedures", "These variables are no longer in the data sheet and were taken off the procedure's "
                                 "lists: " + gone.join(", "));
    return;
  }
  // Without a follow function only the column numbers are checked. Any chosen column outside 1..v
  // resets the whole panel. For example, with 3 names a dependent in column 5 triggers the reset.
  names_ = names;
  variables_->clear();
  variables_->addItem("None");
  variables_->addItems(names);
  variables_->setCurrentRow(row >= 0 && row < variables_->count() ? row : 0);
  const int v = static_cast<int>(names.size());
  auto stale = [v](int c) { return c < 1 || c > v; };
  bool anyStale = selection_.cases.HasControl() && stale(selection_.cases.controlVariable);
  for (int c : selection_.dependents) anyStale = anyStale || stale(c);
  for (int c : selection_.independents) anyStale = anyStale || stale(c);
  if (anyStale) ResetVariablePanel();
  else ShowChosenNames();
}

// Columns count from 1 and names_ counts from 0. QStringList::value returns an empty string for an
// index out of range.
void ProcedurePanels::ShowChosenNames() {
  auto fill = [this](QListWidget* list, const std::vector<int>& columns) {
    for (int i = 0; i < list->count() && i < static_cast<int>(columns.size()); ++i)
      list->item(i)->setText(names_.value(columns[static_cast<std::size_t>(i)] - 1));
  };
  fill(dependents_, selection_.dependents);
  fill(independents_, selection_.independents);
  if (selection_.cases.HasControl()) controlBox_->setText(names_.value(selection_.cases.controlVariable - 1));
}

void ProcedurePanels::ChooseProcedure(Procedure procedure) {
  // List Variables runs from its own dialog with the control variable and condition
  // as chosen here, so it leaves the variable panel as it is.
  const bool listing = procedure == Procedure::ListVariables;
  // The panel is cleared for any procedure except List Variables.
  if (!listing) ResetVariablePanel();
  // The button is checked here too, because SetVariables and other callers may choose a procedure
  // without a click.
  if (QAbstractButton* b = procedures_->button(static_cast<int>(procedure))) b->setChecked(true);
  selection_.procedure = procedure;
  // Options that belong to other procedures are unticked as well as hidden, so ReadControls cannot
  // carry them into the run.
  if (procedure != Procedure::Descriptives) saveZ_->setChecked(false);
  if (procedure != Procedure::Regression) saveResid_->setChecked(false);
  saveZ_->setVisible(procedure == Procedure::Descriptives);
  saveResid_->setVisible(procedure == Procedure::Regression);
  if (procedure != Procedure::TTest) {
    groupA_->clear();
    groupB_->clear();
  }
  groupBoxes_->setVisible(procedure == Procedure::TTest);
  if (listing) {
    emit listVariablesChosen();
    // The procedure kind stays that of List Variables (the chart tab reads it), but
    // no option of the panel stays selected.
    procedures_->setExclusive(false);
    procedures_->button(static_cast<int>(procedure))->setChecked(false);
    procedures_->setExclusive(true);
    return;
  }
  const Titles titles = TitlesFor(procedure);
  dependentTitle_->setText(titles.dependent);
  independentTitle_->setText(titles.independent);
  SetIndependentEnabled(titles.independentList);
}

// In add mode the list row is the variable's column number, because row 0 is "None". Removing
// needs a current item that is also selected. Its row is its index in selection_.dependents.
void ProcedurePanels::PressDependentButton() {
  if (addMode_[kDependent]) {
    const int p = variables_->currentRow();
    if (p < 1) return Message(kProcedureAborted, kSelectVariableText);
    selection_.dependents.push_back(p);
    dependents_->addItem(names_.value(p - 1));
  } else {
    const int row = dependents_->currentRow();
    if (row < 0 || !dependents_->currentItem() || !dependents_->currentItem()->isSelected()) return;
    delete dependents_->takeItem(row);
    selection_.dependents.erase(selection_.dependents.begin() + row);
  }
}

void ProcedurePanels::PressIndependentButton() {
  // With the independent list disabled, the button does nothing in either mode.
  if (!independents_->isEnabled()) return;
  if (addMode_[kIndependent]) {
    const int p = variables_->currentRow();
    if (p < 1) return Message(kProcedureAborted, kSelectVariableText);
    selection_.independents.push_back(p);
    independents_->addItem(names_.value(p - 1));
  } else {
    const int row = independents_->currentRow();
    if (row < 0 || !independents_->currentItem() || !independents_->currentItem()->isSelected()) return;
    delete independents_->takeItem(row);
    selection_.independents.erase(selection_.independents.begin() + row);
  }
}

// The button toggles. Adding sets the control column and enables the conditions and value boxes.
// Removing empties the whole CaseSelection, condition included, and disables them. Either way the
// arrow flips at the end.
void ProcedurePanels::PressControlButton() {
  const int p = variables_->currentRow();
  if (addMode_[kControl]) {
    if (p < 1) return Message(kProcedureAborted, kSelectVariableText);
    selection_.cases.controlVariable = p;
    controlBox_->setText(names_.value(p - 1));
    SetConditionsEnabled(true);
    for (QLineEdit* box : valueBoxes_) box->setEnabled(true);
  } else {
    selection_.cases = CaseSelection{};
    controlBox_->clear();
    UnselectConditions();
    for (QLineEdit* box : valueBoxes_) {
      box->clear();
      box->setEnabled(false);
    }
    SetConditionsEnabled(false);
  }
  SetArrow(kControl, !addMode_[kControl]);
}

// Only the box that CaseSelection::ValueBox names for the condition stays enabled. An index
// outside 0..3 disables all four.
void ProcedurePanels::ChooseCondition(Condition condition) {
  if (QAbstractButton* b = conditions_->button(static_cast<int>(condition))) b->setChecked(true);
  selection_.cases.condition = condition;
  const int own = CaseSelection::ValueBox(condition);
  for (int i = 0; i < 4; ++i) valueBoxes_[i]->setEnabled(i == own);
}

// The texts are copied unchecked. Parsing and validation are left to the run.
void ProcedurePanels::ReadControls() {
  for (int i = 0; i < 4; ++i) selection_.cases.valueTexts[static_cast<std::size_t>(i)] = valueBoxes_[i]->text().toStdString();
  selection_.saveZ = saveZ_->isChecked();
  selection_.saveResid = saveResid_->isChecked();
  selection_.groupA = groupA_->text().toStdString();
  selection_.groupB = groupB_->text().toStdString();
}

// Pressing the control box sets its arrow to add when the box is empty and to remove when it holds
// a name.
bool ProcedurePanels::eventFilter(QObject* watched, QEvent* event) {
  if (watched == controlBox_ && event->type() == QEvent::MouseButtonPress) {
    SetArrow(kControl, controlBox_->text().isEmpty());
  } else if (event->type() == QEvent::KeyPress && watched != valueBoxes_[2]) {
    for (QLineEdit* box : {valueBoxes_[0], valueBoxes_[1], valueBoxes_[3]}) {
      if (watched != box) continue;
      // Text1, Text2 and Text4 take digits, "." and "-"; any other character is
      // refused with the warning and turned into a Backspace.
      auto* key = static_cast<QKeyEvent*>(event);
      const QString text = key->text();
      // Empty text, Backspace and non-printing keys go through unfiltered, so editing and
      // navigation still work.
      if (text.isEmpty() || key->key() == Qt::Key_Backspace || !text.at(0).isPrint()) return false;
      const QChar c = text.at(0);
      if ((c >= '0' && c <= '9') || c == '.' || c == '-') return false;
      Message("Warning", "Only numerical entries are allowed.");
      // The refused key is consumed and the character before the cursor is deleted. For example,
      // typing "a" after "12" leaves "1".
      box->backspace();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvelin
