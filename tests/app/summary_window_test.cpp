// The Summary Stats window: frame, tab switching and the Sum Data tab.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/datamodule/DataModuleWindow.h"
#include "app/platform/Twips.h"
#include "app/procedures/ChartWindow.h"
#include "app/summary/SummaryStatsWindow.h"
#include "core/summary/DescriptiveSummary.h"
#include "core/text/Fields.h"
#include "support/WindowFixture.h"

using namespace tarvelin;

namespace {

// Expected report for the values 2, 4, 4 and 5, with CR LF line ends: sum 15, mean 15/4 = 3.75,
// and median 4, the middle pair 4 and 4. Squared deviations add to 4.75, so the population
// variance is 4.75/4 = 1.1875 and the sample variance is 4.75/3 = 1.5833. The standard error is
// 1.2583/√4 = 0.6292 and CV is 1.2583/3.75 = 0.3355.
const std::string kReport2445 =
    " Descriptive Statistics\r\n\r\n"
    " Count                        4\r\n"
    " Sum                         15.0000\r\n"
    " Mean                         3.7500\r\n"
    " Median                       4.0000\r\n"
    " Minimum                      2.0000\r\n"
    " Maximum                      5.0000\r\n"
    " Range                        3.0000\r\n"
    " Pop. Variance                1.1875\r\n"
    " Sample Variance              1.5833\r\n"
    " Pop. Std Dev                 1.0897\r\n"
    " Sample Std Dev               1.2583\r\n"
    " Standard Error               0.6292\r\n"
    " CV                           0.3355\r\n";

}  // namespace

// Each helper below looks up its child widget by object name on every call, through Find, rather
// than keeping a pointer.
class SummaryWindowTest : public QObject, WindowFixture<SummaryStatsWindow> {
  Q_OBJECT

  QLineEdit* Entry() { return Find<QLineEdit>("ContText1"); }
  QListWidget* List() { return Find<QListWidget>("ContList1"); }
  QPlainTextEdit* Output() { return Find<QPlainTextEdit>("T1"); }
  QTabWidget* Tabs() { return Find<QTabWidget>("SSTab1"); }

  // Commits one value the way a user does, by typing it into the entry and pressing Return.
  void Type(const QString& text) {
    Entry()->setFocus();
    QTest::keyClicks(Entry(), text);
    QTest::keyClick(Entry(), Qt::Key_Return);
  }
  void TypeAll(std::initializer_list<const char*> values) {
    for (const char* v : values) Type(v);
  }
  // Texts of the list's items in row order, as shown, not as parsed numbers.
  QStringList ListLines() {
    QStringList out;
    for (int i = 0; i < List()->count(); ++i) out << List()->item(i)->text();
    return out;
  }
  // Mouse events go to the viewport at the centre of the item's rectangle, since the list receives
  // clicks there. `twice` sends a double click instead of a single click.
  void ClickLine(int row, bool twice) {
    QListWidgetItem* item = List()->item(row);
    const QPoint at = List()->visualItemRect(item).center();
    if (twice)
      QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    else
      QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
  }

 private slots:
  // QtTest runs init and cleanup around every test slot, so each test starts with a fresh window
  // and fresh fakes.
  void init() { QVERIFY(OpenWindow()); }
  void cleanup() {
    CloseWindow();
  }

  void loadsWithTheBlankSummaryAndFixedSize() {
    // Sizes are given in twips and converted, and equal minimum and maximum sizes mean the window
    // cannot be resized.
    QCOMPARE(window->size(), TwipsSize(5700, 5620));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->OutputText(), SummaryBlankTemplate());
    QCOMPARE(Find<QLabel>("Label15")->text(), QString(" Create summary statistics"));
    QCOMPARE(Output()->geometry(), TwipsRect(1260, 2020, 4270, 3360));
    QCOMPARE(Output()->font().family(), QString("Courier New"));
    QStringList captions;
    for (int i = 0; i < Tabs()->count(); ++i) captions << Tabs()->tabText(i);
    QCOMPARE(captions, QStringList({" Sum Data", " Mean CI", " Prop CI", " Z Score", " Sn/Sp", " Power"}));
    QVERIFY(!Tabs()->tabIcon(0).pixmap(10, 10).isNull());  // orange.gif beside the program
    // Only the selected tab carries the icon; tabSwitchingKeepsEachTabsText checks that it moves
    // with the selection.
    for (int i = 1; i < 6; ++i) QVERIFY(Tabs()->tabIcon(i).isNull());
  }

  void toolbarButtonsCarryTheirTooltips() {
    QMap<QString, QString> tips;
    // QMap::operator[] yields an empty string for an absent name, so a missing action fails the
    // comparison instead of crashing.
    for (QAction* a : window->findChildren<QAction*>()) tips[a->objectName()] = a->toolTip();
    QCOMPARE(tips["Clear"], QString("Clear contents"));
    QCOMPARE(tips["copy"], QString("Copy analysis output for pasting"));
    QCOMPARE(tips["Print"], QString("Print output"));
  }

  void enteringValuesShowsTheSummary() {
    TypeAll({"2", "4", "4", "5"});
    // The list shows each value as entered, and the output shows the report with no surrounding
    // blank lines.
    QCOMPARE(ListLines(), QStringList({"2", "4", "4", "5"}));
    QCOMPARE(window->OutputText(), kReport2445);
    // The stored tab result wraps the report in one CR LF on each side, while tabText holds it
    // bare.
    QCOMPARE(window->Texts().tabResultText[0], "\r\n" + kReport2445 + "\r\n");
    QCOMPARE(window->Texts().tabText[0], kReport2445);
    // After each value, the entry is emptied and keeps focus for the next one.
    QCOMPARE(Entry()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), Entry());
    // The Mean CI fields get the count, the mean and the sample standard deviation.
    QCOMPARE(Find<QLineEdit>("ConfN")->text(), QString("4"));
    QCOMPARE(Find<QLineEdit>("ConfMean")->text(), QString("3.7500"));
    QCOMPARE(Find<QLineEdit>("ConfSTD")->text(), QString("1.2583"));
    // A summary also writes its reference-interval text into the chart side text.
    QVERIFY(fakes->services.chartSideText.find("Reference Scale Intervals") != std::string::npos);
    // The Enter button does the same as the key.
    QTest::keyClicks(Entry(), "-1e1");
    QTest::mouseClick(Find<QPushButton>("Command28"), Qt::LeftButton);
    QCOMPARE(ListLines().last(), QString("-10"));
    QVERIFY(window->OutputText().find(" Count                        5") != std::string::npos);
  }

  // The chart window shows the side text with LF line ends, so ToCrLf converts it back before
  // comparing it with the stored CR LF text.
  void aSummaryReplacesTheChartsSideTextEvenWhenOpen() {
    ChartPicture data;
    data.kind = ChartPicture::Kind::Scatter;
    data.points = {{1, 2}, {2, 3}};
    fakes->services.chartSideText = "Old side text\r\n";
    ChartWindow* charts = ChartWindow::ShowFor(fakes->services, data, ChartWindow::Layout::WithSideText);
    auto* side = charts->findChild<QPlainTextEdit*>("Text1");
    QCOMPARE(side->toPlainText(), QString("Old side text\n"));
    TypeAll({"2", "4", "4", "5"});
    QCOMPARE(ToCrLf(side->toPlainText().toStdString()), fakes->services.chartSideText);
    QVERIFY(side->toPlainText().contains("Reference Scale Intervals"));
    // Hidden, the window still takes the next summary's text.
    charts->hide();
    Type("9");
    QVERIFY(side->toPlainText().contains(" Count                        5"));
    // Deletes the chart window that ShowFor opened, so it does not outlive this test.
    delete ChartWindow::Existing();
  }

  // The list keeps entry order while the statistics come from the values themselves. For 5, 1 and
  // 3 that gives minimum 1, maximum 5, and median 3, the middle of the sorted values 1, 3 and 5.
  void valuesAreListedInEntryOrder() {
    TypeAll({"5", "1", "3"});
    QCOMPARE(ListLines(), QStringList({"5", "1", "3"}));
    const std::string out = window->OutputText();
    QVERIFY(out.find(" Minimum                      1.0000") != std::string::npos);
    QVERIFY(out.find(" Maximum                      5.0000") != std::string::npos);
    QVERIFY(out.find(" Median                       3.0000") != std::string::npos);
  }

  // A single click loads the row's value into the entry. The next Return replaces that row instead
  // of appending, so the count stays 3.
  void clickingALineEditsItInPlace() {
    TypeAll({"5", "1", "3"});
    ClickLine(2, false);
    QCOMPARE(Entry()->text(), QString("3"));
    Entry()->clear();
    Type("7");
    QCOMPARE(ListLines(), QStringList({"5", "1", "7"}));
    QVERIFY(window->OutputText().find(" Count                        3") != std::string::npos);
    // The edit is done: the next value is appended again.
    Type("8");
    QCOMPARE(ListLines(), QStringList({"5", "1", "7", "8"}));
  }

  // A single click selects row 0 and the double click removes it. The entry ends empty, and the
  // stored tab text follows the new output.
  void doubleClickingALineDeletesIt() {
    TypeAll({"5", "1", "3"});
    ClickLine(0, false);
    ClickLine(0, true);
    QCOMPARE(ListLines(), QStringList({"1", "3"}));
    QCOMPARE(Entry()->text(), QString());
    QVERIFY(window->OutputText().find(" Count                        2") != std::string::npos);
    QCOMPARE(window->Texts().tabText[0], window->OutputText());
  }

  // Dialog messages are recorded as "title|text".
  void refusesNonNumbersAndCommas() {
    TypeAll({"2", "4"});
    const std::string before = window->OutputText();
    // The padded, non-numeric entry is refused: the list and output stay unchanged, and the
    // trimmed text stays in the entry.
    Type(" 12abc ");
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Entry Error!|Only numerical data can be entered."}));
    QCOMPARE(Entry()->text(), QString("12abc"));  // trimmed and kept for correction
    QCOMPARE(ListLines(), QStringList({"2", "4"}));
    QCOMPARE(window->OutputText(), before);

    fakes->dialogs.Clear();
    Entry()->clear();
    // An empty entry is refused with the same message.
    Type("");
    QCOMPARE(fakes->dialogs.Messages(), QStringList({"Entry Error!|Only numerical data can be entered."}));

    fakes->dialogs.Clear();
    Entry()->clear();
    // A comma is refused while typing, without Return, and is dropped from the entry, leaving
    // "15".
    QTest::keyClicks(Entry(), "1,5");
    QCOMPARE(fakes->dialogs.Messages(),
             QStringList({"Entry not allowed!|Commas are not allowed in the data set."}));
    QCOMPARE(Entry()->text(), QString("15"));
  }

  // With no summary yet, the log button writes nothing.
  void logResultsOnlyAfterASummary() {
    Find<QPushButton>("Command31")->click();
    QCOMPARE(fakes->services.output.OutputLog(), std::string());

    TypeAll({"2", "4", "4", "5"});
    Find<QPushButton>("Command31")->click();
    const std::string block = kReport2445 + "\r\n\r\n\r\n";
    // The whole log also gets a page-break marker after the block, while LatestOutput holds only
    // the block, which is the report followed by three CR LF.
    QCOMPARE(fakes->services.output.OutputLog(), block + "\r\n<Page Break>\r\n\r\n\r\n");
    QCOMPARE(fakes->services.output.LatestOutput(), block);

    // After Clear the entry is still made, with an empty report part.
    Trigger("Clear");
    Find<QPushButton>("Command31")->click();
    QCOMPARE(fakes->services.output.LatestOutput(), std::string("\r\n\r\n\r\n"));
  }

  // Clear plays its sound, restores the blank template and empties both the visible list and the
  // SumData list.
  void clearShowsTheBlankTemplateAndKeepsTheResult() {
    TypeAll({"2", "4", "4", "5"});
    Trigger("Clear");
    QCOMPARE(fakes->sounds.played, QStringList({"clear.wav"}));
    QCOMPARE(window->OutputText(), SummaryBlankTemplate());
    QCOMPARE(List()->count(), 0);
    QCOMPARE(window->SumData().List().Count(), 0);
    // copy after Clear still copies the last result.
    Trigger("copy");
    QCOMPARE(fakes->sounds.played.last(), QString("copy.wav"));
    // copy takes the stored tab result, CR LF wrapped, which Clear does not reset.
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString("\r\n" + kReport2445 + "\r\n"));
  }

  // With sound effects off, neither Clear nor copy plays a sound.
  void soundsFollowTheOption() {
    fakes->services.options.soundEffects = false;
    Trigger("Clear");
    Trigger("copy");
    QVERIFY(fakes->sounds.played.isEmpty());
  }

  // Tab 1 has its own prompt and output geometry, tab 3 hides the output box, and returning to tab
  // 0 restores the Sum Data text and layout.
  void tabSwitchingKeepsEachTabsText() {
    TypeAll({"2", "4", "4", "5"});
    window->SelectTab(1);
    QCOMPARE(Find<QLabel>("Label15")->text(),
             QString(" Enter number of cases (n), sample mean, std. deviation"));
    QCOMPARE(Output()->geometry(), TwipsRect(160, 2500, 5370, 2900));
    QVERIFY(Tabs()->tabIcon(0).isNull());
    QVERIFY(!Tabs()->tabIcon(1).isNull());
    window->SelectTab(3);
    QVERIFY(!Output()->isVisible());
    window->SelectTab(0);
    QVERIFY(Output()->isVisible());
    QCOMPARE(window->OutputText(), kReport2445);
    QCOMPARE(Output()->geometry(), TwipsRect(1260, 2020, 4270, 3360));
    QVERIFY(List()->isVisible());
    // Something typed into the box is kept too.
    Output()->appendPlainText("my note");
    window->SelectTab(4);
    window->SelectTab(0);
    QVERIFY(window->OutputText().find("my note") != std::string::npos);
  }

  void printSendsTheTabResultToTheChosenPrinter() {
    TypeAll({"2", "4"});
    // Cancelled: nothing printed.
    fakes->dialogs.printAnswers.enqueue(false);
    Trigger("Print");
    QCOMPARE(fakes->dialogs.Last()->kind, QString("print"));
    QCOMPARE(fakes->dialogs.Last()->title, QString("Print"));

    QTemporaryDir dir;
    // With a PDF path set, the print goes to that file, which must exist and be non-empty.
    fakes->dialogs.printPdfPath = dir.filePath("out.pdf");
    Trigger("Print");
    QFile pdf(fakes->dialogs.printPdfPath);
    QVERIFY(pdf.exists());
    QVERIFY(pdf.size() > 0);
  }

  // Opening from the main window shows the calculator prompt and focuses the calculator field with
  // the cursor at its end.
  void showFromMainWindowFocusesTheCalculatorField() {
    window->ShowFromMainWindow();
    QCOMPARE(Find<QLabel>("Label15")->text(),
             QString(" The calculator allows keypad or point-and-click entry"));
    QLineEdit* calc = Find<QLineEdit>("CalcText1");
    QCOMPARE(QApplication::focusWidget(), calc);
    QCOMPARE(calc->cursorPosition(), calc->text().size());
    // An output box that holds something is left alone ...
    QCOMPARE(window->OutputText(), SummaryBlankTemplate());
    // ... an empty one gets the empty summary.
    Output()->clear();
    // Reopening with the output cleared fills it with the empty summary, unlike the blank template
    // above.
    window->ShowFromMainWindow();
    QCOMPARE(window->OutputText(), EmptySummaryText());
  }

  void exportAndImportGoThroughTheDataModule() {
    TypeAll({"2", "4"});
    // Export shows the Data Module with a Records column named R1, R2 and one variable column. The
    // variables caption counts the Records column, giving 2.
    Find<QPushButton>("Command30")->click();
    DataModuleWindow* dm = fakes->services.dataModule;
    QVERIFY(dm);
    QVERIFY(dm->IsShown());
    QCOMPARE(dm->ListLines(0), (QStringList{"Records", "R1", "R2"}));
    QCOMPARE(dm->ListLines(1), (QStringList{"Var1", "2", "4"}));
    QCOMPARE(dm->VariablesCaption()->text(), QString("Number of variables: 2"));

    QTemporaryDir dir;
    QFile file(dir.filePath("ages.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Records,Age\r\nR1,30\r\nR2,41\r\n");
    file.close();
    Find<QPushButton>("Command29")->click();
    // Import reuses the Data Module that export created.
    QCOMPARE(fakes->services.dataModule, dm);  // one Data Module for the whole run
    QCOMPARE(dm->CasesCaption()->text(), QString("Number of cases: 2"));
    fakes->dialogs.fileNames.enqueue(file.fileName());
    dm->Import();
    // Transfer hides the module and replaces the Sum Data list with the imported column. The
    // summary then starts with a "Variable:" heading naming that column.
    dm->TransferData();
    QVERIFY(!dm->IsShown());
    QCOMPARE(ListLines(), (QStringList{"30", "41"}));
    QCOMPARE(window->SumData().List().Values(), (std::vector<double>{30, 41}));
    QVERIFY(window->OutputText().starts_with("Variable: Age\r\n\r\n Count                        2\r\n"));
    QVERIFY(fakes->dialogs.Messages().isEmpty());
  }

  void aFailedTransferEmptiesTheListButSparesTheNextEntry() {
    TypeAll({"2", "4"});
    QTemporaryDir dir;
    QFile file(dir.filePath("gaps.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two of the three Age cells are blank, so the transfer fails.
    file.write("Records,Age\r\nR1,\r\nR2,\r\nR3,5\r\n");
    file.close();
    Find<QPushButton>("Command29")->click();
    DataModuleWindow* dm = fakes->services.dataModule;
    fakes->dialogs.fileNames.enqueue(file.fileName());
    dm->Import();
    dm->TransferData();
    // The failed transfer reports an Entry Error, hides the module and leaves both lists empty.
    // The next typed value starts a fresh summary with count 1.
    QCOMPARE(fakes->dialogs.Last()->title, QString("Entry Error!"));
    QVERIFY(!dm->IsShown());
    QVERIFY(ListLines().isEmpty());
    QCOMPARE(window->SumData().List().Count(), 0);
    Type("5");
    QCOMPARE(ListLines(), QStringList{"5"});
    QVERIFY(window->OutputText().find(" Count                        1\r\n") != std::string::npos);
  }
};

// QTEST_MAIN creates the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(SummaryWindowTest)
#include "summary_window_test.moc"
