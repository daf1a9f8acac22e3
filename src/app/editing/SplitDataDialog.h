// The Split Data dialog (SplitData): picks variables of the current sheet, in
// order, and writes them to a new data file; the current sheet is not changed.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tarvelin {

struct Services;
class GridWindow;

class SplitData : public QDialog {
  Q_OBJECT
 public:
  SplitData(GridWindow& grid, Services& services, QWidget* parent = nullptr);

  // Empties both lists and the selection, fills the current-file list and shows
  // the dialog.
  void Open();

  QListWidget* CurrentList() const { return current_; }
  QListWidget* NewList() const { return chosen_; }
  const std::vector<int>& Selection() const { return selection_; }
  void Add();
  void Remove();
  void Run();

 private:
  // After the sheet's variables changed (columns added, deleted or put back by
  // Undo, a new sheet) while the dialog is open: both lists show the variables as
  // they are now, the chosen ones follow their variables to their new columns, and
  // a chosen variable that is gone is taken off the new file list with a message.
  void FollowVariables();
  void FillCurrentList();
  GridWindow& grid_;
  Services& services_;
  QListWidget* current_ = nullptr;
  QListWidget* chosen_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  std::vector<int> selection_;
  std::vector<std::uint64_t> chosenIds_;   // the variables of selection_
  std::vector<std::uint64_t> currentIds_;  // the variables of the current-file list's rows 1..V
};

}  // namespace tarvelin
