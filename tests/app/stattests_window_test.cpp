// The Statistical Tests window: frame and tab switching, every tab's fields, Enter
// chains, messages, logging and kept results, and the small chart's click that
// opens the "Charts" window.
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "app/datamodule/DataModuleWindow.h"
#include "app/platform/Twips.h"
#include "app/procedures/ChartWindow.h"
#include "app/stattests/StatTestsWindow.h"
#include "core/output/OutputBuffers.h"
#include "core/stattests/AnovaSummary.h"
#include "core/stattests/ChiSquareTest.h"
#include "core/stattests/MeansTest.h"
#include "core/stattests/ProportionsTest.h"
#include "core/text/Fields.h"
#include "support/WindowFixture.h"

using namespace tarvelin;

namespace {

// Every logged report in these tests is expected to be followed by this separator, so it is kept
// as a std::string that can be concatenated with the expected blocks.
const std::string kSep(PageBreakSeparator);

}  // namespace

// Qt Test runs each private slot below as one test case, calling init before it and cleanup after
// it, so every case starts from a freshly opened window.
class StatTestsWindowTest : public QObject, WindowFixture<StatTestsWindow> {
  Q_OBJECT

  QLineEdit* Field(const char* name) { return Find<QLineEdit>(name); }
  QString LabelText(const char* name) { return Find<QLabel>(name)->text(); }
  // ST1 is the shared output box that every tab with a box shows; the tests read it both directly
  // and through window->OutputText().
  QPlainTextEdit* Output() { return Find<QPlainTextEdit>("ST1"); }
  QTabWidget* Tabs() { return Find<QTabWidget>("SSTab1"); }
  // Log is the whole accumulated output log, while Latest is the single most recent report, which
  // some runs below are expected to leave untouched.
  const std::string& Log() { return fakes->services.output.OutputLog(); }
  const std::string& Latest() { return fakes->services.output.LatestOutput(); }

  // Types into a field and presses Enter there.
  void Enter(const char* name, const QString& text = QString()) {
    // Focus is set first so the key events land in this field as a user's would and the field's
    // own Enter handling runs.
    QLineEdit* f = Field(name);
    f->setFocus();
    // An empty text skips typing, so Enter alone can step through a chain without changing the
    // field.
    if (!text.isEmpty()) QTest::keyClicks(f, text);
    QTest::keyClick(f, Qt::Key_Return);
  }
  void Fill(std::initializer_list<std::pair<const char*, const char*>> fields) {
    // setText sends no key events, so filling fields this way does not imitate typing, unlike
    // Enter, which uses keyClicks.
    for (const auto& [name, text] : fields) Field(name)->setText(text);
  }
  QStringList Lines(const char* list) {
    QStringList out;
    auto* l = Find<QListWidget>(list);
    // Rows are read top to bottom, so the result follows the list's own order.
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  // With no focused widget this returns an empty name, so a focus comparison fails instead of
  // dereferencing null.
  QString Focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

 private slots:
  void init() { QVERIFY(OpenWindow()); }
  void cleanup() {
    // Deleting a null pointer does nothing, so tests that never open the Charts window pass
    // through here unharmed, and a window that was opened does not carry over into the next test.
    delete ChartWindow::Existing();
    CloseWindow();
  }

  // Every tab caption is whole and stands clear of its tab's borders, whichever tab
  // carries the marker, and the tabs fit the tab control.
  void tabCaptionsAreWholeAndClearOfTheirBorders() {
    auto* tabs = Find<QTabWidget>("SSTab1");
    QTabBar* bar = tabs->tabBar();
    const QFontMetrics metrics(bar->font());
    // Tab 0 and tab 5 are each checked while selected, because the selected tab carries an icon
    // marker that widens its needed space.
    for (int selected : {0, 5}) {
      tabs->setCurrentIndex(selected);
      QApplication::processEvents();
      for (int i = 0; i < bar->count(); ++i) {
        const int text = metrics.horizontalAdvance(bar->tabText(i));
        // A tab without an icon adds no width, so only the marked tab must fit its icon as well as
        // its text.
        const int icon = bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width();
        // Each tab must be at least its text width plus its icon width plus 8 pixels; the tab's
        // caption is the failure message.
        QVERIFY2(bar->tabRect(i).width() >= text + icon + 8, qPrintable(bar->tabText(i)));
      }
      // The last tab's right edge must fall inside the tab widget, so no tab is cut off or
      // scrolled away.
      QVERIFY(bar->tabRect(bar->count() - 1).right() < tabs->width());
    }
  }

  void loadsWithTheTTestTemplate() {
    // The window has a fixed size of 5700 by 5620 twips; equal minimum and maximum sizes mean it
    // cannot be resized.
    QCOMPARE(window->size(), TwipsSize(5700, 5620));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->OutputText(), MeansTestTemplate());
    // The status caption keeps its leading space as shown to the user.
    QCOMPARE(LabelText("Label129"), QString(" Enter summary statistics to compare means"));
    // At load Label1 has no leading space; after a chi-square run it gains one, as checked further
    // down.
    QCOMPARE(LabelText("Label1"), QString("Chi-Square Test of Independence"));
    QCOMPARE(Output()->font().family(), QString("Courier New"));
    QCOMPARE(Field("Text11")->text(), QString("Sample(1)"));
    QCOMPARE(Field("Text12")->text(), QString("Sample(2)"));
    // Both mean fields limit entry to 10 characters.
    QCOMPARE(Field("tx1")->maxLength(), 10);
    QCOMPARE(Field("ts2")->maxLength(), 10);
    QStringList captions;
    for (int i = 0; i < Tabs()->count(); ++i) captions << Tabs()->tabText(i);
    QCOMPARE(captions,
             QStringList({" T-Test", " ANOVA", " Z-Test", " Chi-sq", " Correlation", " Regression"}));
    QMap<QString, QString> tips;
    for (QAction* a : window->findChildren<QAction*>()) tips[a->objectName()] = a->toolTip();
    QCOMPARE(tips["Clear"], QString("Clear contents"));
    QCOMPARE(tips["Copy4"], QString("Copy analysis output for pasting"));
    QCOMPARE(tips["Print"], QString("Print Screen"));
    // At load no tab has a kept text yet; a tab's entry fills only when the user leaves that tab.
    for (const auto& s : window->Texts().testTabText) QVERIFY(s.empty());
  }

  void selectingTabsMovesTheBoxTheMarkerAndTheTexts() {
    // Each row describes one tab and is indexed by tab number; a height of 0 means that tab hides
    // the output box, and then top and blank are unused.
    struct Row {
      const char* status;
      const char* focus;
      int top, height;
      std::string blank;
    } rows[] = {
        {" Enter summary statistics to compare means", "Text20", 3460, 1940, MeansTestTemplate()},
        {" Enter summary stats for 2 or more group means", "Ax1", 3140, 2260, AnovaTemplate()},
        {" Enter sample size (n) and proportions for comparison", "PU1", 3280, 2115, ProportionsTestTemplate()},
        {" Enter counts to compare two discrete variables", "C1R1", 3760, 1635, ChiSquareTemplate()},
        {" Enter paired data to compare continuous variables", "CText", 0, 0, {}},
        {" Use correlated continuous data to make predictions", "Text26", 0, 0, {}},
    };
    // Text typed on the T-Test tab must survive the round trip through every other tab.
    Output()->setPlainText("typed on the T-Test tab");
    // The order ends on 0 so the last step checks that the T-Test tab restores its kept text
    // rather than its template.
    for (int tab : {1, 2, 3, 4, 5, 0}) {
      window->SelectTab(tab);
      const Row& r = rows[tab];
      QCOMPARE(LabelText("Label129"), QString(r.status));
      QCOMPARE(Focused(), QString(r.focus));
      QCOMPARE(Output()->isVisible(), r.height > 0);
      if (r.height > 0) {
        QCOMPARE(Output()->geometry(), TwipsRect(200, r.top, 5295, r.height));
        // Tab 0 is skipped here because it is expected to show the typed text, which is checked
        // after the loop.
        if (tab != 0) QCOMPARE(window->OutputText(), r.blank);
      }
      // Exactly the selected tab carries an icon; every other tab's icon is null.
      for (int i = 0; i < 6; ++i) QCOMPARE(Tabs()->tabIcon(i).isNull(), i != tab);
    }
    // The T-Test tab's text was kept while the others were shown.
    QCOMPARE(window->OutputText(), std::string("typed on the T-Test tab"));
    // Leaving ANOVA stored its shown template as that tab's kept text.
    QCOMPARE(window->Texts().testTabText[1], AnovaTemplate());

    // Selecting the ANOVA tab always restores the group labels.
    window->SelectTab(1);
    Field("Text13")->setText("Men");
    window->SelectTab(0);
    window->SelectTab(1);
    QCOMPARE(Field("Text13")->text(), QString("Group(1)"));
  }

  // The log is seeded so the test can show that a T-Test run appends after earlier text without
  // replacing the latest output.
  void tTestTwoSampleRunLogsWithoutMovingTheLatestOutput() {
    fakes->services.output.AppendToOutputLog("Sn/Sp block");
    Fill({{"Text11", "Treated"}, {"tx1", "5"}, {"ts1", "2"}, {"tn1", "10"}, {"tx2", "4"}, {"ts2", "3"}});
    Enter("tn2", "12");
    // The arguments are mean, SD and n for each sample in the order tx1, ts1, tn1, tx2, ts2, tn2,
    // matching the fields filled above.
    const TwoSampleMeans r = ComputeTwoSampleMeans(5, 2, 10, 4, 3, 12);
    QCOMPARE(window->OutputText(), TwoSampleMeansScreen(r));
    // The report names the samples by their captions: the typed Treated and the default Sample(2).
    const std::string log = TwoSampleMeansLog(r, "Treated", "Sample(2)");
    // Expected log shape: earlier text, separator, this report, separator and one trailing line
    // end.
    QCOMPARE(Log(), "Sn/Sp block" + kSep + log + kSep + "\r\n");
    QCOMPARE(Latest(), std::string("Sn/Sp block"));
    // The kept result is the log report itself, without added line ends, while the kept tab text
    // is the screen text.
    QCOMPARE(window->Texts().tabResultText[0], log);
    QCOMPARE(window->Texts().testTabText[0], TwoSampleMeansScreen(r));
    // After a run from tn2, focus returns to the first two-sample field.
    QCOMPARE(Focused(), QString("tx1"));

    // Copy4 copies the log text as appended; Clear leaves it for the next copy.
    Trigger("Clear");
    QCOMPARE(Field("tx1")->text(), QString());
    // Clear restores the sample caption to its default as well as emptying the numbers.
    QCOMPARE(Field("Text11")->text(), QString("Sample(1)"));
    QCOMPARE(window->OutputText(), MeansTestTemplate());
    Trigger("Copy4");
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(log));
    // Clear and copy each play their own sound, in the order they were triggered.
    QCOMPARE(fakes->sounds.played, QStringList({"clear.wav", "copy.wav"}));
  }

  void tTestBothFramesAndCommas() {
    // Both the one-sample frame (Text20 to Text23) and the two-sample frame are filled, so one run
    // computes both.
    Fill({{"Text20", "50"}, {"Text21", "51"}, {"Text22", "2"}, {"Text23", "25"}, {"tx1", "1,250"},
          {"ts1", "2"}, {"tn1", "10"}, {"tx2", "1,249"}, {"ts2", "3"}, {"tn2", "12"}});
    window->RunCurrentTab();
    // The commas are stripped from the fields themselves, so 1,250 is stored back as 1250 before
    // computing.
    QCOMPARE(Field("tx1")->text(), QString("1250"));
    QCOMPARE(Field("tx2")->text(), QString("1249"));
    const std::string one = OneSampleMeanScreen(ComputeOneSampleMean(50, 51, 2, 25));
    const std::string two = TwoSampleMeansScreen(ComputeTwoSampleMeans(1250, 2, 10, 1249, 3, 12));
    // The one-sample screen comes first, then a blank line, then the two-sample screen.
    QCOMPARE(window->OutputText(), one + "\r\n\r\n" + two);
    QVERIFY(Log().find("One-Sample") < Log().find("Two-Sample"));
    // Neither run changed the latest output, which was never set in this test.
    QCOMPARE(Latest(), std::string());

    // Neither mean: nothing is run or logged.
    Trigger("Clear");
    // With no mean in either frame after Clear, the run must leave the log exactly as it was.
    const std::string before = Log();
    window->RunCurrentTab();
    QCOMPARE(Log(), before);
    QCOMPARE(window->OutputText(), MeansTestTemplate());
  }

  void tTestEnterChains() {
    // One-sample frame: Enter moves down the fields, the last runs and returns to Text20.
    Field("Text20")->setFocus();
    QTest::keyClicks(Field("Text20"), "50");
    QTest::keyClick(Field("Text20"), Qt::Key_Return);
    QCOMPARE(Focused(), QString("Text21"));
    QTest::keyClicks(Field("Text21"), "52");
    QTest::keyClick(Field("Text21"), Qt::Key_Return);
    QCOMPARE(Focused(), QString("Text22"));
    QTest::keyClicks(Field("Text22"), "4");
    QTest::keyClick(Field("Text22"), Qt::Key_Return);
    QCOMPARE(Focused(), QString("Text23"));
    QTest::keyClicks(Field("Text23"), "30");
    QTest::keyClick(Field("Text23"), Qt::Key_Return);
    QCOMPARE(Focused(), QString("Text20"));
    QCOMPARE(window->OutputText(), OneSampleMeanScreen(ComputeOneSampleMean(50, 52, 4, 30)));

    // Enter in each of these fields moves to the next; the loop stops before tn2 because Enter
    // there runs the test instead of moving on.
    const char* chain[] = {"Text11", "Text12", "tx1", "ts1", "tn1", "tx2", "ts2", "tn2"};
    for (int i = 0; i + 1 < 8; ++i) {
      Field(chain[i])->setFocus();
      QTest::keyClick(Field(chain[i]), Qt::Key_Return);
      QCOMPARE(Focused(), QString(chain[i + 1]));
    }
  }

  void anovaRunsLogsAndChecksItsMinimum() {
    window->SelectTab(StatTestsWindow::kAnova);
    // A key that is not a digit, ".", "-" is warned about and still entered.
    Field("Ax1")->setFocus();
    // Only the x breaks the digit, ".", "-" rule, so one message appears.
    QTest::keyClicks(Field("Ax1"), "5x");
    // The fake dialog records messages as title|text.
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Error!|Non-numerical entry."}));
    QCOMPARE(Field("Ax1")->text(), QString("5x"));
    fakes->dialogs.Clear();
    QTest::keyClicks(Field("Ax2"), "-6.5");
    QVERIFY(fakes->dialogs.Messages().isEmpty());
    QTest::keyClicks(Field("Text13"), "a,b");  // labels take any character
    QVERIFY(fakes->dialogs.Messages().isEmpty());

    // Each sample has 9 cases, one short of the 10 the heading asks for, so nothing is computed.
    Fill({{"Ax1", "5"}, {"As1", "1"}, {"An1", "9"}, {"Ax2", "6"}, {"As2", "1"}, {"An2", "9"}});
    window->RunCurrentTab();
    QCOMPARE(LabelText("Label91"), QString("Minimum of 10 cases required for each sample"));
    // A refused run writes nothing to the log and leaves the template in the box.
    QVERIFY(Log().empty());
    QCOMPARE(window->OutputText(), AnovaTemplate());

    // Text13 is reset because typing above left "a,b" in it, which would change the group label in
    // the report.
    Fill({{"Text13", "Group(1)"}, {"An1", "10"}, {"An2", "10"}, {"Ax3", "7"}, {"As3", "1"}});
    Enter("An4", "");  // group 3 has no cases yet: two groups
    Fill({{"An3", "10"}});
    // The second run has all three groups with 10 cases each; the first run's report is also in
    // the log, so only the log's tail is compared below.
    Enter("An4", "");
    // Each group is given as n, mean, SD, matching An, Ax, As per group; group 4 is empty.
    const std::array<AnovaGroup, 4> g = {{{10, 5, 1}, {10, 6, 1}, {10, 7, 1}, {0, 0, 0}}};
    const AnovaSummary r = ComputeAnovaSummary(g);
    const std::string report = AnovaLogReport(r, g, {"Group(1)", "Group(2)", "Group(3)", "Group(4)"});
    QCOMPARE(window->OutputText(), AnovaScreenText(r));
    QCOMPARE(Latest(), report);
    // The log must hold more than the last block, since the first, two-group run was logged before
    // it.
    QVERIFY(Log().size() > report.size() + kSep.size());
    QCOMPARE(Log().substr(Log().size() - report.size() - kSep.size()), report + kSep);
    // The kept ANOVA result is the report wrapped in one line end on each side.
    QCOMPARE(window->Texts().tabResultText[1], "\r\n" + report + "\r\n");
    QCOMPARE(Focused(), QString("An4"));
    // The heading keeps its message until the window is loaded again.
    QCOMPARE(LabelText("Label91"), QString("Minimum of 10 cases required for each sample"));
  }

  void zTestCopiesTheOutputBoxAndLeavesTheLatestOutput() {
    window->SelectTab(StatTestsWindow::kZTest);
    fakes->services.output.AppendToOutputLog("earlier");
    // The two samples are 0.5 of 50 and 0.3 of 50, entered through zp1, zn1, zp2 and zn2.
    Fill({{"zp1", "0.5"}, {"zn1", "50"}, {"zp2", "0.3"}});
    Enter("zn2", "50");
    const TwoSampleProportions two = ComputeTwoSampleProportions(0.5, 50, 0.3, 50);
    const std::string screen = TwoSampleProportionsScreen(two, "Sample(1)", "Sample(2)");
    QCOMPARE(window->OutputText(), screen);
    // The log gets the log version of the report, built with the same default sample captions as
    // the screen.
    QCOMPARE(Log(), "earlier" + kSep + TwoSampleProportionsLog(two, "Sample(1)", "Sample(2)") + kSep + "\r\n");
    QCOMPARE(Latest(), std::string("earlier"));
    QCOMPARE(Focused(), QString("zn1"));
    Trigger("Copy4");
    // Unlike the T-Test tab, copy here puts the screen text, wrapped in line ends, on the
    // clipboard.
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString("\r\n" + screen + "\r\n"));

    // The one-sample frame: Enter in NU1 runs and returns to PU1.
    Fill({{"zn1", ""}, {"PU1", "0.5"}, {"SU1", "0.6"}});
    Enter("NU1", "100");
    // The arguments follow PU1, SU1 and NU1: 0.5, 0.6 and 100 cases.
    QCOMPARE(window->OutputText(), OneSampleProportionScreen(ComputeOneSampleProportion(0.5, 0.6, 100)));
    QCOMPARE(Focused(), QString("PU1"));
  }

  void zTestCaseMinimum() {
    window->SelectTab(StatTestsWindow::kZTest);
    // With 7 cases in each sample, the run is refused with the 13-case message.
    Fill({{"zp1", "0.5"}, {"zn1", "7"}, {"zp2", "0.3"}, {"zn2", "7"}});
    window->RunCurrentTab();
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Error|Error: Tarvelin requires 13 case minimum"}));
    QVERIFY(Log().empty());
    QCOMPARE(window->OutputText(), ProportionsTestTemplate());
    // A refused run also stores no kept result for the Z-Test tab.
    QVERIFY(window->Texts().tabResultText[2].empty());

    // One sample of 12: the message, then the report saying what was not computed.
    fakes->dialogs.Clear();
    // Both sample sizes are emptied so only the one-sample frame, with 12 cases, is run.
    Fill({{"zn1", ""}, {"zn2", ""}, {"PU1", "0.5"}, {"SU1", "0.6"}, {"NU1", "12"}});
    window->RunCurrentTab();
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Error|Error: Tarvelin requires 13 case minimum"}));
    QVERIFY(window->OutputText().find("Not computed: z and p (13 or more cases are required).") != std::string::npos);
    // Here the report is still logged, unlike the refused two-sample run above.
    QVERIFY(!Log().empty());
  }

  void chiSquareRunsThroughTheCellsAndAddsThreeLineEnds() {
    window->SelectTab(StatTestsWindow::kChiSquare);
    // Cells take digits; anything else is warned about and still entered.
    Field("C1R1")->setFocus();
    // The a breaks the digits-only rule and raises one message, but still stays in the cell.
    QTest::keyClicks(Field("C1R1"), "1a");
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Error!|Non-numerical entry."}));
    fakes->dialogs.Clear();
    // Column by column through the cells.
    Field("C1R1")->setText("");
    Enter("C1R1", "10");
    QCOMPARE(Focused(), QString("C1R2"));
    Enter("C1R2", "20");
    QCOMPARE(Focused(), QString("C1R3"));
    // Enter at the bottom of a column, C1R5, moves to the top of the next column, C2R1.
    Field("C1R5")->setFocus();
    QTest::keyClick(Field("C1R5"), Qt::Key_Return);
    QCOMPARE(Focused(), QString("C2R1"));
    Fill({{"C2R1", "30"}, {"C2R2", "40"}, {"Text1", "Smoker"}});
    // Enter in the last cell, C5R5, runs the test and wraps focus back to C1R1.
    Enter("C5R5");
    QCOMPARE(Focused(), QString("C1R1"));
    CountTable counts{};
    // The table is indexed [column][row], so counts[0][1] is C1R2, which holds 20.
    counts[0][0] = 10, counts[0][1] = 20, counts[1][0] = 30, counts[1][1] = 40;
    const ChiSquareResult r = ComputeChiSquare(counts);
    // Text1 holds the first label used in the report.
    const std::string report = ChiSquareLogReport(r, counts, {"Smoker"});
    // A chi-square block ends with the separator and three line ends, where other tabs add one.
    QCOMPARE(Log(), report + kSep + "\r\n\r\n\r\n");
    QCOMPARE(Latest(), report);
    QCOMPARE(window->OutputText(), ChiSquareScreenText(r));
    QCOMPARE(LabelText("Label1"), QString(" Chi-Square Test of Independence"));
    QCOMPARE(LabelText("Label28"), QString(" 0 cells (0.0%) have expected frequency < 5"));
    // A following block starts after the three line ends.
    window->RunCurrentTab();
    // Running again appends an identical block right after the previous three line ends.
    QCOMPARE(Log(), report + kSep + "\r\n\r\n\r\n" + report + kSep + "\r\n\r\n\r\n");

    // Clear keeps Label28 and the kept result; an empty table only changes the heading.
    Trigger("Clear");
    QCOMPARE(LabelText("Label1"), QString("Chi-Square Test of Independence"));
    QCOMPARE(LabelText("Label28"), QString(" 0 cells (0.0%) have expected frequency < 5"));
    // The kept result survives Clear, so copy or print still has it.
    QCOMPARE(window->Texts().tabResultText[3], "\r\n" + report + "\r\n");
    const std::string before = Log();
    window->RunCurrentTab();
    // An all-empty table only changes the heading; the log and the box stay as they were.
    QCOMPARE(LabelText("Label1"), QString("Error: No cases in table"));
    QCOMPARE(Log(), before);
    QCOMPARE(window->OutputText(), ChiSquareTemplate());
  }

  void correlationEntryRunAndEstimate() {
    window->SelectTab(StatTestsWindow::kCorrelation);
    // Each Enter alternates between the lists: 1 goes to List1, 2 to List2, and so on, giving the
    // pairs (1,2), (2,4) and (3,6).
    for (const char* v : {"1", "2", "2", "4", "3", "6"}) Enter("CText", v);
    QCOMPARE(Lines("List1"), QStringList({"1", "2", "3"}));
    QCOMPARE(Lines("List2"), QStringList({"2", "4", "6"}));
    // Label50 shows the number of pairs entered.
    QCOMPARE(LabelText("Label50"), QString("3"));
    QCOMPARE(Focused(), QString("CText"));

    // A comma is refused; a text that is not a number is refused.
    QTest::keyClicks(Field("CText"), "1,5");
    // The comma key is refused as it is typed, so "1,5" leaves "15".
    QCOMPARE(Field("CText")->text(), QString("15"));
    Field("CText")->setText("abc");
    // A non-number is refused on Enter, and the lists keep their 3 entries.
    QTest::keyClick(Field("CText"), Qt::Key_Return);
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Entry not allowed!|Commas are not allowed in the data set.",
                                                     "Entry Error!|Only numerical data can be entered."}));
    QCOMPARE(Lines("List1").size(), 3);
    // The field is emptied so the leftover "abc" is not part of the run.
    Field("CText")->clear();

    window->RunCurrentTab();
    // The pairs lie exactly on Y = X / 2, so r is 1, and the figures 0.500 and 0.000 follow from
    // that line.
    QCOMPARE(LabelText("Label51"), QString("1"));
    QCOMPARE(LabelText("Label52"), QString("."));
    QCOMPARE(LabelText("Label43"), QString("Results copied to Regression Module"));
    QCOMPARE(LabelText("Label126"), QString("VarY"));
    QCOMPARE(LabelText("Label127"), QString("VarX"));
    QCOMPARE(LabelText("Label95"), QString("0.500"));
    QCOMPARE(LabelText("Label123"), QString("0.000"));
    QCOMPARE(LabelText("Label94"), QString("3"));
    const RegressionResults& res = fakes->services.regressionResults;
    // The log entry is the heading, a blank line, the regression results' scattergram text and two
    // line ends.
    const std::string entry = "Pearson's Correlation\r\n\r\n" + res.scattergramText + "\r\n\r\n";
    QCOMPARE(Log(), entry + kSep + "\r\n\r\n");
    QCOMPARE(Latest(), entry);
    QCOMPARE(window->Texts().tabResultText[4], "\r\n" + entry + "\r\n");
    // The side text for the Charts window begins with the regression block and names both
    // variables.
    QVERIFY(fakes->services.chartSideText.rfind(res.regressionBlock, 0) == 0);
    QVERIFY(fakes->services.chartSideText.find("Y = VarY\r\nX = VarX") != std::string::npos);
    auto* chart = Find<QChartView>("MSChart1");
    auto* series = qobject_cast<QScatterSeries*>(chart->chart()->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->count(), 3);
    // List2 is plotted across and List1 up, so the third pair becomes the point (6, 3).
    QCOMPARE(series->at(2), QPointF(6, 3));

    // Regression tab: Enter in Text26 estimates Y and logs.
    window->SelectTab(StatTestsWindow::kRegression);
    // With X = 4 on the line Y = X / 2, the estimate is 2.000, with a ± of 0.000 because the fit
    // is exact.
    Enter("Text26", "4");
    QCOMPARE(LabelText("Label60"), QString("2.000"));
    QCOMPARE(LabelText("Label67"), QString("+/- 0.000"));
    QCOMPARE(Focused(), QString("Text26"));
    QVERIFY(Latest().rfind("Bivariate Regression Results\r\n\r\n\r\n", 0) == 0);
    // The regression entry in the log ends with the separator followed by two line ends.
    QVERIFY(Log().size() >= 4 && Log().substr(Log().size() - kSep.size() - 4) == kSep + "\r\n\r\n");
    // The estimation block opens with a 20-character column heading.
    QCOMPARE(res.estimationBlock.substr(0, 20), std::string("Variable X Score    "));

    // Not a number in Text26: refused with the entry message.
    fakes->dialogs.Clear();
    Field("Text26")->setText("four");
    window->RunCurrentTab();
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Entry Error!|Only numerical data can be entered."}));
  }

  void correlationRefusalsAndPairEditing() {
    window->SelectTab(StatTestsWindow::kCorrelation);
    // Nothing typed: Run does nothing; the estimate needs a correlation first.
    window->RunCurrentTab();
    QVERIFY(fakes->dialogs.Messages().isEmpty());
    window->SelectTab(StatTestsWindow::kRegression);
    // Without a correlation run first, the estimate stays empty and nothing is logged.
    Enter("Text26", "3");
    QCOMPARE(LabelText("Label60"), QString());
    QVERIFY(Log().empty());

    window->SelectTab(StatTestsWindow::kCorrelation);
    // This gives List1 {1, 5} and List2 {2}, so the counts differ.
    for (const char* v : {"1", "2", "5"}) Enter("CText", v);
    window->RunCurrentTab();
    QCOMPARE(fakes->dialogs.Messages(),
             QStringList({"Error|The number of observations in VarY and VarX are not equal."}));
    QVERIFY(Log().empty());

    // Double-click removes a pair from both lists.
    Enter("CText", "7");
    auto* list = Find<QListWidget>("List2");
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // A click in either list selects the same row in the other list.
    QCOMPARE(Find<QListWidget>("List1")->currentRow(), 0);  // the same line in both lists
    // The double-click removes the pair (1, 2) from both lists, leaving only (5, 7).
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(Lines("List1"), QStringList({"5"}));
    QCOMPARE(Lines("List2"), QStringList({"7"}));
    QCOMPARE(LabelText("Label50"), QString("1"));

    // One pair: r is "Error" and the report says what could not be computed.
    window->RunCurrentTab();
    QCOMPARE(LabelText("Label51"), QString("Error"));
    QCOMPARE(LabelText("Label52"), QString("Error"));
    // With one pair, the log states what was not computed instead of showing NaN.
    QVERIFY(Log().find("Not computed (one valid pair)") != std::string::npos);
    QVERIFY(Log().find("NaN") == std::string::npos);

    // Export puts the pairs into the Data Module, aimed back at VarY.
    QTest::mouseClick(Find<QPushButton>("Command4"), Qt::LeftButton);
    DataModuleWindow* dataModule = fakes->services.dataModule;
    QVERIFY(dataModule);
    QVERIFY(dataModule->IsShown());
    // Exporting aims the Data Module's transfer back at VarY.
    QCOMPARE(dataModule->State().Target(), TransferTarget::VarY);
    const DataModuleTable& table = dataModule->State().Table();
    QCOMPARE(table.CaseCount(), 1);
    // Column 1 holds the row label R1, column 2 the Y value 5, and column 3 the X value 7.
    QCOMPARE(QString::fromStdString(table.Text(1, 1)), QString("R1"));
    QCOMPARE(QString::fromStdString(table.Text(2, 1)), QString("5"));
    QCOMPARE(QString::fromStdString(table.Text(3, 1)), QString("7"));
    QCOMPARE(QString::fromStdString(table.Name(2)), QString("VarY"));
    // Import X aims the transfer at VarX; a transfer replaces that list and its caption.
    QTest::mouseClick(Find<QPushButton>("Command3"), Qt::LeftButton);
    QCOMPARE(dataModule->State().Target(), TransferTarget::VarX);
    PairedTransfer transfer;
    transfer.outcome = PairedTransfer::Outcome::Done;
    transfer.target = TransferTarget::VarX;
    transfer.caption = "Height";
    // A missing value in the transfer is listed as -999999, as checked below.
    transfer.values = {170, kPairedMissingValue};
    window->ReceivePairedTransfer(transfer);
    QCOMPARE(Lines("List2"), QStringList({"170", "-999999"}));
    // A transfer replaces only the targeted list; List1 keeps its one value.
    QCOMPARE(Lines("List1"), QStringList({"5"}));
    QCOMPARE(LabelText("Label45"), QString("Height"));
    // Label50 follows the replaced list's length of 2.
    QCOMPARE(LabelText("Label50"), QString("2"));
    QCOMPARE(Focused(), QString("CText"));
    // The transfer does not run the correlation.
    QCOMPARE(LabelText("Label51"), QString("Error"));

    // Clear empties the lists and restores the captions.
    Trigger("Clear");
    QVERIFY(Lines("List1").isEmpty());
    QCOMPARE(LabelText("Label44"), QString("Variable Y"));
    QCOMPARE(LabelText("Label43"), QString("Pearson's Correlation Coefficient"));
    QCOMPARE(LabelText("Label94"), QString());
    // Clear also empties the stored VarY data.
    QVERIFY(fakes->services.pairedData.varY.empty());
  }

  void printAsksForAPrinterAndPrintsTheKeptResult() {
    QTemporaryDir dir;
    // The fake print dialog writes to a PDF inside a temporary folder, which is removed when dir
    // goes out of scope.
    fakes->dialogs.printPdfPath = dir.filePath("out.pdf");
    Fill({{"tx1", "5"}, {"ts1", "2"}, {"tn1", "10"}, {"tx2", "4"}, {"ts2", "3"}, {"tn2", "12"}});
    window->RunCurrentTab();
    Trigger("Print");
    QCOMPARE(fakes->dialogs.Last()->kind, QString("print"));
    QCOMPARE(fakes->dialogs.Last()->title, QString("Print"));
    // A non-empty PDF shows that the kept T-Test result was printed.
    QVERIFY(QFile(dir.filePath("out.pdf")).size() > 0);
  }

  void showFromMainWindowFocusesTheFirstEntryBox() {
    // Focus starts elsewhere, so the test can show that ShowFromMainWindow moves it.
    Field("tx1")->setFocus();
    window->ShowFromMainWindow();
    // On the T-Test tab the first entry box is Text20, even though tx1 had focus.
    QCOMPARE(Focused(), QString("Text20"));
    window->SelectTab(StatTestsWindow::kZTest);
    window->ShowFromMainWindow();
    QCOMPARE(Focused(), QString("PU1"));
  }

  void smallChartClickOpensTheChartsWindow() {
    window->SelectTab(StatTestsWindow::kCorrelation);
    // Four pairs: (1,2), (2,5), (3,6) and (4,9).
    for (const char* v : {"1", "2", "2", "5", "3", "6", "4", "9"}) Enter("CText", v);
    window->RunCurrentTab();
    auto* chart = Find<QChartView>("MSChart1");
    QTest::mouseClick(chart->viewport(), Qt::LeftButton);
    ChartWindow* charts = ChartWindow::Existing();
    QVERIFY(charts);
    QVERIFY(charts->isVisible());
    QCOMPARE(charts->windowTitle(), QString("Charts"));
    // The Charts window opens at 9225 by 6800 twips.
    QCOMPARE(charts->size(), TwipsSize(9225, 6800));
    QVERIFY(charts->SideTextShown());
    QCOMPARE(charts->Data().title, std::string("Scattergram"));
    QCOMPARE(static_cast<int>(charts->Data().points.size()), 4);
    QCOMPARE(charts->Data().yTitle, std::string("VarY"));
    auto* side = charts->findChild<QPlainTextEdit*>("Text1");
    // The side text is compared after its line ends are converted to CRLF, the form the services
    // store.
    QCOMPARE(ToCrLf(side->toPlainText().toStdString()), fakes->services.chartSideText);
    QVERIFY(side->isReadOnly());
    QCOMPARE(side->font().family(), QString("Courier New"));
    // A new correlation while the window is open shows its own side text.
    for (const char* v : {"5", "12"}) Enter("CText", v);
    window->RunCurrentTab();
    QVERIFY(side->toPlainText().contains("Number of cases: 5"));
  }
};

// QTEST_MAIN supplies main, and the .moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(StatTestsWindowTest)
#include "stattests_window_test.moc"
