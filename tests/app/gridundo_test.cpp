// The data grid's Undo and Redo by their keys and menu entries, text of an 8-bit
// file through the grid, the clipboard and the save, and saves into read-only places.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "support/GridFixture.h"
#include "app/datasheet/GridWindow.h"
#include "core/datasheet/DataFile.h"

using namespace tarvelin;

namespace {

// Cells are read as UTF-8 with an explicit length from the string_view.
struct Grid : GridFixture {
  QString cell(int record, int variable) {
    const std::string_view bytes = sheet().RecordCell(variable, record);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  // Keys are sent to the grid view, so the window's shortcuts fire from there.
  void press(QKeySequence keys) { QTest::keySequence(w().Grid(), keys); }
  void open(const QString& path) {
    test.dialogs.fileNames.enqueue(path);
    w().OpenDataFile();
  }
};

// Every cell with the counts.
std::vector<std::string> Snapshot(const DataSheet& sheet) {
  // The counts come first, then each variable's column from row 0 through LastRow. A change in the
  // counts, the names or any cell makes two snapshots differ.
  std::vector<std::string> s{std::to_string(sheet.Records()) + "x" + std::to_string(sheet.Variables())};
  for (int j = 1; j <= sheet.Variables(); ++j)
    for (int row = 0; row <= sheet.LastRow(); ++row) s.emplace_back(sheet.Cell(j, row));
  return s;
}

QString WriteBytes(const QTemporaryDir& dir, const QString& name, const std::string& bytes) {
  const QString path = dir.filePath(name);
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
  return path;
}

std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A data file of `records` records and 3 variables, record k of V1 holding k.
std::string DataFileBytes(int records, const std::string& extraCell = {}) {
  // A first line with the record count, 3 and a label, then 14 more filler lines, so the names
  // come after 15 lines. Fields are separated by the byte \x01.
  std::string bytes = std::to_string(records) + " 3 Morvane data\x01\x01\r\n";
  for (int i = 1; i < 15; ++i) bytes += "\x01\x01\r\n";
  bytes += "V1\x01V2\x01V3\r\n";
  // Record k holds k in V1 and leaves V3 empty; V2 holds extraCell in record 1 only.
  for (int k = 1; k <= records; ++k) bytes += std::to_string(k) + "\x01" + (k == 1 ? extraCell : "") + "\x01\r\n";
  return bytes;
}

// The common start of the save error; each case appends its reason after a blank line.
const QString kSaveFailed =
    "Error|There was an error creating the new file.  You may not have authorization to create a new file on this "
    "system. Try saving the file to 'My Documents\\Tarvelin Data' or some other location where write access is "
    "allowed.";

}  // namespace

class GridUndoTest : public QObject {
  Q_OBJECT
 private slots:
  void menuEntriesAndShortcuts();
  void everyGridCommandUndoesAndRedoes();
  void undoingEverythingSinceOpenClearsSheetChanged();
  void eightBitFileThroughGridAndClipboard();
  void utf8SheetCopiesCellByCell();
  void savesIntoReadOnlyPlaces();
};

void GridUndoTest::menuEntriesAndShortcuts() {
  Grid g;
  QMenu* edit = nullptr;
  // The Edit Grid menu is found by its text among the menu bar's entries.
  for (QAction* a : g.w().MenuBar()->actions())
    if (a->text() == "&Edit Grid") edit = a->menu();
  QVERIFY(edit);
  QCOMPARE(edit->actions().at(0)->text(), QString("&Undo"));
  QCOMPARE(edit->actions().at(1)->text(), QString("&Redo"));
  // The lists are compared as lists, so both the order and the number of shortcuts count.
  QCOMPARE(g.w().Action("MnuGridEditUndo")->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
  QCOMPARE(g.w().Action("MnuGridEditRedo")->shortcuts(),
           (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
  QCOMPARE(g.w().Action("MnuGridEditPaste")->shortcuts(),
           (QList<QKeySequence>{QKeySequence("Ctrl+P"), QKeySequence("Ctrl+V")}));
  // Nothing to undo on a fresh sheet.
  QVERIFY(!g.w().Action("MnuGridEditUndo")->isEnabled());
  QVERIFY(!g.w().Action("MnuGridEditRedo")->isEnabled());
}

// Each grid command by its key, undone by Ctrl+Z and redone by Ctrl+Shift+Z and
// Ctrl+Y: the sheet returns to exactly the state before and after.
void GridUndoTest::everyGridCommandUndoesAndRedoes() {
  QTemporaryDir dir;
  Grid g;
  g.open(WriteBytes(dir, "numbers.gwd", DataFileBytes(30)));
  // Two rows split by CR, with two cells each split by tab.
  QApplication::clipboard()->setText("p\tq\rr\ts");
  struct Command {
    const char* name;
    std::function<void(Grid&)> run;
  };
  const Command commands[] = {
      {"type and Enter",
       [](Grid& g) {
         g.w().SetCurrentCell(3, 2);
         // The first key opens the edit box with that key, the box takes the rest, and Return
         // commits the entry.
         QTest::keyClick(g.w().Grid(), '4');
         QTest::keyClicks(g.w().EditBox(), "2");
         QTest::keyClick(g.w().EditBox(), Qt::Key_Return);
       }},
      {"Delete key",
       [](Grid& g) {
         g.w().SetCurrentCell(4, 1);
         QTest::keyClick(g.w().Grid(), Qt::Key_Delete);
       }},
      {"Ctrl+V paste",
       [](Grid& g) {
         g.w().SetCurrentCell(29, 2);
         g.press(QKeySequence("Ctrl+V"));
       }},
      {"Ctrl+X cut",
       [](Grid& g) {
         g.w().SetCurrentCell(1, 1);
         g.w().Grid()->selectionModel()->select(
             QItemSelection(g.w().Grid()->model()->index(0, 0), g.w().Grid()->model()->index(5, 1)),
             QItemSelectionModel::Select);
         g.press(QKeySequence("Ctrl+X"));
       }},
      {"Ctrl+O add ten rows", [](Grid& g) { g.press(QKeySequence("Ctrl+O")); }},
      {"Ctrl+U add a column", [](Grid& g) { g.press(QKeySequence("Ctrl+U")); }},
      {"Ctrl+W delete rows",
       [](Grid& g) {
         g.w().SetCurrentCell(5, 1);
         g.press(QKeySequence("Ctrl+W"));
       }},
      {"Ctrl+N delete a column",
       [](Grid& g) {
         g.w().SetCurrentCell(1, 1);
         g.press(QKeySequence("Ctrl+N"));
       }},
  };
  // The commands run one after another on the sheet each leaves, so every one is checked from a
  // different starting state.
  for (const Command& c : commands) {
    const auto before = Snapshot(g.sheet());
    c.run(g);
    const auto after = Snapshot(g.sheet());
    QVERIFY2(after != before, c.name);
    g.press(QKeySequence("Ctrl+Z"));
    QVERIFY2(Snapshot(g.sheet()) == before, c.name);
    // Undoing a change of rows or columns must also resize the view's model to the sheet.
    QCOMPARE(g.w().Grid()->model()->columnCount(), g.sheet().Variables());
    QCOMPARE(g.w().Grid()->model()->rowCount(), g.sheet().Records());
    g.press(QKeySequence("Ctrl+Shift+Z"));
    QVERIFY2(Snapshot(g.sheet()) == after, c.name);
    // Undo again, so that Ctrl+Y is checked as a second way to redo.
    g.press(QKeySequence("Ctrl+Z"));
    g.press(QKeySequence("Ctrl+Y"));
    QVERIFY2(Snapshot(g.sheet()) == after, c.name);
    QCOMPARE(g.w().PanelText("Vars"), QString("%1 Variables").arg(g.sheet().Variables()));
  }
  // The menu entries do the same.
  const auto end = Snapshot(g.sheet());
  // The last command was the column deletion; the menu entries undo and redo it just as the keys
  // do.
  g.w().Action("MnuGridEditUndo")->trigger();
  QVERIFY(Snapshot(g.sheet()) != end);
  QVERIFY(g.w().Action("MnuGridEditRedo")->isEnabled());
  g.w().Action("MnuGridEditRedo")->trigger();
  QVERIFY(Snapshot(g.sheet()) == end);
}

void GridUndoTest::undoingEverythingSinceOpenClearsSheetChanged() {
  QTemporaryDir dir;
  Grid g;
  g.open(WriteBytes(dir, "numbers.gwd", DataFileBytes(10)));
  QVERIFY(!g.sheet().SheetChanged());
  g.press(QKeySequence("Ctrl+N"));  // the desktop habit that deletes a column
  g.press(QKeySequence("Ctrl+W"));
  QVERIFY(g.sheet().SheetChanged());
  g.press(QKeySequence("Ctrl+Z"));
  // One of the two changes is still applied. The second undo reaches the state as opened, which
  // clears the flag and disables Undo.
  QVERIFY(g.sheet().SheetChanged());
  g.press(QKeySequence("Ctrl+Z"));
  QVERIFY(!g.sheet().SheetChanged());
  QCOMPARE(g.cell(1, 1), QString("1"));
  QCOMPARE(g.sheet().Variables(), 3);
  QVERIFY(!g.w().Action("MnuGridEditUndo")->isEnabled());
  // After a save the saved sheet is the one without changes.
  g.press(QKeySequence("Ctrl+U"));
  g.test.dialogs.fileNames.enqueue(dir.filePath("saved.gwd"));
  QVERIFY(g.w().SaveDataAs(false));
  g.press(QKeySequence("Ctrl+U"));
  g.press(QKeySequence("Ctrl+Z"));
  QVERIFY(!g.sheet().SheetChanged());
  // Open starts afresh: nothing to undo.
  g.open(dir.filePath("saved.gwd"));
  QVERIFY(!g.w().Action("MnuGridEditUndo")->isEnabled());
}

// A file that is not valid UTF-8 is read as Windows-1252 into a UTF-8 sheet: typed
// and pasted text is stored as it is, copies give the cells, an unchanged sheet
// saves to the same bytes and a changed one in the same code page; a character the
// code page cannot hold makes the save ask once: UTF-8, or nothing written.
void GridUndoTest::eightBitFileThroughGridAndClipboard() {
  QTemporaryDir dir;
  Grid g;
  // "caf" followed by byte \xE9 is not valid UTF-8, so the file is read as Windows-1252.
  const std::string original = DataFileBytes(5, "caf\xE9");
  g.open(WriteBytes(dir, "latin.gwd", original));
  QCOMPARE(g.sheet().FileEncoding(), SheetEncoding::Windows1252);
  QCOMPARE(std::string(g.sheet().RecordCell(2, 1)), std::string("caf\xC3\xA9"));
  QCOMPARE(g.w().Grid()->model()->index(0, 1).data().toString(), QString::fromUtf8("café"));
  g.test.dialogs.fileNames.enqueue(dir.filePath("same.gwd"));
  QVERIFY(g.w().SaveDataAs(false));
  // An unchanged sheet saves to exactly the bytes it was read from.
  QCOMPARE(ReadBytes(dir.filePath("same.gwd")), original);

  g.w().SetCurrentCell(1, 3);
  QTest::keyClicks(g.w().Grid(), "x");
  g.w().EditBox()->setPlainText(QString::fromUtf8("naïve €"));
  QTest::keyClick(g.w().EditBox(), Qt::Key_Return);
  QCOMPARE(std::string(g.sheet().RecordCell(3, 1)), std::string("na\xC3\xAFve \xE2\x82\xAC"));
  g.test.dialogs.fileNames.enqueue(dir.filePath("typed.gwd"));
  QVERIFY(g.w().SaveDataAs(false));
  // Typed text that fits the code page is saved in it with no question asked: é as \xE9, ï as \xEF
  // and € as \x80.
  QVERIFY(ReadBytes(dir.filePath("typed.gwd")).find("1\x01" "caf\xE9\x01" "na\xEFve \x80\r\n") != std::string::npos);
  QCOMPARE(g.test.dialogs.Messages(), QStringList());

  QApplication::clipboard()->setText(QString::fromUtf8("日本\tü"));
  g.w().SetCurrentCell(2, 2);
  g.press(QKeySequence("Ctrl+V"));
  // The tab splits the paste into two cells along record 2, in variables 2 and 3.
  QCOMPARE(std::string(g.sheet().RecordCell(2, 2)), std::string("\xE6\x97\xA5\xE6\x9C\xAC"));
  QCOMPARE(std::string(g.sheet().RecordCell(3, 2)), std::string("\xC3\xBC"));

  g.w().SetCurrentCell(1, 2);
  g.w().Grid()->selectionModel()->select(
      QItemSelection(g.w().Grid()->model()->index(0, 1), g.w().Grid()->model()->index(1, 2)),
      QItemSelectionModel::Select);
  g.w().CopyCells();
  // The copy joins cells with tab and rows with CR, decoding the UTF-8 cells.
  QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("café\tnaïve €\r日本\tü"));

  // Cancel writes nothing; OK writes UTF-8, which the sheet keeps.
  const QString question = QString::fromUtf8(
      "Save as UTF-8?|These data were read from a file in the Windows-1252 encoding, which cannot hold some of the "
      "characters they now contain (such as \"日\").  Write the file as UTF-8 instead?  Cancel writes nothing.");
  g.test.dialogs.fileNames.enqueue(dir.filePath("out.gwd"));
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
  // Cancel makes the save return false, writes no file and keeps the sheet's encoding.
  QVERIFY(!g.w().SaveDataAs(false));
  QCOMPARE(g.test.dialogs.Messages(), QStringList({question}));
  QCOMPARE(g.test.dialogs.Last()->buttons, Dialogs::Buttons::OkCancel);
  QVERIFY(!QFile::exists(dir.filePath("out.gwd")));
  QCOMPARE(g.sheet().FileEncoding(), SheetEncoding::Windows1252);
  g.test.dialogs.fileNames.enqueue(dir.filePath("out.gwd"));
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Ok);
  // OK writes UTF-8 and switches the sheet's encoding, so the later save at the end asks nothing.
  QVERIFY(g.w().SaveDataAs(false));
  QCOMPARE(g.test.dialogs.Messages().size(), 2);
  const std::string saved = ReadBytes(dir.filePath("out.gwd"));
  QVERIFY(saved.find("1\x01" "caf\xC3\xA9\x01" "na\xC3\xAFve \xE2\x82\xAC\r\n") != std::string::npos);
  QVERIFY(saved.find("\xE6\x97\xA5\xE6\x9C\xAC\x01\xC3\xBC") != std::string::npos);
  QCOMPARE(g.sheet().FileEncoding(), SheetEncoding::Utf8);
  g.test.dialogs.fileNames.enqueue(dir.filePath("again.gwd"));
  QVERIFY(g.w().SaveDataAs(false));
  QCOMPARE(g.test.dialogs.Messages().size(), 2);  // asked once
}

void GridUndoTest::utf8SheetCopiesCellByCell() {
  Grid g;
  QCOMPARE(g.sheet().FileEncoding(), SheetEncoding::Utf8);
  g.w().SetCurrentCell(1, 1);
  QTest::keyClicks(g.w().Grid(), "x");
  g.w().EditBox()->setPlainText(QString::fromUtf8("café"));
  QTest::keyClick(g.w().EditBox(), Qt::Key_Return);
  QCOMPARE(std::string(g.sheet().RecordCell(1, 1)), std::string("caf\xC3\xA9"));
  g.w().SetCurrentCell(2, 1);
  QTest::keyClicks(g.w().Grid(), "x");
  g.w().EditBox()->setPlainText(QString::fromUtf8("Ω ratio"));
  QTest::keyClick(g.w().EditBox(), Qt::Key_Return);
  g.w().SetCurrentCell(1, 1);
  g.w().Grid()->selectionModel()->select(
      QItemSelection(g.w().Grid()->model()->index(0, 0), g.w().Grid()->model()->index(1, 0)),
      QItemSelectionModel::Select);
  g.w().CopyCells();
  // A UTF-8 sheet copies in the same layout, with rows joined by CR.
  QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("café\rΩ ratio"));
}

// A write-protected file is refused with the save error and left alone; in a
// read-only folder a new file cannot be made, and an existing writable file is
// refused too (written in place, a cut-short save would leave half a file). The
// message says why.
void GridUndoTest::savesIntoReadOnlyPlaces() {
  QTemporaryDir dir;
  Grid g;
  // Typing 7 and committing it marks the fresh sheet as changed.
  QTest::keyClicks(g.w().Grid(), "7");
  QTest::keyClick(g.w().EditBox(), Qt::Key_Return);

  const QString locked = WriteBytes(dir, "locked.gwd", "old");
  // The file is made read-only, so the save must refuse it.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup);
  g.test.dialogs.fileNames.enqueue(locked);
  QVERIFY(!g.w().SaveDataAs(true));
  QCOMPARE(g.test.dialogs.Messages().last(),
           kSaveFailed + "\r\n\r\nThe file is write-protected.  The existing file was left as it was.");
  QCOMPARE(ReadBytes(locked), std::string("old"));
  QVERIFY(g.sheet().SheetChanged());

  const QString folder = dir.filePath("readonly");
  QVERIFY(QDir().mkdir(folder));
  const QString existing = WriteBytes(dir, "readonly/existing.gwd", "old");
  // Read and execute for the owner only, so no new entries can be made in the folder.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  g.test.dialogs.fileNames.enqueue(folder + "/new.gwd");
  QVERIFY(!g.w().SaveDataAs(true));
  QCOMPARE(g.test.dialogs.Messages().last(),
           kSaveFailed + "\r\n\r\nThe folder does not allow new files.  Please save to another folder.  No file was written.");
  QVERIFY(!QFile::exists(folder + "/new.gwd"));

  // The existing file is writable, but replacing it needs a new file beside it, which the folder
  // refuses.
  g.test.dialogs.fileNames.enqueue(existing);
  QVERIFY(!g.w().SaveDataAs(true));
  QCOMPARE(g.test.dialogs.Messages().last(),
           kSaveFailed +
               "\r\n\r\nThe folder does not allow new files.  A file is replaced by writing the new one beside it and "
               "then putting it in its place, so that a failure can never leave half a file; in this folder that is "
               "not possible.  Please save to another folder.  The existing file was left as it was.");
  QCOMPARE(ReadBytes(existing), std::string("old"));
  QVERIFY(g.sheet().SheetChanged());
  // Hidden files are counted too: only existing.gwd remains, so no temporary file was left behind.
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
  // Write permission is given back so that QTemporaryDir can remove the folder.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_MAIN(GridUndoTest)
#include "gridundo_test.moc"
