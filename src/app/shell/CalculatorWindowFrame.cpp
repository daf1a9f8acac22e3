// The calculator windows' shared frame: toolbar, tab control, sheets, output box.
#include "app/shell/CalculatorWindowFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>

#include "app/platform/QtHelpers.h"
#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "core/output/PagedPrint.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

// Window layout, in twips.
constexpr int kWindowWidth = 5700;
// The tab control fills the window from 60 twips on the left to 5640 on the right and from 420 to
// 5570 twips down, leaving a 60-twip margin on the left and right and 50 twips at the bottom.
constexpr int kWindowHeight = 5620;
constexpr int kToolbarHeight = 400;
constexpr int kTabsLeft = 60;
constexpr int kTabsTop = 420;
constexpr int kTabsWidth = 5580;
constexpr int kTabsHeight = 5150;
// The controls of each tab lie on a transparent sheet that starts below the tab
// bar, so that they can be placed in window twips whatever the style's tab height.
constexpr int kPageTop = 840;

}  // namespace

// The monospace style hint lets Qt pick another fixed-pitch face when Courier New is not
// installed, so output columns still line up.
QFont CourierFont() {
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  return f;
}

// layout_ is kept as a reference, not a copy, so the layout table passed in has to outlive the
// frame.
CalculatorWindowFrame::CalculatorWindowFrame(Services& services, const CalculatorFrameLayout& layout,
                                             QWidget* parent)
    : QWidget(parent), services_(services), layout_(layout) {
  setObjectName(layout_.formName);
  setWindowTitle(layout_.title);
  // The window cannot be resized: every control is placed by fixed twips from these same
  // constants.
  setFixedSize(TwipsSize(kWindowWidth, kWindowHeight));
  // The window is laid out in twips for small dialog type; the desktop's larger
  // default would not fit the six tab captions.
  QFont dialogFont = font();
  dialogFont.setPointSizeF(8);
  setFont(dialogFont);
}

CalculatorWindowFrame::~CalculatorWindowFrame() = default;

// Must run before ShowFirstTab, SetStatus or MarkSelectedTab, which all write to the status
// caption created here.
void CalculatorWindowFrame::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName(layout_.toolbarName);
  toolbar_->setGeometry(TwipsRect(0, 0, kWindowWidth, kToolbarHeight));
  toolbar_->setMovable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

  // A table of the three buttons, each with its object name, caption, tooltip and the member
  // function its action triggers.
  struct Button {
    const char* key;
    const char* caption;
    const char* tooltip;
    void (CalculatorWindowFrame::*slot)();
  } buttons[] = {
      {"Clear", "Clear", "Clear contents", &CalculatorWindowFrame::ClearCurrentTab},
      {layout_.copyKey, "Copy", "Copy analysis output for pasting", &CalculatorWindowFrame::CopyCurrentResult},
      {"Print", "Print", layout_.printTooltip, &CalculatorWindowFrame::PrintCurrentResult},
  };
  for (const Button& b : buttons) {
    QAction* action = toolbar_->addAction(b.caption);
    action->setObjectName(b.key);
    action->setToolTip(b.tooltip);
    connect(action, &QAction::triggered, this, b.slot);
    // A separator follows Copy and Print but not Clear.
    if (QString(b.key) != "Clear") toolbar_->addSeparator();
  }

  // The status caption sits beside the buttons, outside the toolbar's own layout,
  // which would move a long caption into its overflow menu; the longer prompts
  // wrap onto a second line instead.
  const bool onToolbar = layout_.statusLeft == 0;
  // The parent follows the placement: the toolbar when the caption sits after its buttons, else
  // the frame itself.
  status_ = new QLabel(layout_.tabs[0].status, onToolbar ? static_cast<QWidget*>(toolbar_) : this);
  status_->setObjectName(layout_.statusName);
  status_->setWordWrap(true);
  QFont small = status_->font();
  small.setPointSizeF(layout_.statusPointSize);
  status_->setFont(small);
  if (onToolbar) {
    // adjustSize lays the buttons out now, so that their geometries can be read to find where the
    // last one ends.
    toolbar_->adjustSize();
    int right = 0;
    for (QAction* action : toolbar_->actions())
      if (QWidget* button = toolbar_->widgetForAction(action)) right = std::max(right, button->geometry().right());
    // The caption starts 8 px past the rightmost button and stops 4 px short of the window's right
    // edge. For example, with buttons ending at x = 120 it runs from 128 to the window width minus
    // 4.
    status_->setGeometry(right + 8, 0, TwipsToPixels(kWindowWidth) - right - 12, TwipsToPixels(kToolbarHeight));
    // Restores the full width that adjustSize shrank the toolbar away from.
    toolbar_->setGeometry(TwipsRect(0, 0, kWindowWidth, kToolbarHeight));
  } else {
    // With a set start, the toolbar is cut off there and the caption takes the rest, less 60 twips
    // on the right.
    toolbar_->setGeometry(TwipsRect(0, 0, layout_.statusLeft, kToolbarHeight));
    status_->setGeometry(
        TwipsRect(layout_.statusLeft, 0, kWindowWidth - layout_.statusLeft - 60, kToolbarHeight));
  }
}

// The tab widget's own pages stay empty; the controls go on separate sheets that are children of
// the frame, and ShowSheet switches them by hand.
void CalculatorWindowFrame::BuildTabs() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  tabs_->setGeometry(TwipsRect(kTabsLeft, kTabsTop, kTabsWidth, kTabsHeight));
  tabs_->setUsesScrollButtons(false);
  // The marker icon's size, which FitTabCaptions also counts into the room each caption needs.
  tabs_->setIconSize(QSize(10, 10));
  tabs_->tabBar()->setExpanding(false);
  for (const CalculatorTabFrame& tab : layout_.tabs) tabs_->addTab(new QWidget, tab.caption);
  // Called after every caption has been added, since it measures all of them together.
  FitTabCaptions();

  for (int i = 0; i < kCalculatorTabCount; ++i) {
    pages_[i] = MakePage(i);
    QLabel* heading = AddHeading(pages_[i], layout_.tabs[i].heading);
    if (layout_.tabs[i].headingName) heading->setObjectName(layout_.tabs[i].headingName);
  }

  // Created after the sheets, as a child of the frame, so that one box can be moved across every
  // tab.
  output_ = new QPlainTextEdit(this);
  output_->setObjectName(layout_.outputName);
  output_->setFont(CourierFont());
  output_->setLineWrapMode(layout_.outputWrap);
  output_->setVerticalScrollBarPolicy(layout_.outputVerticalScrollBar);
}

void CalculatorWindowFrame::FitTabCaptions() {
  // The tabs share the tab control's width by their captions' widths: the room
  // left over pads every caption evenly, so none touches its tab's border. Where
  // even a small padding does not fit, the captions' face gets smaller.
  QTabBar* bar = tabs_->tabBar();
  // For example, with 400 px available, captions totalling 328 px and six tabs, the padding is
  // (400 - 328) / 12 = 6 px a side. That is at least the 4 px minimum, so the font is kept.
  const int available = tabs_->width() - 8;
  const int marker = tabs_->iconSize().width() + 6;  // the selected tab's orange marker
  constexpr int kMinimumPadding = 4, kMaximumPadding = 12, kBorders = 4;
  QFont font = bar->font();
  int padding = kMinimumPadding;
  for (int attempt = 0; attempt < 6; ++attempt) {
    const QFontMetrics metrics(font);
    // A caption's leading blank is balanced by as much room on its right.
    int captions = marker;
    for (int i = 0; i < tabs_->count(); ++i)
      captions += metrics.horizontalAdvance(tabs_->tabText(i)) + kBorders + metrics.horizontalAdvance(' ');
    padding = (available - captions) / (2 * tabs_->count());
    // The font shrinks by half a point per attempt, for at most six attempts, and never below 7
    // points.
    if (padding >= kMinimumPadding || font.pointSizeF() <= 7) break;
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  // A negative result from captions that are still too wide ends up as 2 px.
  padding = std::clamp(padding, 2, kMaximumPadding);
  // The right padding gets one extra space width, to balance the blank each caption starts with.
  tabs_->setStyleSheet(layout_.tabStyleSheet + QString(" QTabBar::tab { padding-left: %1px; padding-right: %2px; }")
                                                   .arg(padding)
                                                   .arg(padding + QFontMetrics(font).horizontalAdvance(' ')));
  bar->setFont(font);
}

void CalculatorWindowFrame::FinishTabs() {
  // Windows build their controls on the sheets after BuildTabs; raising the box keeps it above
  // them.
  output_->raise();
  ShowSheet(0);
  // Connected only after the first sheet is shown, so setting up does not trigger OnTabChanged.
  // The range check drops the -1 that QTabWidget sends when it has no current tab.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab >= 0 && tab < kCalculatorTabCount) OnTabChanged(tab);
  });
}

void CalculatorWindowFrame::ShowFirstTab(const std::string& text) {
  PlaceOutputBox(0);
  SetOutputText(text);
  status_->setText(layout_.tabs[0].status);
  // The marker is read from orange.gif in the program folder; if that file is missing, the icon is
  // empty.
  tabs_->setTabIcon(0, QIcon(services_.programFolder + "/orange.gif"));
}

QWidget* CalculatorWindowFrame::MakePage(int tab) {
  auto* page = new QWidget(this);
  // Place recognises a sheet by this "Page" prefix, so renaming sheets would shift every control
  // on them by 840 twips.
  page->setObjectName(QString("Page%1").arg(tab));
  page->setGeometry(TwipsRect(0, kPageTop, kWindowWidth, kWindowHeight - kPageTop));
  return page;
}

QLabel* CalculatorWindowFrame::AddHeading(QWidget* page, const QString& text) {
  auto* heading = new QLabel(text, page);
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() + 1);
  heading->setFont(f);
  // At window top 900, which is 60 twips into the sheet.
  Place(heading, 160, 900, 5300, 300);
  return heading;
}

void CalculatorWindowFrame::Place(QWidget* control, int left, int top, int width, int height) {
  // Any parent whose name does not start with "Page", such as a frame box, takes the coordinates
  // as given.
  const bool onSheet = control->parentWidget() && control->parentWidget()->objectName().startsWith("Page");
  control->setGeometry(TwipsRect(left, onSheet ? top - kPageTop : top, width, height));
}

int CalculatorWindowFrame::LeaveShownTab(int tab) {
  // Must run before the box is filled for the new tab: the box's text is stored into the slot of
  // the tab being left.
  const int left = shownTab_;
  TabTextSlot(left) = OutputText();
  shownTab_ = tab;
  return left;
}

void CalculatorWindowFrame::PlaceOutputBox(int tab) {
  const OutputBoxPlace& p = layout_.tabs[tab].box;
  // A zero width only hides the box and leaves it where it was.
  if (p.width > 0) output_->setGeometry(TwipsRect(p.left, p.top, p.width, p.height));
  output_->setVisible(p.visible);
}

void CalculatorWindowFrame::ShowSheet(int tab) {
  for (int i = 0; i < kCalculatorTabCount; ++i) pages_[i]->setVisible(i == tab);
}

void CalculatorWindowFrame::MarkSelectedTab(int left, int tab) {
  output_->raise();
  // When left equals tab, the next line puts the marker back straight away.
  tabs_->setTabIcon(left, QIcon());
  tabs_->setTabIcon(tab, QIcon(services_.programFolder + "/orange.gif"));
  status_->setText(layout_.tabs[tab].status);
}

int CalculatorWindowFrame::CurrentTab() const { return tabs_->currentIndex(); }

void CalculatorWindowFrame::SelectTab(int tab) { tabs_->setCurrentIndex(tab); }

// The box holds LF line ends; the per-tab texts keep CR LF, and SetOutputText converts them back.
std::string CalculatorWindowFrame::OutputText() const { return ToCrLf(output_->toPlainText().toStdString()); }

void CalculatorWindowFrame::SetOutputText(const std::string& text) { output_->setPlainText(Q(FromCrLf(text))); }

void CalculatorWindowFrame::SetStatus(const QString& text) { status_->setText(text); }

QString CalculatorWindowFrame::StatusText() const { return status_->text(); }

void CalculatorWindowFrame::RemoveLineBreaks(QLineEdit* field) {
  QString text = field->text();
  text.remove('\r').remove('\n');
  // Writing only when something was removed leaves the cursor and the change signals alone for
  // text that already has no breaks.
  if (text != field->text()) field->setText(text);
}

void CalculatorWindowFrame::Message(std::string_view title, std::string_view text, Dialogs::Icon icon) {
  services_.dialogs->Message(Q(title), Q(text), Dialogs::Buttons::Ok, icon);
}

void CalculatorWindowFrame::ClearCurrentTab() {
  services_.SoundEffect("clear.wav");
  // What is cleared is up to each window's ResetTab.
  ResetTab();
}

void CalculatorWindowFrame::CopyCurrentResult() {
  services_.SoundEffect("copy.wav");
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  // Copies the tab's last result through TabResultText, not whatever text the box now shows.
  clipboard->setText(Q(TabResultText(CurrentTab())));
}

void CalculatorWindowFrame::PrintCurrentResult() {
  PrintLayoutOptions options;
  options.notesCaption = services_.options.notesCaption;
  options.datePrint = services_.options.datePrint;
  // The date text is made only when the date option is on.
  if (options.datePrint) options.dateText = CurrentDateTimeText().toStdString();
  const std::string document = ModuleOutputDocument(TabResultText(CurrentTab()), options);
  QPrinter printer;
  // Cancelling the printer dialog ends the command without a message.
  if (!services_.dialogs->ChoosePrinter(printer, "Print", false)) return;
  // The message box appears only when PrintFlowingText reports a failure.
  if (!PrintFlowingText(printer, Q(document)))
    services_.dialogs->Message(
        "Printer Error",
        "The printer is not accepting the print request.  Your printer software may be corrupted.  "
        "If the problem continues, you may want to reinstall the printer software.",
        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

}  // namespace tarvelin
