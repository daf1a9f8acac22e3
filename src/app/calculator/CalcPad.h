// The calculator pad (CalcPad): a small free-floating window with the keys of a
// four-function calculator, square, square root and a one-value memory, and a
// fold-out history tape that can be copied, printed, cleared and reused.
//
// The pad works on the program's one `CalculatorState`, which the Summary Stats
// window owns and shares with its keyboard calculator; the pad owns only its
// display, its tape and the transfer value (the number of the tape line last
// clicked). Keys typed while the pad has the focus go to an invisible key catcher,
// which every button and click hands the focus back to.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "core/calculator/CalculatorState.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace tarvelin {

struct Services;

class CalcPad : public QWidget {
  Q_OBJECT
 public:
  CalcPad(Services& services, CalculatorState& state, QWidget* parent = nullptr);

  // Shows the window (centred and folded the first time) with the focus on its keys.
  void ShowAndFocus();

  // The keys, as the buttons and the keyboard press them.
  void PressDigit(char digit);
  void PressAdd();
  void PressSubtract();
  void PressMultiply();
  void PressDivide();
  void PressEquals();
  void PressSquare();
  void PressRoot();
  void PressClear();
  void PressBackspace();
  void MemoryAdd();
  void MemoryClear();
  void MemoryRecall();
  void CopyMemory();
  void CopyResult();

  // The history panel.
  void SetFolded(bool folded);
  bool IsFolded() const { return folded_; }
  void ClickHistoryLine(int row);
  void TransferSelection();
  void CopySelection();
  void CopyAll();
  void PrintHistory();
  void ResetHistory();

  QString DisplayText() const;
  QString MemoryText() const;
  std::vector<std::string> HistoryLines() const;
  double TransferValue() const { return transferValue_; }
  QMenu* HistoryMenu() const { return menu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Apply(const CalculatorStep& step);
  void AddTapeLines(const std::vector<std::string>& lines);
  void ShowMemory(bool empty);
  void CopyText(const QString& text);
  void FocusKeys();

  Services& services_;
  CalculatorState& state_;
  double transferValue_ = 0;
  bool folded_ = true;
  bool placed_ = false;

  QWidget* keyCatcher_ = nullptr;
  QLabel* display_ = nullptr;
  QLabel* memory_ = nullptr;
  QPushButton* fold_ = nullptr;
  QWidget* historyPanel_ = nullptr;
  QListWidget* history_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace tarvelin
