// The data grid window's files: New, Open and Save with the save-changes question,
// bad files refused with the sheet kept, a failed save, the file named on the
// command line, and the answers when the window closes.
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "app/datasheet/GridWindow.h"
#include "app/platform/QtHelpers.h"
#include "core/datasheet/DataFile.h"
#include "core/datasheet/DataFileKind.h"
#include "support/FileBytes.h"
#include "support/GridWindowSteps.h"

using namespace tarvelin;
using namespace tarvelin::grid_window;

namespace {

// Messages are recorded as "title|text", so the save question is compared against this text after
// the "Warning!|" title.
const QString kQuestion = "Do you wish to save the changes to the Gridwell data file?";

}  // namespace

// The Grid helper and its scripted dialogs stand in for the user. Queued answers and file names
// are consumed in the order the window asks for them, and every dialog shown is kept in records.
class GridWindowFilesTest : public QObject {
  Q_OBJECT
 private slots:
  void newAsksBeforeDroppingChanges();
  void openAsksBeforeDroppingChanges();
  void openAndSaveRoundTrip();
  void badFilesAreRefusedAndTheSheetKept_data();
  void badFilesAreRefusedAndTheSheetKept();
  void failedSaveKeepsEverything();
  void commandLineFileIsUsedOnce();
  void queryCloseAnswers();
};

void GridWindowFilesTest::newAsksBeforeDroppingChanges() {
  QTemporaryDir dir;
  Grid g;
  g.type("9");
  g.key(g.w().EditBox(), Qt::Key_Return);

  // Cancel answers the YesNoCancel question. The window plays error.wav when it asks, and the
  // typed "9" stays.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
  g.w().Action("MnuGridFileNew")->trigger();
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Warning!|" + kQuestion});
  QCOMPARE(g.test.dialogs.Last()->buttons, Dialogs::Buttons::YesNoCancel);
  QCOMPARE(g.test.sounds.played, QStringList{"error.wav"});
  QCOMPARE(g.cell(1, 1), QString("9"));

  // Yes saves and keeps the sheet; a second New then asks nothing.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Yes);
  g.test.dialogs.fileNames.enqueue(dir.filePath("kept.gwd"));
  g.w().Action("MnuGridFileNew")->trigger();
  QCOMPARE(g.test.dialogs.Last()->kind, QString("save"));
  QCOMPARE(g.cell(1, 1), QString("9"));
  QVERIFY(!g.sheet().SheetChanged());
  QVERIFY(QFile::exists(dir.filePath("kept.gwd")));
  g.test.dialogs.Clear();
  g.test.sounds.played.clear();
  g.w().Action("TbGridNew")->trigger();
  QVERIFY(g.test.dialogs.records.isEmpty());
  QCOMPARE(g.test.sounds.played, QStringList{"clear.wav"});
  QCOMPARE(g.cell(1, 1), QString());
  // After New there is no file title, so the window title ends with the bare separator.
  QCOMPARE(g.w().windowTitle(), QString("Gridwell - "));
  QCOMPARE(g.w().PanelText("Notes"), QString("New Data File"));

  // No drops the changes.
  g.type("1");
  g.key(g.w().EditBox(), Qt::Key_Return);
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  g.w().NewSheet();
  QCOMPARE(g.cell(1, 1), QString());
  QVERIFY(!g.sheet().SheetChanged());
}

void GridWindowFilesTest::openAsksBeforeDroppingChanges() {
  QTemporaryDir dir;
  const QString path = WriteSheet(dir, "other.gwd", Numbered(3, 2));
  Grid g;
  g.type("9");
  g.key(g.w().EditBox(), Qt::Key_Return);
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
  // Cancel stops before the open dialog, so this queued path is not consumed. The TbGridOpen call
  // below opens it after the No answer.
  g.test.dialogs.fileNames.enqueue(path);
  g.w().Action("MnuGridFileOpen")->trigger();
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Warning!|" + kQuestion});
  QCOMPARE(g.test.dialogs.records.size(), 1);  // no open dialog
  QCOMPARE(g.sheet().Records(), 100);
  QCOMPARE(g.cell(1, 1), QString("9"));

  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  g.w().Action("TbGridOpen")->trigger();
  QCOMPARE(g.sheet().Records(), 3);
  QVERIFY(!g.sheet().SheetChanged());
}

void GridWindowFilesTest::openAndSaveRoundTrip() {
  QTemporaryDir dir;
  // The source carries a label, a missing value and a raw row 13. This lets the round trip check
  // more than the numbered record cells.
  DataSheet source = Numbered(12, 3);
  source.SetCell(2, kLabelRow, "Age in years");
  source.SetCell(3, kMissingValueRow, "9||||||");
  source.SetCell(3, 13, "row thirteen");
  const QString path = WriteSheet(dir, "small.gwd", source);
  const std::string bytes = ReadBytes(path);

  Grid g;
  g.open(path);
  const ScriptedDialogs::Record& asked = g.test.dialogs.records.first();
  QCOMPARE(asked.kind, QString("open"));
  QCOMPARE(asked.title, QString("Open"));
  QCOMPARE(asked.text, Q(kOpenDataFilter));
  QVERIFY(asked.text.contains("|Gridwell data files (*.gwd)|*.gwd|"));
  QCOMPARE(asked.folder, g.test.services.DataFolder());
  QCOMPARE(g.w().windowTitle(), QString("Gridwell - small.gwd"));
  QCOMPARE(g.w().FileTitle(), QString("small.gwd"));
  QCOMPARE(g.w().FileInfo().size.value(), bytes.size());
  QVERIFY(g.w().FileInfo().time.has_value());
  // 12 records by 3 variables use 36 cells, and 100000 - 36 = 99,964.
  QCOMPARE(g.w().PanelText("Notes"), QString("There are 99,964 data cells remaining."));
  QCOMPARE(g.w().PanelText("Records"), QString("12 Records"));
  QCOMPARE(g.w().PanelText("Vars"), QString("3 Variables"));
  QCOMPARE(g.w().Variables().ListBoxItems(), (std::vector<std::string>{"None", "V1", "V2", "V3"}));
  QCOMPARE(g.w().Grid()->model()->rowCount(), 12);
  QCOMPARE(g.cell(12, 1), QString("12"));
  QCOMPARE(g.w().Tabs()->currentIndex(), 0);

  // Cancelling the save dialog changes nothing.
  g.type("x");
  g.key(g.w().EditBox(), Qt::Key_Return);
  // No file name is queued, so the save dialog is cancelled. SaveDataAs returns false and the
  // sheet stays changed and keeps its title.
  QVERIFY(!g.w().SaveDataAs(true));
  QVERIFY(g.sheet().SheetChanged());
  QCOMPARE(g.w().windowTitle(), QString("Gridwell - small.gwd"));
  QCOMPARE(g.test.dialogs.Last()->title, QString("Save Data"));
  QCOMPARE(g.test.dialogs.Last()->text, Q(kSaveDataFilter));
  QVERIFY(g.test.dialogs.Last()->text.startsWith("Morvane files (*.gwd)|*.gwd|"));
  // The dialog proposes the sheet's own file.
  QCOMPARE(g.test.dialogs.Last()->folder, dir.filePath("small.gwd"));

  // Save from the menu, then the same cells come back.
  g.test.dialogs.fileNames.enqueue(dir.filePath("saved.gwd"));
  g.w().Action("MnuGridFileSave")->trigger();
  QVERIFY(!g.sheet().SheetChanged());
  QCOMPARE(g.w().PanelText("Notes"), QString("Save Completed!"));
  // After the save, the window title starts with the name used by the save filter rather than the
  // "Gridwell" shown at open.
  QCOMPARE(g.w().windowTitle(), QString("Morvane - saved.gwd"));
  QCOMPARE(g.w().FileTitle(), QString("saved.gwd"));
  DataFileReadOptions options;
  const DataFileReadResult back = ReadDataFile(dir.filePath("saved.gwd").toStdString(), options);
  QCOMPARE(back.status, DataFileStatus::Ok);
  // Every row of all 3 variables must match the source. The one exception is variable 1 at sheet
  // row 16, which holds the typed "x".
  for (int j = 1; j <= 3; ++j)
    for (int row = 1; row <= back.sheet.LastRow(); ++row)
      QCOMPARE(back.sheet.Cell(j, row), row == 16 && j == 1 ? std::string_view("x") : source.Cell(j, row));
}

void GridWindowFilesTest::badFilesAreRefusedAndTheSheetKept_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("first line abc") << QByteArray("abc\r\n1\x01" "2\r\n");
  QTest::newRow("csv file") << QByteArray("name,age\r\nann,34\r\n");
  QTest::newRow("negative counts") << QByteArray("-3 -2 Morvane data\r\n");
  QTest::newRow("absurd counts") << QByteArray("99999999999 99999999 Morvane data\r\n");
  QTest::newRow("empty file") << QByteArray();
  QByteArray noise(4096, '\0');
  // The bytes come from a fixed formula, so every run tests the same content. The first byte is
  // replaced with 'z'.
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  noise[0] = 'z';
  QTest::newRow("random bytes") << noise;
}

void GridWindowFilesTest::badFilesAreRefusedAndTheSheetKept() {
  QFETCH(QByteArray, bytes);
  QTemporaryDir dir;
  Grid g;
  g.sheet().SetCell(1, RecordRow(1), "mine");
  // Each bad file gives exactly one Error message. The unsaved "mine", the 100 by 10 size, the
  // empty file title and the Notes text all stay.
  g.open(WriteBytes(dir, "bad.gwd", bytes.toStdString()));
  QCOMPARE(g.test.dialogs.Messages().size(), 1);
  QVERIFY(g.test.dialogs.Messages().first().startsWith("Error|"));
  QCOMPARE(g.sheet().Records(), 100);
  QCOMPARE(g.sheet().Variables(), 10);
  QCOMPARE(g.cell(1, 1), QString("mine"));
  QVERIFY(g.w().FileTitle().isEmpty());
  QCOMPARE(g.w().PanelText("Notes"), QString("New Data File"));
  // A file that is not there.
  g.open(dir.filePath("missing.gwd"));
  QCOMPARE(g.test.dialogs.Messages().size(), 2);
  QCOMPARE(g.cell(1, 1), QString("mine"));
}

void GridWindowFilesTest::failedSaveKeepsEverything() {
  QTemporaryDir dir;
  Grid g;
  g.type("4");
  g.key(g.w().EditBox(), Qt::Key_Return);
  // A save under /proc fails with the long error message. The changed flag, the Notes text and the
  // empty file title stay as they were.
  g.test.dialogs.fileNames.enqueue("/proc/tarvelin-test.gwd");
  QVERIFY(!g.w().SaveDataAs(true));
  QCOMPARE(g.test.dialogs.Messages(),
           QStringList{"Error|There was an error creating the new file.  You may not have authorization to create "
                       "a new file on this system. Try saving the file to 'My Documents\\Tarvelin Data' or some other "
                       "location where write access is allowed.\r\n\r\nThe folder does not allow new files.  Please "
                       "save to another folder.  No file was written."});
  QVERIFY(g.sheet().SheetChanged());
  QCOMPARE(g.w().PanelText("Notes"), QString("New Data File"));
  QVERIFY(g.w().FileTitle().isEmpty());
  // A folder in place of the file: it stays as it was.
  QVERIFY(QDir(dir.path()).mkdir("taken.gwd"));
  g.test.dialogs.fileNames.enqueue(dir.filePath("taken.gwd"));
  QVERIFY(!g.w().SaveDataAs(false));
  QVERIFY(QFileInfo(dir.filePath("taken.gwd")).isDir());
}

void GridWindowFilesTest::commandLineFileIsUsedOnce() {
  QTemporaryDir dir;
  const QString path = WriteSheet(dir, "start.gwd", Numbered(4, 2));
  Grid g;
  // OpenFile opens the given path without any dialog. The file title is then the full path, while
  // a file opened through the dialog shows only its name.
  g.w().OpenFile(path);
  QVERIFY(g.test.dialogs.records.isEmpty());
  QCOMPARE(g.sheet().Records(), 4);
  QCOMPARE(g.w().FileTitle(), path);
  // A later open still asks through the dialog, and with no file name queued the sheet stays as it
  // was.
  g.w().OpenDataFile();
  QCOMPARE(g.test.dialogs.records.size(), 1);
  QCOMPARE(g.test.dialogs.Last()->kind, QString("open"));
  QCOMPARE(g.sheet().Records(), 4);  // nothing chosen: nothing changes
}

void GridWindowFilesTest::queryCloseAnswers() {
  QTemporaryDir dir;
  Grid g;
  // With no change there is no question, and closing is allowed.
  QVERIFY(g.w().QueryClose());
  QVERIFY(g.test.dialogs.records.isEmpty());
  g.type("1");  // still in the edit box: the question knows about it
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
  // Cancel refuses the close, but the text still in the box has been written to record 1.
  QVERIFY(!g.w().QueryClose());
  QCOMPARE(g.cell(1, 1), QString("1"));
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Warning!|" + kQuestion});
  QVERIFY(g.test.sounds.played.isEmpty());  // closing asks without a sound
  int shown = 0;
  g.test.services.showModule = [&](int n) { shown = n; };
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Yes);
  g.test.dialogs.fileNames.enqueue(dir.filePath("closing.gwd"));
  // After Yes and a successful save, QueryClose still returns false and asks showModule to show
  // module 1.
  QVERIFY(!g.w().QueryClose());
  QCOMPARE(shown, 1);
  QVERIFY(QFile::exists(dir.filePath("closing.gwd")));
  g.type("2");
  g.key(g.w().EditBox(), Qt::Key_Return);
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  // No drops the new change and allows the close.
  QVERIFY(g.w().QueryClose());
}

QTEST_MAIN(GridWindowFilesTest)
#include "gridwindow_files_test.moc"
