// The Summary Stats window: frame, toolbar, tab switching and the Sum Data tab.
#include "app/summary/SummaryStatsWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "app/datamodule/DataModuleWindow.h"
#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "core/output/PagedPrint.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

// Window layout, in twips.
constexpr int kWindowWidth = 5700;
constexpr int kWindowHeight = 5620;
constexpr int kToolbarHeight = 400;
constexpr int kStatusLeft = 2250;  // where the status caption starts on the toolbar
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
};
constexpr TabInfo kTabInfo[6] = {
    {" Sum Data", "Compile Summary Data", " Create summary statistics"},
    {" Mean CI", "Margin of Error for Means", " Enter number of cases (n), sample mean, std. deviation"},
    {" Prop CI", "Margin of Error for Proportions", " Enter number of cases (n) and sample proportion"},
    {" Z Score", "Standardized Scores", " Enter individual score, mean, and standard deviation"},
    {" Sn/Sp", "Diagnostic Accuracy", " Enter counts into cells to evaluate diagnostic accuracy"},
    {" Power", "Sample Size Estimation", " Use effect size, alpha, power to estimate sample size"},
};

// Where the shared output box stands on each tab (tab 3 hides it).
struct BoxPlace {
  int left, top, width, height;
  bool visible;
};
constexpr BoxPlace kBoxPlace[6] = {
    {1260, 2020, 4270, 3360, true}, {160, 2500, 5370, 2900, true}, {160, 2500, 5370, 2900, true},
    {160, 2500, 5370, 2900, false}, {160, 3200, 5370, 2200, true}, {160, 3600, 5370, 1800, true},
};

QFont CourierFont() {
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  return f;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

const QString kNumbersOnlyTitle = "Entry Error!";
const QString kNumbersOnlyText = "Only numerical data can be entered.";

}  // namespace

SummaryStatsWindow::SummaryStatsWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName("Form1");
  setWindowTitle("Summary Stats");
  setFixedSize(TwipsSize(kWindowWidth, kWindowHeight));
  // The window is laid out in twips for small dialog type; the desktop's larger
  // default would not fit the six tab captions.
  QFont dialogFont = font();
  dialogFont.setPointSizeF(8);
  setFont(dialogFont);

  BuildToolbar();
  BuildTabs();

  // Load: the blank summary in the tab-0 place, every TabText slot empty.
  PlaceOutputBox(kSumData);
  SetOutputText(SummaryBlankTemplate());
  status_->setText(kTabInfo[kSumData].status);
  tabs_->setTabIcon(kSumData, QIcon(services_.programFolder + "/orange.gif"));
}

SummaryStatsWindow::~SummaryStatsWindow() = default;

// ---------------------------------------------------------------- frame

void SummaryStatsWindow::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("asxToolbar2");
  toolbar_->setGeometry(TwipsRect(0, 0, kWindowWidth, kToolbarHeight));
  toolbar_->setMovable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

  struct Button {
    const char* key;
    const char* caption;
    const char* tooltip;
    void (SummaryStatsWindow::*slot)();
  } buttons[] = {
      {"Clear", "Clear", "Clear contents", &SummaryStatsWindow::OnToolbarClear},
      {"copy", "Copy", "Copy analysis output for pasting", &SummaryStatsWindow::OnToolbarCopy},
      {"Print", "Print", "Print output", &SummaryStatsWindow::OnToolbarPrint},
  };
  for (const Button& b : buttons) {
    QAction* action = toolbar_->addAction(b.caption);
    action->setObjectName(b.key);
    action->setToolTip(b.tooltip);
    connect(action, &QAction::triggered, this, b.slot);
    if (QString(b.key) != "Clear") toolbar_->addSeparator();
  }
  // The status caption sits on the toolbar beside the buttons; the longer prompts
  // wrap onto a second line rather than disappear into the toolbar's overflow.
  toolbar_->setGeometry(TwipsRect(0, 0, kStatusLeft, kToolbarHeight));
  status_ = new QLabel(" Welcome to Tarvelin!", this);
  status_->setObjectName("Label15");
  status_->setWordWrap(true);
  status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont small = status_->font();
  small.setPointSizeF(7.5);
  status_->setFont(small);
  status_->setGeometry(TwipsRect(kStatusLeft, 0, kWindowWidth - kStatusLeft - 60, kToolbarHeight));
}

void SummaryStatsWindow::BuildTabs() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  tabs_->setGeometry(TwipsRect(kTabsLeft, kTabsTop, kTabsWidth, kTabsHeight));
  tabs_->setUsesScrollButtons(false);
  tabs_->setIconSize(QSize(10, 10));
  tabs_->tabBar()->setExpanding(false);
  tabs_->setStyleSheet("QTabBar::tab { padding: 3px 5px 3px 3px; }");
  for (int i = 0; i < 6; ++i) tabs_->addTab(new QWidget, kTabInfo[i].caption);

  for (int i = 0; i < 6; ++i) {
    pages_[i] = MakePage(i);
    AddHeading(pages_[i], kTabInfo[i].heading);
  }

  output_ = new QPlainTextEdit(this);
  output_->setObjectName("T1");
  output_->setFont(CourierFont());
  output_->setLineWrapMode(QPlainTextEdit::NoWrap);

  BuildSumDataTab(pages_[kSumData]);
  BuildOtherTabs();

  output_->raise();
  for (int i = 0; i < 6; ++i) pages_[i]->setVisible(i == kSumData);
  connect(tabs_, &QTabWidget::currentChanged, this, &SummaryStatsWindow::OnTabChanged);
}

QWidget* SummaryStatsWindow::MakePage(int tab) {
  auto* page = new QWidget(this);
  page->setObjectName(QString("Page%1").arg(tab));
  page->setGeometry(TwipsRect(0, kPageTop, kWindowWidth, kWindowHeight - kPageTop));
  return page;
}

QLabel* SummaryStatsWindow::AddHeading(QWidget* page, const QString& text) {
  auto* heading = new QLabel(text, page);
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() + 1);
  heading->setFont(f);
  Place(heading, 160, 900, 5300, 300);
  return heading;
}

void SummaryStatsWindow::Place(QWidget* control, int left, int top, int width, int height) {
  // Controls sit on a tab's sheet (origin at kPageTop) or, inside a frame, on the
  // frame itself (positions then relative to the frame).
  const bool onSheet = control->parentWidget() &&
                       control->parentWidget()->objectName().startsWith("Page");
  control->setGeometry(TwipsRect(left, onSheet ? top - kPageTop : top, width, height));
}

void SummaryStatsWindow::PlaceOutputBox(int tab) {
  const BoxPlace& p = kBoxPlace[tab];
  output_->setGeometry(TwipsRect(p.left, p.top, p.width, p.height));
  output_->setVisible(p.visible);
}

int SummaryStatsWindow::CurrentTab() const { return tabs_->currentIndex(); }

void SummaryStatsWindow::SelectTab(int tab) { tabs_->setCurrentIndex(tab); }

std::string SummaryStatsWindow::OutputText() const { return ToCrLf(S(output_->toPlainText())); }

void SummaryStatsWindow::SetOutputText(const std::string& text) {
  output_->setPlainText(Q(FromCrLf(text)));
}

void SummaryStatsWindow::StoreTabResult(int tab, const std::string& report) {
  // The summary window keeps its own results: tab 0 the output box text, the other
  // tabs the report their computation has just produced.
  texts_.StoreTabResult(tab, tab == kSumData ? OutputText() : report);
}

void SummaryStatsWindow::OnTabChanged(int tab) {
  if (tab < 0 || tab >= 6) return;
  const int left = shownTab_;
  texts_.tabText[left] = OutputText();
  shownTab_ = tab;

  PlaceOutputBox(tab);
  for (int i = 0; i < 6; ++i) pages_[i]->setVisible(i == tab);
  output_->raise();
  tabs_->setTabIcon(left, QIcon());
  tabs_->setTabIcon(tab, QIcon(services_.programFolder + "/orange.gif"));
  status_->setText(kTabInfo[tab].status);

  SetOutputText(texts_.tabText[tab]);
  if (texts_.tabText[tab].empty() && tab != kSumData) ShowBlankTemplate(tab);
  FocusForTab(tab);
}

void SummaryStatsWindow::OnToolbarClear() {
  services_.SoundEffect("clear.wav");
  ResetTab();
}

void SummaryStatsWindow::OnToolbarCopy() {
  services_.SoundEffect("copy.wav");
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(Q(texts_.tabResultText[CurrentTab()]));
}

void SummaryStatsWindow::OnToolbarPrint() {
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

void SummaryStatsWindow::ResetTab() {
  const int tab = CurrentTab();
  if (tab == kSumData) {
    ResetSumData();
    return;
  }
  ResetOtherTab(tab);
}

void SummaryStatsWindow::ShowFromMainWindow() {
  status_->setText(" The calculator allows keypad or point-and-click entry");
  if (output_->toPlainText().isEmpty()) SetOutputText(EmptySummaryText());
  // Opening the window after its latest report was cleared starts the next
  // summary under the plain heading.
  if (sumData_.LatestReport().empty()) sumData_.SetSummaryTitle("Descriptive Statistics\r\n\r\n");
  FocusCalculatorField();
}

// ---------------------------------------------------------------- Sum Data tab

void SummaryStatsWindow::BuildSumDataTab(QWidget* page) {
  auto* dataCaption = new QLabel("Data", page);
  dataCaption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  Place(dataCaption, 160, 1260, 1000, 230);

  contText_ = new QLineEdit(page);
  contText_->setObjectName("ContText1");
  contText_->setFont(CourierFont());
  contText_->setAlignment(Qt::AlignCenter);
  contText_->setToolTip(
      "Enter numerical data and press ENTER button or return key on keyboard to add to data list");
  Place(contText_, 160, 1520, 1000, 340);
  contText_->installEventFilter(this);
  connect(contText_, &QLineEdit::returnPressed, this, &SummaryStatsWindow::OnEntry);

  struct Button {
    const char* name;
    const char* caption;
    const char* tooltip;
    int left, width;
    void (SummaryStatsWindow::*slot)();
  } buttons[] = {
      {"Command28", "Enter", "", 1260, 960, &SummaryStatsWindow::OnEntry},
      {"Command29", "Import", "Import data", 2290, 960, &SummaryStatsWindow::OnImport},
      {"Command30", "Export", "Export data", 3320, 960, &SummaryStatsWindow::OnExport},
      {"Command31", "Log Results", "Send results to Output Log", 4350, 1180,
       &SummaryStatsWindow::OnLogResults},
  };
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.caption, page);
    button->setObjectName(b.name);
    if (*b.tooltip) button->setToolTip(b.tooltip);
    button->setFocusPolicy(Qt::TabFocus);
    Place(button, b.left, 1500, b.width, 380);
    connect(button, &QPushButton::clicked, this, b.slot);
  }

  contList_ = new QListWidget(page);
  contList_->setObjectName("ContList1");
  contList_->setFont(CourierFont());
  contList_->setToolTip("Double-click on list item to delete case");
  Place(contList_, 160, 2020, 1000, 3360);
  connect(contList_, &QListWidget::itemClicked, this, &SummaryStatsWindow::OnListClicked);
  connect(contList_, &QListWidget::itemDoubleClicked, this, &SummaryStatsWindow::OnListDoubleClicked);

  BuildCalculatorField(page);
}

bool SummaryStatsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == contText_ && key->text() == ",") {
      services_.dialogs->Message("Entry not allowed!", "Commas are not allowed in the data set.",
                                 Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
      return true;  // the comma is not entered
    }
    if (watched == calcText_) return HandleCalculatorKey(key);
  }
  return QWidget::eventFilter(watched, event);
}

void SummaryStatsWindow::OnEntry() {
  const std::string cleaned = SumDataTab::CleanEntry(S(contText_->text()));
  contText_->setText(Q(cleaned));
  switch (sumData_.AddEntry(cleaned)) {
    case SumDataTab::EntryResult::NotNumeric:
      services_.dialogs->Message(kNumbersOnlyTitle, kNumbersOnlyText, Dialogs::Buttons::Ok,
                                 Dialogs::Icon::Warning);
      break;
    case SumDataTab::EntryResult::ListFull:
      services_.dialogs->Message(kNumbersOnlyTitle, Q(std::string(kListFullMessage)),
                                 Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
      break;
    case SumDataTab::EntryResult::Replaced:
      RefreshValueList();
      contText_->clear();
      break;
    case SumDataTab::EntryResult::Appended:
      contList_->addItem(Q(ValueListLine(sumData_.List().Values().back())));
      contList_->scrollToBottom();
      contText_->clear();
      break;
  }
  ComputeSummary();
  if (CurrentTab() == kSumData) texts_.tabText[kSumData] = OutputText();
  contText_->setFocus();
}

void SummaryStatsWindow::RefreshValueList() {
  contList_->clear();
  for (double v : sumData_.List().Values()) contList_->addItem(Q(ValueListLine(v)));
}

void SummaryStatsWindow::OnListClicked(QListWidgetItem* item) {
  const int row = contList_->row(item);
  if (row < 0) return;
  contText_->setText(Q(sumData_.SelectLine(row)));
}

void SummaryStatsWindow::OnListDoubleClicked(QListWidgetItem* item) {
  // The first click of the double-click has already selected the line.
  const int row = contList_->row(item);
  if (row >= 0 && row != sumData_.SelectedPosition()) sumData_.SelectLine(row);
  sumData_.DeleteSelected();
  RefreshValueList();
  contText_->clear();
  contText_->setFocus();
  ComputeSummary();
  if (CurrentTab() == kSumData) texts_.tabText[kSumData] = OutputText();
}

void SummaryStatsWindow::ComputeSummary() {
  const auto result = sumData_.ComputeSummary();
  if (!result) {
    contText_->setFocus();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (result->listCleared) contList_->clear();
  // The summary belongs to the Sum Data tab: it is shown there, or kept for it
  // when another tab is shown.
  if (CurrentTab() == kSumData) {
    SetOutputText(result->report);
    StoreTabResult(kSumData, result->report);
  } else {
    texts_.tabText[kSumData] = result->report;
    texts_.StoreTabResult(kSumData, result->report);
  }
  confN_->setText(Q(result->count));
  confMean_->setText(Q(result->mean));
  confStd_->setText(Q(result->sampleStdDev));
  services_.chartSideText = result->chartSideText;
  QApplication::restoreOverrideCursor();
}

void SummaryStatsWindow::ResetSumData() {
  sumData_.Reset();
  contList_->clear();
  contText_->clear();
  SetOutputText(SummaryBlankTemplate());
  contText_->setFocus();
}

void SummaryStatsWindow::OnLogResults() {
  if (const auto block = sumData_.LogBlock()) services_.output.AppendToOutputLog(*block);
  contText_->setFocus();
}

void SummaryStatsWindow::OnImport() {
  DataModuleWindow& dataModule = DataModuleWindow::Instance(services_, this);
  dataModule.SetSummaryReceiver(this);
  dataModule.OpenForImport(TransferTarget::SummaryList, this);
}

void SummaryStatsWindow::OnExport() {
  DataModuleWindow& dataModule = DataModuleWindow::Instance(services_, this);
  dataModule.SetSummaryReceiver(this);
  dataModule.OpenWithTable(TransferTarget::SummaryList, TableFromSummaryList(sumData_.List().Values()), this);
}

void SummaryStatsWindow::FocusDataEntry() { contText_->setFocus(); }

void SummaryStatsWindow::ReceiveSummaryTransfer(const SummaryTransfer& transfer) {
  if (transfer.emptyList) {
    sumData_.List().Clear();
    contList_->clear();
    contText_->clear();
    sumData_.SetLatestReport(std::string());
  }
  if (transfer.clearAfterSummary) sumData_.SetClearAfterSummary(true);
  if (transfer.outcome == SummaryTransfer::Outcome::Done) {
    sumData_.List().Assign(transfer.values);
    sumData_.SetSummaryTitle(transfer.title);
    RefreshValueList();
  }
  if (!transfer.runSummary) return;
  contText_->setFocus();
  ComputeSummary();
  // The transfer's own summary is the one the flag was set for: on the emptied
  // list it has nothing to clear, and the flag must not wipe the next typed value.
  if (sumData_.List().Count() == 0) sumData_.SetClearAfterSummary(false);
  if (CurrentTab() == kSumData) texts_.tabText[kSumData] = OutputText();
}

}  // namespace tarvelin
