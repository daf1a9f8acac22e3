// The Summary Stats calculator tabs, their logging, and the keyboard calculator.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "app/calculator/CalcPad.h"
#include "app/platform/Twips.h"
#include "app/summary/SummaryStatsWindow.h"
#include "app/summary/ZCurvePicture.h"
#include "core/output/OutputBuffers.h"
#include "core/summary/DiagnosticAccuracy.h"
#include "core/summary/MarginOfError.h"
#include "core/summary/SampleSize.h"
#include "core/summary/StandardScore.h"
#include "support/WindowFixture.h"

using namespace tarvelin;

// Qt Test runs each private slot below as one test case on a freshly opened Summary Stats window.
class SummaryTabsTest : public QObject, WindowFixture<SummaryStatsWindow> {
  Q_OBJECT

  QWidget* Focus() { return QApplication::focusWidget(); }
  // Types a text into a field and presses Enter there.
  void EnterIn(const char* field, const QString& text) {
    QLineEdit* f = Find(field);
    f->setFocus();
    // Clearing first makes the field hold only the given text before Enter, unlike Set, which
    // replaces the text without key events.
    f->clear();
    QTest::keyClicks(f, text);
    QTest::keyClick(f, Qt::Key_Return);
  }
  void Set(const char* field, const QString& text) { Find(field)->setText(text); }
  const std::string& Log() { return fakes->services.output.OutputLog(); }
  // Each logged report is expected to be followed by the page-break separator.
  static std::string Block(const std::string& report) {
    return report + std::string(PageBreakSeparator);
  }
  void Clear() {
    for (QAction* a : window->findChildren<QAction*>())
      if (a->objectName() == "Clear") return a->trigger();
  }
  void KeysInCalculatorField(const QString& keys) {
    QLineEdit* field = Find("CalcText1");
    // A newline stands for Return and e for Escape, so a literal e can never be typed through this
    // helper.
    for (QChar c : keys) {
      if (c == '\n')
        QTest::keyClick(field, Qt::Key_Return);
      else if (c == 'e')
        QTest::keyClick(field, Qt::Key_Escape);
      else
        QTest::keyClick(field, c.toLatin1());
    }
  }

 private slots:
  void init() { QVERIFY(OpenWindow()); }
  void cleanup() {
    CloseWindow();
  }

  // ------------------------------------------------------------ Mean CI and Prop CI

  void meanCiRunsFromTheLastFieldAndLogs() {
    // The focus chain is ConfN, then ConfMean, then ConfSTD; Enter in the last field runs and
    // returns focus to ConfN.
    window->SelectTab(SummaryStatsWindow::kMeanCi);
    QCOMPARE(window->OutputText(), MeanMarginTemplate());
    QCOMPARE(Focus(), Find("ConfN"));
    EnterIn("ConfN", "25");
    QCOMPARE(Focus(), Find("ConfMean"));
    EnterIn("ConfMean", "50");
    QCOMPARE(Focus(), Find("ConfSTD"));
    EnterIn("ConfSTD", "10");
    const MarginResult expected = MarginOfErrorForMeans("25", "50", "10");
    QCOMPARE(window->OutputText(), expected.outputText);
    // Worked bounds: 50 − 4.1280 = 45.8720 and 50 + 4.1280 = 54.1280.
    QVERIFY(window->OutputText().find(" +/- 4.1280  LL 45.8720  UL 54.1280") != std::string::npos);
    // The log started empty, so it holds exactly one block.
    QCOMPARE(Log(), Block(expected.logReport));
    QCOMPARE(fakes->services.output.LatestOutput(), expected.logReport);
    QCOMPARE(window->Texts().tabResultText[1], "\r\n" + expected.logReport + "\r\n");
    QCOMPARE(Focus(), Find("ConfN"));
    // copy puts the log report, wrapped in line ends, on the clipboard.
    for (QAction* a : window->findChildren<QAction*>())
      if (a->objectName() == "copy") a->trigger();
    QCOMPARE(QApplication::clipboard()->text().toStdString(), "\r\n" + expected.logReport + "\r\n");
  }

  void meanCiRefusals() {
    window->SelectTab(SummaryStatsWindow::kMeanCi);
    Set("ConfN", "25");
    Set("ConfMean", "abc");
    Set("ConfSTD", "10");
    Find("ConfSTD")->setFocus();
    window->RunCurrentTab();
    // A non-numeric mean is refused and focus goes back to the first field, ConfN.
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Entry Error!|Only numerical data can be entered."}));
    QCOMPARE(Focus(), Find("ConfN"));
    fakes->dialogs.Clear();
    Set("ConfN", "1");
    Set("ConfMean", "5");
    window->RunCurrentTab();
    // n = 1 is refused, and since no run succeeded the log is empty and the template is still
    // shown.
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Error!|You need more than one observation."}));
    QCOMPARE(Log(), std::string());
    QCOMPARE(window->OutputText(), MeanMarginTemplate());
  }

  void aSummaryFillsTheMeanCiFieldsReadyToRun() {
    // Values are entered on the tab shown at load: 2, 4, 4 and 5.
    for (const char* v : {"2", "4", "4", "5"}) {
      QTest::keyClicks(Find("ContText1"), v);
      QTest::keyClick(Find("ContText1"), Qt::Key_Return);
    }
    window->SelectTab(SummaryStatsWindow::kMeanCi);
    QCOMPARE(Find("ConfN")->text(), QString("4"));
    // The mean is 15 / 4 = 3.75; the squared deviations sum to 4.75, and 4.75 / 3 gives an SD of
    // about 1.2583.
    QCOMPARE(Find("ConfMean")->text(), QString("3.7500"));
    QCOMPARE(Find("ConfSTD")->text(), QString("1.2583"));
    // Selecting the tab only fills the fields; nothing is run until RunCurrentTab.
    QCOMPARE(window->OutputText(), MeanMarginTemplate());
    window->RunCurrentTab();
    QCOMPARE(window->OutputText(), MarginOfErrorForMeans("4", "3.7500", "1.2583").outputText);
    // Clear empties the fields and shows the template again.
    Clear();
    QCOMPARE(Find("ConfN")->text(), QString());
    QCOMPARE(window->OutputText(), MeanMarginTemplate());
    // The kept result survives Clear.
    QVERIFY(!window->Texts().tabResultText[1].empty());
  }

  void propCiRunsAndRefuses() {
    window->SelectTab(SummaryStatsWindow::kPropCi);
    QCOMPARE(window->OutputText(), ProportionMarginTemplate());
    EnterIn("PropN", "100");
    QCOMPARE(Focus(), Find("PropP"));
    EnterIn("PropP", "0.5");
    // 0.0500 equals sqrt(0.5 × 0.5 / 100).
    QCOMPARE(Find<QLabel>("Label13")->text(), QString("0.0500"));
    QCOMPARE(window->OutputText(), MarginOfErrorForProportions("100", "0.5").outputText);
    QCOMPARE(Focus(), Find("PropN"));
    // PropP accepts at most 6 characters.
    QCOMPARE(Find("PropP")->maxLength(), 6);

    // Each case pairs one bad entry with the exact message it must raise.
    struct Case { const char *n, *p, *message; } cases[] = {
        {"100", "1.5", "Entry Error|You must enter a proportion (i.e., a number less than 1)"},
        {"0", "0.5", "Entry Error|The number of cases must be greater than 0."},
        {"10", "-0.2", "Entry Error|A proportion cannot be negative."},
        {"x", "0.5", "Entry Error!|Only numerical data can be entered."},
    };
    const std::string logBefore = Log();
    for (const auto& c : cases) {
      fakes->dialogs.Clear();
      Set("PropN", c.n);
      Set("PropP", c.p);
      window->RunCurrentTab();
      QCOMPARE(fakes->dialogs.Messages(), QStringList({c.message}));
    }
    // None of the refused runs logs anything, and Label13 keeps the last good value.
    QCOMPARE(Log(), logBefore);
    QCOMPARE(Find<QLabel>("Label13")->text(), QString("0.0500"));
  }

  // ------------------------------------------------------------ Z Score

  void zScoreMarksTheCurveAndLogs() {
    window->SelectTab(SummaryStatsWindow::kZScore);
    // The Z Score tab hides the output box and shows the curve picture instead.
    QVERIFY(!Find<QPlainTextEdit>("T1")->isVisible());
    auto* picture = Find<ZCurvePicture>("Picture2");
    QVERIFY(!picture->MarkerVisible());
    QCOMPARE(picture->size(), TwipsSize(4500, 2490));
    EnterIn("ZText1", "130");
    QCOMPARE(Focus(), Find("ZText2"));
    EnterIn("ZText2", "100");
    EnterIn("ZText3", "15");
    // z = (130 − 100) / 15 = 2.
    QCOMPARE(Find<QLabel>("Label17")->text(), QString("2.0000"));
    QVERIFY(picture->MarkerVisible());
    // The peak is at 2170 twips and z = 2 places the marker 990 twips to its right.
    QCOMPARE(picture->MarkerLeftTwips(), 2170 + 990);
    const std::string report = StandardScore("130", "100", "15").report;
    QCOMPARE(Log(), Block(report));
    QCOMPARE(window->Texts().tabResultText[3], "\r\n" + report + "\r\n");
    QCOMPARE(Focus(), Find("ZText1"));

    // -1: 700 twips left of the peak.
    Set("ZText1", "85");
    window->RunCurrentTab();
    // (85 − 100) / 15 = −1.
    QCOMPARE(picture->MarkerLeftTwips(), 2170 - 700);
    QCOMPARE(Find<QLabel>("Label17")->text(), QString("-1.0000"));
  }

  void zScoreWithoutAScoreOrSpread() {
    window->SelectTab(SummaryStatsWindow::kZScore);
    Set("ZText1", "130");
    Set("ZText2", "100");
    Set("ZText3", "15");
    window->RunCurrentTab();
    const std::string log = Log();
    // An empty score empties the caption and does nothing else.
    Set("ZText1", "");
    window->RunCurrentTab();
    QCOMPARE(Find<QLabel>("Label17")->text(), QString());
    // The marker from the previous run stays visible.
    QVERIFY(Find<ZCurvePicture>("Picture2")->MarkerVisible());
    QCOMPARE(Log(), log);
    // A typed 0 is a score: z = (0 - 100) / 15, reported and logged.
    Set("ZText1", "0");
    window->RunCurrentTab();
    // A typed 0 is a valid score, not an empty field.
    QCOMPARE(Find<QLabel>("Label17")->text(), QString("-6.6667"));
    QCOMPARE(Log(), log + StandardScore("0", "100", "15").report + std::string(PageBreakSeparator));
    const std::string withZero = Log();
    // A missing mean: caption and marker, no report.
    Set("ZText1", "30");
    Set("ZText2", "");
    window->RunCurrentTab();
    // An empty mean counts as 0 here: (30 − 0) / 15 = 2, and no report is logged.
    QCOMPARE(Find<QLabel>("Label17")->text(), QString("2.0000"));
    QCOMPARE(Log(), withZero);
    // No spread: no z at all, and the user is told why.
    Set("ZText2", "100");
    Set("ZText3", "0");
    window->RunCurrentTab();
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Entry Error!|" + QString::fromUtf8(kZeroDeviationMessage.data())}));
    QCOMPARE(Find<QLabel>("Label17")->text(), QString());
    // With an SD of 0, no z is shown and the marker is hidden.
    QVERIFY(!Find<ZCurvePicture>("Picture2")->MarkerVisible());
    QCOMPARE(Log(), withZero);
    // Clear empties the fields and hides the marker; the output box is untouched.
    Set("ZText3", "15");
    window->RunCurrentTab();
    // The output box is recorded after a good run so the test can show that Clear does not touch
    // it.
    const std::string box = window->OutputText();
    Clear();
    QCOMPARE(Find("ZText1")->text(), QString());
    QVERIFY(!Find<ZCurvePicture>("Picture2")->MarkerVisible());
    QCOMPARE(window->OutputText(), box);
  }

  // ------------------------------------------------------------ Sn/Sp

  void snSpFollowsItsFocusChainAndFillsTheTotals() {
    window->SelectTab(SummaryStatsWindow::kSnSp);
    QCOMPARE(window->OutputText(), DiagnosticAccuracyTemplate());
    QCOMPARE(Focus(), Find("AccText1"));
    EnterIn("AccText1", "80");
    // Enter steps column-wise through the 2×2 table: AccText1, AccText3, AccText2, AccText4.
    QCOMPARE(Focus(), Find("AccText3"));
    EnterIn("AccText3", "20");
    QCOMPARE(Focus(), Find("AccText2"));
    EnterIn("AccText2", "30");
    QCOMPARE(Focus(), Find("AccText4"));
    EnterIn("AccText4", "70");
    // Totals: 80+20=100, 30+70=100, 80+30=110, 20+70=90, and 200 in all.
    QCOMPARE(Find<QLabel>("Label51")->text(), QString("100"));
    QCOMPARE(Find<QLabel>("Label52")->text(), QString("100"));
    QCOMPARE(Find<QLabel>("Label53")->text(), QString("110"));
    QCOMPARE(Find<QLabel>("Label54")->text(), QString("90"));
    QCOMPARE(Find<QLabel>("Label55")->text(), QString("200"));
    // The arguments are AccText1, AccText2, AccText3 and AccText4 in that order.
    const DiagnosticAccuracyResult r = DiagnosticAccuracy("80", "30", "20", "70");
    QCOMPARE(window->OutputText(), r.outputText);
    QCOMPARE(Log(), Block(r.logReport));
    QCOMPARE(Focus(), Find("AccText1"));
    QVERIFY(fakes->dialogs.Messages().isEmpty());
  }

  void snSpMessages() {
    window->SelectTab(SummaryStatsWindow::kSnSp);
    Set("AccText1", "80");
    Set("AccText2", "0");
    Set("AccText3", "20");
    Set("AccText4", "70");
    window->RunCurrentTab();
    QCOMPARE(fakes->dialogs.Messages(),
             QStringList({"Entry Error!|" + QString::fromUtf8(kPositiveRatioMessage.data())}));
    // With AccText2 at 0, the message appears and the positive likelihood ratio is shown as unk.
    QVERIFY(window->OutputText().find(" Positive Likelihood Ratio   unk") != std::string::npos);

    // An empty cell: the message, and nothing else changes.
    fakes->dialogs.Clear();
    const std::string log = Log();
    const std::string box = window->OutputText();
    Set("AccText2", "");
    Set("AccText1", "5");
    window->RunCurrentTab();
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Entry Error!|Numerical data are required in all table cells."}));
    QCOMPARE(Log(), log);
    QCOMPARE(window->OutputText(), box);
    // Label53 keeps 80 from the earlier run, because the refused run does not recompute the
    // totals.
    QCOMPARE(Find<QLabel>("Label53")->text(), QString("80"));
    QCOMPARE(Focus(), Find("AccText1"));
  }

  // ------------------------------------------------------------ Power

  void powerEstimatesBothTotals() {
    window->SelectTab(SummaryStatsWindow::kPower);
    QCOMPARE(window->OutputText(), SampleSizeOutput(0, 0));
    QCOMPARE(Focus(), Find<QComboBox>("Alpha"));
    // At first no alpha is chosen (index −1) and the placeholder shows.
    QCOMPARE(Find<QComboBox>("Alpha")->currentIndex(), -1);
    QCOMPARE(Find<QComboBox>("Alpha")->placeholderText(), QString("Alpha"));
    QCOMPARE(Find<QComboBox>("Beta")->placeholderText(), QString("1-Beta"));
    Find<QComboBox>("Alpha")->setCurrentIndex(1);
    Find<QComboBox>("Beta")->setCurrentIndex(0);
    // Alpha index 1 gives z 1.96 and beta index 0 gives 0.842.
    QCOMPARE(window->Estimator().zAlpha, 1.96);
    QCOMPARE(window->Estimator().zBeta, 0.842);
    EnterIn("Text1", "0.5");
    QCOMPARE(Focus(), Find("Text2"));
    Set("Text3", "5");
    Set("Text4", "10");
    EnterIn("Text2", "0.6");
    // Enter in Text2 runs and leaves focus in Text2.
    QCOMPARE(Focus(), Find("Text2"));
    // The totals shown are 775 and 126.
    QCOMPARE(window->OutputText(), SampleSizeOutput(775, 126));
    QVERIFY(Log().find("    Estimated Total Sample Size        = 775\r\n") != std::string::npos);

    // A zero difference ends the run silently.
    const std::string log = Log();
    EnterIn("Text3", "0");
    // A zero difference still moves focus to the next field; the run then ends without a log entry
    // or a message.
    QCOMPARE(Focus(), Find("Text4"));
    EnterIn("Text4", "10");
    QCOMPARE(Log(), log);
    QVERIFY(fakes->dialogs.Messages().isEmpty());

    // Clear: no choice, every figure 0.
    Clear();
    QCOMPARE(Find<QComboBox>("Alpha")->currentIndex(), -1);
    // Clear resets the estimator's figures to 0.
    QCOMPARE(window->Estimator().zAlpha, 0.0);
    QCOMPARE(window->Estimator().np, 0.0);
    QCOMPARE(Find("Text1")->text(), QString());
    QCOMPARE(window->OutputText(), SampleSizeOutput(0, 0));
  }

  void powerAsksForAlphaAndPower() {
    window->SelectTab(SummaryStatsWindow::kPower);
    Set("Text1", "0.5");
    Set("Text2", "0.6");
    Find<QComboBox>("Alpha")->setCurrentIndex(1);
    window->RunCurrentTab();
    QCOMPARE(fakes->dialogs.Messages(),
             QStringList({"Entry Error!|Choose a significance level (Alpha) and a power (1-Beta) to estimate a "
                          "sample size."}));
    // With beta missing, focus goes to the Beta box so the user can choose it.
    QCOMPARE(Focus(), Find<QComboBox>("Beta"));
    QCOMPARE(Log(), std::string());
    QCOMPARE(window->OutputText(), SampleSizeOutput(0, 0));
  }

  void powerRefusesEqualProportions() {
    window->SelectTab(SummaryStatsWindow::kPower);
    Find<QComboBox>("Alpha")->setCurrentIndex(1);
    Find<QComboBox>("Beta")->setCurrentIndex(0);
    Set("Text1", "0.4");
    Set("Text2", "0.4");
    window->RunCurrentTab();
    // Equal proportions, 0.4 and 0.4, are refused before any estimate.
    QCOMPARE(fakes->dialogs.Messages(),
             QStringList({"Entry Error!|The two proportions must differ to estimate a sample size."}));
    QCOMPARE(Log(), std::string());
  }

  // ------------------------------------------------------------ logging across tabs

  void twoMeanRunsThenSnSpLeaveThreeBlocks() {
    window->SelectTab(SummaryStatsWindow::kMeanCi);
    Set("ConfN", "25");
    Set("ConfMean", "50");
    Set("ConfSTD", "10");
    // Running twice logs two identical Mean CI blocks.
    window->RunCurrentTab();
    window->RunCurrentTab();
    window->SelectTab(SummaryStatsWindow::kSnSp);
    Set("AccText1", "80");
    Set("AccText2", "30");
    Set("AccText3", "20");
    Set("AccText4", "70");
    window->RunCurrentTab();
    const std::string mean = MarginOfErrorForMeans("25", "50", "10").logReport;
    const std::string snsp = DiagnosticAccuracy("80", "30", "20", "70").logReport;
    // The blocks appear in run order, and the latest output is the last one.
    QCOMPARE(Log(), Block(mean) + Block(mean) + Block(snsp));
    QCOMPARE(fakes->services.output.LatestOutput(), snsp);
    // Each tab shows its own text again when it is selected.
    window->SelectTab(SummaryStatsWindow::kMeanCi);
    QCOMPARE(window->OutputText(), MarginOfErrorForMeans("25", "50", "10").outputText);
    // tabText[4] holds the Sn/Sp tab's shown text while another tab is shown.
    QCOMPARE(window->Texts().tabText[4], DiagnosticAccuracy("80", "30", "20", "70").outputText);
  }

  // ------------------------------------------------------------ keyboard calculator

  void keyboardCalculatorWorksUnseen() {
    window->ShowFromMainWindow();
    const std::string box = window->OutputText();
    // 2 + 3 then Return: the calculator works without its own window and leaves the output box
    // untouched.
    KeysInCalculatorField("2+3\n");
    CalculatorState& calc = window->Calculator();
    QCOMPARE(calc.accumulator, 5.0);
    QCOMPARE(calc.pending, CalcOperation::None);
    QCOMPARE(window->OutputText(), box);
    QCOMPARE(Focus(), Find("CalcText1"));
    // The result shows with a leading space: " 5".
    QCOMPARE(Find("CalcText1")->text(), QString(" 5"));
    // Equals completing an operation keeps the output box for copy and print.
    QCOMPARE(window->Texts().tabResultText[0], "\r\n" + box + "\r\n");

    // Run with nothing pending only sets the result-shown flag.
    calc.resultShown = false;
    window->RunCurrentTab();
    // Only resultShown changes; the accumulator stays 5.
    QVERIFY(calc.resultShown);
    QCOMPARE(calc.accumulator, 5.0);
    QCOMPARE(Focus(), Find("CalcText1"));

    // Esc clears the shared state but not the memory.
    calc.memory = 9;
    KeysInCalculatorField("e");
    QCOMPARE(calc.accumulator, 0.0);
    QCOMPARE(calc.entry, std::string("0"));
    QCOMPARE(calc.memory, 9.0);
    // 1 / 0 in the field: the failed Equals shows "0 ".
    KeysInCalculatorField("1/0\n");
    // A failed Equals shows "0 " while the accumulator keeps the first operand, 1.
    QCOMPARE(Find("CalcText1")->text(), QString("0 "));
    QCOMPARE(calc.accumulator, 1.0);
  }

  void aCalculationBegunHereEndsOnThePad() {
    window->ShowFromMainWindow();
    // 7 × is begun in the field, so the pad continues the same calculation.
    KeysInCalculatorField("7*");
    window->ShowCalculator();
    CalcPad* pad = window->Pad();
    QVERIFY(pad);
    QVERIFY(pad->isVisible());
    QVERIFY(pad->isWindow());
    // The pad's own focus is on its key catcher, whichever window the platform
    // makes active.
    QWidget* keys = pad->focusWidget();
    QVERIFY(keys);
    QCOMPARE(keys->objectName(), QString("KeyCatcher"));
    QTest::keyClick(keys, '6');
    QTest::keyClick(keys, Qt::Key_Return);
    // 7 × 6 completes on the pad: 42, shown with two trailing spaces.
    QCOMPARE(pad->DisplayText(), QString("42  "));
    QCOMPARE(window->Calculator().accumulator, 42.0);
    // Showing it again reuses the same pad.
    window->ShowCalculator();
    // A second ShowCalculator returns the existing pad rather than creating a new one.
    QCOMPARE(window->Pad(), pad);
  }
};

// QTEST_MAIN supplies main, and the .moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(SummaryTabsTest)
#include "summary_tabs_test.moc"
