// The Split Data dialog (SplitData): picks variables of the current sheet, in
// order, and writes them to a new data file; the current sheet is not changed.
#pragma once

#include <QDialog>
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
  GridWindow& grid_;
  Services& services_;
  QListWidget* current_ = nullptr;
  QListWidget* chosen_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  std::vector<int> selection_;
};

}  // namespace tarvelin
