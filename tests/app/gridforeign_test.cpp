// Other programs' files through the grid window: Open Data File with its filters,
// an SPSS file opened as one undoable step with its notes, a damaged file keeping
// the sheet, workbooks through the "Open Spreadsheet" dialog, and Save Data As to
// SPSS and Stata files.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SpreadsheetDialog.h"
#include "app/platform/QtHelpers.h"
#include "core/datasheet/DataFileKind.h"
#include "core/datasheet/StatisticsFile.h"
#include "support/GridFixture.h"

using namespace tarvelin;

namespace {

QString Fixture(const char* name) { return QString(TARVELIN_FIXTURES) + "/foreign/" + name; }

struct Grid : GridFixture {
  QString cell(int record, int variable) { return Q(sheet().RecordCell(variable, record)); }
  QString name(int variable) { return Q(sheet().Name(variable)); }
  void open(const QString& path) {
    test.dialogs.fileNames.enqueue(path);
    w().OpenDataFile();
  }
  // Types into the current cell so that the sheet differs from the one opened.
  void change() {
    const bool ok = w().History().SetCell(sheet(), 1, RecordRow(1), "changed");
    QVERIFY(ok);
  }
};

}  // namespace

class GridForeignTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void opensAnSpssFileAsOneStep();
  void aDamagedFileKeepsTheSheet();
  void opensAWorkbookThroughTheDialog();
  void aWorkbookOfOneSheetAndCancel();
  void savesSpssAndStataFiles();
  void aFailedSaveChangesNothing();
};

void GridForeignTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  static QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
}

void GridForeignTest::opensAnSpssFileAsOneStep() {
  Grid g;
  g.open(Fixture("survey.sav"));
  const ScriptedDialogs::Record& asked = g.test.dialogs.records.first();
  QCOMPARE(asked.kind, QString("open"));
  QCOMPARE(asked.text, Q(kOpenDataFilter));
  QVERIFY(asked.text.startsWith("All data files (*.gwd *.sav *.zsav *.por *.dta *.sas7bdat *.xpt *.xlsx *.ods)|"));
  QVERIFY(g.test.dialogs.Messages().isEmpty());

  QCOMPARE(g.sheet().Records(), 6);
  QCOMPARE(g.sheet().Variables(), 13);
  QCOMPARE(g.name(9), QString("househol"));
  QCOMPARE(g.cell(1, 3), QString("1234.50"));
  QCOMPARE(g.cell(2, 5), QString("Bj\u00f6rn"));
  QCOMPARE(g.w().windowTitle(), QString("Gridwell - survey.sav"));
  QCOMPARE(g.w().FileTitle(), QString("survey.sav"));
  QCOMPARE(g.w().FileInfo().size.value(), static_cast<std::uintmax_t>(QFileInfo(Fixture("survey.sav")).size()));
  QCOMPARE(g.w().PanelText("Records"), QString("6 Records"));
  QCOMPARE(g.w().PanelText("Vars"), QString("13 Variables"));
  // The Notes panel lists what was renamed and what was left out; its tooltip
  // holds all of it where the panel is too narrow.
  const QString notes =
      "Renamed to fit the grid's names: household_size_2019 to househol, household_size_2020 to househ_2.  Only the "
      "first eight value labels were kept for rating.";
  QCOMPARE(g.w().PanelText("Notes"), notes);
  QLabel* panel = g.w().findChild<QLabel*>("Notes");
  QVERIFY(panel);
  QCOMPARE(panel->toolTip(), notes);
  QVERIFY(panel->text().length() <= notes.length());
  QCOMPARE(g.w().Variables().Count(), 13);
  // What the file holds counts as saved, as after Open; the open is one step to undo.
  QVERIFY(!g.sheet().SheetChanged());
  g.w().UndoEdit();
  QCOMPARE(g.sheet().Records(), 100);
  QCOMPARE(g.name(1), QString("V1"));
  g.w().RedoEdit();
  QCOMPARE(g.name(1), QString("id"));
  QVERIFY(!g.sheet().SheetChanged());
}

void GridForeignTest::aDamagedFileKeepsTheSheet() {
  QTemporaryDir dir;
  QFile source(Fixture("survey.sav"));
  QVERIFY(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  const QString path = dir.filePath("cut.sav");
  {
    QFile cut(path);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() - 200));
  }
  Grid g;
  g.change();
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);  // do not save the change first
  g.open(path);
  const QStringList messages = g.test.dialogs.Messages();
  QCOMPARE(messages.size(), 2);
  QVERIFY(messages.last().startsWith("Error|This file could not be read as an SPSS data file: it is damaged or of another kind."));
  QVERIFY(messages.last().endsWith("The current data were kept."));
  QCOMPARE(g.cell(1, 1), QString("changed"));
  QCOMPARE(g.sheet().Records(), 100);
  QVERIFY(g.sheet().SheetChanged());
  QCOMPARE(g.w().FileTitle(), QString());
}

void GridForeignTest::opensAWorkbookThroughTheDialog() {
  Grid g;
  g.open(Fixture("book.xlsx"));
  SpreadsheetDialog& d = *g.w().SpreadsheetForm();
  QVERIFY(d.isVisible());
  QCOMPARE(d.windowTitle(), QString("Open Spreadsheet - book.xlsx"));
  QCOMPARE(d.SheetList()->count(), 2);
  QCOMPARE(d.SheetList()->itemText(1), QString("Notes"));
  QVERIFY(d.SheetList()->isEnabled());
  // The preview starts where the table starts; its first row looks like names.
  QVERIFY(d.NamesBox()->isChecked());
  QCOMPARE(d.PreviewTable()->item(0, 1)->text(), QString("Monthly income"));
  QCOMPARE(d.PreviewTable()->item(1, 2)->text(), QString("Anna"));
  QCOMPARE(g.sheet().Records(), 100);  // nothing opened yet

  // The second sheet: one text, no names.
  d.SheetList()->setCurrentIndex(1);
  QVERIFY(!d.NamesBox()->isChecked());
  QCOMPARE(d.PreviewTable()->item(0, 0)->text(), QString("Collected by the fixture writer."));
  // Back to the first, which the user opens without names.
  d.SheetList()->setCurrentIndex(0);
  QVERIFY(d.NamesBox()->isChecked());
  d.NamesBox()->setChecked(false);
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());

  QCOMPARE(g.sheet().Records(), 5);
  QCOMPARE(g.name(1), QString("V1"));
  QCOMPARE(g.cell(1, 2), QString("Monthly income"));
  QCOMPARE(g.cell(2, 4), QString("2001-03-04"));
  QCOMPARE(g.w().windowTitle(), QString("Gridwell - book.xlsx"));
  QVERIFY(!g.sheet().SheetChanged());
  QVERIFY(g.test.dialogs.Messages().isEmpty());
  g.w().UndoEdit();
  QCOMPARE(g.sheet().Records(), 100);
}

void GridForeignTest::aWorkbookOfOneSheetAndCancel() {
  Grid g;
  g.open(Fixture("shifted.xlsx"));
  SpreadsheetDialog& d = *g.w().SpreadsheetForm();
  QVERIFY(d.isVisible());
  QCOMPARE(d.SheetList()->count(), 1);
  QVERIFY(!d.SheetList()->isEnabled());
  QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QCOMPARE(g.sheet().Records(), 100);
  QCOMPARE(g.name(1), QString("V1"));

  g.open(Fixture("book.ods"));
  QCOMPARE(d.SheetList()->count(), 2);
  d.SheetList()->setCurrentIndex(1);
  QVERIFY(d.NamesBox()->isChecked());
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  QCOMPARE(g.name(1), QString("site"));
  QCOMPARE(g.cell(2, 3), QString("2024-03-02 08:15:00"));
}

void GridForeignTest::savesSpssAndStataFiles() {
  QTemporaryDir dir;
  Grid g;
  g.open(Fixture("survey.sav"));
  // The save dialog offers the grid's own file, SPSS and Stata.
  g.test.dialogs.fileNames.enqueue(dir.filePath("copy"));
  g.test.dialogs.chosenFilters.enqueue(1);
  g.change();
  QVERIFY(g.sheet().SheetChanged());
  QVERIFY(g.w().SaveDataAs(true));
  QCOMPARE(g.test.dialogs.Last()->title, QString("Save Data"));
  QCOMPARE(g.test.dialogs.Last()->text, Q(kSaveDataFilter));
  QVERIFY(QFile::exists(dir.filePath("copy.sav")));
  QVERIFY(!g.sheet().SheetChanged());
  QCOMPARE(g.w().windowTitle(), QString("Morvane - copy.sav"));
  QCOMPARE(g.w().PanelText("Notes"), QString("Save Completed!"));
  const ForeignReadResult back = ReadStatisticsFile(FileName(dir.filePath("copy.sav")), DataFileKind::Spss);
  QCOMPARE(back.status, ForeignStatus::Ok);
  QCOMPARE(Q(back.sheet.RecordCell(1, 1)), QString("changed"));
  QCOMPARE(Q(back.sheet.Cell(2, kMissingValueRow)), QString("9||||||"));
  QCOMPARE(Q(back.sheet.Cell(2, kFirstValueLabelRow)), QString("1=Male"));

  // Stata keeps no missing-value definitions: the Notes panel says whose were lost.
  g.test.dialogs.fileNames.enqueue(dir.filePath("copy.dta"));
  QVERIFY(g.w().SaveDataAs(true));
  QCOMPARE(g.w().windowTitle(), QString("Morvane - copy.dta"));
  QCOMPARE(g.w().PanelText("Notes"),
           QString("Save Completed!  The missing values of sex, income, score, name, q1, q2 could not all be kept."));
  QCOMPARE(ReadStatisticsFile(FileName(dir.filePath("copy.dta")), DataFileKind::Stata).sheet.Records(), 6);
}

void GridForeignTest::aFailedSaveChangesNothing() {
  Grid g;
  g.change();
  g.test.dialogs.fileNames.enqueue("/nonexistent/folder/x.sav");
  QVERIFY(!g.w().SaveDataAs(true));
  QVERIFY(g.sheet().SheetChanged());
  QCOMPARE(g.test.dialogs.Messages().last().section('|', 0, 0), QString("Error"));
  QVERIFY(g.test.dialogs.Messages().last().contains("There was an error creating the new file."));
}

QTEST_MAIN(GridForeignTest)
#include "gridforeign_test.moc"
