// The Data Module window: a small child window of the main window (caption "Data
// Module") that imports a comma-separated data list file, shows three neighbouring
// variables side by side, lets the user correct or add values, exports the table
// and transfers the middle variable to the module that opened it.
//
// The program has one Data Module, created hidden the first time a module opens it
// (`Instance`) and afterwards only hidden, never closed, so its table, current
// variable, selected row and transfer target last until an import, a module's
// export or Clear replaces them. All the rules live in core/datamodule; this class
// shows the state and forwards the user's actions.
#pragma once

#include <QWidget>
#include <array>

#include "core/datamodule/DataModuleState.h"

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenuBar;
class QPushButton;
class QToolBar;

namespace tarvelin {

struct Services;
class DataModuleListModel;
class PairedListReceiver;
class SummaryListReceiver;

class DataModuleWindow : public QWidget {
  Q_OBJECT
 public:
  explicit DataModuleWindow(Services& services, QWidget* parent = nullptr);
  ~DataModuleWindow() override;

  // The program's Data Module: created hidden on first use, in the main window's
  // client area when `opener` (the module window asking) sits in it.
  static DataModuleWindow& Instance(Services& services, QWidget* opener);

  // Summary Stats' "Import" and Statistical Tests' "Import Y" / "Import X": the
  // target is set, the count captions show the current N and V, and the window is
  // shown at the top-left corner of the main window's client area.
  void OpenForImport(TransferTarget target, QWidget* opener);
  // The modules' "Export": the table they built replaces this one (current variable
  // 2) and the window is shown 850 twips right of the opener's left edge.
  void OpenWithTable(TransferTarget target, DataModuleTable table, QWidget* opener);

  void SetSummaryReceiver(SummaryListReceiver* receiver) { summaryReceiver_ = receiver; }
  void SetPairedReceiver(PairedListReceiver* receiver) { pairedReceiver_ = receiver; }

  // The window's commands.
  void Import();
  void Export();
  void Clear();
  void TransferData();
  void NextVariable();
  void PreviousVariable();
  // A click on line `row` of the middle list.
  void SelectRow(int row);
  void SaveEdit();
  // Toolbar close: hide, focus the opening module's entry box.
  void CloseToModule();
  // "&Close": hide, show Summary Stats and focus its entry box.
  void CloseToSummaryStats();
  void ShowHelp();

  const DataModuleState& State() const { return state_; }
  // The three lists: 0 previous, 1 current, 2 next variable.
  QListView* List(int index) const { return lists_[static_cast<std::size_t>(index)]; }
  QLabel* NameCaption(int index) const { return names_[static_cast<std::size_t>(index)]; }
  QLabel* CasesCaption() const { return cases_; }
  QLabel* VariablesCaption() const { return variables_; }
  QLineEdit* EditBox() const { return edit_; }
  QAction* Action(const QString& objectName) const;
  // The lines the list shows, as text.
  QStringList ListLines(int index) const;
  // Hidden from the user's point of view (the window or its frame is hidden).
  bool IsShown() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildControls();
  void Place(QWidget* control, int left, int top, int width, int height);

  // The three lists show c - 1, c and c + 1.
  void ShowVariables();
  void EmptyLists();
  // The name and count captions, and line r selected at the top of each list.
  void RefreshCaptions();
  void SelectLineInLists();
  void ShowAt(QPoint position);
  void HideWindow();
  QWidget* Frame() const;
  void ShowMessage(const DataModuleMessage& message);
  bool ConfirmNumericName();
  void TransferToSummaryStats();
  void TransferToPairs();

  Services& services_;
  DataModuleState state_;
  SummaryListReceiver* summaryReceiver_ = nullptr;
  PairedListReceiver* pairedReceiver_ = nullptr;

  QMenuBar* menuBar_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QLabel* cases_ = nullptr;
  QLabel* variables_ = nullptr;
  std::array<QLabel*, 3> names_{};
  std::array<QListView*, 3> lists_{};
  std::array<DataModuleListModel*, 3> models_{};
  QLineEdit* edit_ = nullptr;
};

}  // namespace tarvelin
