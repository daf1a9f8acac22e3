// The Statistical Tests window: running each tab's test, logging and keeping its
// result, and the paired lists of the Correlation tab.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "app/datamodule/DataModuleWindow.h"
#include "app/platform/QtHelpers.h"
#include "app/procedures/ChartWindow.h"
#include "app/shell/Services.h"
#include "app/stattests/StatTestsWindow.h"
#include "core/stattests/AnovaSummary.h"
#include "core/stattests/ChiSquareTest.h"
#include "core/stattests/MeansTest.h"
#include "core/stattests/ProportionsTest.h"
#include "core/stattests/TestLog.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// Converts with Qt's toStdString (UTF-8) for the core test functions, which take std::string.
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

// ---------------------------------------------------------------- T-Test

void StatTestsWindow::RunTTest() {
  // Every field is passed as raw text, and RunMeansTest hands back cleaned copies in run.fields.
  MeansTestFields f;
  f.popMean = S(Field("Text20")->text());
  f.sampleMean = S(Field("Text21")->text());
  f.stdDev = S(Field("Text22")->text());
  f.cases = S(Field("Text23")->text());
  f.label1 = S(Field("Text11")->text());
  f.label2 = S(Field("Text12")->text());
  f.mean1 = S(Field("tx1")->text());
  f.sd1 = S(Field("ts1")->text());
  f.n1 = S(Field("tn1")->text());
  f.mean2 = S(Field("tx2")->text());
  f.sd2 = S(Field("ts2")->text());
  f.n2 = S(Field("tn2")->text());

  const MeansTestRun run = RunMeansTest(f);
  // The number fields show their text without commas.
  const std::pair<const char*, const std::string*> cleaned[] = {
      {"tx1", &run.fields.mean1},   {"ts1", &run.fields.sd1},         {"tn1", &run.fields.n1},
      {"tx2", &run.fields.mean2},   {"ts2", &run.fields.sd2},         {"tn2", &run.fields.n2},
      {"Text20", &run.fields.popMean}, {"Text21", &run.fields.sampleMean}, {"Text22", &run.fields.stdDev},
      {"Text23", &run.fields.cases}};
  // Only fields whose text differs are rewritten, so a field left as it was keeps its cursor and
  // undo history. The two label fields are not in the list and stay as typed.
  for (const auto& [name, text] : cleaned)
    if (Field(name)->text() != Q(*text)) Field(name)->setText(Q(*text));

  // A test that did not run logs nothing and leaves the tab's stored result as it was; focus still
  // returns to tx1.
  if (run.ran) {
    SetOutputText(run.screenText);
    // Logged with one more line end, and not made the latest output.
    AppendTestBlock(services_.output, run.logText, "\r\n", false);
    texts_.StoreTabResult(kTTest, run.logText);
  }
  Field("tx1")->setFocus();
}

// ---------------------------------------------------------------- ANOVA

void StatTestsWindow::RunAnova() {
  // Group g reads the fields named with g+1 and the label field Text(13+g); for example, the first
  // group uses Ax1, As1, An1 and Text13, and the last uses Ax4, As4, An4 and Text16.
  std::array<AnovaGroup, 4> groups;
  std::array<std::string, 4> labels;
  for (int g = 0; g < 4; ++g) {
    const std::string n = std::to_string(g + 1);
    groups[g].mean = LeadingNumber(S(Field(("Ax" + n).c_str())->text()));
    groups[g].sd = LeadingNumber(S(Field(("As" + n).c_str())->text()));
    groups[g].n = LeadingNumber(S(Field(("An" + n).c_str())->text()));
    labels[g] = S(Field(("Text" + std::to_string(13 + g)).c_str())->text());
  }
  const AnovaSummary r = ComputeAnovaSummary(groups);
  // NoOutput leaves the window untouched. TooFewCases only puts the minimum heading in Label91 and
  // logs nothing.
  if (r.outcome == AnovaSummary::Outcome::NoOutput) return;
  if (r.outcome == AnovaSummary::Outcome::TooFewCases) {
    Label("Label91")->setText(kAnovaMinimumHeading);
    return;
  }
  const std::string report = AnovaLogReport(r, groups, labels);
  // Unlike the t-test, the block is logged with no extra line end and made the latest output. The
  // log report, not the screen text, is kept as the tab's result.
  AppendTestBlock(services_.output, report, "", true);
  SetOutputText(AnovaScreenText(r));
  texts_.StoreTabResult(kAnova, report);
}

// ---------------------------------------------------------------- Z-Test

void StatTestsWindow::RunZTest() {
  ProportionsTestFields f;
  f.popProp = S(Field("PU1")->text());
  f.sampleProp = S(Field("SU1")->text());
  f.cases = S(Field("NU1")->text());
  f.label1 = S(Field("Text17")->text());
  f.label2 = S(Field("Text18")->text());
  f.p1 = S(Field("zp1")->text());
  f.n1 = S(Field("zn1")->text());
  f.p2 = S(Field("zp2")->text());
  f.n2 = S(Field("zn2")->text());

  const ProportionsTestRun run = RunProportionsTest(f);
  // Every message is shown as a critical box before run.stopped is checked, so a stopped run still
  // reports its reasons.
  for (const std::string& message : run.messages)
    Message("Error", message, Dialogs::Icon::Critical);
  // Too few cases in the two-sample test end the run at once.
  if (run.stopped) return;
  if (run.ran) {
    SetOutputText(run.screenText);
    AppendTestBlock(services_.output, run.logText, "\r\n", false);
  }
  // Unlike the other tabs, this stores what the output area shows, so a test that did not run
  // stores the previous screen text again.
  texts_.StoreTabResult(kZTest, OutputText());
  Field("zn1")->setFocus();
}

// ---------------------------------------------------------------- Chi-sq

void StatTestsWindow::RunChiSquare() {
  // A 5 by 5 table of counts, zeroed first, with each cell read from the field that
  // ChiSquareCellName names.
  CountTable counts{};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      counts[i][j] = LeadingNumber(S(Field(ChiSquareCellName(i, j).constData())->text()));
    }
  const ChiSquareResult r = ComputeChiSquare(counts);
  // The heading is set before the empty check, so it also changes when there is nothing to test.
  Label("Label1")->setText(Q(r.heading));
  if (r.empty) return;
  std::array<std::string, 10> labels;
  // The ten labels are read only once the table is known not to be empty.
  for (int k = 0; k < 10; ++k) labels[k] = S(Field(("Text" + std::to_string(k + 1)).c_str())->text());
  Label("Label28")->setText(Q(r.smallCellsText));
  const std::string report = ChiSquareLogReport(r, counts, labels);
  // The block ends with three line ends and is made the latest output.
  AppendTestBlock(services_.output, report, "\r\n\r\n\r\n", true);
  SetOutputText(ChiSquareScreenText(r));
  texts_.StoreTabResult(kChiSquare, report);
  Field("C1R1")->setFocus();
}

// ---------------------------------------------------------------- Correlation

void StatTestsWindow::TakeEntry() {
  QLineEdit* entry = Field("CText");
  PairedData& data = services_.pairedData;
  // TakePairedEntry adds the text to the list that target_ names. After either error the text
  // stays in the field to be corrected; only an accepted entry clears it.
  switch (TakePairedEntry(data, target_, S(entry->text()))) {
    case PairEntryOutcome::NotNumeric:
      Message("Entry Error!", kNumbersOnlyMessage);
      break;
    case PairEntryOutcome::NoPairForX:
      Message("Entry Error!", kXBeforeYMessage);
      break;
    case PairEntryOutcome::Taken:
      RefreshPairedLists();
      entry->clear();
      break;
  }
  entry->setFocus();
}

// Both lists are rebuilt from the shared data: list1_ shows Y and list2_ shows X. Label50 gets the
// Y list's count.
void StatTestsWindow::RefreshPairedLists() {
  const PairedData& data = services_.pairedData;
  list1_->clear();
  list2_->clear();
  for (double v : data.varY) list1_->addItem(Q(NumberText(v)));
  for (double v : data.varX) list2_->addItem(Q(NumberText(v)));
  list1_->scrollToBottom();
  list2_->scrollToBottom();
  Label("Label44")->setText(Q(data.nameY));
  Label("Label45")->setText(Q(data.nameX));
  Label("Label50")->setText(QString::number(list1_->count()));
}

void StatTestsWindow::ReceivePairedTransfer(const PairedTransfer& transfer) {
  // Only a completed transfer changes anything. It replaces one whole list and its caption and
  // keeps the other, so the two lists may differ in length until RunCorrelation checks. Label50,
  // set to the Y count by RefreshPairedLists, is then overwritten.
  if (transfer.outcome != PairedTransfer::Outcome::Done) return;
  PairedData& data = services_.pairedData;
  const bool toY = transfer.target == TransferTarget::VarY;
  (toY ? data.varY : data.varX) = transfer.values;
  (toY ? data.nameY : data.nameX) = transfer.caption;
  RefreshPairedLists();
  // The count is the transferred list's.
  Label("Label50")->setText(QString::number(transfer.values.size()));
  Field("CText")->clear();
  Field("CText")->setFocus();
}

void StatTestsWindow::FocusDataEntry() { Field("CText")->setFocus(); }

void StatTestsWindow::OnPairClicked(QListWidgetItem* item, bool inY) {
  // Clicking a row selects the same row in the other list so the pair shows together; a row past
  // the end of the shorter list selects nothing there. The clicked list becomes the target of the
  // next entry.
  QListWidget* own = inY ? list1_ : list2_;
  QListWidget* other = inY ? list2_ : list1_;
  const int row = own->row(item);
  if (row < other->count()) {
    other->setCurrentRow(row);
    other->scrollToItem(other->item(row));
  }
  target_ = inY ? PairTarget::Y : PairTarget::X;
}

void StatTestsWindow::OnPairDoubleClicked(QListWidgetItem* item) {
  QListWidget* list = item->listWidget();
  const int row = list->row(item);
  if (row < 0) return;
  // The row of the clicked list is removed as a pair, and the next entry goes to Y.
  services_.pairedData.RemovePair(static_cast<std::size_t>(row));
  RefreshPairedLists();
  target_ = PairTarget::Y;
  Field("CText")->setFocus();
}

void StatTestsWindow::OpenDataModule(TransferTarget target, bool withPairs) {
  DataModuleWindow& dataModule = DataModuleWindow::Instance(services_, this);
  // The receiver is set before opening so that the transfer comes back to this window. With pairs,
  // the module's table starts from the current lists and captions; otherwise it opens for import.
  dataModule.SetPairedReceiver(this);
  if (withPairs) {
    const PairedData& data = services_.pairedData;
    dataModule.OpenWithTable(target, TableFromPairs(data.varY, data.varX, data.nameY, data.nameX), this);
  } else {
    dataModule.OpenForImport(target, this);
  }
}

void StatTestsWindow::RunCorrelation() {
  const PairedData& data = services_.pairedData;
  // The lists shown and the shared data must both agree in length. Empty lists end the run with no
  // message.
  if (list1_->count() != list2_->count() || data.varY.size() != data.varX.size()) {
    Message("Error", kUnequalListsMessage, Dialogs::Icon::Critical);
    return;
  }
  if (data.varY.empty()) return;
  // The wait cursor covers the computation and every label update, and is restored before logging;
  // no return lies in between.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const PairedCorrelation c = ComputePairedCorrelation(data);

  // Label50 now shows c.valid in place of the list count shown before.
  Label("Label50")->setText(QString::number(c.valid));
  Label("Label51")->setText(Q(c.rText));
  Label("Label52")->setText(Q(c.pText));
  ShowPoints(c.points);
  Label("Label126")->setText(Q(data.nameY));
  Label("Label127")->setText(Q(data.nameX));

  // The results go into the shared copy that the data grid's correlation also writes and that
  // RunEstimation reads later.
  services_.regressionResults = c.results;
  const RegressionResults& res = services_.regressionResults;
  Label("Label83")->setText(Q(ResultCaption(res.meanY)));
  Label("Label84")->setText(Q(ResultCaption(res.meanX)));
  Label("Label92")->setText(Q(ResultCaption(res.sdY)));
  Label("Label93")->setText(Q(ResultCaption(res.sdX)));
  Label("Label95")->setText(Q(ResultCaption(res.slope)));
  Label("Label123")->setText(Q(ResultCaption(res.intercept)));
  Label("Label55")->setText(Q(ResultCaption(res.rSquared)));
  Label("Label65")->setText(Q(ResultCaption(res.standardError)));
  // Label94 is also what RunEstimation checks: while it is empty no correlation has run and
  // estimation does nothing.
  Label("Label94")->setText(QString::number(c.valid));
  Label("Label121")->setText(Q(c.rText));
  Label("Label68")->setText(Q(data.nameY));
  Label("Label69")->setText(Q(data.nameX));
  Label("Label43")->setText("Results copied to Regression Module");

  // Kept for ShowEnlargedChart. The chart's side text becomes the regression block followed by the
  // summary.
  chartPoints_ = c.points;
  ChartWindow::ReplaceSideText(services_, res.regressionBlock + c.summaryText);
  QApplication::restoreOverrideCursor();

  AppendTestBlock(services_.output, c.logEntry, "\r\n\r\n", true);
  SetOutputText(c.logEntry);
  texts_.StoreTabResult(kCorrelation, c.logEntry);
  Field("CText")->setFocus();
}

// The points come from the last correlation, but the axis titles come from the current captions,
// which a transfer may have changed since.
void StatTestsWindow::ShowEnlargedChart() {
  const PairedData& data = services_.pairedData;
  ChartPicture chart;
  chart.kind = ChartPicture::Kind::Scatter;
  chart.title = "Scattergram";
  chart.xTitle = data.nameX;
  chart.yTitle = data.nameY;
  for (const auto& [x, y] : chartPoints_) chart.points.push_back({x, y});
  ChartWindow::ShowFor(services_, chart, ChartWindow::Layout::WithSideText);
}

// ---------------------------------------------------------------- Regression

void StatTestsWindow::RunEstimation() {
  const QString text = Field("Text26")->text().trimmed();
  // Without a value, or before any correlation, estimation returns silently.
  if (text.isEmpty() || Label("Label94")->text().isEmpty()) return;
  const std::optional<double> x = ParseNumber(S(text));
  if (!x) {
    Message("Entry Error!", kNumbersOnlyMessage);
    Field("Text26")->setFocus();
    return;
  }
  RegressionResults& res = services_.regressionResults;
  // EstimateY reads the shared results, so it uses whichever correlation wrote them last, whether
  // this window's or the data grid's.
  const YEstimate e = EstimateY(res, *x);
  Label("Label60")->setText(Q(e.predictedText));
  Label("Label67")->setText(Q(e.marginText));
  // The estimation block is kept in the shared results beside the regression.
  res.estimationBlock = e.estimationBlock;
  AppendTestBlock(services_.output, e.logEntry, "\r\n\r\n", true);
  SetOutputText(e.logEntry);
  texts_.StoreTabResult(kRegression, e.logEntry);
  Field("Text26")->setFocus();
}

}  // namespace tarvelin
