// The Output Log window (Form4): the editable text of every result of this run.
//
// The text box and the `OutputLog` are kept in step both ways: every edit in the box
// is copied into the log at once, and every append to the log replaces the box's
// text. The box shows LF line ends; the log keeps CR LF.
#pragma once

#include <QWidget>

#include "app/output/AppendingText.h"

class QPlainTextEdit;
class QToolBar;
class QAction;

namespace tarvelin {

struct Services;

class OutputLogWindow : public QWidget {
  Q_OBJECT
 public:
  explicit OutputLogWindow(Services& services, QWidget* parent = nullptr);

  // Caret at the start of the latest output, nothing selected.
  void MoveCaretToLatestOutput();

  void Clear();
  void Copy();
  void Paste();
  void SelectAll();
  void Open();
  void Save();
  void ExportToWord();
  void Print();
  void ShowHelp();

  QPlainTextEdit* TextBox() const { return output_; }
  QToolBar* ToolBar() const { return toolbar_; }
  // The box's text with CR LF line ends.
  std::string BoxText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RefreshFromLog();
  void ShowContextMenu(const QPoint& pos);

  Services& services_;
  QToolBar* toolbar_ = nullptr;
  QPlainTextEdit* output_ = nullptr;
  bool updatingBox_ = false;
  bool typing_ = false;  // the box's own change is being copied into the log
  AppendingText mirror_;
};

}  // namespace tarvelin
