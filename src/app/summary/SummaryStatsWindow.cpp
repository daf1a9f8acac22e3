// The Summary Stats window: frame, toolbar, tab switching and the Sum Data tab.
#include "app/summary/SummaryStatsWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/platform/QtHelpers.h"
#include "app/datamodule/DataModuleWindow.h"
#include "app/procedures/ChartWindow.h"
#include "app/shell/Services.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

// The frame: tab captions, headings and prompts, and where the shared output
// box stands on each tab (tab 3 hides it), in window twips.
const CalculatorFrameLayout kFrame = {
    "Form1", "Summary Stats", "asxToolbar2", "copy", "Print output", "Label15", 7.5, 2250,
    "QTabBar::tab { padding: 3px 5px 3px 3px; }", "T1", QPlainTextEdit::NoWrap, Qt::ScrollBarAsNeeded,
    {{
        {" Sum Data", "Compile Summary Data", nullptr, " Create summary statistics", {1260, 2020, 4270, 3360, true}},
        {" Mean CI", "Margin of Error for Means", nullptr,
         " Enter number of cases (n), sample mean, std. deviation", {160, 2500, 5370, 2900, true}},
        {" Prop CI", "Margin of Error for Proportions", nullptr,
         " Enter number of cases (n) and sample proportion", {160, 2500, 5370, 2900, true}},
        {" Z Score", "Standardized Scores", nullptr, " Enter individual score, mean, and standard deviation",
         {160, 2500, 5370, 2900, false}},
        {" Sn/Sp", "Diagnostic Accuracy", nullptr, " Enter counts into cells to evaluate diagnostic accuracy",
         {160, 3200, 5370, 2200, true}},
        {" Power", "Sample Size Estimation", nullptr, " Use effect size, alpha, power to estimate sample size",
         {160, 3600, 5370, 1800, true}},
    }},
};

// Turns a Qt string into the std::string that the Sum Data code takes.
std::string S(const QString& s) { return s.toStdString(); }

// The title of both Sum Data entry errors: text that is not numeric and a full list.
constexpr std::string_view kNumbersOnlyTitle = "Entry Error!";
constexpr std::string_view kNumbersOnlyText = "Only numerical data can be entered.";

}  // namespace

// The order matters: the tabs exist before their sheets are filled, and FinishTabs runs last, once
// every widget and member pointer exists.
SummaryStatsWindow::SummaryStatsWindow(Services& services, QWidget* parent)
    : CalculatorWindowFrame(services, kFrame, parent) {
  BuildToolbar();
  BuildTabs();
  BuildSumDataTab(Sheet(kSumData));
  BuildOtherTabs();
  FinishTabs();

  // Load: the blank summary in the tab-0 place, every TabText slot empty.
  ShowFirstTab(SummaryBlankTemplate());
}

SummaryStatsWindow::~SummaryStatsWindow() = default;

// ---------------------------------------------------------------- frame

void SummaryStatsWindow::StoreTabResult(int tab, const std::string& report) {
  // The summary window keeps its own results: tab 0 the output box text, the other
  // tabs the report their computation has just produced.
  texts_.StoreTabResult(tab, tab == kSumData ? OutputText() : report);
}

// Leaves the old tab, moves the shared output box to the new tab's place, shows the sheet and
// marks the tab, then restores the text saved for that tab.
void SummaryStatsWindow::OnTabChanged(int tab) {
  const int left = LeaveShownTab(tab);
  PlaceOutputBox(tab);
  ShowSheet(tab);
  MarkSelectedTab(left, tab);

  SetOutputText(texts_.tabText[tab]);
  // A calculator tab with nothing saved shows its blank template, while Sum Data keeps an empty
  // box.
  if (texts_.tabText[tab].empty() && tab != kSumData) ShowBlankTemplate(tab);
  FocusForTab(tab);
}

// Sum Data has its own reset of list, field and summary; every other tab goes to ResetOtherTab.
void SummaryStatsWindow::ResetTab() {
  const int tab = CurrentTab();
  if (tab == kSumData) {
    ResetSumData();
    return;
  }
  ResetOtherTab(tab);
}

// Sets the status hint, fills an empty output box with the empty summary text and gives the focus
// to the hidden calculator field.
void SummaryStatsWindow::ShowFromMainWindow() {
  SetStatus(" The calculator allows keypad or point-and-click entry");
  if (OutputBox()->toPlainText().isEmpty()) SetOutputText(EmptySummaryText());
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
  // Filtered so that eventFilter can refuse commas before they reach the field.
  contText_->installEventFilter(this);
  // Return in the field and the Enter button both call OnEntry.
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
    // Buttons take the focus only by Tab, so a click leaves it where it was; OnEntry and
    // OnLogResults also send it back to the data field.
    button->setFocusPolicy(Qt::TabFocus);
    Place(button, b.left, 1500, b.width, 380);
    connect(button, &QPushButton::clicked, this, b.slot);
  }

  contList_ = new QListWidget(page);
  contList_->setObjectName("ContList1");
  contList_->setFont(CourierFont());
  contList_->setToolTip("Double-click on list item to delete case");
  Place(contList_, 160, 2020, 1000, 3360);
  // A single click loads the line's value into the data field; a double click deletes the line.
  connect(contList_, &QListWidget::itemClicked, this, &SummaryStatsWindow::OnListClicked);
  connect(contList_, &QListWidget::itemDoubleClicked, this, &SummaryStatsWindow::OnListDoubleClicked);

  BuildCalculatorField(page);
}

bool SummaryStatsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == contText_ && key->text() == ",") {
      Message("Entry not allowed!", "Commas are not allowed in the data set.");
      return true;  // the comma is not entered
    }
    // Every key press in the calculator field ends here, and its return value decides whether Qt
    // still delivers the key.
    if (watched == calcText_) return HandleCalculatorKey(key);
  }
  if (watched == calcText_ && event->type() == QEvent::FocusOut) {
    // Only another control taking the focus ends the calculator's caption, not
    // another window or a menu coming to the front.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) RestoreCaptionAfterCalculator();
  }
  return QWidget::eventFilter(watched, event);
}

// Cleans the typed text and writes it back so the field shows what was parsed; the summary is
// recomputed after every outcome, errors included.
void SummaryStatsWindow::OnEntry() {
  const std::string cleaned = SumDataTab::CleanEntry(S(contText_->text()));
  contText_->setText(Q(cleaned));
  switch (sumData_.AddEntry(cleaned)) {
    case SumDataTab::EntryResult::NotNumeric:
      Message(kNumbersOnlyTitle, kNumbersOnlyText);
      break;
    case SumDataTab::EntryResult::ListFull:
      Message(kNumbersOnlyTitle, kListFullMessage);
      break;
    case SumDataTab::EntryResult::Replaced:
      // Replacing a selected value rebuilds the whole list, while an append adds only the new
      // line.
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
  // Saves the new summary as the Sum Data text only while that tab is shown; otherwise
  // ComputeSummary has already stored it.
  if (CurrentTab() == kSumData) texts_.tabText[kSumData] = OutputText();
  contText_->setFocus();
}

void SummaryStatsWindow::RefreshValueList() {
  contList_->clear();
  for (double v : sumData_.List().Values()) contList_->addItem(Q(ValueListLine(v)));
}

void SummaryStatsWindow::OnListClicked(QListWidgetItem* item) {
  const int row = contList_->row(item);
  // The row is −1 for an item that is not in this list.
  if (row < 0) return;
  contText_->setText(Q(sumData_.SelectLine(row)));
}

void SummaryStatsWindow::OnListDoubleClicked(QListWidgetItem* item) {
  // The first click of the double-click has already selected the line.
  const int row = contList_->row(item);
  // Selects again only when the double-clicked row differs from the one already selected.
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
  // No result leaves the output and the Mean CI fields unchanged.
  if (!result) {
    contText_->setFocus();
    return;
  }
  // Nothing returns between here and restoreOverrideCursor, so the wait cursor is always restored.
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
  // The count, mean and sample standard deviation go into the Mean CI fields, ready for that tab's
  // run.
  confN_->setText(Q(result->count));
  confMean_->setText(Q(result->mean));
  confStd_->setText(Q(result->sampleStdDev));
  ChartWindow::ReplaceSideText(services_, result->chartSideText);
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
  // Nothing is logged when there is no block.
  if (const auto block = sumData_.LogBlock()) services_.output.AppendToOutputLog(*block);
  contText_->setFocus();
}

void SummaryStatsWindow::OnImport() {
  // Registers this window as the receiver, so the data module hands its transfer back through
  // ReceiveSummaryTransfer.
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

// Applies a transfer in order: empty the list if asked, set the clear-after-summary flag, take in
// the values and title on Done, then summarise only when runSummary is set.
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
