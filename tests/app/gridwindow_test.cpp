// The data grid window: the cell edit box and its keys, block commands, capacity
// states, New / Open / Save with the save-changes question, captions, the status
// panels and the output tab.
#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/GridFixture.h"
#include "app/datasheet/GridWindow.h"
#include "core/datasheet/DataFile.h"
#include "core/datasheet/SheetStatus.h"
#include "core/datasheet/DataFileKind.h"
#include "app/platform/QtHelpers.h"

using namespace tarvelin;

namespace {

// A window over test services, shown offscreen.
struct Grid : GridFixture {
  // RecordCell takes the variable first, so this helper swaps its arguments into record, variable
  // order. An empty cell yields an empty string.
  QString cell(int record, int variable) {
    return QString::fromStdString(std::string(sheet().RecordCell(variable, record)));
  }
  // Each character goes as a key click to the grid view itself, so the first printable key is the
  // one that opens the edit box. Characters outside Latin-1 become 0 through toLatin1.
  void type(const QString& text) {
    for (QChar c : text) QTest::keyClick(w().Grid(), c.toLatin1());
  }
  void key(QWidget* target, Qt::Key k) { QTest::keyClick(target, k); }
  // Record and variable count from 1 while model indexes count from 0. A single click at the
  // centre of the cell's visual rectangle comes before the double click at the same point.
  void doubleClick(int record, int variable) {
    QWidget* viewport = w().Grid()->viewport();
    const QPoint at = w().Grid()->visualRect(w().Grid()->model()->index(record - 1, variable - 1)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
  }
  // Opens `path` through the file dialog, answering it with the name.
  void open(const QString& path) {
    // The next file dialog the window opens takes this queued name, so OpenDataFile reads that
    // path without a real dialog.
    test.dialogs.fileNames.enqueue(path);
    w().OpenDataFile();
  }
};

// Fixtures are written through the same SaveDataFile the window uses to save. If that fails,
// qFatal stops the whole test run.
QString WriteSheet(const QTemporaryDir& dir, const QString& name, DataSheet sheet) {
  const QString path = dir.filePath(name);
  if (SaveDataFile(sheet, path.toStdString()) != DataFileStatus::Ok) qFatal("cannot write fixture");
  return path;
}

// The bytes are written unchanged in binary mode, so malformed files reach the reader exactly as
// given. The stream is a temporary, flushed and closed at the end of the statement.
QString WriteBytes(const QTemporaryDir& dir, const QString& name, const std::string& bytes) {
  const QString path = dir.filePath(name);
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
  return path;
}

// Returns the whole file as raw bytes. A missing file yields an empty string, because nothing is
// streamed.
std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds a sheet whose variables are named V1 to Vn, with each record's number as text in variable
// 1, so a test can tell which record landed where. For example, Numbered(3, 2) holds "1", "2" and
// "3" under V1 and leaves V2 empty.
DataSheet Numbered(int records, int variables) {
  DataSheet sheet(records, variables);
  for (int j = 1; j <= variables; ++j) sheet.SetCell(j, kNameRow, "V" + std::to_string(j));
  for (int k = 1; k <= records; ++k) sheet.SetCell(1, RecordRow(k), std::to_string(k));
  return sheet;
}

// The text constants are views, so they are converted with an explicit size rather than up to a
// terminating null.
const QString kCannotEdit = QString::fromUtf8(kCannotEditCellsText.data(), kCannotEditCellsText.size());
const QString kCannotAdd = QString::fromUtf8(kCannotAddCellsText.data(), kCannotAddCellsText.size());
// Every save-changes question must show this text after its "Warning!|" title.
const QString kQuestion = "Do you wish to save the changes to the Gridwell data file?";

}  // namespace

// Qt Test runs each private slot as a separate test. Each test builds its own Grid, so no window
// state carries over from one test to the next; the _data slots feed table rows to the slot of the
// same name.
class GridWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void startsWithAFreshSheet();
  void typingThenEnterWritesTheCell();
  void escapeInTheBoxKeepsTheOldText();
  void editBoxMovesLikeTheGrid_data();
  void editBoxMovesLikeTheGrid();
  void commasAreRefused();
  void gridKeysWithoutTheBox();
  void doubleClickEditsTheCellText();
  void capacityBoundaries();
  void addColumnAndRows();
  void deleteRowsAndColumns();
  void deletingTheOnlyRecordOrVariableDoesNothing();
  void copyCutPasteAndSelectAll();
  void pasteStopsAtTheLastRecord();
  void newAsksBeforeDroppingChanges();
  void openAsksBeforeDroppingChanges();
  void openAndSaveRoundTrip();
  void badFilesAreRefusedAndTheSheetKept_data();
  void badFilesAreRefusedAndTheSheetKept();
  void failedSaveKeepsEverything();
  void commandLineFileIsUsedOnce();
  void queryCloseAnswers();
  void headerTooltipIsTheLabel();
  void outputTabFollowsRunOutput();
  void outputTabSaveWordAndPrint();
  void commandsFollowTheTab();
  void moduleMenuAndExit();
  void popupMenus();
};

// View indexes count from 0 and the window's own record and variable numbers count from 1. So
// header section 9 is V10, vertical section 0 shows 1, and the current cell starts at record 1,
// variable 1.
void GridWindowTest::startsWithAFreshSheet() {
  Grid g;
  QCOMPARE(g.w().PanelText("Notes"), QString("New Data File"));
  QCOMPARE(g.w().PanelText("Records"), QString("100 Records"));
  QCOMPARE(g.w().PanelText("Vars"), QString("10 Variables"));
  QCOMPARE(g.w().Grid()->model()->rowCount(), 100);
  QCOMPARE(g.w().Grid()->model()->columnCount(), 10);
  QCOMPARE(g.w().Grid()->model()->headerData(9, Qt::Horizontal).toString(), QString("V10"));
  QCOMPARE(g.w().Grid()->model()->headerData(0, Qt::Vertical).toInt(), 1);
  QCOMPARE(g.w().Grid()->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
           Qt::Alignment(Qt::AlignCenter));
  QCOMPARE(g.w().CurrentRecord(), 1);
  QCOMPARE(g.w().CurrentVariable(), 1);
  QVERIFY(!g.sheet().SheetChanged());
  // Of the four tabs, the output tab sits at index 2 and its text keeps two leading spaces.
  QCOMPARE(g.w().Tabs()->count(), 4);
  QCOMPARE(g.w().Tabs()->tabText(2), QString("  Analysis Output"));
  QVERIFY(g.w().FileTitle().isEmpty());
  QVERIFY(g.w().EditBox()->isHidden());
}

// The first key opens the box over cell (record 1, variable 1) holding just that key. Keys typed
// into the box are appended, so "5" then "2.5" gives "52.5". Return writes it, marks the sheet
// changed and moves down to record 2.
void GridWindowTest::typingThenEnterWritesTheCell() {
  Grid g;
  g.type("5");
  QVERIFY(g.w().EditBox()->isVisible());
  QCOMPARE(g.w().EditBox()->toPlainText(), QString("5"));
  QCOMPARE(g.w().EditBox()->geometry(), g.w().Grid()->visualRect(g.w().Grid()->model()->index(0, 0)));
  QTest::keyClicks(g.w().EditBox(), "2.5");
  g.key(g.w().EditBox(), Qt::Key_Return);
  QCOMPARE(g.cell(1, 1), QString("52.5"));
  QCOMPARE(g.w().CurrentRecord(), 2);
  QCOMPARE(g.w().CurrentVariable(), 1);
  QVERIFY(g.sheet().SheetChanged());
  QVERIFY(g.w().EditBox()->isHidden());
  // A click elsewhere (any change of the current cell) also writes the box.
  g.type("x");
  g.w().SetCurrentCell(7, 3);
  QCOMPARE(g.cell(2, 1), QString("x"));
}

// Escape drops the box text without moving. The later move writes nothing, because the box is
// already closed.
void GridWindowTest::escapeInTheBoxKeepsTheOldText() {
  Grid g;
  g.sheet().SetCell(1, RecordRow(1), "old");
  g.type("5");
  g.key(g.w().EditBox(), Qt::Key_Escape);
  QCOMPARE(g.cell(1, 1), QString("old"));
  QVERIFY(g.w().EditBox()->isHidden());
  QCOMPARE(g.w().CurrentRecord(), 1);
  g.w().SetCurrentCell(2, 1);
  QCOMPARE(g.cell(1, 1), QString("old"));
}

// Each row gives a start cell, the key pressed in the open box and the cell expected after it, all
// in the fresh 100 by 10 sheet.
void GridWindowTest::editBoxMovesLikeTheGrid_data() {
  QTest::addColumn<int>("record");
  QTest::addColumn<int>("variable");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("toRecord");
  QTest::addColumn<int>("toVariable");
  // Return or Enter on record 100 goes to record 1 of the next column. In column 10 there is no
  // next column, so it goes to record 1 of the same column.
  QTest::newRow("enter on the last record, last column") << 100 << 10 << int(Qt::Key_Return) << 1 << 10;
  QTest::newRow("enter on the last record goes to the next column") << 100 << 3 << int(Qt::Key_Enter) << 1 << 4;
  QTest::newRow("down moves one row") << 5 << 2 << int(Qt::Key_Down) << 6 << 2;
  // Right in column 10 wraps to variable 1 of the next record, but never past record 100.
  QTest::newRow("right in the last column of record 3") << 3 << 10 << int(Qt::Key_Right) << 4 << 1;
  QTest::newRow("right in the last cell stays") << 100 << 10 << int(Qt::Key_Right) << 100 << 10;
  QTest::newRow("right") << 3 << 4 << int(Qt::Key_Right) << 3 << 5;
  QTest::newRow("up on record 1 stays") << 1 << 4 << int(Qt::Key_Up) << 1 << 4;
  QTest::newRow("up") << 9 << 4 << int(Qt::Key_Up) << 8 << 4;
  QTest::newRow("left in column 1 stays") << 6 << 1 << int(Qt::Key_Left) << 6 << 1;
  QTest::newRow("left") << 6 << 2 << int(Qt::Key_Left) << 6 << 1;
}

void GridWindowTest::editBoxMovesLikeTheGrid() {
  QFETCH(int, record);
  QFETCH(int, variable);
  QFETCH(int, key);
  QFETCH(int, toRecord);
  QFETCH(int, toVariable);
  Grid g;
  g.w().SetCurrentCell(record, variable);
  g.type("7");
  g.key(g.w().EditBox(), Qt::Key(key));
  QCOMPARE(g.w().CurrentRecord(), toRecord);
  QCOMPARE(g.w().CurrentVariable(), toVariable);
  // When the key leaves the cell unchanged, the box stays open with "7" not yet written, so the
  // cell is still empty.
  const bool moved = toRecord != record || toVariable != variable;
  // A move writes the box; staying keeps editing.
  QCOMPARE(g.cell(record, variable), moved ? QString("7") : QString());
  QCOMPARE(g.w().EditBox()->isVisible(), !moved);
}

// A comma as the first key is refused before any box opens, so nothing is marked changed.
void GridWindowTest::commasAreRefused() {
  Grid g;
  g.type(",");
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Error|Commas are prohibited"});
  QVERIFY(g.w().EditBox()->isHidden());
  QVERIFY(!g.sheet().SheetChanged());

  // A comma typed inside the box adds the same message and leaves the box holding a single space,
  // which Return then writes.
  g.type("1");
  QTest::keyClicks(g.w().EditBox(), "2,");
  QCOMPARE(g.test.dialogs.Messages().size(), 2);
  QCOMPARE(g.w().EditBox()->toPlainText(), QString(" "));
  g.key(g.w().EditBox(), Qt::Key_Return);
  QCOMPARE(g.cell(1, 1), QString(" "));
}

// This test presses keys on the grid view with no box open, not on the edit box.
void GridWindowTest::gridKeysWithoutTheBox() {
  Grid g;
  // Enter does nothing; Escape moves down, or up on the last record.
  g.key(g.w().Grid(), Qt::Key_Return);
  QCOMPARE(g.w().CurrentRecord(), 1);
  QVERIFY(g.w().EditBox()->isHidden());
  g.key(g.w().Grid(), Qt::Key_Escape);
  QCOMPARE(g.w().CurrentRecord(), 2);
  g.w().SetCurrentCell(100, 2);
  g.key(g.w().Grid(), Qt::Key_Escape);
  QCOMPARE(g.w().CurrentRecord(), 99);
  // Delete empties the cell, and the change is one the save question knows about.
  g.sheet().SetCell(2, RecordRow(99), "gone");
  g.key(g.w().Grid(), Qt::Key_Delete);
  QCOMPARE(g.cell(99, 2), QString());
  QVERIFY(g.sheet().SheetChanged());
}

// Double-click opens the box on the existing text with the cursor at its end, position 3 for
// "abc". Opening alone does not mark the sheet changed; only the Return does.
void GridWindowTest::doubleClickEditsTheCellText() {
  Grid g;
  g.sheet().SetCell(3, RecordRow(4), "abc");
  g.doubleClick(4, 3);
  QVERIFY(g.w().EditBox()->isVisible());
  QCOMPARE(g.w().EditBox()->toPlainText(), QString("abc"));
  QCOMPARE(g.w().EditBox()->textCursor().position(), 3);
  QVERIFY(!g.sheet().SheetChanged());
  QTest::keyClicks(g.w().EditBox(), "d");
  g.key(g.w().EditBox(), Qt::Key_Return);
  QCOMPARE(g.cell(4, 3), QString("abcd"));
  QCOMPARE(g.w().CurrentRecord(), 5);
}

// The capacity is 100000 cells, and typing also needs R × (V + 1) cells within it. Each block
// below uses its own window, so its messages start empty.
void GridWindowTest::capacityBoundaries() {
  QTemporaryDir dir;
  {
    // Exactly 100000 cells: every record shown and editable by the menus, but typing
    // is refused because R x (V + 1) is above the capacity.
    Grid g;
    // 1000 × 100 leaves 0 cells, yet 1000 × 101 = 101000 refuses the first key. Add Rows stays
    // enabled but refuses when triggered, leaving 1000 records.
    g.open(WriteSheet(dir, "full.gwd", Numbered(1000, 100)));
    QCOMPARE(g.w().Grid()->model()->rowCount(), 1000);
    QCOMPARE(g.w().PanelText("Notes"), QString("There are 0 data cells remaining."));
    QVERIFY(g.w().Action("MnuGridEditCopy")->isEnabled());
    QVERIFY(g.w().Action("MnuGridEditAddRows")->isEnabled());
    g.type("5");
    QCOMPARE(g.test.dialogs.Messages(), QStringList{"Operation Aborted!|" + kCannotEdit});
    QVERIFY(g.w().EditBox()->isHidden());
    g.w().Action("MnuGridEditAddRows")->trigger();
    QCOMPARE(g.test.dialogs.Messages().last(), "Operation Aborted!|" + kCannotAdd);
    QCOMPARE(g.sheet().Records(), 1000);
  }
  {
    // One record more: only records 1 to 100, the warning, light yellow, and the
    // edit commands off but Replace and Delete Column(s).
    Grid g;
    // 1001 × 100 = 100100 is over the capacity. The sheet still holds all 1001 records, including
    // record 1001, but the view models only the first 100.
    g.open(WriteSheet(dir, "over.gwd", Numbered(1001, 100)));
    QCOMPARE(g.sheet().Records(), 1001);
    QCOMPARE(g.cell(1001, 1), QString("1001"));
    QCOMPARE(g.w().Grid()->model()->rowCount(), 100);
    QCOMPARE(g.w().Grid()->model()->headerData(99, Qt::Vertical).toInt(), 100);
    QCOMPARE(g.w().PanelText("Notes"), QString("GRID WARNING: Spreadsheet cannot be edited."));
    QCOMPARE(g.w().PanelText("Records"), QString("1001 Records"));
    // The base colour (255, 255, 192) marks a sheet that is over the capacity.
    QCOMPARE(g.w().Grid()->palette().color(QPalette::Base), QColor(255, 255, 192));
    for (const char* off : {"MnuGridEditFind", "MnuGridEditSelectAll", "MnuGridEditCopy", "MnuGridEditPaste", "MnuGridEditCut",
                            "MnuGridEditAddRows", "MnuGridEditAddColumn", "MnuGridEditDeleteRows", "TbGridCopy", "TbGridPaste",
                            "TbGridColumn", "TbGridRow"})
      QVERIFY2(!g.w().Action(off)->isEnabled(), off);
    for (const char* on : {"MnuGridEditReplace", "MnuGridEditDeleteColumns", "TbGridNew", "TbGridOpen", "TbGridSave", "TbGridFind", "TbGridFormat"})
      QVERIFY2(g.w().Action(on)->isEnabled(), on);
    // Deleting a column brings it back within the capacity.
    g.w().SetCurrentCell(1, 100);
    g.w().Action("MnuGridEditDeleteColumns")->trigger();
    QCOMPARE(g.sheet().Variables(), 99);
    QCOMPARE(g.w().Grid()->model()->rowCount(), 1001);
    QCOMPARE(g.w().PanelText("Notes"), QString("There are 901 data cells remaining."));
    QVERIFY(g.w().Action("MnuGridEditCopy")->isEnabled());
    QVERIFY(g.w().Grid()->palette().color(QPalette::Base) != QColor(255, 255, 192));
  }
  {
    // 9091 x 10 is within the capacity, but R x 11 = 100001 refuses typing.
    Grid g;
    // 9091 × 10 = 90910 fits, but 9091 × 11 = 100001 is one over, so a double-click is refused
    // just as typing is.
    g.open(WriteSheet(dir, "tall.gwd", Numbered(9091, 10)));
    QCOMPARE(g.w().Grid()->model()->rowCount(), 9091);
    g.doubleClick(1, 1);
    QCOMPARE(g.test.dialogs.Messages(), QStringList{"Operation Aborted!|" + kCannotEdit});
    QVERIFY(g.w().EditBox()->isHidden());
  }
}

// In the fresh 100 by 10 sheet the new column is named V11, and 100 × 11 = 1100 cells leave
// 98,900. Add Rows then adds 10 records, and 110 × 11 = 1210 leaves 98,790. The window's variable
// list follows the new column.
void GridWindowTest::addColumnAndRows() {
  Grid g;
  g.w().SetCurrentCell(3, 2);
  g.w().Action("MnuGridEditAddColumn")->trigger();
  // Both keep the current cell; they only scroll.
  QCOMPARE(g.w().CurrentRecord(), 3);
  QCOMPARE(g.w().CurrentVariable(), 2);
  QCOMPARE(g.sheet().Variables(), 11);
  QCOMPARE(g.sheet().Name(11), std::string_view("V11"));
  QCOMPARE(g.w().Grid()->model()->headerData(10, Qt::Horizontal).toString(), QString("V11"));
  QCOMPARE(g.w().PanelText("Vars"), QString("11 Variables"));
  QCOMPARE(g.w().PanelText("Notes"), QString("There are 98,900 data cells remaining."));
  QCOMPARE(g.w().Variables().Count(), 11);
  QVERIFY(g.sheet().SheetChanged());
  g.w().Action("MnuGridEditAddRows")->trigger();
  QCOMPARE(g.sheet().Records(), 110);
  QCOMPARE(g.w().Grid()->model()->rowCount(), 110);
  QCOMPARE(g.w().PanelText("Records"), QString("110 Records"));
  QCOMPARE(g.w().PanelText("Notes"), QString("There are 98,790 data cells remaining."));
  QCOMPARE(g.w().CurrentRecord(), 3);
  QCOMPARE(g.w().CurrentVariable(), 2);
}

void GridWindowTest::deleteRowsAndColumns() {
  Grid g;
  // Variable 1 holds each record's number, so the shifted records can be identified after the
  // delete.
  for (int k = 1; k <= 100; ++k) g.sheet().SetCell(1, RecordRow(k), std::to_string(k));
  // Records 5 to 7: the current cell and the selection's last row.
  QItemSelectionModel* selection = g.w().Grid()->selectionModel();
  g.w().SetCurrentCell(5, 2);
  // Model rows 4 to 6 are records 5 to 7. Deleting the three leaves 97, record 5 now holds what
  // was record 8, and the current cell stays at (5, 2).
  selection->select(QItemSelection(g.w().Grid()->model()->index(4, 1), g.w().Grid()->model()->index(6, 1)),
                    QItemSelectionModel::Select);
  g.w().Action("MnuGridEditDeleteRows")->trigger();
  QCOMPARE(g.sheet().Records(), 97);
  QCOMPARE(g.cell(5, 1), QString("8"));
  QCOMPARE(g.w().Grid()->model()->rowCount(), 97);
  QCOMPARE(g.w().PanelText("Records"), QString("97 Records"));
  QCOMPARE(g.w().CurrentRecord(), 5);
  QCOMPARE(g.w().CurrentVariable(), 2);
  QVERIFY(g.sheet().SheetChanged());

  // Variables 2 and 3 are selected. After deleting them, V4 moves to position 2 with its label, 10
  // − 2 leaves 8 variables, and the window's variable entries shift the same way.
  g.sheet().SetCell(4, kLabelRow, "fourth");
  g.w().SetCurrentCell(2, 2);
  selection->select(QItemSelection(g.w().Grid()->model()->index(1, 1), g.w().Grid()->model()->index(1, 2)),
                    QItemSelectionModel::Select);
  g.w().Action("MnuGridEditDeleteColumns")->trigger();
  QCOMPARE(g.sheet().Variables(), 8);
  QCOMPARE(g.sheet().Name(2), std::string_view("V4"));
  QCOMPARE(g.sheet().Label(2), std::string_view("fourth"));
  QCOMPARE(g.w().PanelText("Vars"), QString("8 Variables"));
  QCOMPARE(g.w().Variables().Entries()[1].name, std::string("V4"));
  QCOMPARE(g.w().CurrentVariable(), 2);
}

void GridWindowTest::deletingTheOnlyRecordOrVariableDoesNothing() {
  QTemporaryDir dir;
  Grid g;
  // A 1 by 1 sheet: deleting would leave no record or no variable, so both commands return without
  // marking the sheet changed.
  g.open(WriteSheet(dir, "one.gwd", Numbered(1, 1)));
  g.w().Action("MnuGridEditDeleteRows")->trigger();
  g.w().Action("MnuGridEditDeleteColumns")->trigger();
  QCOMPARE(g.sheet().Records(), 1);
  QCOMPARE(g.sheet().Variables(), 1);
  QVERIFY(!g.sheet().SheetChanged());
  // Nor does a selection of every record.
  Grid h;
  h.w().SelectAllCells();
  h.w().DeleteRows();
  h.w().DeleteColumns();
  QCOMPARE(h.sheet().Records(), 100);
  QCOMPARE(h.sheet().Variables(), 10);
}

void GridWindowTest::copyCutPasteAndSelectAll() {
  Grid g;
  QClipboard* clipboard = QApplication::clipboard();
  g.sheet().SetCell(1, RecordRow(1), "a");
  g.sheet().SetCell(2, RecordRow(1), "b");
  g.sheet().SetCell(1, RecordRow(2), "c");
  g.sheet().SetCell(2, RecordRow(2), "d");
  g.w().SetCurrentCell(1, 1);
  // Model indexes (0, 0) to (1, 1) select records 1 to 2 of variables 1 to 2. Copy joins the cells
  // of a row with tabs and ends rows with a bare CR, plays copy.wav and leaves the sheet
  // unchanged.
  g.w().Grid()->selectionModel()->select(
      QItemSelection(g.w().Grid()->model()->index(0, 0), g.w().Grid()->model()->index(1, 1)),
      QItemSelectionModel::Select);
  g.w().Action("MnuGridEditCopy")->trigger();
  QCOMPARE(clipboard->text(), QString("a\tb\rc\td"));
  QCOMPARE(g.test.sounds.played, QStringList{"copy.wav"});
  QVERIFY(!g.sheet().SheetChanged());

  // Cut puts the same text on the clipboard and empties the block, which marks the sheet changed.
  g.w().Action("MnuGridEditCut")->trigger();
  QCOMPARE(clipboard->text(), QString("a\tb\rc\td"));
  QCOMPARE(g.cell(1, 1), QString());
  QCOMPARE(g.cell(2, 2), QString());
  QVERIFY(g.sheet().SheetChanged());

  // Paste writes the block down and right from the current cell, putting "a" at (5, 3) and "d" at
  // (6, 4).
  g.w().SetCurrentCell(5, 3);
  g.w().Action("MnuGridEditPaste")->trigger();
  QCOMPARE(g.cell(5, 3), QString("a"));
  QCOMPARE(g.cell(6, 4), QString("d"));
  QCOMPARE(g.test.sounds.played.last(), QString("paste.wav"));

  // Line feeds end rows too, and pasted cells never carry tabs or line breaks.
  clipboard->setText("1\t2\n3\t4\n");
  g.w().SetCurrentCell(10, 9);
  g.w().PasteCells();
  QCOMPARE(g.cell(10, 10), QString("2"));
  QCOMPARE(g.cell(11, 9), QString("3"));
  QCOMPARE(g.cell(12, 9), QString());
  QCOMPARE(g.sheet().Variables(), 10);

  // Select All yields the block {1, 100, 1, 10} of the 100 by 10 sheet and puts the current cell
  // on record 1.
  g.w().Action("MnuGridEditSelectAll")->trigger();
  const CellBlock all = g.w().SelectedBlock();
  QCOMPARE(all, (CellBlock{1, 100, 1, 10}));
  QCOMPARE(g.w().CurrentRecord(), 1);
}

// Of the three lines pasted at record 100, only "1" is written. The sheet does not grow to take
// the rest, and nothing is written above the start.
void GridWindowTest::pasteStopsAtTheLastRecord() {
  Grid g;
  QApplication::clipboard()->setText("1\r\n2\r\n3");
  g.w().SetCurrentCell(100, 10);
  g.w().PasteCells();
  QCOMPARE(g.cell(100, 10), QString("1"));
  QCOMPARE(g.sheet().Records(), 100);
  QCOMPARE(g.cell(99, 10), QString());
}

// Each answer queued on the scripted dialogs is taken by the next question, in order.
void GridWindowTest::newAsksBeforeDroppingChanges() {
  QTemporaryDir dir;
  Grid g;
  g.type("9");
  g.key(g.w().EditBox(), Qt::Key_Return);

  // Cancel keeps the typed "9". The question offers Yes, No and Cancel, and plays error.wav.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
  g.w().Action("MnuGridFileNew")->trigger();
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Warning!|" + kQuestion});
  QCOMPARE(g.test.dialogs.Last()->buttons, Dialogs::Buttons::YesNoCancel);
  QCOMPARE(g.test.sounds.played, QStringList{"error.wav"});
  QCOMPARE(g.cell(1, 1), QString("9"));

  // Yes saves and keeps the sheet; a second New then asks nothing.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Yes);
  g.test.dialogs.fileNames.enqueue(dir.filePath("kept.gwd"));
  // Yes runs a save dialog, answered with kept.gwd, before New goes on. The file is written and
  // the sheet is no longer changed, yet it still shows "9".
  g.w().Action("MnuGridFileNew")->trigger();
  QCOMPARE(g.test.dialogs.Last()->kind, QString("save"));
  QCOMPARE(g.cell(1, 1), QString("9"));
  QVERIFY(!g.sheet().SheetChanged());
  QVERIFY(QFile::exists(dir.filePath("kept.gwd")));
  // Records and sounds are cleared so the next checks see only the toolbar New: no question on an
  // unchanged sheet, clear.wav, empty cells and a title with no file name.
  g.test.dialogs.Clear();
  g.test.sounds.played.clear();
  g.w().Action("TbGridNew")->trigger();
  QVERIFY(g.test.dialogs.records.isEmpty());
  QCOMPARE(g.test.sounds.played, QStringList{"clear.wav"});
  QCOMPARE(g.cell(1, 1), QString());
  QCOMPARE(g.w().windowTitle(), QString("Gridwell - "));
  QCOMPARE(g.w().PanelText("Notes"), QString("New Data File"));

  // No drops the changes.
  g.type("1");
  g.key(g.w().EditBox(), Qt::Key_Return);
  // No discards the typed "1" without saving and starts a fresh sheet.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  g.w().NewSheet();
  QCOMPARE(g.cell(1, 1), QString());
  QVERIFY(!g.sheet().SheetChanged());
}

void GridWindowTest::openAsksBeforeDroppingChanges() {
  QTemporaryDir dir;
  const QString path = WriteSheet(dir, "other.gwd", Numbered(3, 2));
  Grid g;
  g.type("9");
  g.key(g.w().EditBox(), Qt::Key_Return);
  // Cancel stops Open before its file dialog, so the queued path is left unused. The toolbar Open
  // answered No below takes that path and loads the 3-record file.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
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

void GridWindowTest::openAndSaveRoundTrip() {
  QTemporaryDir dir;
  // A label, a missing-value entry and a cell at sheet row 13 go beyond plain records, so the
  // round trip covers those rows too.
  DataSheet source = Numbered(12, 3);
  source.SetCell(2, kLabelRow, "Age in years");
  source.SetCell(3, kMissingValueRow, "9||||||");
  source.SetCell(3, 13, "row thirteen");
  const QString path = WriteSheet(dir, "small.gwd", source);
  const std::string bytes = ReadBytes(path);

  Grid g;
  g.open(path);
  // The first dialog record is the open dialog. It shows the open filter and starts in the
  // services' data folder.
  const ScriptedDialogs::Record& asked = g.test.dialogs.records.first();
  QCOMPARE(asked.kind, QString("open"));
  QCOMPARE(asked.title, QString("Open"));
  QCOMPARE(asked.text, Q(kOpenDataFilter));
  QVERIFY(asked.text.contains("|Gridwell data files (*.gwd)|*.gwd|"));
  QCOMPARE(asked.folder, g.test.services.DataFolder());
  QCOMPARE(g.w().windowTitle(), QString("Gridwell - small.gwd"));
  QCOMPARE(g.w().FileTitle(), QString("small.gwd"));
  // FileInfo carries the size read from disk, which must equal the bytes SaveDataFile wrote, along
  // with a time.
  QCOMPARE(g.w().FileInfo().size.value(), bytes.size());
  QVERIFY(g.w().FileInfo().time.has_value());
  // 12 × 3 = 36 cells leave 99,964. The variable list box puts "None" ahead of the names.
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
  // No file name is queued, so the save dialog returns nothing and SaveDataAs returns false,
  // keeping the changed flag and the title.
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
  // After the save, the title and the file title show the new file name.
  QCOMPARE(g.w().windowTitle(), QString("Morvane - saved.gwd"));
  QCOMPARE(g.w().FileTitle(), QString("saved.gwd"));
  DataFileReadOptions options;
  // The saved file is read back with default options. Every row of the three variables matches the
  // source except sheet row 16 of variable 1, where the typed "x" was written.
  const DataFileReadResult back = ReadDataFile(dir.filePath("saved.gwd").toStdString(), options);
  QCOMPARE(back.status, DataFileStatus::Ok);
  for (int j = 1; j <= 3; ++j)
    for (int row = 1; row <= back.sheet.LastRow(); ++row)
      QCOMPARE(back.sheet.Cell(j, row), row == 16 && j == 1 ? std::string_view("x") : source.Cell(j, row));
}

void GridWindowTest::badFilesAreRefusedAndTheSheetKept_data() {
  QTest::addColumn<QByteArray>("bytes");
  // Each row is written as bad.gwd, must be refused with exactly one Error message, and must leave
  // the fresh sheet as it was.
  QTest::newRow("first line abc") << QByteArray("abc\r\n1\x01" "2\r\n");
  QTest::newRow("csv file") << QByteArray("name,age\r\nann,34\r\n");
  QTest::newRow("negative counts") << QByteArray("-3 -2 Morvane data\r\n");
  QTest::newRow("absurd counts") << QByteArray("99999999999 99999999 Morvane data\r\n");
  QTest::newRow("empty file") << QByteArray();
  QByteArray noise(4096, '\0');
  // The noise comes from a fixed formula so every run reads the same bytes, and the first byte is
  // forced to 'z'.
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  noise[0] = 'z';
  QTest::newRow("random bytes") << noise;
}

void GridWindowTest::badFilesAreRefusedAndTheSheetKept() {
  QFETCH(QByteArray, bytes);
  QTemporaryDir dir;
  Grid g;
  g.sheet().SetCell(1, RecordRow(1), "mine");
  // A refused file must leave the sheet, the file title and the Notes panel untouched, including
  // the "mine" cell set just before.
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
  // A missing file adds exactly one more message and also keeps the sheet.
  QCOMPARE(g.test.dialogs.Messages().size(), 2);
  QCOMPARE(g.cell(1, 1), QString("mine"));
}

void GridWindowTest::failedSaveKeepsEverything() {
  QTemporaryDir dir;
  Grid g;
  g.type("4");
  g.key(g.w().EditBox(), Qt::Key_Return);
  // /proc does not allow new files, so the save fails with the message below. The sheet stays
  // changed and unnamed.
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

void GridWindowTest::commandLineFileIsUsedOnce() {
  QTemporaryDir dir;
  const QString path = WriteSheet(dir, "start.gwd", Numbered(4, 2));
  Grid g;
  // OpenFile loads the path without a dialog and shows the full path as the file title. The later
  // OpenDataFile asks through a dialog again instead of reusing that path.
  g.w().OpenFile(path);
  QVERIFY(g.test.dialogs.records.isEmpty());
  QCOMPARE(g.sheet().Records(), 4);
  QCOMPARE(g.w().FileTitle(), path);
  g.w().OpenDataFile();
  QCOMPARE(g.test.dialogs.records.size(), 1);
  QCOMPARE(g.test.dialogs.Last()->kind, QString("open"));
  QCOMPARE(g.sheet().Records(), 4);  // nothing chosen: nothing changes
}

void GridWindowTest::queryCloseAnswers() {
  QTemporaryDir dir;
  Grid g;
  // On an unchanged sheet QueryClose returns true at once and asks nothing.
  QVERIFY(g.w().QueryClose());
  QVERIFY(g.test.dialogs.records.isEmpty());
  g.type("1");  // still in the edit box: the question knows about it
  // Cancel makes QueryClose return false and leaves the typed key in the cell.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
  QVERIFY(!g.w().QueryClose());
  QCOMPARE(g.cell(1, 1), QString("1"));
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Warning!|" + kQuestion});
  QVERIFY(g.test.sounds.played.isEmpty());  // closing asks without a sound
  int shown = 0;
  g.test.services.showModule = [&](int n) { shown = n; };
  // Yes saves through the dialog to closing.gwd and shows module 1, yet QueryClose still returns
  // false.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Yes);
  g.test.dialogs.fileNames.enqueue(dir.filePath("closing.gwd"));
  QVERIFY(!g.w().QueryClose());
  QCOMPARE(shown, 1);
  QVERIFY(QFile::exists(dir.filePath("closing.gwd")));
  g.type("2");
  g.key(g.w().EditBox(), Qt::Key_Return);
  // No, after a new change, returns true without saving.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  QVERIFY(g.w().QueryClose());
}

void GridWindowTest::headerTooltipIsTheLabel() {
  Grid g;
  // The label goes on variable 2, so it shows on header section 1. Section 0 has no label and
  // yields an invalid variant, and cell data has no tooltip role.
  g.sheet().SetCell(2, kLabelRow, "Age in years");
  QAbstractItemModel* model = g.w().Grid()->model();
  QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Age in years"));
  QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
  QVERIFY(!model->data(model->index(0, 1), Qt::ToolTipRole).isValid());
}

void GridWindowTest::outputTabFollowsRunOutput() {
  Grid g;
  // CRLF in the run output becomes LF in the box, followed by a page break marker.
  g.test.services.output.AppendToRunOutput("Report A\r\nline 2");
  QVERIFY(g.w().OutputBox()->toPlainText().startsWith("Report A\nline 2\n<Page Break>"));
  // Clearing the run output leaves the box text in place, and plain output keeps the grid tab
  // current.
  g.test.services.output.ClearRunOutput();
  QVERIFY(g.w().OutputBox()->toPlainText().startsWith("Report A"));
  QCOMPARE(g.w().Tabs()->currentIndex(), 0);
  // An error box brings the output tab, index 2, to the front while showOutput is on. Once
  // showOutput is false, the grid tab stays current.
  g.test.services.output.AppendErrorBox("Descriptive Analysis: V1");
  QCOMPARE(g.w().Tabs()->currentIndex(), 2);
  QVERIFY(g.w().OutputBox()->toPlainText().contains("-- Error --"));
  // New empties the output tab and shows the grid.
  g.w().NewSheet();
  QVERIFY(g.w().OutputBox()->toPlainText().isEmpty());
  QCOMPARE(g.w().Tabs()->currentIndex(), 0);
  g.test.services.options.showOutput = false;
  g.test.services.output.AppendErrorBox("again");
  QCOMPARE(g.w().Tabs()->currentIndex(), 0);
}

void GridWindowTest::outputTabSaveWordAndPrint() {
  QTemporaryDir dir;
  Grid g;
  g.test.services.output.AppendToRunOutput("Report A");
  g.w().ShowTab(GridWindow::kOutputTab);
  // Save on the output tab writes the output text, not the data.
  g.test.dialogs.fileNames.enqueue(dir.filePath("out.txt"));
  g.w().Action("TbGridSave")->trigger();
  QCOMPARE(g.test.dialogs.Last()->title, QString("Save As"));
  QCOMPARE(ReadBytes(dir.filePath("out.txt")), std::string("Report A\r\n<Page Break>\r\n\r\n\r\n"));
  // A non-breaking space (from a cell or a label) is saved as it stands.
  g.test.services.output.AppendToRunOutput("B\xC2\xA0" "C");
  g.test.dialogs.fileNames.enqueue(dir.filePath("nbsp.txt"));
  g.w().Action("TbGridSave")->trigger();
  QVERIFY(ReadBytes(dir.filePath("nbsp.txt")).find("B\xC2\xA0" "C\r\n") != std::string::npos);
  // A path under /proc/no cannot be created, so the export is refused with the
  // folder-does-not-exist text.
  g.test.dialogs.fileNames.enqueue("/proc/no/out.txt");
  g.w().Action("TbGridSave")->trigger();
  QCOMPARE(g.test.dialogs.Messages().last(),
           QString("Export Aborted!|The export failed. Please make sure the file is not open in another program."
                   "\r\n\r\nThe folder does not exist.  No file was written."));

  // Word writes the output to a file and hands it to the launcher. When the launcher fails, the
  // message names the file that was written.
  g.w().Action("TbGridWord")->trigger();
  QCOMPARE(g.test.launcher.opened.size(), 1);
  QVERIFY(ReadBytes(g.test.launcher.opened.first()).find("Report A") != std::string::npos);
  g.test.launcher.succeed = false;
  g.w().Action("TbGridWord")->trigger();
  QVERIFY(g.test.dialogs.Messages().last().startsWith(
      "Print to Word|You need Microsoft Word (or a newer version) to use this function\n\nThe document was written to "));

  // The scripted print dialog prints into this PDF, so a non-empty file shows the output was
  // rendered.
  g.test.dialogs.printPdfPath = dir.filePath("out.pdf");
  g.w().Action("TbGridPrint")->trigger();
  QCOMPARE(g.test.dialogs.Last()->kind, QString("print"));
  QVERIFY(QFileInfo(dir.filePath("out.pdf")).size() > 0);
}

// The procedure and output tabs disable every grid edit listed here, and the grid tab enables them
// all again. Toolbar visibility and the Save tooltip follow the tab as well.
void GridWindowTest::commandsFollowTheTab() {
  Grid g;
  const char* edits[] = {"MnuGridEditFind", "MnuGridEditReplace", "MnuGridEditSelectAll", "MnuGridEditCut", "MnuGridEditAddRows",
                         "MnuGridEditAddColumn", "MnuGridEditDeleteRows", "MnuGridEditDeleteColumns", "MnuGridFileImport",
                         "MnuGridFileExport"};
  g.w().ShowTab(GridWindow::kProcedureTab);
  for (const char* name : edits) QVERIFY2(!g.w().Action(name)->isEnabled(), name);
  QVERIFY(!g.w().Action("MnuGridEditCopy")->isEnabled());
  QVERIFY(g.w().Action("MnuGridFormatVariables")->isEnabled());
  QVERIFY(!g.w().Action("TbGridCopy")->isVisible());
  QVERIFY(g.w().Action("TbGridTrim")->isVisible());

  g.w().ShowTab(GridWindow::kOutputTab);
  for (const char* name : edits) QVERIFY2(!g.w().Action(name)->isEnabled(), name);
  QVERIFY(g.w().Action("MnuGridEditCopy")->isEnabled());
  QVERIFY(g.w().Action("MnuGridEditPaste")->isEnabled());
  QVERIFY(!g.w().Action("MnuGridFormatVariables")->isEnabled());
  QVERIFY(g.w().Action("TbGridWord")->isVisible());
  QVERIFY(g.w().Action("TbGridPrint")->isVisible());
  QCOMPARE(g.w().Action("TbGridSave")->toolTip(), QString("Save output"));
  // Copy and Paste act on the output text there.
  g.w().OutputBox()->setPlainText("alpha\nbeta");
  g.w().OutputBox()->selectAll();
  g.w().CopyCells();
  QCOMPARE(QApplication::clipboard()->text(), QString("alpha\r\nbeta"));

  g.w().ShowTab(GridWindow::kGridTab);
  for (const char* name : edits) QVERIFY2(g.w().Action(name)->isEnabled(), name);
  QVERIFY(!g.w().Action("TbGridWord")->isVisible());
  QCOMPARE(g.w().Action("TbGridSave")->toolTip(), QString("Save as Gridwell data"));
}

void GridWindowTest::moduleMenuAndExit() {
  Grid g;
  // Without the main window's routines nothing happens.
  g.w().Action("MnuGridModuleCalculator")->trigger();
  g.w().Action("MnuGridFileExit")->trigger();
  QList<int> shown;
  int exits = 0;
  g.test.services.showModule = [&](int n) { shown << n; };
  g.test.services.exitProgram = [&] { ++exits; };
  for (const char* name : {"MnuGridModuleCalculator", "MnuGridModuleSumStats", "MnuGridModuleGridwell", "MnuGridModuleOutputLog",
                           "MnuGridModuleRun", "MnuGridOutputView"})
    g.w().Action(name)->trigger();
  // Each module action passes its own number, and the output log and the output view both open
  // module 6.
  QCOMPARE(shown, (QList<int>{2, 3, 1, 6, 4, 6}));
  g.w().Action("MnuGridFileExit")->trigger();
  QCOMPARE(exits, 1);
  // The output options are the run's options.
  g.w().Action("MnuGridOutputNotes")->trigger();
  // The Notes action writes straight into the services' options, which is where this check reads
  // notesCaption.
  QVERIFY(!g.test.services.options.notesCaption);
  QVERIFY(!g.w().MenuBar()->actions().isEmpty());
  QCOMPARE(g.w().MenuBar()->actions().first()->text(), QString("&File"));
}

void GridWindowTest::popupMenus() {
  Grid g;
  // The clipboard is cleared so that Paste starts disabled. Each popup is built with no parent and
  // deleted through its unique_ptr.
  QApplication::clipboard()->clear();
  std::unique_ptr<QMenu> menu(g.w().BuildGridPopup(nullptr));
  QStringList texts;
  QAction* paste = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    texts << a->text();
    if (a->text() == "Paste") paste = a;
  }
  QCOMPARE(texts.first(), QString("Find Cell Contents"));
  QVERIFY(texts.contains("Delete Selected Cells"));
  QVERIFY(texts.contains("Trim Extreme Values"));
  QVERIFY(paste && !paste->isEnabled());
  QApplication::clipboard()->setText("z");
  // The menu is rebuilt so that Paste reflects the text now on the clipboard.
  menu.reset(g.w().BuildGridPopup(nullptr));
  for (QAction* a : menu->actions())
    if (a->text() == "Paste") QVERIFY(a->isEnabled());
  // Add Column on the popup adds V11 to the sheet, as the menu command does.
  for (QAction* a : menu->actions())
    if (a->text() == "Add Column") a->trigger();
  QCOMPARE(g.sheet().Variables(), 11);

  std::unique_ptr<QMenu> output(g.w().BuildOutputPopup(nullptr));
  // The output popup holds exactly three actions.
  QCOMPARE(output->actions().size(), 3);
  QVERIFY(!output->actions().at(0)->isEnabled());  // Copy without a selection
  QVERIFY(output->actions().at(1)->isEnabled());   // Paste with text on the clipboard
}

QTEST_MAIN(GridWindowTest)
#include "gridwindow_test.moc"
