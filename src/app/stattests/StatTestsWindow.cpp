// The Statistical Tests window: frame, toolbar, tab switching, Enter chains, key
// filters and the Clear action of every tab.
#include "app/stattests/StatTestsWindow.h"

#include <algorithm>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScatterSeries>

#include "app/platform/QtHelpers.h"
#include "app/shell/Services.h"
#include "core/stattests/AnovaSummary.h"
#include "core/stattests/ChiSquareTest.h"
#include "core/stattests/MeansTest.h"
#include "core/stattests/ProportionsTest.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

// The frame: tab captions, headings and prompts, and where the shared output
// box stands on each tab (the Correlation and Regression tabs hide it), in
// window twips.
const CalculatorFrameLayout kFrame = {
    "Form3", "Statistical Tests", "asxToolbar1", "Copy4", "Print Screen", "Label129", 7, 0,
    "QTabBar::tab { padding: 3px 2px 3px 1px; }", "ST1", QPlainTextEdit::WidgetWidth, Qt::ScrollBarAlwaysOn,
    {{
        {" T-Test", "Difference Between Means", "Label29", " Enter summary statistics to compare means",
         {200, 3460, 5295, 1940, true}},
        {" ANOVA", "Multiple Sample Means", "Label91", " Enter summary stats for 2 or more group means",
         {200, 3140, 5295, 2260, true}},
        {" Z-Test", "Difference Between Proportions", "Label30",
         " Enter sample size (n) and proportions for comparison", {200, 3280, 5295, 2115, true}},
        {" Chi-sq", "Chi-Square Test of Independence", "Label1", " Enter counts to compare two discrete variables",
         {200, 3760, 5295, 1635, true}},
        {" Correlation", "Pearson's Correlation Coefficient", "Label43",
         " Enter paired data to compare continuous variables", {}},
        {" Regression", "Simple Regression", "Label47", " Use correlated continuous data to make predictions", {}},
    }},
};
// The field that takes the focus when a tab is shown.
constexpr const char* kTabFocus[6] = {"Text20", "Ax1", "PU1", "C1R1", "CText", "Text26"};

}  // namespace

// The toolbar and tab control are built first, because each Build*Tab call fills the sheet it gets
// from Sheet. FinishTabs runs only after every sheet holds its controls. Label1, the Chi-sq tab's
// heading, gets the same cleared text that ResetChiSquare writes. The window then opens on the
// first tab with the blank T-Test template.
StatTestsWindow::StatTestsWindow(Services& services, QWidget* parent)
    : CalculatorWindowFrame(services, kFrame, parent) {
  BuildToolbar();
  BuildTabs();
  BuildTTestTab(Sheet(kTTest));
  BuildAnovaTab(Sheet(kAnova));
  BuildZTestTab(Sheet(kZTest));
  BuildChiSquareTab(Sheet(kChiSquare));
  BuildCorrelationTab(Sheet(kCorrelation));
  BuildRegressionTab(Sheet(kRegression));
  FinishTabs();

  // Load: the T-Test place and blank template, every TestTabText slot empty.
  Label("Label1")->setText(kChiSquareClearedHeading);
  ShowFirstTab(MeansTestTemplate());
}

StatTestsWindow::~StatTestsWindow() = default;

// ---------------------------------------------------------------- frame

QLineEdit* StatTestsWindow::AddField(QWidget* parent, const char* name, int left, int top, int width,
                                     const QString& tooltip) {
  // Every field gets this window as its event filter, so eventFilter sees the field's Enter and
  // character keys. Fields are centred and 300 high, and an empty tooltip is not set.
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
  // Captions get no object name here; callers that later change a caption's text set one, as
  // Label44 and Label126 do.
  auto* caption = new QLabel(text, parent);
  caption->setAlignment(align);
  Place(caption, left, top, width, 300);
  return caption;
}

// Result labels are sunken panels filled with the palette's Base colour, so they look like fields.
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

// Sets only the next field of each entry but the last. Any runTab or focusAfter already stored for
// a field is kept, and the last field is left untouched. The i + 1 < size test does nothing for an
// empty or one-field list, where size() - 1 would wrap round.
void StatTestsWindow::Chain(const std::vector<QWidget*>& fields) {
  for (std::size_t i = 0; i + 1 < fields.size(); ++i) enterSteps_[fields[i]].next = fields[i + 1];
}

// findChild searches all descendants by object name and returns null when no QLineEdit (or QLabel)
// of that name exists. The callers here use the result directly, so every name they pass must
// exist.
QLineEdit* StatTestsWindow::Field(const char* name) const { return findChild<QLineEdit*>(name); }
QLabel* StatTestsWindow::Label(const char* name) const { return findChild<QLabel*>(name); }

// tab indexes kTabFocus, so it must be 0 to 5. A name with no matching widget leaves the focus
// where it is.
void StatTestsWindow::FocusForTab(int tab) {
  if (QWidget* w = findChild<QWidget*>(kTabFocus[tab])) w->setFocus();
}

// Only the four tabs that show the output box have a template.
void StatTestsWindow::ShowBlankTemplate(int tab) {
  switch (tab) {
    case kTTest: SetOutputText(MeansTestTemplate()); break;
    case kAnova: SetOutputText(AnovaTemplate()); break;
    case kZTest: SetOutputText(ProportionsTestTemplate()); break;
    case kChiSquare: SetOutputText(ChiSquareTemplate()); break;
    default: break;  // the Correlation and Regression tabs hide the box
  }
}

// The output box shows the tab's kept slot and falls back to the template only when the slot is
// empty, so a result is still shown on returning to its tab. The ANOVA group labels are reset to
// Group(1) to Group(4) on every visit, so labels typed there are lost when the tab changes.
void StatTestsWindow::OnTabChanged(int tab) {
  const int left = LeaveShownTab(tab);

  // A tab with nothing kept shows its blank template; its fields are left as typed.
  SetOutputText(texts_.testTabText[tab]);
  if (texts_.testTabText[tab].empty()) ShowBlankTemplate(tab);

  ShowSheet(tab);
  PlaceOutputBox(tab);
  MarkSelectedTab(left, tab);
  if (tab == kAnova)
    for (int g = 0; g < 4; ++g) Field(("Text" + std::to_string(13 + g)).c_str())->setText(QString("Group(%1)").arg(g + 1));
  FocusForTab(tab);
}

void StatTestsWindow::ShowFromMainWindow() {
  if (CurrentTab() == kTTest) Field("Text20")->setFocus();
}

// Storing OutputText after the run keeps the result for the next time this tab is shown.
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

// CText and Text26 are handled by name before the table is consulted. Every other field needs an
// enterSteps_ entry, and without one Enter is left to the field. A step with runTab set runs that
// tab and stores its text instead of moving on. For example, Enter in tn1 moves to tx2, while
// Enter in tn2 runs the T-Test, stores slot 0 and focuses tx1.
bool StatTestsWindow::HandleEnter(QObject* watched, QKeyEvent*) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (!field) return false;
  if (field->objectName() == "CText") {
    TakeEntry();
    return true;
  }
  if (field->objectName() == "Text26") {
    RunEstimation();
    // Text26's Enter calls RunEstimation directly rather than RunCurrentTab, so the Regression
    // slot has to be stored here.
    texts_.testTabText[kRegression] = OutputText();
    Field("Text26")->setFocus();
    return true;
  }
  const auto it = enterSteps_.find(watched);
  if (it == enterSteps_.end()) return false;
  RemoveLineBreaks(field);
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

// Only the first character of the key's text is checked, and keys with no printable text pass
// unchanged. A comma in CText is the only key swallowed. In the ANOVA number fields any key other
// than a digit, '.' or '-' warns; in the chi-square cells any key other than a digit warns. So '.'
// warns in C1R1 but not in Ax1, and in both cases the character is still entered.
bool StatTestsWindow::FilterKey(QObject* watched, QKeyEvent* key) {
  const QString text = key->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;  // moves, deletes, shortcuts
  const QChar c = text.at(0);
  if (watched == Field("CText")) {
    if (c == ',') {
      Message("Entry not allowed!", "Commas are not allowed in the data set.");
      return true;  // the comma is not entered
    }
    return false;
  }
  const bool anova = std::find(anovaNumberFields_.begin(), anovaNumberFields_.end(), watched) !=
                     anovaNumberFields_.end();
  const bool cell = std::find(chiSquareCells_.begin(), chiSquareCells_.end(), watched) != chiSquareCells_.end();
  if ((anova && !(c.isDigit() || c == '.' || c == '-')) || (cell && !c.isDigit())) {
    // The warning is shown and the character is still entered.
    Message("Error!", "Non-numerical entry.");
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

// Empties the number fields, gives the two sample labels their starting texts back and shows the
// blank template.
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
  // The focus goes to An1, group 1's count field.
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
  // The cast holds because BuildChiSquareTab stores only QLineEdit cells in chiSquareCells_.
  for (QObject* cell : chiSquareCells_) static_cast<QLineEdit*>(cell)->clear();
  SetOutputText(ChiSquareTemplate());
  Field("C1R1")->setFocus();
}

// Empties Services' paired data and restores its default names. It then clears everything built
// from that data: the entry box, both lists, the Correlation results and chart captions, and the
// Regression tab's Frame5 results. The prediction fields are left to ResetRegression.
void StatTestsWindow::ResetCorrelation() {
  PairedData& data = services_.pairedData;
  data.Clear();
  data.nameY = "Variable Y";
  data.nameX = "Variable X";
  // The next entry in CText starts with a Y value.
  target_ = PairTarget::Y;
  Field("CText")->clear();
  for (const char* name : {"Label50", "Label51", "Label52"}) Label(name)->clear();
  Label("Label43")->setText(layout_.tabs[kCorrelation].heading);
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

// Clears only the prediction input and its two results; the correlation figures in Frame5 stay.
void StatTestsWindow::ResetRegression() {
  Label("Label60")->clear();
  Label("Label67")->clear();
  Field("Text26")->clear();
}

}  // namespace tarvelin
