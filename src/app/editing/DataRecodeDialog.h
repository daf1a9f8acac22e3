// The transformation dialog (DataRecode): one modeless dialog with eight modes,
// each showing its own frame of fields: Recode, Compute, Combine Two Variables,
// Compare Dates and Trim Extreme Values build a new variable; Find marks matching
// cells in bold; Replace substitutes text in one variable with a one-step Undo;
// List Variables lists up to four variables side by side.
//
// The dialog only reads its fields and calls the core; every change of the sheet
// goes through ApplySheetEdit.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/editing/ColumnEdit.h"
#include "core/editing/Transformations.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tarvelin {

struct ListVariablesRequest;
struct ProcedureOutput;
struct Services;
class GridWindow;

class DataRecode : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Recode, Find, Replace, CompareDates, Combine, Compute, Trim, ListVariables };

  DataRecode(GridWindow& grid, Services& services, QWidget* parent = nullptr);

  // An entry point: places the dialog, sets the mode up and shows it. `variable`
  // (a column, 0 for "None") is selected in the list as if clicked; -1 selects
  // nothing.
  void Open(Mode mode, int variable = -1);
  Mode CurrentMode() const { return mode_; }
  // Brings the dialog to the front when it is open (a change of the grid's current
  // cell, a scroll of the grid, a click in a list of the procedure panel).
  void BringForward();

  // Runs a listing with the procedure panel's control condition and chart data
  // (RunListVariables over the window's selection); called on every Run of the
  // listing, also with no column chosen, since the chart data are cleared before
  // the refusal. Unset: the listing runs without a control condition.
  using ListRunner = std::function<ProcedureOutput(const ListVariablesRequest&)>;
  void SetListRunner(ListRunner runner) { listRunner_ = std::move(runner); }

  // The controls, for tests.
  QListWidget* List() const { return list_; }
  QPushButton* RunButton() const { return run_; }
  QPushButton* UndoButton() const { return undo_; }
  QLineEdit* Box(const char* name) const;
  QLabel* Label(const char* name) const;
  void ChooseOperator(const QString& text);  // a caption of the current frame's option buttons

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Target {
    Mode mode = Mode::Recode;
    std::uint64_t id = 0;  // the variable's identity (DataSheet::VariableId)
    std::string name;
  };
  // A variable chosen in the dialog: its column now and its identity, by which the
  // column is found again after the sheet's variables changed.
  struct Chosen {
    int column = 0;
    std::uint64_t id = 0;
  };

  QFrame* BuildRecodeFrame();
  QFrame* BuildComputeFrame();
  QFrame* BuildDateFrame();
  QFrame* BuildOutlierFrame();
  QFrame* BuildReplaceFrame();
  QFrame* BuildListFrame();

  // After the sheet's variables changed: the list shows them as they are now, its
  // selection and the chosen variables (Var1, Var2, the listing's columns) follow
  // their variables, and one that is gone is dropped from the dialog with a message.
  void RefreshList();
  void FollowChoices();
  void Choose(Chosen& chosen, int column);
  void ListClicked(int row);
  int Source() const;
  QString VariableName(int variable) const;
  void ShowFrame(QFrame* frame);
  void SetInfo(const QStringList& parts);
  void ClearGroup(QButtonGroup* group);
  void ResetAll();
  void Help();
  void Run();
  bool Refused(const std::optional<Refusal>& refusal);

  void RunRecode();
  void RunCompute();
  void RunCombine();
  void RunCompareDates();
  void RunTrim();
  void RunFind();
  void RunReplace();
  void UndoReplace();
  void RunListVariables();
  void ChooseListColumn(int slot);

  // The re-run target of this mode when it still names the same variable.
  int ReRunTarget(Mode mode) const;
  void Remember(Mode mode, int variable);
  void Forget() { target_.reset(); }
  // ApplySheetEdit, with the remaining cells in the Notes panel.
  ColumnEdit ApplyTransformation(const ColumnEdit& edit);
  // Writes the cells as a new variable or into the target, then scrolls the grid.
  void Publish(const ColumnEdit& edit);
  void AfterRun(int variable);

  GridWindow& grid_;
  Services& services_;
  Mode mode_ = Mode::Recode;

  QListWidget* list_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* help_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* undo_ = nullptr;

  QFrame* recodeFrame_ = nullptr;
  QFrame* computeFrame_ = nullptr;
  QFrame* dateFrame_ = nullptr;
  QFrame* outlierFrame_ = nullptr;
  QFrame* replaceFrame_ = nullptr;
  QFrame* listFrame_ = nullptr;

  // Recode
  QLabel* ifLabel_ = nullptr;
  QButtonGroup* recodeOps_ = nullptr;
  QLineEdit* oldValue_ = nullptr;
  QLineEdit* newVar_ = nullptr;
  QLineEdit* newValue_ = nullptr;
  QCheckBox* asDate_ = nullptr;
  // Compute
  QLineEdit* text1_ = nullptr;
  QLabel* computeLabel_ = nullptr;
  QButtonGroup* computeOps_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QCheckBox* duplicate_ = nullptr;
  QCheckBox* logarithm_ = nullptr;
  // Combine and Compare Dates
  QLineEdit* date1_ = nullptr;
  QLineEdit* date2_ = nullptr;
  QButtonGroup* combineOps_ = nullptr;
  QWidget* combineOpsBox_ = nullptr;
  QLabel* minusSign_ = nullptr;
  QLineEdit* dateVar_ = nullptr;
  Chosen var1_;
  Chosen var2_;
  // Trim
  QLabel* label12_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QLineEdit* text5_ = nullptr;
  QLineEdit* text6_ = nullptr;
  // Find and Replace
  QLineEdit* text12_ = nullptr;
  QLineEdit* text13_ = nullptr;
  QLabel* text13Label_ = nullptr;
  QLabel* noMatch_ = nullptr;
  int findPosition_ = 0;  // 0: the first record
  std::optional<ColumnEdit> undoBuffer_;
  std::uint64_t undoId_ = 0;  // the variable the buffer came from
  int undoRecords_ = 0;
  // List Variables
  std::array<QLineEdit*, 4> listNames_{};
  std::array<Chosen, 4> listColumns_{};
  QLineEdit* maxObs_ = nullptr;
  ListRunner listRunner_;

  std::optional<Target> target_;
  std::uint64_t sourceId_ = 0;  // the variable selected in the list
  bool refreshing_ = false;
};

}  // namespace tarvelin
