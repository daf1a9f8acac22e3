// The two-variable procedures run from the grid window's panels on a fixture
// file: crosstabs with a control variable, t-test groups, ANOVA, correlation of
// two dependents by two independents, simple regression with Save Resid, and
// multiple regression with its work file. Checks the output tab, the Output Log,
// the chart tab's data and the residual column.
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "app/datasheet/GridWindow.h"
#include "app/procedures/ChartWindow.h"
#include "app/procedures/GridProcedures.h"
#include "app/procedures/ProcedurePanels.h"
#include "core/procedures/ChartData.h"
#include "support/WindowFixture.h"

namespace tarvelin {

// Columns of tests/fixtures/twovar.gwd.
enum Column { SCORE = 1, SEX, CLASS, INCOME, HOURS, AGE, REGION, SEL };

// Each slot gets a fresh window: init opens it over fake services and loads twovar.gwd, and
// cleanup closes it. The helpers drive the procedure panels the way a user would, so a test only
// names the procedure, the variables and the menu command that runs it.
class TwoVarWindowTest : public QObject {
  Q_OBJECT
  WindowFixture<GridWindow> g;
  // The removal of this folder when the test object is destroyed also takes away the multiple
  // regression work file that lands under it.
  QTemporaryDir home_;

  GridWindow& w() { return *g.window; }
  ProcedurePanels& panels() { return *w().Procedures()->Panels(); }
  OutputBuffers& output() { return g.fakes->services.output; }
  QString outputTab() { return g.Find<QPlainTextEdit>("OutputBox")->toPlainText(); }

  void choose(Procedure procedure) { panels().ChooseProcedure(procedure); }
  // The Column value is used directly as the row of the panel's variable list.
  void addDependent(int column) {
    panels().VariableList()->setCurrentRow(column);
    panels().PressDependentButton();
  }
  void addIndependent(int column) {
    panels().VariableList()->setCurrentRow(column);
    panels().PressIndependentButton();
  }
  // A negative box leaves every value box untouched, for conditions that take no value.
  void control(int column, Condition condition, int box, const QString& value) {
    panels().VariableList()->setCurrentRow(column);
    panels().PressControlButton();
    panels().ChooseCondition(condition);
    if (box >= 0) panels().ValueBox(box)->setText(value);
  }
  // Runs through the menu action, which is the same path as the Run command in the window.
  void run() { w().Action("MnuGridRunRun")->trigger(); }
  const ChartPicture& gridChart() { return w().Procedures()->Charts().gridChart; }
  // With TARVELIN_SCREENSHOTS set to a folder, saves a picture of the widget there.
  void screenshot(QWidget* widget, const char* name) {
    const QByteArray folder = qgetenv("TARVELIN_SCREENSHOTS");
    // Returns before raising the widget, so a normal run neither takes pictures nor waits.
    if (folder.isEmpty()) return;
    widget->raise();
    widget->activateWindow();
    // The pause gives the raised window time to repaint before it is grabbed.
    QTest::qWait(300);
    QVERIFY(widget->grab().save(QString::fromUtf8(folder) + "/" + name));
  }

 private slots:
  void initTestCase() {
    // The work file of multiple regression goes to the documents folder of this home.
    qputenv("HOME", home_.path().toUtf8());
  }
  // The fake dialogs hand out queued file names, so the fixture path must be queued before
  // OpenDataFile asks for a file.
  void init() {
    QVERIFY(g.OpenWindow());
    g.fakes->dialogs.fileNames.enqueue(QString(TARVELIN_FIXTURES) + "/twovar.gwd");
    w().OpenDataFile();
    // Twenty records shows that the file really loaded before any panel is used.
    QCOMPARE(w().Sheet().Records(), 20);
  }
  void cleanup() { g.CloseWindow(); }

  void crosstabsWithControlVariable() {
    choose(Procedure::Crosstabs);
    addDependent(REGION);
    addIndependent(SEX);
    // The value for the Equal condition goes in box 2, and the output then opens with "Controlling
    // for SEL = 1".
    control(SEL, Condition::Equal, 2, "1");
    run();
    const QString text = outputTab();
    QVERIFY2(text.startsWith("Controlling for SEL = 1\n\nCrosstabulation: REGION (Rows)  by  SEX (Columns)"),
             qPrintable(text));
    QVERIFY(text.contains("      Total % |    Male |  Female |   Total "));
    QVERIFY(QString::fromStdString(output().OutputLog()).contains("Crosstabulation: REGION (Rows)  by  SEX (Columns)"));
    // The crosstab fills only the output tab and leaves the grid's chart empty.
    QCOMPARE(gridChart().kind, ChartPicture::Kind::Empty);
    w().resize(1000, 760);
    w().ShowTab(GridWindow::kOutputTab);
    screenshot(&w(), "grid-crosstab-output.png");
  }

  void tTestFromTheGroupBoxes() {
    choose(Procedure::TTest);
    addDependent(SCORE);
    addIndependent(SEX);
    g.Find<QLineEdit>("GroupA")->setText("1");
    g.Find<QLineEdit>("GroupB")->setText("2");
    run();
    const QString text = outputTab();
    QVERIFY2(text.contains("Sample One: 1 Male\nSample Two: 2 Female"), qPrintable(text));
    QVERIFY(text.contains("Sample Size (n)            9               10"));  // record 17 has no score
    QCOMPARE(gridChart().kind, ChartPicture::Kind::Empty);
  }

  void anovaByClass() {
    choose(Procedure::Anova);
    addDependent(SCORE);
    addIndependent(CLASS);
    run();
    const QString text = outputTab();
    QVERIFY2(text.contains("Analysis of Variance (ANOVA) --- SCORE (Means)  by  CLASS (Groups)"), qPrintable(text));
    QVERIFY(text.contains("Bonferroni Post Hoc Comparison of Means"));
    QCOMPARE(gridChart().kind, ChartPicture::Kind::Empty);
  }

  void correlationOfTwoByTwoVariables() {
    choose(Procedure::Correlation);
    addDependent(SCORE);
    addDependent(INCOME);
    addIndependent(HOURS);
    addIndependent(AGE);
    run();
    const QString log = QString::fromStdString(output().OutputLog());
    // Two dependents times two independents gives four pairs, and so four correlation headings.
    QCOMPARE(log.count("Pearson's Correlation"), 4);
    // This only checks that the SCORE heading comes before the last INCOME one, so the dependents
    // are reported in the order they were added.
    const qsizetype first = log.indexOf("SCORE: Test score"), last = log.lastIndexOf("INCOME: Monthly income");
    QVERIFY(first >= 0 && first < last);
    // Several pairs: the grid's chart stays empty.
    QCOMPARE(gridChart().kind, ChartPicture::Kind::Empty);

    // With one dependent and one independent, the grid's chart becomes a scatter. This relies on
    // choosing the procedure again and starting from empty lists.
    choose(Procedure::Correlation);
    addDependent(SCORE);
    addIndependent(HOURS);
    run();
    QCOMPARE(gridChart().kind, ChartPicture::Kind::Scatter);
    QCOMPARE(gridChart().title, std::string("SCORE by HOURS"));
    // The fixture's 20 records minus record 17, which has a blank SCORE, give 19 points.
    QCOMPARE(gridChart().points.size(), std::size_t(19));
    QCOMPARE(gridChart().points[0].x, 38.0);
    QCOMPARE(gridChart().points[0].y, 62.0);
    // The enlarged chart is a separate window, found through Existing and closed so it does not
    // outlive the grid window.
    w().Procedures()->ShowEnlargedChart();
    ChartWindow* chart = ChartWindow::Existing();
    QVERIFY(chart != nullptr);
    screenshot(chart, "grid-correlation-chart.png");
    chart->close();
  }

  void regressionSavesResiduals() {
    choose(Procedure::Regression);
    // Save Resid is checked before the variables are added and the procedure runs.
    g.Find<QCheckBox>("SaveResid")->setChecked(true);
    addDependent(SCORE);
    addIndependent(HOURS);
    run();
    QVERIFY2(outputTab().contains("Simple Regression"), qPrintable(outputTab()));
    const DataSheet& sheet = w().Sheet();
    // The fixture's 8 columns plus the new residual column, named after the dependent, make 9.
    QCOMPARE(sheet.Variables(), 9);
    QCOMPARE(QString::fromUtf8(sheet.Name(9)), QString("R-SCORE"));
    QVERIFY(!sheet.RecordCell(9, 1).empty());
    QVERIFY(sheet.RecordCell(9, 17).empty());  // blank SCORE: no residual
    // The part after the decimal point must have five digits. If a cell had no point, value(1)
    // would be empty and the check would fail.
    QCOMPARE(QString::fromUtf8(sheet.RecordCell(9, 1)).split('.').value(1).size(), 5);
  }

  void multipleRegressionWritesItsWorkFile() {
    choose(Procedure::Regression);
    addDependent(SCORE);
    addIndependent(HOURS);
    addIndependent(AGE);
    addIndependent(INCOME);
    run();
    const QString text = outputTab();
    QVERIFY2(text.contains("SCORE = Constant + HOURS + AGE + INCOME + e"), qPrintable(text));
    QVERIFY(text.contains("         18 "));  // records 17 (blank) and 18 (text INCOME) stay out
    // The work file goes into the documents folder under the HOME that initTestCase set.
    QVERIFY(QFile::exists(home_.path() + "/Documents/Tarvelin Data/RegTemp.txt"));
  }
};

}  // namespace tarvelin

// QTEST_MAIN makes the application and runs the private slots in order. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tarvelin::TwoVarWindowTest)
#include "twovar_window_test.moc"
