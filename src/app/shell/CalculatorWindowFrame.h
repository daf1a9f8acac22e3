// The frame shared by the calculator windows (Summary Stats, Statistical Tests):
// a fixed-size child window with a toolbar (Clear, Copy, Print and a status
// caption), a six-tab control (`SSTab1`) whose selected tab carries the orange
// marker, one sheet of controls per tab, and one output box that is moved from
// tab to tab and keeps each tab's text while another tab is shown.
//
// A window describes its frame in a `CalculatorFrameLayout` (object names, the
// tab table, the places of the output box) and builds its own controls on the
// sheets. The window keeps the per-tab texts; the frame reaches them through
// `TabTextSlot` and `TabResultText`.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>
#include <array>
#include <string>
#include <string_view>

#include "app/platform/Dialogs.h"

class QFont;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolBar;

namespace tarvelin {

struct Services;

// The monospaced font of output boxes and data lists.
QFont CourierFont();

inline constexpr int kCalculatorTabCount = 6;

// Where the output box stands on a tab, in window twips. A tab without a place
// (zero width) hides the box and leaves it where it was.
struct OutputBoxPlace {
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
};

struct CalculatorTabFrame {
  const char* caption;      // the tab's caption
  const char* heading;      // the bold heading on its sheet
  const char* headingName;  // the heading's object name, or nullptr
  const char* status;       // the status caption while the tab is shown
  OutputBoxPlace box;
};

struct CalculatorFrameLayout {
  const char* formName;
  const char* title;
  const char* toolbarName;
  const char* copyKey;       // the Copy button's object name
  const char* printTooltip;
  const char* statusName;    // the status caption's object name
  qreal statusPointSize;
  // Where the status caption starts, in twips from the window's left edge; the
  // toolbar then ends there. 0: on the toolbar, right after its buttons.
  int statusLeft;
  const char* tabStyleSheet;
  const char* outputName;
  QPlainTextEdit::LineWrapMode outputWrap;
  Qt::ScrollBarPolicy outputVerticalScrollBar;
  std::array<CalculatorTabFrame, kCalculatorTabCount> tabs;
};

class CalculatorWindowFrame : public QWidget {
  Q_OBJECT
 public:
  ~CalculatorWindowFrame() override;

  // The "Clear" action for the selected tab.
  virtual void ResetTab() = 0;
  int CurrentTab() const;
  void SelectTab(int tab);
  // The output box's text with CR LF line ends.
  std::string OutputText() const;

  // The toolbar's actions on the selected tab.
  void ClearCurrentTab();
  void CopyCurrentResult();
  void PrintCurrentResult();

 protected:
  CalculatorWindowFrame(Services& services, const CalculatorFrameLayout& layout, QWidget* parent);

  // The per-tab text kept while another tab is shown, and the last result that
  // Copy and Print take.
  virtual std::string& TabTextSlot(int tab) = 0;
  virtual const std::string& TabResultText(int tab) const = 0;

  // The toolbar with its three buttons and the status caption.
  void BuildToolbar();
  // The tab control, one sheet per tab with its heading, and the output box.
  void BuildTabs();
  // After the window has built its controls on the sheets: the output box above
  // them, the first sheet shown, tab changes followed.
  void FinishTabs();
  // Load: the first tab's place, text and status, and the marker on it.
  void ShowFirstTab(const std::string& text);

  // A tab change, step by step. LeaveShownTab keeps the box's text for the tab
  // being left and returns that tab.
  int LeaveShownTab(int tab);
  void PlaceOutputBox(int tab);
  void ShowSheet(int tab);
  // The box raised, the marker moved from `left` to `tab`, the tab's status shown.
  void MarkSelectedTab(int left, int tab);
  // Follows the tab control's current tab (only tabs 0 to 5 reach it).
  virtual void OnTabChanged(int tab) = 0;

  void SetOutputText(const std::string& text);
  void SetStatus(const QString& text);
  QString StatusText() const;
  QWidget* Sheet(int tab) const { return pages_[tab]; }
  QPlainTextEdit* OutputBox() const { return output_; }
  QTabWidget* TabControl() const { return tabs_; }

  // Positions a control given in window twips on a tab's sheet, or in twips
  // relative to its frame when it sits inside one.
  void Place(QWidget* control, int left, int top, int width, int height);
  // Enter in a field first takes the line breaks out of its text.
  static void RemoveLineBreaks(QLineEdit* field);
  // A message box with one OK button.
  void Message(std::string_view title, std::string_view text, Dialogs::Icon icon = Dialogs::Icon::Warning);

  Services& services_;
  const CalculatorFrameLayout& layout_;
  int shownTab_ = 0;

 private:
  QWidget* MakePage(int tab);
  // Pads the tab captions from their text so that each stands clear of its borders.
  void FitTabCaptions();
  QLabel* AddHeading(QWidget* page, const QString& text);

  QToolBar* toolbar_ = nullptr;
  QLabel* status_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QPlainTextEdit* output_ = nullptr;
  std::array<QWidget*, kCalculatorTabCount> pages_{};
};

}  // namespace tarvelin
