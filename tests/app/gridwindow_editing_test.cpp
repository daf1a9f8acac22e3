// The data grid window's editing of cells: the cell edit box and its keys, the
// grid's keys without the box, capacity states, adding and deleting rows and
// columns, and copy, cut and paste.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "app/datasheet/GridWindow.h"
#include "core/datasheet/SheetStatus.h"
#include "support/GridWindowSteps.h"

using namespace tarvelin;
using namespace tarvelin::grid_window;

namespace {

// The text is built from its data pointer and size, so it need not end in a null character; the
// Operation Aborted messages in capacityBoundaries are compared against it.
const QString kCannotEdit = QString::fromUtf8(kCannotEditCellsText.data(), kCannotEditCellsText.size());
const QString kCannotAdd = QString::fromUtf8(kCannotAddCellsText.data(), kCannotAddCellsText.size());

}  // namespace

// Each private slot is one QTest case, and each one builds its own Grid. A slot named with _data
// supplies the table of rows for the slot of the same name without the suffix.
class GridWindowEditingTest : public QObject {
  Q_OBJECT
 private slots:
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
};

// Typing "5" opens the box over model index (0, 0), which is record 1, variable 1, with the 5
// already in it. Then "2.5" is appended, giving "52.5". Return writes that text and moves down one
// record in the same variable.
void GridWindowEditingTest::typingThenEnterWritesTheCell() {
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
  // After Return the current cell was record 2, variable 1. That is where "x" was typed, so moving
  // to record 7, variable 3 writes "x" there.
  g.w().SetCurrentCell(7, 3);
  QCOMPARE(g.cell(2, 1), QString("x"));
}

void GridWindowEditingTest::escapeInTheBoxKeepsTheOldText() {
  Grid g;
  // The sheet's SetCell takes the variable first and then the row, while g.cell takes the record
  // first and then the variable. So this sets the cell that g.cell(1, 1) reads.
  g.sheet().SetCell(1, RecordRow(1), "old");
  g.type("5");
  g.key(g.w().EditBox(), Qt::Key_Escape);
  QCOMPARE(g.cell(1, 1), QString("old"));
  QVERIFY(g.w().EditBox()->isHidden());
  QCOMPARE(g.w().CurrentRecord(), 1);
  // The box closed on Escape, so this move has nothing left to write, and "old" survives.
  g.w().SetCurrentCell(2, 1);
  QCOMPARE(g.cell(1, 1), QString("old"));
}

// The rows assume the default grid of 100 records by 10 variables. At the edges Enter wraps to
// record 1, in the next column or in the same one when already on column 10. Right in column 10
// wraps to column 1 of the next record. Up, Left and Right at the outer cell leave the position
// unchanged.
void GridWindowEditingTest::editBoxMovesLikeTheGrid_data() {
  QTest::addColumn<int>("record");
  QTest::addColumn<int>("variable");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("toRecord");
  QTest::addColumn<int>("toVariable");
  QTest::newRow("enter on the last record, last column") << 100 << 10 << int(Qt::Key_Return) << 1 << 10;
  QTest::newRow("enter on the last record goes to the next column") << 100 << 3 << int(Qt::Key_Enter) << 1 << 4;
  QTest::newRow("down moves one row") << 5 << 2 << int(Qt::Key_Down) << 6 << 2;
  QTest::newRow("right in the last column of record 3") << 3 << 10 << int(Qt::Key_Right) << 4 << 1;
  QTest::newRow("right in the last cell stays") << 100 << 10 << int(Qt::Key_Right) << 100 << 10;
  QTest::newRow("right") << 3 << 4 << int(Qt::Key_Right) << 3 << 5;
  QTest::newRow("up on record 1 stays") << 1 << 4 << int(Qt::Key_Up) << 1 << 4;
  QTest::newRow("up") << 9 << 4 << int(Qt::Key_Up) << 8 << 4;
  QTest::newRow("left in column 1 stays") << 6 << 1 << int(Qt::Key_Left) << 6 << 1;
  QTest::newRow("left") << 6 << 2 << int(Qt::Key_Left) << 6 << 1;
}

void GridWindowEditingTest::editBoxMovesLikeTheGrid() {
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
  // When the key leaves the cell, the "7" lands in the starting cell and the box hides. When the
  // key is refused at an edge, the cell stays empty and the box stays open.
  const bool moved = toRecord != record || toVariable != variable;
  // A move writes the box; staying keeps editing.
  QCOMPARE(g.cell(record, variable), moved ? QString("7") : QString());
  QCOMPARE(g.w().EditBox()->isVisible(), !moved);
}

void GridWindowEditingTest::commasAreRefused() {
  Grid g;
  // A comma as the first key is refused with an error before any box opens, so the sheet stays
  // unchanged.
  g.type(",");
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Error|Commas are prohibited"});
  QVERIFY(g.w().EditBox()->isHidden());
  QVERIFY(!g.sheet().SheetChanged());

  g.type("1");
  // A comma typed inside an open box raises a second message. The box then holds a single space
  // instead of "12", and Return writes that space.
  QTest::keyClicks(g.w().EditBox(), "2,");
  QCOMPARE(g.test.dialogs.Messages().size(), 2);
  QCOMPARE(g.w().EditBox()->toPlainText(), QString(" "));
  g.key(g.w().EditBox(), Qt::Key_Return);
  QCOMPARE(g.cell(1, 1), QString(" "));
}

void GridWindowEditingTest::gridKeysWithoutTheBox() {
  Grid g;
  // Enter does nothing; Escape moves down, or up on the last record.
  g.key(g.w().Grid(), Qt::Key_Return);
  QCOMPARE(g.w().CurrentRecord(), 1);
  QVERIFY(g.w().EditBox()->isHidden());
  g.key(g.w().Grid(), Qt::Key_Escape);
  QCOMPARE(g.w().CurrentRecord(), 2);
  g.w().SetCurrentCell(100, 2);
  g.key(g.w().Grid(), Qt::Key_Escape);
  // Escape on record 100, the last one, moves up to 99 instead of down.
  QCOMPARE(g.w().CurrentRecord(), 99);
  // Delete empties the cell, and the change is one the save question knows about.
  g.sheet().SetCell(2, RecordRow(99), "gone");
  g.key(g.w().Grid(), Qt::Key_Delete);
  QCOMPARE(g.cell(99, 2), QString());
  QVERIFY(g.sheet().SheetChanged());
}

void GridWindowEditingTest::doubleClickEditsTheCellText() {
  Grid g;
  g.sheet().SetCell(3, RecordRow(4), "abc");
  g.doubleClick(4, 3);
  QVERIFY(g.w().EditBox()->isVisible());
  QCOMPARE(g.w().EditBox()->toPlainText(), QString("abc"));
  // The cursor sits at position 3, the length of "abc". Typing therefore appends, and merely
  // opening the box does not mark the sheet as changed.
  QCOMPARE(g.w().EditBox()->textCursor().position(), 3);
  QVERIFY(!g.sheet().SheetChanged());
  QTest::keyClicks(g.w().EditBox(), "d");
  g.key(g.w().EditBox(), Qt::Key_Return);
  QCOMPARE(g.cell(4, 3), QString("abcd"));
  QCOMPARE(g.w().CurrentRecord(), 5);
}

void GridWindowEditingTest::capacityBoundaries() {
  QTemporaryDir dir;
  {
    // Exactly 100000 cells: every record shown and editable by the menus, but typing
    // is refused because R x (V + 1) is above the capacity.
    Grid g;
    // The sheet holds 1000 x 100 = 100000 cells, exactly the capacity, so 0 remain. Opening the
    // box needs room for one more variable: 1000 x 101 = 101000 goes over the capacity, so typing
    // is refused. Add Rows is refused as well, with a different message.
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
    // This sheet holds 1001 x 100 = 100100 cells, which is over the capacity. The model shows only
    // 100 rows, whose last vertical header reads 100, but the sheet itself still holds record
    // 1001.
    g.open(WriteSheet(dir, "over.gwd", Numbered(1001, 100)));
    QCOMPARE(g.sheet().Records(), 1001);
    QCOMPARE(g.cell(1001, 1), QString("1001"));
    QCOMPARE(g.w().Grid()->model()->rowCount(), 100);
    QCOMPARE(g.w().Grid()->model()->headerData(99, Qt::Vertical).toInt(), 100);
    QCOMPARE(g.w().PanelText("Notes"), QString("GRID WARNING: Spreadsheet cannot be edited."));
    QCOMPARE(g.w().PanelText("Records"), QString("1001 Records"));
    // A light yellow grid base, 255/255/192, marks the sheet that cannot be edited. The check
    // after the column delete shows that the colour is dropped once the sheet fits again.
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
    // After deleting one column, 1001 x 99 = 99099 cells are used, and 100000 - 99099 = 901
    // remain. The model then shows all 1001 rows.
    QCOMPARE(g.w().PanelText("Notes"), QString("There are 901 data cells remaining."));
    QVERIFY(g.w().Action("MnuGridEditCopy")->isEnabled());
    QVERIFY(g.w().Grid()->palette().color(QPalette::Base) != QColor(255, 255, 192));
  }
  {
    // 9091 x 10 is within the capacity, but R x 11 = 100001 refuses typing.
    Grid g;
    // 9091 x 10 = 90910 fits, but the one-extra-variable check gives 9091 x 11 = 100001. That is
    // over the capacity, so a double click is refused just as typing is.
    g.open(WriteSheet(dir, "tall.gwd", Numbered(9091, 10)));
    QCOMPARE(g.w().Grid()->model()->rowCount(), 9091);
    g.doubleClick(1, 1);
    QCOMPARE(g.test.dialogs.Messages(), QStringList{"Operation Aborted!|" + kCannotEdit});
    QVERIFY(g.w().EditBox()->isHidden());
  }
}

void GridWindowEditingTest::addColumnAndRows() {
  Grid g;
  g.w().SetCurrentCell(3, 2);
  // The new column is named V11 and appears at model column index 10. With 100 x 11 cells in use,
  // 100000 - 1100 = 98,900 remain.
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
  // Add Rows takes the default 100 records to 110. With 110 x 11 = 1210 cells in use, 98,790
  // remain.
  g.w().Action("MnuGridEditAddRows")->trigger();
  QCOMPARE(g.sheet().Records(), 110);
  QCOMPARE(g.w().Grid()->model()->rowCount(), 110);
  QCOMPARE(g.w().PanelText("Records"), QString("110 Records"));
  QCOMPARE(g.w().PanelText("Notes"), QString("There are 98,790 data cells remaining."));
  QCOMPARE(g.w().CurrentRecord(), 3);
  QCOMPARE(g.w().CurrentVariable(), 2);
}

void GridWindowEditingTest::deleteRowsAndColumns() {
  Grid g;
  for (int k = 1; k <= 100; ++k) g.sheet().SetCell(1, RecordRow(k), std::to_string(k));
  // Records 5 to 7: the current cell and the selection's last row.
  QItemSelectionModel* selection = g.w().Grid()->selectionModel();
  g.w().SetCurrentCell(5, 2);
  // Model rows 4 to 6 in column 1 are records 5 to 7 of variable 2. Deleting them leaves 97
  // records, and the cell that held "8" becomes record 5.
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

  g.sheet().SetCell(4, kLabelRow, "fourth");
  g.w().SetCurrentCell(2, 2);
  // Model row 1, columns 1 and 2, select variables 2 and 3. After the delete, the old V4 moves
  // into position 2 and keeps its name and its label. Entries()[1] is the same variable, since
  // that index counts from zero.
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

void GridWindowEditingTest::deletingTheOnlyRecordOrVariableDoesNothing() {
  QTemporaryDir dir;
  Grid g;
  g.open(WriteSheet(dir, "one.gwd", Numbered(1, 1)));
  // With only one record and one variable, neither delete removes anything or sets the changed
  // flag.
  g.w().Action("MnuGridEditDeleteRows")->trigger();
  g.w().Action("MnuGridEditDeleteColumns")->trigger();
  QCOMPARE(g.sheet().Records(), 1);
  QCOMPARE(g.sheet().Variables(), 1);
  QVERIFY(!g.sheet().SheetChanged());
  // Nor does a selection of every record.
  Grid h;
  // When the selection covers all 100 records and all 10 variables, both deletes leave the sheet
  // as it was.
  h.w().SelectAllCells();
  h.w().DeleteRows();
  h.w().DeleteColumns();
  QCOMPARE(h.sheet().Records(), 100);
  QCOMPARE(h.sheet().Variables(), 10);
}

void GridWindowEditingTest::copyCutPasteAndSelectAll() {
  Grid g;
  QClipboard* clipboard = QApplication::clipboard();
  g.sheet().SetCell(1, RecordRow(1), "a");
  g.sheet().SetCell(2, RecordRow(1), "b");
  g.sheet().SetCell(1, RecordRow(2), "c");
  g.sheet().SetCell(2, RecordRow(2), "d");
  g.w().SetCurrentCell(1, 1);
  // Model indexes (0, 0) to (1, 1) select records 1 and 2 of variables 1 and 2. The copy puts a
  // tab between cells and a carriage return between rows, with none after the last row. Copying
  // only plays copy.wav and leaves the sheet unchanged.
  g.w().Grid()->selectionModel()->select(
      QItemSelection(g.w().Grid()->model()->index(0, 0), g.w().Grid()->model()->index(1, 1)),
      QItemSelectionModel::Select);
  g.w().Action("MnuGridEditCopy")->trigger();
  QCOMPARE(clipboard->text(), QString("a\tb\rc\td"));
  QCOMPARE(g.test.sounds.played, QStringList{"copy.wav"});
  QVERIFY(!g.sheet().SheetChanged());

  g.w().Action("MnuGridEditCut")->trigger();
  QCOMPARE(clipboard->text(), QString("a\tb\rc\td"));
  QCOMPARE(g.cell(1, 1), QString());
  QCOMPARE(g.cell(2, 2), QString());
  QVERIFY(g.sheet().SheetChanged());

  g.w().SetCurrentCell(5, 3);
  // The clipboard block is pasted with its top left cell at record 5, variable 3. The "d"
  // therefore lands at record 6, variable 4.
  g.w().Action("MnuGridEditPaste")->trigger();
  QCOMPARE(g.cell(5, 3), QString("a"));
  QCOMPARE(g.cell(6, 4), QString("d"));
  QCOMPARE(g.test.sounds.played.last(), QString("paste.wav"));

  // Line feeds end rows too, and pasted cells never carry tabs or line breaks.
  clipboard->setText("1\t2\n3\t4\n");
  // At record 10, variable 9, the two-by-two block fills variables 9 and 10 of records 10 and 11.
  // The trailing line feed adds no third row, and pasting does not add variables.
  g.w().SetCurrentCell(10, 9);
  g.w().PasteCells();
  QCOMPARE(g.cell(10, 10), QString("2"));
  QCOMPARE(g.cell(11, 9), QString("3"));
  QCOMPARE(g.cell(12, 9), QString());
  QCOMPARE(g.sheet().Variables(), 10);

  g.w().Action("MnuGridEditSelectAll")->trigger();
  const CellBlock all = g.w().SelectedBlock();
  // Select All covers 100 records and 10 variables, and it also moves the current cell back to
  // record 1.
  QCOMPARE(all, (CellBlock{1, 100, 1, 10}));
  QCOMPARE(g.w().CurrentRecord(), 1);
}

void GridWindowEditingTest::pasteStopsAtTheLastRecord() {
  Grid g;
  // Rows here end in a carriage return followed by a line feed. Pasting at record 100 fits only
  // the first row, so no records are added and record 99 is left alone.
  QApplication::clipboard()->setText("1\r\n2\r\n3");
  g.w().SetCurrentCell(100, 10);
  g.w().PasteCells();
  QCOMPARE(g.cell(100, 10), QString("1"));
  QCOMPARE(g.sheet().Records(), 100);
  QCOMPARE(g.cell(99, 10), QString());
}

QTEST_MAIN(GridWindowEditingTest)
#include "gridwindow_editing_test.moc"
