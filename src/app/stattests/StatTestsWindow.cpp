// The Statistical Tests window: frame, toolbar, tab switching, Enter chains, key
// filters and the Clear action of every tab.
#include "app/stattests/StatTestsWindow.h"

#include <QApplication>
#include <algorithm>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScatterSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "core/output/PagedPrint.h"
#include "core/stattests/AnovaSummary.h"
#include "core/stattests/ChiSquareTest.h"
#include "core/stattests/MeansTest.h"
#include "core/stattests/ProportionsTest.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

// Window layout, in twips: the Summary Stats window's size and frame.
constexpr int kWindowWidth = 5700;
constexpr int kWindowHeight = 5620;
constexpr int kToolbarHeight = 400;
constexpr int kTabsLeft = 60;
constexpr int kTabsTop = 420;
constexpr int kTabsWidth = 5580;
constexpr int kTabsHeight = 5150;
// The controls of each tab lie on a transparent sheet that starts below the tab
// bar, so that they can be placed in window twips whatever the style's tab height.
constexpr int kPageTop = 840;

struct TabInfo {
  const char* caption;
  const char* heading;
  const char* status;
  const char* focus;
  int boxTop, boxHeight;  // 0 height: the output box is hidden
};
constexpr TabInfo kTabInfo[6] = {
    {" T-Test", "Difference Between Means", " Enter summary statistics to compare means", "Text20", 3460, 1940},
    {" ANOVA", "Multiple Sample Means", " Enter summary stats for 2 or more group means", "Ax1", 3140, 2260},
    {" Z-Test", "Difference Between Proportions", " Enter sample size (n) and proportions for comparison",
     "PU1", 3280, 2115},
    {" Chi-sq", "Chi-Square Test of Independence", " Enter counts to compare two discrete variables", "C1R1",
     3760, 1635},
    {" Correlation", "Pearson's Correlation Coefficient", " Enter paired data to compare continuous variables",
     "CText", 0, 0},
    {" Regression", "Simple Regression", " Use correlated continuous data to make predictions", "Text26", 0, 0},
};
constexpr int kBoxLeft = 200;
constexpr int kBoxWidth = 5295;

QFont CourierFont() {
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  return f;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

StatTestsWindow::StatTestsWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName("Form3");
  setWindowTitle("Statistical Tests");
  setFixedSize(TwipsSize(kWindowWidth, kWindowHeight));
  // Laid out in twips for the small dialog type, as the Summary Stats window.
  QFont dialogFont = font();
  dialogFont.setPointSizeF(8);
  setFont(dialogFont);

  BuildToolbar();
  BuildTabs();

  // Load: the T-Test place and blank template, every TestTabText slot empty.
  PlaceOutputBox(kTTest);
  SetOutputText(MeansTestTemplate());
  Label("Label1")->setText(kChiSquareClearedHeading);
  status_->setText(kTabInfo[kTTest].status);
  tabs_->setTabIcon(kTTest, QIcon(services_.programFolder + "/orange.gif"));
}

StatTestsWindow::~StatTestsWindow() = default;

// ---------------------------------------------------------------- frame

void StatTestsWindow::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("asxToolbar1");
  toolbar_->setGeometry(TwipsRect(0, 0, kWindowWidth, kToolbarHeight));
  toolbar_->setMovable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

  struct Button {
    const char* key;
    const char* caption;
    const char* tooltip;
    void (StatTestsWindow::*slot)();
  } buttons[] = {
      {"Clear", "Clear", "Clear contents", &StatTestsWindow::ClearCurrentTab},
      {"Copy4", "Copy", "Copy analysis output for pasting", &StatTestsWindow::CopyCurrentResult},
      {"Print", "Print", "Print Screen", &StatTestsWindow::PrintCurrentResult},
  };
  for (const Button& b : buttons) {
    QAction* action = toolbar_->addAction(b.caption);
    action->setObjectName(b.key);
    action->setToolTip(b.tooltip);
    connect(action, &QAction::triggered, this, b.slot);
    if (QString(b.key) != "Clear") toolbar_->addSeparator();
  }
  status_ = new QLabel(kTabInfo[kTTest].status, toolbar_);
  status_->setObjectName("Label129");
  // The longer prompts take two short lines rather than push the caption into
  // the toolbar's overflow menu.
  QFont small = status_->font();
  small.setPointSizeF(7);
  status_->setFont(small);
  status_->setWordWrap(true);
  // It sits on the toolbar to the right of the buttons, outside the toolbar's own
  // layout, which would move a long caption into its overflow menu.
  toolbar_->adjustSize();
  int right = 0;
  for (QAction* action : toolbar_->actions())
    if (QWidget* button = toolbar_->widgetForAction(action)) right = std::max(right, button->geometry().right());
  status_->setGeometry(right + 8, 0, TwipsToPixels(kWindowWidth) - right - 12, TwipsToPixels(kToolbarHeight));
  toolbar_->setGeometry(TwipsRect(0, 0, kWindowWidth, kToolbarHeight));
}

void StatTestsWindow::BuildTabs() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  tabs_->setGeometry(TwipsRect(kTabsLeft, kTabsTop, kTabsWidth, kTabsHeight));
  tabs_->setUsesScrollButtons(false);
  tabs_->setIconSize(QSize(10, 10));
  tabs_->tabBar()->setExpanding(false);
  tabs_->setStyleSheet("QTabBar::tab { padding: 3px 2px 3px 1px; }");
  for (int i = 0; i < 6; ++i) tabs_->addTab(new QWidget, kTabInfo[i].caption);

  for (int i = 0; i < 6; ++i) pages_[i] = MakePage(i);

  output_ = new QPlainTextEdit(this);
  output_->setObjectName("ST1");
  output_->setFont(CourierFont());
  output_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  output_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  BuildTTestTab(pages_[kTTest]);
  BuildAnovaTab(pages_[kAnova]);
  BuildZTestTab(pages_[kZTest]);
  BuildChiSquareTab(pages_[kChiSquare]);
  BuildCorrelationTab(pages_[kCorrelation]);
  BuildRegressionTab(pages_[kRegression]);

  output_->raise();
  for (int i = 0; i < 6; ++i) pages_[i]->setVisible(i == kTTest);
  connect(tabs_, &QTabWidget::currentChanged, this, &StatTestsWindow::OnTabChanged);
}

QWidget* StatTestsWindow::MakePage(int tab) {
  auto* page = new QWidget(this);
  page->setObjectName(QString("Page%1").arg(tab));
  page->setGeometry(TwipsRect(0, kPageTop, kWindowWidth, kWindowHeight - kPageTop));
  return page;
}

QLabel* StatTestsWindow::AddHeading(QWidget* page, const QString& text) {
  auto* heading = new QLabel(text, page);
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() + 1);
  heading->setFont(f);
  Place(heading, 160, 900, 5300, 300);
  return heading;
}

void StatTestsWindow::Place(QWidget* control, int left, int top, int width, int height) {
  // Controls sit on a tab's sheet (origin at kPageTop) or, inside a frame, on the
  // frame itself (positions then relative to the frame).
  const bool onSheet = control->parentWidget() && control->parentWidget()->objectName().startsWith("Page");
  control->setGeometry(TwipsRect(left, onSheet ? top - kPageTop : top, width, height));
}

QLineEdit* StatTestsWindow::AddField(QWidget* parent, const char* name, int left, int top, int width,
                                     const QString& tooltip) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setAlignment(Qt::AlignCenter);
  if (!tooltip.isEmpty()) field->setToolTip(tooltip);
  Place(field, left, top, width, 300);
  field->installEventFilter(this);
  return field;
}

QLabel* StatTestsWindow::AddCaption(QWidget* parent, const QString& text, int left, int top, int width,
                                    Qt::Alignment align) {
  auto* caption = new QLabel(text, parent);
  caption->setAlignment(align);
  Place(caption, left, top, width, 300);
  return caption;
}

QLabel* StatTestsWindow::AddResult(QWidget* parent, const char* name, int left, int top, int width) {
  auto* result = new QLabel(parent);
  result->setObjectName(name);
  result->setFrameShape(QFrame::Panel);
  result->setFrameShadow(QFrame::Sunken);
  result->setAlignment(Qt::AlignCenter);
  result->setAutoFillBackground(true);
  result->setBackgroundRole(QPalette::Base);
  Place(result, left, top, width, 300);
  return result;
}

void StatTestsWindow::Chain(const std::vector<QWidget*>& fields) {
  for (std::size_t i = 0; i + 1 < fields.size(); ++i) enterSteps_[fields[i]].next = fields[i + 1];
}

QLineEdit* StatTestsWindow::Field(const char* name) const { return findChild<QLineEdit*>(name); }
QLabel* StatTestsWindow::Label(const char* name) const { return findChild<QLabel*>(name); }

void StatTestsWindow::PlaceOutputBox(int tab) {
  const TabInfo& info = kTabInfo[tab];
  if (info.boxHeight > 0) output_->setGeometry(TwipsRect(kBoxLeft, info.boxTop, kBoxWidth, info.boxHeight));
  output_->setVisible(info.boxHeight > 0);
}

int StatTestsWindow::CurrentTab() const { return tabs_->currentIndex(); }

void StatTestsWindow::SelectTab(int tab) { tabs_->setCurrentIndex(tab); }

std::string StatTestsWindow::OutputText() const { return ToCrLf(S(output_->toPlainText())); }

void StatTestsWindow::SetOutputText(const std::string& text) { output_->setPlainText(Q(FromCrLf(text))); }

void StatTestsWindow::FocusForTab(int tab) {
  if (QWidget* w = findChild<QWidget*>(kTabInfo[tab].focus)) w->setFocus();
}

void StatTestsWindow::ShowBlankTemplate(int tab) {
  switch (tab) {
    case kTTest: SetOutputText(MeansTestTemplate()); break;
    case kAnova: SetOutputText(AnovaTemplate()); break;
    case kZTest: SetOutputText(ProportionsTestTemplate()); break;
    case kChiSquare: SetOutputText(ChiSquareTemplate()); break;
    default: break;  // the Correlation and Regression tabs hide the box
  }
}

void StatTestsWindow::OnTabChanged(int tab) {
  if (tab < 0 || tab >= 6) return;
  const int left = shownTab_;
  texts_.testTabText[left] = OutputText();
  shownTab_ = tab;

  // A tab with nothing kept shows its blank template; its fields are left as typed.
  SetOutputText(texts_.testTabText[tab]);
  if (texts_.testTabText[tab].empty()) ShowBlankTemplate(tab);

  for (int i = 0; i < 6; ++i) pages_[i]->setVisible(i == tab);
  PlaceOutputBox(tab);
  output_->raise();
  tabs_->setTabIcon(left, QIcon());
  tabs_->setTabIcon(tab, QIcon(services_.programFolder + "/orange.gif"));
  status_->setText(kTabInfo[tab].status);
  if (tab == kAnova)
    for (int g = 0; g < 4; ++g) Field(("Text" + std::to_string(13 + g)).c_str())->setText(QString("Group(%1)").arg(g + 1));
  FocusForTab(tab);
}

void StatTestsWindow::ShowFromMainWindow() {
  if (CurrentTab() == kTTest) Field("Text20")->setFocus();
}

void StatTestsWindow::ClearCurrentTab() {
  services_.SoundEffect("clear.wav");
  ResetTab();
}

void StatTestsWindow::CopyCurrentResult() {
  services_.SoundEffect("copy.wav");
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(Q(texts_.tabResultText[CurrentTab()]));
}

void StatTestsWindow::PrintCurrentResult() {
  PrintLayoutOptions options;
  options.notesCaption = services_.options.notesCaption;
  options.datePrint = services_.options.datePrint;
  if (options.datePrint) options.dateText = S(CurrentDateTimeText());
  const std::string document = ModuleOutputDocument(texts_.tabResultText[CurrentTab()], options);
  QPrinter printer;
  if (!services_.dialogs->ChoosePrinter(printer, "Print", false)) return;
  if (!PrintFlowingText(printer, Q(document)))
    services_.dialogs->Message(
        "Printer Error",
        "The printer is not accepting the print request.  Your printer software may be corrupted.  "
        "If the problem continues, you may want to reinstall the printer software.",
        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

void StatTestsWindow::RunCurrentTab() {
  const int tab = CurrentTab();
  RunTab(tab);
  texts_.testTabText[tab] = OutputText();
}

void StatTestsWindow::RunTab(int tab) {
  switch (tab) {
    case kTTest: RunTTest(); break;
    case kAnova: RunAnova(); break;
    case kZTest: RunZTest(); break;
    case kChiSquare: RunChiSquare(); break;
    case kCorrelation: RunCorrelation(); break;
    case kRegression: RunEstimation(); break;
    default: break;
  }
}

// ---------------------------------------------------------------- keys

bool StatTestsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (HandleEnter(watched, key)) return true;
    } else if (FilterKey(watched, key)) {
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease && smallChart_ &&
             watched == smallChart_->viewport()) {
    ShowEnlargedChart();
    return true;
  } else if (event->type() == QEvent::MouseButtonPress && watched == Field("CText")) {
    // A click into the entry box starts the next entry with a Y value.
    target_ = PairTarget::Y;
  }
  return QWidget::eventFilter(watched, event);
}

bool StatTestsWindow::HandleEnter(QObject* watched, QKeyEvent*) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (!field) return false;
  if (field->objectName() == "CText") {
    TakeEntry();
    return true;
  }
  if (field->objectName() == "Text26") {
    RunEstimation();
    texts_.testTabText[kRegression] = OutputText();
    Field("Text26")->setFocus();
    return true;
  }
  const auto it = enterSteps_.find(watched);
  if (it == enterSteps_.end()) return false;
  // Every Enter first removes the line breaks from its field.
  QString text = field->text();
  text.remove('\r').remove('\n');
  if (text != field->text()) field->setText(text);
  const EnterStep step = it->second;
  if (step.runTab >= 0) {
    RunTab(step.runTab);
    texts_.testTabText[step.runTab] = OutputText();
    if (step.focusAfter) step.focusAfter->setFocus();
  } else if (step.next) {
    step.next->setFocus();
  }
  return true;
}

bool StatTestsWindow::FilterKey(QObject* watched, QKeyEvent* key) {
  const QString text = key->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;  // moves, deletes, shortcuts
  const QChar c = text.at(0);
  if (watched == Field("CText")) {
    if (c == ',') {
      services_.dialogs->Message("Entry not allowed!", "Commas are not allowed in the data set.",
                                 Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
      return true;  // the comma is not entered
    }
    return false;
  }
  const bool anova = std::find(anovaNumberFields_.begin(), anovaNumberFields_.end(), watched) !=
                     anovaNumberFields_.end();
  const bool cell = std::find(chiSquareCells_.begin(), chiSquareCells_.end(), watched) != chiSquareCells_.end();
  if ((anova && !(c.isDigit() || c == '.' || c == '-')) || (cell && !c.isDigit())) {
    // The warning is shown and the character is still entered.
    services_.dialogs->Message("Error!", "Non-numerical entry.", Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
  }
  return false;
}

// ---------------------------------------------------------------- Clear

void StatTestsWindow::ResetTab() {
  switch (CurrentTab()) {
    case kTTest: ResetTTest(); break;
    case kAnova: ResetAnova(); break;
    case kZTest: ResetZTest(); break;
    case kChiSquare: ResetChiSquare(); break;
    case kCorrelation: ResetCorrelation(); break;
    case kRegression: ResetRegression(); break;
    default: break;
  }
}

void StatTestsWindow::ResetTTest() {
  for (const char* name : {"Text20", "Text21", "Text22", "Text23", "tx1", "tx2", "ts1", "ts2", "tn1", "tn2"})
    Field(name)->clear();
  Field("Text11")->setText("Sample(1)");
  Field("Text12")->setText("Sample(2)");
  SetOutputText(MeansTestTemplate());
}

void StatTestsWindow::ResetAnova() {
  for (const char* prefix : {"Ax", "As", "An"})
    for (int g = 1; g <= 4; ++g) Field((prefix + std::to_string(g)).c_str())->clear();
  for (int g = 0; g < 4; ++g) Field(("Text" + std::to_string(13 + g)).c_str())->setText(QString("Group(%1)").arg(g + 1));
  SetOutputText(AnovaTemplate());
  Field("An1")->setFocus();
}

void StatTestsWindow::ResetZTest() {
  for (const char* name : {"zn1", "zn2", "zp1", "zp2", "PU1", "SU1", "NU1"}) Field(name)->clear();
  Field("Text17")->setText("Sample(1)");
  Field("Text18")->setText("Sample(2)");
  SetOutputText(ProportionsTestTemplate());
}

void StatTestsWindow::ResetChiSquare() {
  Label("Label1")->setText(kChiSquareClearedHeading);
  for (int k = 1; k <= 10; ++k) Field(("Text" + std::to_string(k)).c_str())->clear();
  for (QObject* cell : chiSquareCells_) static_cast<QLineEdit*>(cell)->clear();
  SetOutputText(ChiSquareTemplate());
  Field("C1R1")->setFocus();
}

void StatTestsWindow::ResetCorrelation() {
  PairedData& data = services_.pairedData;
  data.Clear();
  data.nameY = "Variable Y";
  data.nameX = "Variable X";
  target_ = PairTarget::Y;
  Field("CText")->clear();
  for (const char* name : {"Label50", "Label51", "Label52"}) Label(name)->clear();
  Label("Label43")->setText(kTabInfo[kCorrelation].heading);
  Label("Label44")->setText(Q(data.nameY));
  Label("Label45")->setText(Q(data.nameX));
  list1_->clear();
  list2_->clear();
  for (const char* name : {"Label83", "Label84", "Label92", "Label93", "Label94", "Label123", "Label95",
                           "Label121", "Label55", "Label65"})
    Label(name)->clear();
  Label("Label68")->setText("Variable Y");
  Label("Label69")->setText("Variable X");
  Label("Label126")->clear();
  Label("Label127")->clear();
  ShowPoints({});
  Field("CText")->setFocus();
}

void StatTestsWindow::ResetRegression() {
  Label("Label60")->clear();
  Label("Label67")->clear();
  Field("Text26")->clear();
}

}  // namespace tarvelin
