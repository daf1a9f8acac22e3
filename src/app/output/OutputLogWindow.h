// The Output Log window (Form4): the editable text of every result of this run.
//
// The text box and the `OutputLog` are kept in step both ways: every edit in the box
// reaches the log (taken when the log is next read or changed, so a key typed in a
// long log costs no copy of it), and every change of the log reaches the box (an
// append as an appended tail). While the box is hidden it catches up only when it
// is shown or read through this class, so runs made with the window closed cost no
// layout. The box shows LF line ends; the log keeps CR LF.
#pragma once

#include <QWidget>

#include "app/output/AppendingText.h"

class QPlainTextEdit;
class QToolBar;
class QAction;
class QLabel;

namespace tarvelin {

struct Services;

class OutputLogWindow : public QWidget {
  Q_OBJECT
 public:
  explicit OutputLogWindow(Services& services, QWidget* parent = nullptr);
  ~OutputLogWindow() override;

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

  // The box, brought up to date with the log.
  QPlainTextEdit* TextBox() const;
  QToolBar* ToolBar() const { return toolbar_; }
  // Where the last Word export was written ("Written to ..."), shown in the toolbar.
  QLabel* ExportNote() const { return exportNote_; }
  // The box's text with CR LF line ends.
  std::string BoxText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RefreshFromLog();
  // Sets the log to the box's text after the user changed the box.
  void TakeEdit();
  // Brings the box up to date with the log (a hidden box lags behind).
  void CatchUp() const;
  void ShowContextMenu(const QPoint& pos);

  Services& services_;
  QToolBar* toolbar_ = nullptr;
  QPlainTextEdit* output_ = nullptr;
  QLabel* exportNote_ = nullptr;
  mutable bool updatingBox_ = false;
  bool typing_ = false;  // the box's own change is being copied into the log
  // What the box shows of the log; changed by const readers that bring it up to date.
  mutable AppendingText mirror_;
};

}  // namespace tarvelin
