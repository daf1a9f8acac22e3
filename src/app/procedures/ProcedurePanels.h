// The "Stat Procedures" tab of the data grid: the Stat Procedure panel (one
// option button per procedure, with "Save Z", the T-test group boxes and "Save
// Resid" shown under their procedure) and the Variable Control Panel (the variable
// list, the dependent and independent lists, the control box with its six
// condition choices and four value boxes, and the Reset and Subset buttons).
//
// The panels own the RunSelection the Run command reads. Every click follows the
// rules of the panels: the three arrow buttons add or remove by their mode, the
// condition choices enable their own value box, and choosing a procedure clears
// the chosen variables (List Variables excepted: its listing reads the control).
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/procedures/RunSelection.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QToolButton;

namespace tarvelin {

struct Services;

class ProcedurePanels : public QWidget {
  Q_OBJECT
 public:
  ProcedurePanels(Services& services, QWidget* parent = nullptr);

  RunSelection& Selection() { return selection_; }
  const RunSelection& Selection() const { return selection_; }

  // The variable list: "None" followed by the names; list position p is column p.
  // `followed` gives the column now of a variable by its column before (0 when it
  // is gone): the chosen variables and the control follow their variables, and one
  // that is gone leaves the panel with a message (silently when `newSheet`).
  // Without `followed`, a chosen column past the new names resets the panel.
  void SetVariables(const QStringList& names, const std::function<int(int)>& followed = {}, bool newSheet = false);
  // Clears the chosen variables and the control, and selects "None".
  void ResetVariablePanel();
  // Reads the option boxes and value boxes into the selection (before a run).
  void ReadControls();

  // Selects a procedure as its option button does.
  void ChooseProcedure(Procedure procedure);
  // The arrow buttons: add or remove by their current mode.
  void PressDependentButton();
  void PressIndependentButton();
  void PressControlButton();
  void ChooseCondition(Condition condition);

  QListWidget* VariableList() const { return variables_; }
  QListWidget* DependentList() const { return dependents_; }
  QListWidget* IndependentList() const { return independents_; }
  QLineEdit* ValueBox(int box) const { return valueBoxes_[box]; }
  // True when the button shows a right arrow (add mode).
  bool AddMode(int button) const { return addMode_[button]; }

 signals:
  // "List Variables" was chosen: its own dialog takes over.
  void listVariablesChosen();
  // A click in one of the variable lists (the transformation dialog comes to the front).
  void variableListClicked();
  // Reset and Subset hand the focus back to the tab control.
  void focusTabsRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildProcedurePanel();
  QWidget* BuildVariablePanel();
  void SetArrow(int button, bool add);
  void SetConditionsEnabled(bool enabled);
  void UnselectConditions();
  void ShowChosenNames();
  void SetIndependentEnabled(bool enabled);
  void Message(const QString& title, const QString& text);

  Services& services_;
  RunSelection selection_;
  QStringList names_;  // variable names by column - 1

  QButtonGroup* procedures_ = nullptr;
  QCheckBox* saveZ_ = nullptr;
  QCheckBox* saveResid_ = nullptr;
  QWidget* groupBoxes_ = nullptr;
  QLineEdit* groupA_ = nullptr;
  QLineEdit* groupB_ = nullptr;

  QListWidget* variables_ = nullptr;
  QListWidget* dependents_ = nullptr;
  QListWidget* independents_ = nullptr;
  QLabel* dependentTitle_ = nullptr;
  QLabel* independentTitle_ = nullptr;
  QLineEdit* controlBox_ = nullptr;
  QToolButton* arrows_[3] = {};
  bool addMode_[3] = {true, true, true};
  QButtonGroup* conditions_ = nullptr;
  QRadioButton* conditionButtons_[6] = {};
  QLineEdit* valueBoxes_[4] = {};
};

}  // namespace tarvelin
