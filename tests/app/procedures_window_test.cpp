// The grid window's analysis side: the Stat Procedures panels and their rules,
// Run from the panels over a fixture file with a control variable, the output
// tab, the Output Log, the chart tab and the enlarged chart, Save Z and a subset.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "support/GridFixture.h"
#include "app/datasheet/GridWindow.h"
#include "app/procedures/ChartTab.h"
#include "app/procedures/ChartWindow.h"
#include "app/procedures/GridProcedures.h"
#include "app/editing/DataRecodeDialog.h"
#include "app/editing/VariableCommands.h"
#include "app/procedures/ProcedurePanels.h"
#include "core/procedures/Subset.h"
#include "app/output/OutputLogWindow.h"
#include "app/platform/TextPrinting.h"
#include "../core/support/SheetBuilder.h"
#include "core/text/Fields.h"
#include <QFontMetricsF>
#include <QPrinter>
#include <QTemporaryDir>

using namespace tarvelin;

namespace {

struct Grid : GridFixture {
  Grid() : GridFixture(QSize(1000, 700), QString(TARVELIN_FIXTURES) + "/grid_analysis.gwd") {}
  ~Grid() { delete ChartWindow::Existing(); }
  ProcedurePanels& panels() { return *window->Procedures()->Panels(); }
  template <typename T>
  T* find(const char* name) {
    T* c = window->findChild<T*>(name);
    if (!c) qFatal("no control %s", name);
    return c;
  }
  void pick(const char* option) { find<QRadioButton>(option)->click(); }
  // Selects variable p in the variable list (a click) and presses an arrow button.
  void add(int p, const char* button) {
    QListWidget* list = panels().VariableList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(p)).center());
    QTest::mouseClick(find<QToolButton>(button), Qt::LeftButton);
  }
  QString output() { return w().OutputBox()->toPlainText(); }
};

}  // namespace

class ProceduresWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void panelRules();
  void valueBoxKeys();
  void descriptivesWithControlFromThePanels();
  void frequenciesAndTheChartTab();
  void runMessagesAndSaveZ();
  void subsetFromTheControl();
  void listVariablesWithThePanelsControl();
  void panelListClicksBringTheTransformationDialogForward();
  void wideCrosstabPrintsEveryColumn();
};

void ProceduresWindowTest::panelRules() {
  Grid g;
  ProcedurePanels& p = g.panels();
  QCOMPARE(p.VariableList()->count(), 4);  // None, AGE, SEX, SCORE
  QCOMPARE(p.VariableList()->item(0)->text(), QString("None"));
  QCOMPARE(g.find<QLabel>("DepTitle")->text(), QString("Analysis Variable"));
  QVERIFY(!p.IndependentList()->isEnabled());

  const struct {
    const char* option;
    const char* dependent;
    const char* independent;
    bool independentList;
  } titles[] = {{"OptTTest", "Continuous Variable", "Categorical Variable", true},
                {"OptAnova", "Continuous Variable", "Categorical Variable", true},
                {"OptCrosstabs", "Rows", "Columns", true},
                {"OptCorrelation", "Variable Y", "Variable X", true},
                {"OptRegression", "Variable Y", "Variable X", true},
                {"OptFrequencies", "Analysis Variable", "", false},
                {"OptDescriptives", "Analysis Variable", "", false}};
  for (const auto& t : titles) {
    g.pick(t.option);
    QCOMPARE(g.find<QLabel>("DepTitle")->text(), QString(t.dependent));
    QCOMPARE(g.find<QLabel>("IndTitle")->text(), QString(t.independent));
    QCOMPARE(p.IndependentList()->isEnabled(), t.independentList);
    QCOMPARE(g.find<QCheckBox>("SaveZ")->isVisibleTo(&p), QString(t.option) == "OptDescriptives");
    QCOMPARE(g.find<QCheckBox>("SaveResid")->isVisibleTo(&p), QString(t.option) == "OptRegression");
    QCOMPARE(g.find<QLineEdit>("GroupA")->isVisibleTo(&p), QString(t.option) == "OptTTest");
  }

  // Adding: "None" refuses; duplicates are allowed and the list grows past V.
  g.pick("OptCorrelation");
  g.add(0, "DepButton");
  QCOMPARE(g.test.dialogs.Messages().last(), QString("Procedure Aborted|You must select a variable from the list"));
  for (int i = 0; i < 5; ++i) g.add(1, "DepButton");
  g.add(3, "IndButton");
  QCOMPARE(p.Selection().dependents, (std::vector<int>{1, 1, 1, 1, 1}));
  QCOMPARE(p.Selection().independents, (std::vector<int>{3}));
  QCOMPARE(p.IndependentList()->item(0)->text(), QString("SCORE"));
  // Removing: a click on the list turns the button to remove mode.
  QListWidget* dep = p.DependentList();
  QTest::mouseClick(dep->viewport(), Qt::LeftButton, {}, dep->visualItemRect(dep->item(2)).center());
  QVERIFY(!p.AddMode(0));
  QTest::mouseClick(g.find<QToolButton>("DepButton"), Qt::LeftButton);
  QCOMPARE(p.Selection().dependents.size(), 4u);
  QCOMPARE(dep->count(), 4);

  // The control button adds, then removes; a condition enables its own box only.
  g.add(2, "ContButton");
  QCOMPARE(g.find<QLineEdit>("ContBox")->text(), QString("SEX"));
  QCOMPARE(p.Selection().cases.controlVariable, 2);
  QVERIFY(!p.AddMode(2));
  g.find<QRadioButton>("CondEqual")->click();
  QVERIFY(p.ValueBox(2)->isEnabled());
  QVERIFY(!p.ValueBox(0)->isEnabled() && !p.ValueBox(1)->isEnabled() && !p.ValueBox(3)->isEnabled());
  g.find<QRadioButton>("CondAllMiss")->click();
  for (int i = 0; i < 4; ++i) QVERIFY(!p.ValueBox(i)->isEnabled());
  QTest::mouseClick(g.find<QToolButton>("ContButton"), Qt::LeftButton);
  QCOMPARE(p.Selection().cases.controlVariable, 0);
  QVERIFY(g.find<QLineEdit>("ContBox")->text().isEmpty());
  QVERIFY(!g.find<QRadioButton>("CondAllMiss")->isChecked());
  QVERIFY(!g.find<QRadioButton>("CondAllMiss")->isEnabled());

  // Changing the procedure clears the lists and the control.
  g.add(2, "ContButton");
  g.pick("OptDescriptives");
  QVERIFY(p.Selection().dependents.empty() && p.Selection().independents.empty());
  QCOMPARE(p.Selection().cases.controlVariable, 0);
  QCOMPARE(dep->count(), 0);

  // Subset shows its instructions.
  QTest::mouseClick(g.find<QPushButton>("Subset"), Qt::LeftButton);
  QVERIFY(g.test.dialogs.Messages().last().startsWith("How to Create a Subset of the Data File|You can use the control"));
}

void ProceduresWindowTest::valueBoxKeys() {
  Grid g;
  g.pick("OptDescriptives");
  g.add(2, "ContButton");
  g.find<QRadioButton>("CondGreater")->click();
  QLineEdit* text1 = g.panels().ValueBox(0);
  QTest::keyClicks(text1, "1.5");
  QTest::keyClick(text1, 'a');  // refused: the warning, and the character before the caret goes
  QCOMPARE(g.test.dialogs.Messages().last(), QString("Warning|Only numerical entries are allowed."));
  QCOMPARE(text1->text(), QString("1."));
  QTest::keyClicks(text1, "-2");
  QCOMPARE(text1->text(), QString("1.-2"));
  g.find<QRadioButton>("CondEqual")->click();
  QLineEdit* text3 = g.panels().ValueBox(2);
  QTest::keyClicks(text3, "ab");  // "=" takes any key
  QCOMPARE(text3->text(), QString("ab"));
}

void ProceduresWindowTest::descriptivesWithControlFromThePanels() {
  Grid g;
  g.pick("OptDescriptives");
  g.add(1, "DepButton");
  g.add(2, "ContButton");
  g.find<QRadioButton>("CondEqual")->click();
  QTest::keyClicks(g.panels().ValueBox(2), "1");
  g.w().RunProcedures();

  // The output tab shows the report and comes to the front; the log has it too.
  QCOMPARE(g.w().Tabs()->currentIndex(), int(GridWindow::kOutputTab));
  const QString out = g.output();
  QVERIFY2(out.startsWith("Controlling for SEX = 1\n\nDescriptive Statistics\nVariable: AGE     Age in years\n"), qPrintable(out));
  QVERIFY(out.contains("Mean                           5.0000\n"));
  QVERIFY(out.contains("Missing Cases    2\n"));
  QVERIFY(out.contains("                  3.41 to 4.80        3  XXXXXXXXXXXXXXXXXXXX\n"));
  QVERIFY(out.contains("<Page Break>"));
  const std::string& log = g.test.services.output.OutputLog();
  QVERIFY(log.find("Controlling for SEX = 1\r\n\r\nDescriptive Statistics\r\n") == 0);
  QVERIFY(log.find("\r\n\r\n\r\n\r\n<Page Break>") != std::string::npos);
  QVERIFY(g.test.services.output.RunOutput().empty());  // emptied at the end of the run
  QCOMPARE(g.w().PanelText("Notes"), QString("Analysis Complete"));

  // The histogram, the Charts window text and the enlargement with its footnote.
  const ChartData& charts = g.w().Procedures()->Charts();
  QCOMPARE(charts.chartTable.size(), 5u);
  QCOMPARE(charts.chartTable[1].count, 3.0);
  QVERIFY(g.test.services.chartSideText.find("Reference Scale Intervals") != std::string::npos);
  g.w().ShowTab(GridWindow::kChartTab);
  ChartTab* tab = g.w().Procedures()->Chart();
  QVERIFY(tab->ChartShown());
  QCOMPARE(tab->Picture().title, std::string("Histogram"));
  g.w().Procedures()->ShowEnlargedChart();
  ChartWindow* charts_window = ChartWindow::Existing();
  QVERIFY(charts_window && charts_window->isVisible());
  QCOMPARE(charts_window->Data().footnote, std::string("Controlling for SEX = 1"));
  QCOMPARE(charts_window->Data().xTitle, std::string("AGE"));
  QVERIFY(charts_window->DataText().startsWith("AGE\tFrequency\r\n2.0-3.4\t1\r\n"));
}

void ProceduresWindowTest::frequenciesAndTheChartTab() {
  Grid g;
  g.pick("OptFrequencies");
  g.add(2, "DepButton");
  g.w().RunProcedures();
  const QString out = g.output();
  QVERIFY2(out.contains("Male                          8         80.00         80.00\n"), qPrintable(out));
  QVERIFY(out.contains("Female                        2         20.00        100.00\n"));
  QVERIFY(out.contains("      Missing       0\n"));  // the all-empty record is not missing
  g.w().ShowTab(GridWindow::kChartTab);
  QCOMPARE(g.w().Procedures()->Chart()->Picture().bars.size(), 2u);
  QCOMPARE(g.w().Procedures()->Chart()->Picture().title, std::string("SEX"));

  // Crosstabs hides the chart on its tab.
  g.w().ShowTab(GridWindow::kGridTab);
  g.pick("OptCrosstabs");
  g.w().ShowTab(GridWindow::kChartTab);
  QVERIFY(!g.w().Procedures()->Chart()->ChartShown());

  // Two dependent variables: no chart, and the enlargement is empty.
  g.pick("OptFrequencies");
  g.add(2, "DepButton");
  g.add(1, "DepButton");
  g.w().RunProcedures();
  QVERIFY(g.w().Procedures()->Charts().frequencyTable.empty());
  g.w().Procedures()->ShowEnlargedChart();
  QCOMPARE(ChartWindow::Existing()->Data().kind, ChartPicture::Kind::Empty);
  // Both reports are in the output tab.
  QCOMPARE(g.output().count("Frequencies\n"), 2);
}

void ProceduresWindowTest::runMessagesAndSaveZ() {
  Grid g;
  g.w().RunProcedures();  // nothing chosen
  QCOMPARE(g.test.dialogs.Messages().last(), QString("Procedure Aborted|Please select a dependent variable."));
  g.add(1, "DepButton");
  g.w().RunProcedures();  // no procedure
  QCOMPARE(g.test.dialogs.Messages().last(), QString("Try Again!|Please select a statistical procedure."));
  QCOMPARE(g.w().PanelText("Notes"), QString("Analysis Complete"));
  g.pick("OptTTest");
  g.add(1, "DepButton");
  g.w().RunProcedures();
  QCOMPARE(g.test.dialogs.Messages().last(), QString("Procedure Aborted|Please select an independent variable."));
  QCOMPARE(g.w().PanelText("Notes"), QString("Analysis aborted"));

  // Save Z adds Z-AGE to the sheet and the grid; the run marks the sheet changed.
  g.pick("OptDescriptives");
  g.add(1, "DepButton");
  g.find<QCheckBox>("SaveZ")->click();
  g.w().Sheet().SetSheetChanged(false);
  g.w().RunProcedures();
  QCOMPARE(g.w().Sheet().Variables(), 4);
  QCOMPARE(g.w().Sheet().Name(4), std::string_view("Z-AGE"));
  QVERIFY(!g.w().Sheet().RecordCell(4, 1).empty());
  QVERIFY(g.w().Sheet().RecordCell(4, 11).empty());
  QVERIFY(g.w().Sheet().SheetChanged());
  QCOMPARE(g.w().Grid()->model()->headerData(3, Qt::Horizontal).toString(), QString("Z-AGE"));
  QCOMPARE(g.panels().VariableList()->count(), 5);
  QCOMPARE(g.w().PanelText("Vars"), QString("4 Variables"));
  // Save Z is one undoable step.
  g.w().UndoEdit();
  QCOMPARE(g.w().Sheet().Variables(), 3);
}

void ProceduresWindowTest::subsetFromTheControl() {
  Grid g;
  g.add(2, "ContButton");
  g.find<QRadioButton>("CondGreater")->click();
  // An empty box: the failure message, the sheet unchanged.
  g.w().RunProcedures();
  QCOMPARE(g.test.dialogs.Messages().mid(g.test.dialogs.Messages().size() - 2),
           QStringList({"Replace current data?|" + QString(kSubsetQuestionText.data()),
                        "Procedure Aborted|" + QString(kSubsetFailedText.data())}));
  QCOMPARE(g.w().Sheet().Records(), 11);
  // No to the question leaves everything.
  g.add(2, "ContButton");
  g.find<QRadioButton>("CondGreater")->click();
  QTest::keyClicks(g.panels().ValueBox(0), "1");
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  g.w().RunProcedures();
  QCOMPARE(g.w().Sheet().Records(), 11);
  // Yes: the two records with SEX 2 remain.
  g.w().Sheet().SetSheetChanged(false);
  g.w().RunProcedures();
  QCOMPARE(g.w().Sheet().Records(), 2);
  QCOMPARE(g.w().Sheet().RecordCell(1, 1), std::string_view("30"));
  QCOMPARE(g.test.dialogs.Messages().last(), "Subgroup Procedure Completed!|" + QString(kSubsetDoneText.data()));
  QCOMPARE(g.w().windowTitle(), QString("Tarvelin - Sub Sample Results"));
  QCOMPARE(g.w().PanelText("Records"), QString("2 Records"));
  QCOMPARE(g.w().PanelText("Notes"), QString("There are 99,994 data cells remaining."));
  QCOMPARE(g.w().Tabs()->currentIndex(), int(GridWindow::kGridTab));
  QCOMPARE(g.panels().Selection().cases.controlVariable, 0);
  // The subset is one undoable step, and it counts as an unsaved change.
  QVERIFY(g.w().Sheet().SheetChanged());
  g.w().UndoEdit();
  QCOMPARE(g.w().Sheet().Records(), 11);
}

void ProceduresWindowTest::listVariablesWithThePanelsControl() {
  Grid g;
  ProcedurePanels& p = g.panels();
  // A Frequencies chart is left from an earlier run.
  g.pick("OptFrequencies");
  g.add(2, "DepButton");
  g.w().RunProcedures();
  QCOMPARE(g.w().Procedures()->Charts().frequencyTable.size(), 2u);

  // The control SEX "=" 2, then List Variables: the panel keeps the control, no
  // option stays selected, and the procedure kind is 0 (the chart tab and the
  // enlargement still show the Frequencies chart).
  g.add(2, "ContButton");
  g.find<QRadioButton>("CondEqual")->click();
  QTest::keyClicks(p.ValueBox(2), "2");
  g.pick("OptListVariables");
  QCOMPARE(p.Selection().cases.controlVariable, 2);
  QCOMPARE(g.find<QLineEdit>("ContBox")->text(), QString("SEX"));
  QVERIFY(g.find<QRadioButton>("CondEqual")->isChecked());
  QCOMPARE(p.ValueBox(2)->text(), QString("2"));
  QCOMPARE(p.Selection().dependents, std::vector<int>{2});
  QVERIFY(!g.find<QRadioButton>("OptListVariables")->isChecked());
  QCOMPARE(p.Selection().Kind(), 0);
  g.w().Procedures()->ShowEnlargedChart();
  QCOMPARE(ChartWindow::Existing()->Data().kind, ChartPicture::Kind::Bars);
  QCOMPARE(ChartWindow::Existing()->Data().title, std::string("SEX"));
  g.w().ShowTab(GridWindow::kChartTab);
  QVERIFY(g.w().Procedures()->Chart()->ChartShown());
  g.w().ShowTab(GridWindow::kProcedureTab);

  DataRecode& dialog = VariableCommands::Of(g.w())->Transformations();
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.CurrentMode(), DataRecode::Mode::ListVariables);
  auto listAge = [&dialog] {
    QListWidget* list = dialog.List();
    list->setCurrentRow(1);
    emit list->itemClicked(list->item(1));
    dialog.findChild<QPushButton*>("ListAdd1")->click();
    dialog.RunButton()->click();
  };
  // No column chosen: the charts are cleared before the refusal.
  QCOMPARE(g.w().Procedures()->Charts().frequencyTable.size(), 2u);
  dialog.RunButton()->click();
  QCOMPARE(g.test.dialogs.Messages().last(), QString("Procedure Aborted|You must select at least one variable."));
  QVERIFY(g.w().Procedures()->Charts().frequencyTable.empty());

  // AGE of the two records with SEX 2.
  listAge();
  QString log = QString::fromStdString(g.test.services.output.LatestOutput());
  QVERIFY2(log.startsWith("Controlling for SEX = 2\r\n\r\nList Variables\r\n"), qPrintable(log));
  QVERIFY(log.contains("00001  " + QString(58, ' ') + "30  "));
  QVERIFY(log.contains("00002  " + QString(58, ' ') + "40  "));
  QVERIFY(!log.contains("00003"));

  // A condition changed while the dialog is open is read by the next listing.
  g.pick("OptListVariables");
  p.ValueBox(2)->setText("1");
  listAge();
  log = QString::fromStdString(g.test.services.output.LatestOutput());
  QVERIFY2(log.startsWith("Controlling for SEX = 1\r\n\r\nList Variables\r\n"), qPrintable(log));
  QVERIFY(log.contains("00008  "));
  QVERIFY(!log.contains("00009"));
  // The Run command still asks for a procedure.
  g.w().RunProcedures();
  QCOMPARE(g.test.dialogs.Messages().last(), QString("Try Again!|Please select a statistical procedure."));
}

// Counts the times a window is raised.
class RaiseCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ZOrderChange) ++count;
    return QObject::eventFilter(watched, event);
  }
};

void ProceduresWindowTest::panelListClicksBringTheTransformationDialogForward() {
  Grid g;
  ProcedurePanels& p = g.panels();
  g.pick("OptCorrelation");
  g.add(1, "DepButton");
  g.add(3, "IndButton");
  g.w().Action("MnuGridFormatRecode")->trigger();
  DataRecode& dialog = VariableCommands::Of(g.w())->Transformations();
  QVERIFY(dialog.isVisible());
  RaiseCounter raised;
  dialog.installEventFilter(&raised);
  for (QListWidget* list : {p.VariableList(), p.DependentList(), p.IndependentList()}) {
    const int before = raised.count;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(list->count() - 1)).center());
    QVERIFY2(raised.count > before, qPrintable(list->objectName()));
  }
  // A closed dialog stays closed.
  dialog.hide();
  QTest::mouseClick(p.VariableList()->viewport(), Qt::LeftButton, {},
                    p.VariableList()->visualItemRect(p.VariableList()->item(1)).center());
  QVERIFY(!dialog.isVisible());
}


namespace {

// The lines of a text as printed: continuation lines joined back to the line they
// carry on, the page headers, margins and notes left out.
QStringList RejoinedPrintedLines(const PrintedSheets& printed) {
  QStringList lines;
  const QString mark = QString::fromStdString(std::string(kContinuationMark));
  for (const QStringList& sheet : printed.sheets) {
    for (const QString& line : sheet) {
      const qsizetype at = line.indexOf(mark);
      if (at >= 0 && line.left(at).trimmed().isEmpty() && !lines.isEmpty())
        lines.last() += line.mid(at + mark.size());
      else
        lines.append(line);
    }
  }
  // Blanks past the sheet's edge are not printed.
  for (QString& line : lines) {
    while (line.endsWith(' ')) line.chop(1);
  }
  return lines;
}

int PdfPages(const QString& path) {
  QFile pdf(path);
  if (!pdf.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = pdf.readAll();
  return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "));
}

}  // namespace

// A crosstab of 29 columns is far wider than a sheet: printed from the output tab
// and from the Output Log, every printed line fits the sheet and, joined to its
// continuations, gives the report's line whole, the Total column included.
void ProceduresWindowTest::wideCrosstabPrintsEveryColumn() {
  std::vector<std::string> rows, columns;
  for (int k = 0; k < 58; ++k) {
    rows.push_back(std::to_string(1 + k % 2));
    columns.push_back(std::to_string(100 + k % 29));
  }
  QTemporaryDir dir;
  DataSheet wide = MakeSheet({{"ROWV", rows}, {"COLV", columns}});
  QVERIFY(SaveDataFile(wide, dir.filePath("wide.gwd").toStdString()) == DataFileStatus::Ok);
  GridFixture g(QSize(1000, 700), dir.filePath("wide.gwd"));
  auto add = [&g](int p, const char* button) {
    QListWidget* list = g.window->Procedures()->Panels()->VariableList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(p)).center());
    QTest::mouseClick(g.window->findChild<QToolButton*>(button), Qt::LeftButton);
  };
  g.window->findChild<QRadioButton*>("OptCrosstabs")->click();
  add(1, "DepButton");
  add(2, "IndButton");
  g.w().RunProcedures();
  const std::string report = ToCrLf(g.w().OutputBox()->toPlainText().toStdString());
  QVERIFY2(report.find("|   Total") != std::string::npos, report.c_str());
  QStringList reportLines = QString::fromStdString(report).split("\r\n");
  qsizetype widest = 0;
  for (const QString& line : reportLines) widest = std::max(widest, line.size());
  QVERIFY2(widest > 250, qPrintable(QString::number(widest)));

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("layout.pdf"));
  PrintLayoutOptions options;
  options.dateText = "12/13/26 11:00:00 AM";
  const PrintedSheets printed = OutputTextSheets(printer, report, options);
  QVERIFY(!printed.sheets.isEmpty());
  const QFontMetricsF fm(printed.font, &printer);
  for (const QStringList& sheet : printed.sheets)
    for (const QString& line : sheet) QVERIFY2(fm.horizontalAdvance(line) <= printed.width, qPrintable(line));
  QStringList printedLines = RejoinedPrintedLines(printed);
  for (QString& line : printedLines) line = line.mid(10);  // the left margin
  for (QString line : reportLines) {
    if (line.contains("<Page Break>") || line.trimmed().isEmpty()) continue;
    while (line.endsWith(' ')) line.chop(1);
    QVERIFY2(printedLines.contains(line), qPrintable(line));
  }

  // The output tab's Print and the Output Log's Print lay the text out so.
  g.test.dialogs.printPdfPath = dir.filePath("tab.pdf");
  g.w().ShowTab(GridWindow::kOutputTab);
  g.w().Action("TbGridPrint")->trigger();
  QCOMPARE(PdfPages(dir.filePath("tab.pdf")), int(printed.sheets.size()));
  OutputLogWindow log(g.test.services);
  g.test.dialogs.printPdfPath = dir.filePath("log.pdf");
  log.Print();
  const PrintedSheets logSheets = OutputTextSheets(printer, g.test.services.output.OutputLog(), options);
  QCOMPARE(PdfPages(dir.filePath("log.pdf")), int(logSheets.sheets.size()));
  QStringList logLines = RejoinedPrintedLines(logSheets);
  for (QString& line : logLines) line = line.mid(10);
  for (QString line : reportLines) {
    while (line.endsWith(' ')) line.chop(1);
    if (line.contains("Total")) QVERIFY2(logLines.contains(line), qPrintable(line));
  }
  if (qEnvironmentVariableIsSet("TARVELIN_KEEP_PRINT")) {
    QFile::remove(qEnvironmentVariable("TARVELIN_KEEP_PRINT"));
    QFile::copy(dir.filePath("tab.pdf"), qEnvironmentVariable("TARVELIN_KEEP_PRINT"));
  }
}

QTEST_MAIN(ProceduresWindowTest)
#include "procedures_window_test.moc"
