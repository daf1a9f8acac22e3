// The grid's variable commands on a fixture file: the transformation dialog in each
// mode (Recode, Compute, Combine, Compare Dates, Trim, Find, Replace with Undo), the
// format dialog, the data dictionary and Split Data.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "support/GridFixture.h"
#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/editing/DataFormatDialog.h"
#include "app/editing/DataRecodeDialog.h"
#include "app/platform/LocaleDates.h"
#include "app/editing/SplitDataDialog.h"
#include "app/editing/VariableCommands.h"
#include "app/procedures/GridProcedures.h"
#include "app/procedures/ProcedurePanels.h"
#include "core/procedures/RunSelection.h"
#include "core/datasheet/DataFile.h"
#include "core/editing/ColumnEdit.h"

using namespace tarvelin;

namespace {

using Mode = DataRecode::Mode;
// Variable numbers of the fixture's five columns, counted from 1 as the sheet counts them; they
// also serve as rows of the dialog's variable list, whose row 0 is no variable, since choose(0) is
// refused with "You must select a variable from the list".
enum { AGE = 1, SEX, START, END, SCORE };

// Each test builds its own Grid, so it starts with the fixture file loaded into a 900 by 600
// window and the sheet unchanged, as commandsThatChangeNothingLeaveTheSheetUnchanged checks for
// every case.
struct Grid : GridFixture {
  Grid() : GridFixture(QSize(900, 600), QString(TARVELIN_FIXTURES) + "/variables.gwd") {}
  // Returns one variable's record cells as strings, record 1 first; an empty cell comes back as an
  // empty string, which is how the expected lists below mark records with no value.
  QStringList column(int variable) {
    QStringList out;
    for (const std::string& cell : ColumnRecords(sheet(), variable).Strings()) out << QString::fromStdString(cell);
    return out;
  }
  // The transformation dialog is reached through the same commands object on every call, so these
  // helpers act on whichever mode was opened last.
  VariableCommands& commands() { return *VariableCommands::Of(*window); }
  DataRecode& dialog() { return commands().Transformations(); }
  // Sets a named box's whole text in one step instead of typing it key by key as the keyClick and
  // keyClicks calls do.
  void set(const char* box, const QString& text) { dialog().Box(box)->setText(text); }
  void run() { dialog().RunButton()->click(); }
  // setCurrentRow alone does not emit itemClicked, so the signal is sent by hand to give the
  // dialog the same notice a user's click on the row would.
  void choose(int variable) {
    QListWidget* list = dialog().List();
    list->setCurrentRow(variable);
    emit list->itemClicked(list->item(variable));
  }
  // Messages recorded by the test's dialogs service, each as "title|text" in the order shown;
  // Clear empties the record between phases of a test.
  QStringList messages() { return test.dialogs.Messages(); }
  // Clicks a cell and types `text` into it without Enter: the edit is in progress.
  void typeWithoutEnter(int record, int variable, const QString& text) {
    // Model indexes count from 0, so record and variable are each lowered by one before finding
    // the cell's rectangle.
    QTableView* grid = window->Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(record - 1, variable - 1)).center());
    // The first key goes to the grid, which opens the cell editor; the rest is typed into that
    // editor, and the final check confirms it is still open, so nothing has been committed yet.
    QTest::keyClicks(grid, text.left(1));
    QTest::keyClicks(window->EditBox(), text.mid(1));
    QVERIFY(window->EditBox()->isVisible());
  }
  // Gives the toolbar's own widget for an action, so a test can click the button as a user would
  // instead of triggering the action.
  QWidget* toolButton(const char* action) { return window->ToolBar()->widgetForAction(window->Action(action)); }
  // Compare Dates from the menu: the days from var1's dates to var2's.
  void compareDates(int var1, int var2, const QString& name) {
    window->Action("MnuGridFormatDates")->trigger();
    choose(var1);
    // Var1Button and Var2Button copy the row chosen just before them, so each choose must come
    // directly before its button.
    dialog().findChild<QPushButton*>("Var1Button")->click();
    choose(var2);
    dialog().findChild<QPushButton*>("Var2Button")->click();
    set("DateVar", name);
    run();
  }
  void pressDelete(int record, int variable) {
    // The cell is made current first because Delete acts on the grid's current cell.
    window->SetCurrentCell(record, variable);
    QTest::keyClick(window->Grid(), Qt::Key_Delete);
  }
};

// Asserts that the widget exists and is shown before a real mouse click, so a missing or hidden
// button fails the test instead of taking a click that does nothing.
void Click(QWidget* widget) {
  QVERIFY(widget && widget->isVisible());
  QTest::mouseClick(widget, Qt::LeftButton);
}

}  // namespace

class VariablesTest : public QObject {
  Q_OBJECT
 private slots:
  // en_US is the default for every test: expected texts such as "-10,000" and month-first short
  // dates depend on it, and tests that switch locale set it back at their end.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  // Recode with AGE current; in the first run "< 20" gives 15 and 19 the value "young", and in the
  // second run "> 19" fills 25, 40 and 33 with "old" in the same AGEGRP while keeping the earlier
  // cells.
  void recodeTwoRulesIntoOneVariable() {
    Grid g;
    QCOMPARE(g.sheet().Variables(), 5);
    g.window->SetCurrentCell(1, AGE);
    g.window->Action("MnuGridFormatRecode")->trigger();
    QVERIFY(g.dialog().isVisible());
    QCOMPARE(g.dialog().windowTitle(), QString("Recode"));
    QCOMPARE(g.dialog().RunButton()->text(), QString("Run Recode"));
    QCOMPARE(g.dialog().Label("IfLabel")->text(), QString("If AGE"));
    g.dialog().ChooseOperator("<");
    g.set("OldValue", "20");
    g.set("NewVar", "AGEGRP");
    // The blanks around " young " are dropped, since the column shows "young".
    g.set("NewValue", " young ");
    g.run();
    QCOMPARE(g.sheet().Variables(), 6);
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Name(6))), QString("AGEGRP"));
    g.dialog().ChooseOperator(">");
    g.set("OldValue", "19");
    g.set("NewValue", "old");
    g.run();
    QCOMPARE(g.sheet().Variables(), 6);  // the re-run writes into the same variable
    QCOMPARE(g.column(6), QStringList({"young", "old", "young", "old", "", "old"}));
    QVERIFY(g.sheet().SheetChanged());
    QCOMPARE(g.window->PanelText("Vars"), QString("6 Variables"));
    // Editing the name forgets the target: the next run makes a new variable.
    QTest::keyClick(g.dialog().Box("NewVar"), Qt::Key_2);
    g.run();
    // After the name box was edited, the run adds a seventh variable instead of rewriting AGEGRP.
    QCOMPARE(g.sheet().Variables(), 7);
    QVERIFY(g.messages().isEmpty());
  }

  void recodeRefusalsAndDates() {
    Grid g;
    g.window->Action("MnuGridFormatRecode")->trigger();
    // Four refusals in a row: row 0 is no variable, then no operator, then empty boxes, then an
    // OldValue the date reading rejects; none of them adds a variable.
    g.choose(0);
    g.run();
    g.choose(START);
    g.run();
    g.dialog().ChooseOperator("<");
    g.run();
    g.set("OldValue", "31/02/2024");
    g.set("NewVar", "EARLY");
    g.set("NewValue", "1");
    g.dialog().findChild<QCheckBox*>("DateCheck")->setChecked(true);
    g.run();
    QCOMPARE(g.messages(), QStringList({"Procedure Aborted|You must select a variable from the list",
                                        "Procedure Aborted|You must select an operator button.",
                                        "Procedure Aborted|All boxes must be completed.",
                                        QString("Procedure Aborted|") + QString::fromUtf8(kNotADateText.data())}));
    QCOMPARE(g.sheet().Variables(), 5);
    // A two-digit year is accepted; with Date checked, START is compared as dates and records 1
    // and 4 fall before it.
    g.set("OldValue", "1/1/24");
    g.run();
    // Before 1 January 2024; "yesterday" is no date and stays empty.
    QCOMPARE(g.column(6), QStringList({"1", "", "", "1", "", ""}));
    // A comma in NewValue empties that box, not NewVar.
    QTest::keyClick(g.dialog().Box("NewValue"), ',');
    // The comma does not stay in the box; one blank is left, and the other box is untouched.
    QCOMPARE(g.dialog().Box("NewValue")->text(), QString(" "));
    QCOMPARE(g.dialog().Box("NewVar")->text(), QString("EARLY"));
  }

  // Compute with AGE current: the label shows the chosen variable, typed operands are checked, and
  // each run can be undone.
  void computeOperatorsDuplicateAndLog() {
    Grid g;
    g.window->SetCurrentCell(1, AGE);
    g.window->Action("MnuGridFormatCompute")->trigger();
    QCOMPARE(g.dialog().windowTitle(), QString("Compute"));
    QCOMPARE(g.dialog().Label("ComputeLabel")->text(), QString("=    AGE"));
    // Typing "1a" gives one warning and leaves the box empty, so the whole entry is discarded, not
    // just the letter.
    QTest::keyClicks(g.dialog().Box("Text2"), "1a");
    QCOMPARE(g.messages(), QStringList({"Warning|Only numerical entries are allowed."}));
    QCOMPARE(g.dialog().Box("Text2")->text(), QString(""));
    g.test.dialogs.Clear();
    g.dialog().ChooseOperator("/");
    g.set("Text1", "HALF");
    g.set("Text2", "2");
    g.run();
    // HALF = AGE / 2 record by record: 15 → 7.5, 25 → 12.5, 19 → 9.5, 40 → 20, record 5 has no AGE
    // and stays empty, 33 → 16.5.
    QCOMPARE(g.column(6), QStringList({"7.5", "12.5", "9.5", "20", "", "16.5"}));
    g.set("Text2", "0");  // re-run: division by zero gives 0
    g.run();
    // The re-run writes into HALF again, so the variable count stays at 6.
    QCOMPARE(g.sheet().Variables(), 6);
    QCOMPARE(g.column(6), QStringList({"0", "0", "0", "0", "", "0"}));

    // Each run is one step of the grid's Undo.
    g.window->UndoEdit();
    QCOMPARE(g.column(6), QStringList({"7.5", "12.5", "9.5", "20", "", "16.5"}));
    // The second Undo removes HALF itself, because creating it was the first run's step; Redo adds
    // it back.
    g.window->UndoEdit();
    QCOMPARE(g.sheet().Variables(), 5);
    g.window->RedoEdit();
    QCOMPARE(g.sheet().Variables(), 6);

    g.choose(SEX);
    g.dialog().findChild<QCheckBox*>("DuplicateCheck")->setChecked(true);
    // With Duplicate checked, the operand box is disabled.
    QVERIFY(!g.dialog().Box("Text2")->isEnabled());
    g.set("Text1", "SEX2");
    g.run();
    QCOMPARE(g.sheet().Variables(), 7);
    QCOMPARE(g.column(7), g.column(SEX));
    // The copy carries SEX's value labels along with its cells: its first value-label row holds
    // "1=Male".
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(7, kFirstValueLabelRow))), QString("1=Male"));
    g.choose(SCORE);
    g.dialog().findChild<QCheckBox*>("LogCheck")->setChecked(true);
    // Checking Log unchecks Duplicate, so the two options exclude each other.
    QVERIFY(!g.dialog().findChild<QCheckBox*>("DuplicateCheck")->isChecked());
    g.set("Text1", "LOGS");
    g.run();
    // The natural log of SCORE's first value 10 is 2.302585092994046, shown rounded to 15
    // significant digits.
    QCOMPARE(g.column(8).at(0), QString("2.30258509299405"));
    QVERIFY(g.messages().isEmpty());
  }

  void combineCompareDatesAndTrim() {
    Grid g;
    g.window->Action("MnuGridFormatCombine")->trigger();
    QCOMPARE(g.dialog().windowTitle(), QString("Combine Two Variables"));
    g.choose(AGE);
    g.dialog().findChild<QPushButton*>("Var1Button")->click();
    g.choose(SCORE);
    g.dialog().findChild<QPushButton*>("Var2Button")->click();
    // Combine shows the Var2 choice in the box named Date2.
    QCOMPARE(g.dialog().Box("Date2")->text(), QString("SCORE"));
    g.dialog().ChooseOperator("/");
    g.set("DateVar", "RATIO");
    // RATIO = AGE / SCORE with five decimals: 15/10 = 1.50000, 25/20 = 1.25000, 19/5 = 3.80000,
    // 40/30 = 1.33333; record 5 has no AGE, so it stays empty too.
    g.run();
    // SCORE 99 is declared missing.
    QCOMPARE(g.column(6), QStringList({"1.50000", "1.25000", "3.80000", "1.33333", "", ""}));

    // The same dialog switches to Compare Dates; DAYS counts from START to END, so an END one day
    // earlier gives -1 and a missing date leaves the cell empty.
    g.compareDates(START, END, "DAYS");
    QCOMPARE(g.dialog().windowTitle(), QString("Compare Dates"));
    QCOMPARE(g.column(7), QStringList({"-1", "2", "-2", "367", "", ""}));
    // After the run, Date1 is emptied and the list goes back to row 0, so a further comparison
    // must choose its variables again.
    QCOMPARE(g.dialog().Box("Date1")->text(), QString());
    QCOMPARE(g.dialog().List()->currentRow(), 0);

    g.window->SetCurrentCell(1, SCORE);
    g.window->Action("MnuGridFormatTrim")->trigger();
    // Trim from the menu starts with the grid's current column, SCORE.
    QCOMPARE(g.dialog().Label("Label12")->text(), QString("SCORE"));
    g.set("Text4", "10");
    g.set("Text5", "20");
    g.set("Text6", "TRIM");
    g.run();
    // Bounds 10..20 are inclusive: SCORE's 10, 20 and 15 are kept, while 5, 30 and 99 leave empty
    // cells.
    QCOMPARE(g.column(8), QStringList({"10", "20", "", "", "15", ""}));
    g.set("Text4", "0");
    g.set("Text5", "5");
    // Re-running with 0..5 into TRIM writes only record 3's 5; the 10, 20 and 15 from the first
    // run stay, so a re-run changes only cells whose value lies in the new range.
    g.run();
    QCOMPARE(g.sheet().Variables(), 8);
    QCOMPARE(g.column(8), QStringList({"10", "20", "5", "", "15", ""}));
    QVERIFY(g.messages().isEmpty());
  }

  void findStepsAndReplaceUndoes() {
    Grid g;
    g.window->SetCurrentCell(1, SEX);
    g.window->Action("MnuGridEditFind")->trigger();
    QCOMPARE(g.dialog().windowTitle(), QString("Find Cell Contents"));
    QVERIFY(g.dialog().Box("Text12")->isEnabled());
    auto* model = qobject_cast<SheetTableModel*>(g.window->Grid()->model());
    QLabel* noMatch = g.dialog().Label("NoMatchLabel");
    g.set("Text12", "FEMALE");
    // "FEMALE" finds "Female" in record 2 and then "female" in record 4, so Find ignores case;
    // each run bolds the next match down the column.
    g.run();
    QVERIFY(model->IsBold(2, SEX));
    g.run();
    QVERIFY(model->IsBold(4, SEX));
    QVERIFY(noMatch->isHidden());
    // A run past the last match shows NoMatchLabel instead of moving.
    g.run();
    QVERIFY(!noMatch->isHidden());
    g.run();  // starts again at the top
    QVERIFY(noMatch->isHidden());
    // Reset removes the bold from the matched cell.
    g.dialog().findChild<QPushButton*>("ResetButton")->click();
    QVERIFY(!model->IsBold(2, SEX));
    g.choose(SEX);
    g.set("Text12", "");
    // An empty Find box is refused with one message.
    g.run();
    QCOMPARE(g.messages(), QStringList({"Procedure Aborted|Find box must be completed."}));

    g.window->SetCurrentCell(1, SEX);
    g.window->Action("MnuGridEditReplace")->trigger();
    QCOMPARE(g.dialog().windowTitle(), QString("Find and Replace"));
    const QStringList before = g.column(SEX);
    const QStringList others = g.column(AGE) + g.column(START);
    g.set("Text12", "male");
    g.set("Text13", "1");
    // Replace works inside longer texts and keeps case: "Female" → "Fe1", "female" → "fe1", "MALE"
    // is untouched.
    g.run();
    QCOMPARE(g.column(SEX), QStringList({"1", "Fe1", "MALE", "fe1", "1", ""}));
    QVERIFY(!g.dialog().UndoButton()->isHidden());
    const QStringList afterFirst = g.column(SEX);
    // An empty Find text matches only empty cells: record 6's empty SEX becomes "0" and no other
    // cell changes.
    g.set("Text12", "");
    g.set("Text13", "0");
    g.run();
    QCOMPARE(g.column(SEX), QStringList({"1", "Fe1", "MALE", "fe1", "1", "0"}));
    // Undo goes back one Replace only, to the state after the first, and then hides itself.
    g.dialog().UndoButton()->click();
    QCOMPARE(g.column(SEX), afterFirst);  // one step only
    QVERIFY(g.dialog().UndoButton()->isHidden());
    // Neither Replace nor Undo touched AGE or START: Replace stays within the chosen variable's
    // column.
    QCOMPARE(g.column(AGE) + g.column(START), others);
    Q_UNUSED(before);
  }

  void formatDialogStoresTheHeaderRows() {
    Grid g;
    g.window->SetCurrentCell(1, SEX);
    g.window->Action("MnuGridFormatVariables")->trigger();
    DataFormat* dialog = g.commands().FormatDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Format Variables and Values"));
    // Box 0 holds the name and box 1 the label; value and label pairs start at box 2 ("1", then
    // "Male"); there are 24 boxes, so 23 is the last.
    const auto& boxes = dialog->Boxes();
    QCOMPARE(boxes[0]->text(), QString("SEX"));
    QCOMPARE(boxes[2]->text(), QString("1"));
    QCOMPARE(boxes[3]->text(), QString("Male"));
    // Paste stays disabled until a format has been copied.
    QVERIFY(!dialog->Button("PasteFormat")->isEnabled());
    // Enter moves on; from the last box back to the first.
    boxes[23]->setFocus();
    QTest::keyClick(boxes[23], Qt::Key_Return);
    QCOMPARE(dialog->focusWidget(), boxes[0]);
    // Typing "a,b" gives one error message, the comma wipes what came before it, and the "b" typed
    // after it remains.
    QTest::keyClicks(boxes[1], "a,b");
    QCOMPARE(boxes[1]->text(), QString("b"));
    QCOMPARE(g.messages(), QStringList({"Error|Commas are prohibited"}));
    boxes[1]->setText("Sex of respondent");
    boxes[18]->setText("9");
    dialog->Button("CopyFormat")->click();
    dialog->Button("OkButton")->click();
    // The missing-value row holds seven fields joined by "|": the "9" typed into box 18, then six
    // empty ones.
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(SEX, kMissingValueRow))), QString("9||||||"));
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(SEX, kLabelRow))), QString("Sex of respondent"));
    // A value-label pair whose two boxes are empty is stored as "=".
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(SEX, kFirstValueLabelRow + 2))), QString("="));

    // Copied formats reach another variable through Paste, and only through OK.
    QTRY_VERIFY(!g.commands().FormatDialog());
    g.window->SetCurrentCell(1, AGE);
    g.window->Action("MnuGridFormatVariables")->trigger();
    dialog = g.commands().FormatDialog();
    QVERIFY(dialog->Button("PasteFormat")->isEnabled());
    dialog->Button("PasteFormat")->click();
    // Paste fills the value boxes from SEX's copied format ("1") but keeps AGE's own label; the
    // sheet stays unchanged until OK, so Cancel discards the paste.
    QCOMPARE(dialog->Boxes()[2]->text(), QString("1"));
    QCOMPARE(dialog->Boxes()[1]->text(), QString("Age in years"));
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(AGE, kFirstValueLabelRow))), QString(""));
    dialog->Button("CancelButton")->click();
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(AGE, kFirstValueLabelRow))), QString(""));
  }

  void dictionaryGoesToTheOutputLog() {
    Grid g;
    g.window->Action("MnuGridFormatDictionary")->trigger();
    const QString log = QString::fromStdString(g.test.services.output.OutputLog());
    // The dictionary goes to the output log with CRLF line ends; SEX shows no label, and 99 is
    // listed as a missing value followed by two blanks.
    QVERIFY(log.startsWith("FILE DATA DICTIONARY\t(As of "));
    QVERIFY(log.contains("Filename: variables.gwd\r\n"));
    QVERIFY(log.contains("Variable Name: \tSEX\r\nVariable Label: \tNone\r\nValue Labels:\r\n 1 = Male\r\n 2 = Female\r\n"));
    QVERIFY(log.contains("Missing Values: \t99  \r\n"));
    QCOMPARE(g.window->PanelText("Notes"), QString("Dictionary Completed!   Open Output Viewer to see results."));
    // The window switches to the output tab after the dictionary is written.
    QCOMPARE(g.window->Tabs()->currentIndex(), int(GridWindow::kOutputTab));
  }

  void splitDataWritesTheChosenVariables() {
    Grid g;
    g.window->Action("MnuGridEditSplit")->trigger();
    SplitData* split = g.commands().SplitDialog();
    QVERIFY(split && split->isVisible());
    // Two blanks after "file." in all.
    QCOMPARE(split->findChild<QPlainTextEdit*>("SplitInfo")->toPlainText(),
             QString("Use split data to create a new data file that only contains variables you select from the current "
                     "file.  Double-click 'None' to reset the new file variable list."));
    // The first Run comes before anything is chosen; it is refused, and no file name is asked for.
    split->Run();
    split->CurrentList()->setCurrentRow(SCORE);
    split->Add();
    split->CurrentList()->setCurrentRow(AGE);
    split->Add();
    // Three entries: a first one comes before the added variables (item 1 is the first one added),
    // followed by SCORE and AGE.
    QCOMPARE(split->NewList()->count(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath("part.gwd");
    // The queued name answers the save dialog that the next Run opens.
    g.test.dialogs.fileNames.enqueue(path);
    split->Run();
    QCOMPARE(g.messages().first(), QString("Procedure Aborted|You must have at least one variable in new data file list"));
    QVERIFY(g.messages().last().startsWith("Operation Completed|The new file has been successfully saved."));
    DataFileReadOptions options;
    const DataFileReadResult read = ReadDataFile(path.toStdString(), options);
    // The file holds SCORE then AGE, in the order they were added, with all 6 records; variable 2
    // record 4 is AGE's 40.
    QCOMPARE(read.sheet.Variables(), 2);
    QCOMPARE(read.sheet.Records(), 6);
    QCOMPARE(QString::fromStdString(std::string(read.sheet.Name(1))), QString("SCORE"));
    QCOMPARE(QString::fromStdString(std::string(read.sheet.RecordCell(2, 4))), QString("40"));
    // A location that cannot be written gets a clear message and no completion.
    g.test.dialogs.Clear();
    // The directory /proc/none cannot be created, so saving fails with one Error message and no
    // completion notice.
    g.test.dialogs.fileNames.enqueue("/proc/none/part.gwd");
    split->Run();
    QCOMPARE(g.messages().size(), 1);
    QVERIFY(g.messages().first().startsWith("Error|"));
    // At most 300 entries.
    g.test.dialogs.Clear();
    split->CurrentList()->setCurrentRow(AGE);
    // 2 earlier entries plus 298 more make 300; each Add of AGE counts again, so repeats are
    // allowed up to the limit.
    for (int i = 0; i < 298; ++i) split->Add();  // two were added before
    QCOMPARE(int(split->Selection().size()), 300);
    QVERIFY(g.messages().isEmpty());
    // A 301st Add is refused with one message, and the selection stays at 300.
    split->Add();
    QCOMPARE(int(split->Selection().size()), 300);
    QCOMPARE(g.messages().size(), 1);
  }

  void listVariablesFromTheDialog() {
    Grid g;
    // Open puts the dialog straight into a mode without a menu action.
    g.dialog().Open(Mode::ListVariables);
    QCOMPARE(g.dialog().windowTitle(), QString("List Variables"));
    g.run();
    QCOMPARE(g.messages(), QStringList({"Procedure Aborted|You must select at least one variable."}));
    g.choose(AGE);
    g.dialog().findChild<QPushButton*>("ListAdd1")->click();
    g.choose(SEX);
    // AGE goes to the first listing column and SEX to the third; the empty second column still
    // takes a blank field of width 30 in each line.
    g.dialog().findChild<QPushButton*>("ListAdd3")->click();
    // "2.7" lists two records, 00001 and 00002, and no 00003, so the fraction is dropped, not
    // rounded.
    g.set("MaxObs", "2.7");
    g.run();
    const QString log = QString::fromStdString(g.test.services.output.OutputLog());
    // Each field is right-aligned in width 30 (27 blanks and "AGE") with two blanks between
    // fields; record numbers have five digits with leading zeros.
    QVERIFY(log.startsWith("List Variables\r\n\r\n  Obs  " + QString(27, ' ') + "AGE  " + QString(30, ' ') + "  " +
                           QString(27, ' ') + "SEX"));
    QVERIFY(log.contains("00002  " + QString(28, ' ') + "25  " + QString(30, ' ') + "  " + QString(24, ' ') + "Female"));
    QVERIFY(!log.contains("00003"));
    // The listing goes to the output log only, not to RunOutput, and the dialog closes.
    QVERIFY(g.test.services.output.RunOutput().empty());
    QVERIFY(!g.dialog().isVisible());
    QCOMPARE(g.window->PanelText("Notes"), QString("Analysis completed!"));
    // Opening again shows empty column boxes and an empty Max Obs box.
    g.dialog().Open(Mode::ListVariables);
    QCOMPARE(g.dialog().Box("ListName1")->text(), QString());
    QCOMPARE(g.dialog().Box("MaxObs")->text(), QString());
  }

  void listVariablesFromTheProcedurePanelWithAControl() {
    Grid g;
    // The procedure panel's List Variables option opens the same transformation dialog in that
    // mode.
    auto* option = g.window->findChild<QAbstractButton*>("OptListVariables");
    QVERIFY(option);
    option->click();
    QVERIFY(g.dialog().isVisible());
    QCOMPARE(g.dialog().CurrentMode(), Mode::ListVariables);
    // The control is set on the panel while the dialog is open; the listing reads it.
    ProcedurePanels& panels = *g.window->Procedures()->Panels();
    panels.VariableList()->setCurrentRow(SEX);
    // SEX becomes the control variable with the condition Equal and "male" in value box 2; the
    // listing reads this panel state when it runs.
    panels.PressControlButton();
    panels.ChooseCondition(Condition::Equal);
    panels.ValueBox(2)->setText("male");
    g.choose(AGE);
    g.dialog().findChild<QPushButton*>("ListAdd1")->click();
    g.run();
    const QString log = QString::fromStdString(g.test.services.output.OutputLog());
    // The control is printed above the listing's title.
    QVERIFY(log.startsWith("Controlling for SEX = male\r\n\r\nList Variables\r\n"));
    // Records 1 and 5 hold "male" (text comparison): two lines.
    QVERIFY(log.contains("00002  " + QString(58, ' ') + "  "));
    QVERIFY(!log.contains("00003"));
  }

  void screenshots() {
    // Pictures of the dialogs for the documentation, when asked for.
    const QString folder = qEnvironmentVariable("TARVELIN_SHOTS");
    // The test runs only when TARVELIN_SHOTS names a folder for the pictures.
    if (folder.isEmpty()) QSKIP("TARVELIN_SHOTS not set");
    Grid g;
    g.window->SetCurrentCell(1, SEX);
    g.window->Action("MnuGridFormatVariables")->trigger();
    // The short wait lets the dialog finish layout and painting before it is grabbed.
    QTest::qWait(200);
    g.commands().FormatDialog()->grab().save(folder + "/format-dialog.png");
    // The format dialog is closed first, so the next grabs show only the transformation dialog.
    g.commands().FormatDialog()->close();
    g.window->SetCurrentCell(1, AGE);
    g.window->Action("MnuGridFormatRecode")->trigger();
    g.dialog().ChooseOperator("<");
    g.set("OldValue", "20");
    g.set("NewVar", "AGEGRP");
    g.set("NewValue", "young");
    QTest::qWait(200);
    g.dialog().grab().save(folder + "/transform-recode.png");
    g.window->Action("MnuGridFormatCompute")->trigger();
    g.dialog().ChooseOperator("^");
    g.set("Text1", "ROOT");
    g.set("Text2", ".5");
    QTest::qWait(200);
    g.dialog().grab().save(folder + "/transform-compute.png");
    g.window->Action("MnuGridEditReplace")->trigger();
    g.set("Text12", "male");
    g.set("Text13", "1");
    QTest::qWait(200);
    g.dialog().grab().save(folder + "/transform-replace.png");
  }

  void findMakesTheVariablesColumnCurrent() {
    Grid g;
    g.window->SetCurrentCell(3, AGE);
    g.window->Action("MnuGridEditFind")->trigger();
    g.choose(SEX);
    g.set("Text12", "male");
    // Each Find, the failed one included, makes SEX's column the current one in
    // the current row.
    for (int find = 0; find < 7; ++find) {
      g.window->SetCurrentCell(3, AGE);
      g.run();
      QCOMPARE(g.window->CurrentVariable(), int(SEX));
      QCOMPARE(g.window->CurrentRecord(), 3);
    }
    QVERIFY(g.messages().isEmpty());
  }

  void toolbarComputeAndTrimSelectNoVariable() {
    // The menu entries select the grid's current column in the list; the toolbar
    // buttons select nothing.
    const struct {
      const char* action;
      const char* label;
      QString unselected;
      QString selected;
    } cases[] = {{"TbGridCompute", "ComputeLabel", "=   variable", "=    SEX"},
                 {"TbGridTrim", "Label12", "Variable", "SEX"},
                 {"MnuGridFormatCompute", "ComputeLabel", "=   variable", "=    SEX"},
                 {"MnuGridFormatTrim", "Label12", "Variable", "SEX"}};
    for (const auto& c : cases) {
      Grid g;
      g.window->SetCurrentCell(2, SEX);
      QAction* action = g.window->Action(c.action);
      action->setEnabled(true);  // Trim's button is shown disabled on the panels' tab
      action->trigger();
      const bool menu = QString(c.action).startsWith("Mnu");
      // Toolbar buttons open the dialog with no variable: the label shows its placeholder, and the
      // list row stays at 0.
      QVERIFY2(g.dialog().isVisible(), c.action);
      QCOMPARE(g.dialog().Label(c.label)->text(), menu ? c.selected : c.unselected);
      // A current row above 0 means a variable was selected in the list.
      QCOMPARE(g.dialog().List()->currentRow() > 0, menu);
    }
  }

  void transformationPastTheCapacityShowsTheNegativeCount() {
    // 10,000 records of 10 variables fill the capacity; a computed variable takes
    // the sheet 10,000 cells past it.
    QTemporaryDir dir;
    // 10 variables by 10,000 records, or 100,000 cells, leave no cells remaining in the notes
    // panel.
    DataSheet full(10000, 10);
    for (int j = 1; j <= 10; ++j) full.SetCell(j, kNameRow, "V" + std::to_string(j));
    // Only variable 1 gets values; the count of cells in use does not depend on filled cells.
    for (int k = 1; k <= 10000; ++k) full.SetCell(1, RecordRow(k), std::to_string(k));
    const QString path = dir.filePath("full.gwd");
    QCOMPARE(SaveDataFile(full, path.toStdString()), DataFileStatus::Ok);
    GridFixture g(QSize(900, 600), path);
    QCOMPARE(g.window->PanelText("Notes"), QString("There are 0 data cells remaining."));
    g.window->SetCurrentCell(1, 1);
    g.window->Action("MnuGridFormatCompute")->trigger();
    DataRecode& dialog = VariableCommands::Of(*g.window)->Transformations();
    // A duplicate of V1 adds 10,000 cells, so 0 − 10,000 = -10,000 is shown, grouped as en_US
    // prints it.
    dialog.findChild<QCheckBox*>("DuplicateCheck")->setChecked(true);
    dialog.Box("Text1")->setText("COPY");
    dialog.RunButton()->click();
    QCOMPARE(g.sheet().Variables(), 11);
    QCOMPARE(g.window->PanelText("Notes"), QString("There are -10,000 data cells remaining."));
    QCOMPARE(g.window->PanelText("Vars"), QString("11 Variables"));
    // Replace and its Undo refresh the panel the same way.
    g.window->Action("MnuGridEditReplace")->trigger();
    dialog.Box("Text12")->setText("1");
    dialog.Box("Text13")->setText("x");
    // The notes are overwritten first, so the check proves that the Replace run itself rewrote
    // them.
    g.window->SetNotes("other");
    dialog.RunButton()->click();
    QCOMPARE(g.window->PanelText("Notes"), QString("There are -10,000 data cells remaining."));
    g.window->SetNotes("other");
    // The same overwrite precedes Undo, so its own refresh is what the check sees.
    dialog.UndoButton()->click();
    QCOMPARE(g.window->PanelText("Notes"), QString("There are -10,000 data cells remaining."));
  }

  void commandsThatChangeNothingLeaveTheSheetUnchanged() {
    const struct {
      const char* what;
      std::function<void(Grid&)> command;
      bool changes;
    } cases[] = {
        {"Recode refused for its operator",
         [](Grid& g) {
           g.window->SetCurrentCell(1, AGE);
           g.window->Action("MnuGridFormatRecode")->trigger();
           // Run with no operator chosen is refused and must leave the change flag clear.
           g.run();
         },
         false},
        {"Compute refused for its boxes",
         [](Grid& g) {
           g.window->SetCurrentCell(1, AGE);
           g.window->Action("MnuGridFormatCompute")->trigger();
           // An operator with empty boxes is refused as well.
           g.dialog().ChooseOperator("+");
           g.run();
         },
         false},
        {"a listing",
         [](Grid& g) {
           g.dialog().Open(Mode::ListVariables);
           g.choose(AGE);
           g.dialog().findChild<QPushButton*>("ListAdd1")->click();
           g.run();
         },
         false},
        {"Paste of an empty clipboard",
         [](Grid& g) {
           // The clipboard is emptied so Paste has nothing to insert.
           QApplication::clipboard()->clear();
           g.window->PasteCells();
         },
         false},
        {"Delete on an empty cell", [](Grid& g) { g.pressDelete(5, AGE); }, false},
        {"Cut of an empty cell",
         [](Grid& g) {
           g.window->SetCurrentCell(5, AGE);
           g.window->CutCells();
         },
         false},
        {"Replace that matches no cell",
         [](Grid& g) {
           g.window->SetCurrentCell(1, SEX);
           g.window->Action("MnuGridEditReplace")->trigger();
           g.sheet().SetSheetChanged(false);  // opening the dialog is not what is tested
           g.set("Text12", "nowhere");
           g.set("Text13", "1");
           g.run();
           QVERIFY(g.dialog().UndoButton()->isHidden());
         },
         false},
        {"Replace that matches",
         [](Grid& g) {
           g.window->SetCurrentCell(1, SEX);
           g.window->Action("MnuGridEditReplace")->trigger();
           g.sheet().SetSheetChanged(false);
           g.set("Text12", "male");
           g.set("Text13", "1");
           g.run();
         },
         true},
        {"Delete on a filled cell", [](Grid& g) { g.pressDelete(1, AGE); }, true},
        // Opening Find marks the sheet as changed, as the grid always has.
        {"opening Find", [](Grid& g) { g.window->Action("MnuGridEditFind")->trigger(); }, true},
    };
    for (const auto& c : cases) {
      // A new Grid per case keeps each command's effect on the change flag separate from the
      // others.
      Grid g;
      QVERIFY(!g.sheet().SheetChanged());
      c.command(g);
      QVERIFY2(g.sheet().SheetChanged() == c.changes, c.what);
    }
  }

  void datesUnderTheRegionalSettings() {
    // Compare Dates of 1/1/2002 and 12/31/2001 gives -1 under the C locale (the
    // short form month first) as under en_US.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
      // The locale must be set before the Grid is built, so the dates are read under it.
      QLocale::setDefault(locale);
      Grid g;
      g.compareDates(START, END, "DAYS");
      QCOMPARE(g.column(6).first(), QString("-1"));
    }
    // The default is set back so later tests see en_US again.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Each locale reads its own short form and ISO.
    const struct {
      QLocale locale;
      const char* text;
      std::optional<long> day;
    } cases[] = {
        {QLocale::c(), "3/1/2024", 45352},
        {QLocale::c(), "3/1/24", 45352},
        {QLocale::c(), "2024-03-01", 45352},
        {QLocale::c(), "13/1/2024", std::nullopt},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/1/2024", 45352},
        {QLocale(QLocale::German, QLocale::Germany), "01.03.2024", 45352},
        {QLocale(QLocale::German, QLocale::Germany), "2024-03-01", 45352},
        {QLocale(QLocale::Hungarian, QLocale::Hungary), "2024. 03. 01.", 45352},
        {QLocale(QLocale::Hungarian, QLocale::Hungary), "2024-03-01", 45352},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "24. 3. 1.", 45352},
        {QLocale(QLocale::Slovak, QLocale::Slovakia), "1. 3. 2024", 45352},
        {QLocale(QLocale::Croatian, QLocale::Croatia), "01. 03. 2024.", 45352},
        {QLocale(QLocale::Croatian, QLocale::Croatia), "2024-03-01", 45352},
    };
    for (const auto& c : cases) {
      QLocale::setDefault(c.locale);
      // ReadDate is given a LocaleDateReading built after setDefault, so each case is read under
      // its own locale.
      QVERIFY2(ReadDate(c.text, LocaleDateReading()) == c.day, qPrintable(c.locale.name() + " " + c.text));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }

  void dictionaryDatesCarryNoTimeZone() {
    // The current zone abbreviation must be non-empty, or the check that dates do not contain it
    // would prove nothing.
    const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
    QVERIFY(!zone.isEmpty());
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Korean, QLocale::SouthKorea), QLocale::c()}) {
      QLocale::setDefault(locale);
      Grid g;
      g.window->Action("MnuGridFormatDictionary")->trigger();
      const QString log = QString::fromStdString(g.test.services.output.OutputLog());
      // asOf is the text between "(As of " and ")\r\n"; modified runs from "Last Modified: " to
      // the line end.
      const QString asOf = log.section("(As of ", 1).section(")\r\n", 0, 0);
      const QString modified = log.section("Last Modified: ", 1).section("\r\n", 0, 0);
      for (const QString& date : {asOf, modified}) {
        QVERIFY2(!date.isEmpty(), qPrintable(locale.name()));
        QVERIFY2(!date.contains(zone), qPrintable(locale.name() + ": " + date));
        // No trailing blank or empty brackets may be left where a zone field would have been.
        QVERIFY2(!date.endsWith(' ') && !date.contains("()") && !date.contains("[]"), qPrintable(date));
      }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Grid g;
    g.window->Action("MnuGridFormatDictionary")->trigger();
    const QString log = QString::fromStdString(g.test.services.output.OutputLog());
    // The short date and the long time: 12/13/26 6:49:46 AM.
    QVERIFY2(QRegularExpression("\\(As of \\d{1,2}/\\d{1,2}/\\d{2} \\d{1,2}:\\d{2}:\\d{2}\\W?[AP]M\\)\r\n").match(log).hasMatch(),
             qPrintable(log.left(60)));
  }

  void aDeletedVariableIsRefusedNotMisused() {
    Grid g;
    g.window->SetCurrentCell(1, SCORE);
    g.window->Action("MnuGridFormatTrim")->trigger();
    g.set("Text4", "0");
    g.set("Text5", "100");
    g.set("Text6", "T");
    g.window->SetCurrentCell(1, SCORE);
    g.window->DeleteColumns();  // SCORE is gone; the list falls back
    // With the chosen SCORE gone, Run is refused, and the four remaining variables get no TRIM.
    g.run();
    QCOMPARE(g.sheet().Variables(), 4);
    QCOMPARE(g.messages(), QStringList({"Procedure Aborted|You must select a variable from the list"}));
  }

  // Stored texts longer than the boxes' typing limits survive opening the dialog
  // and OK; typing cannot lengthen them, nor a short text past the limit.
  void formatDialogKeepsLongStoredTexts() {
    Grid g;
    const std::string label = "Sex of the respondent as recorded at the first interview";  // 56 characters
    const std::string valueLabel = "1=Strongly disagree with the statement";
    g.sheet().SetCell(SEX, kLabelRow, label);
    g.sheet().SetCell(SEX, kFirstValueLabelRow, valueLabel);
    g.window->SetCurrentCell(1, SEX);
    g.window->Action("MnuGridFormatVariables")->trigger();
    DataFormat* dialog = g.commands().FormatDialog();
    // OK without any edits keeps both stored texts in full, even though they are longer than the
    // boxes accept when typed.
    dialog->Button("OkButton")->click();
    QCOMPARE(g.sheet().Cell(SEX, kLabelRow), std::string_view(label));
    QCOMPARE(g.sheet().Cell(SEX, kFirstValueLabelRow), std::string_view(valueLabel));

    QTRY_VERIFY(!g.commands().FormatDialog());
    g.window->Action("MnuGridFormatVariables")->trigger();
    dialog = g.commands().FormatDialog();
    QLineEdit* labelBox = dialog->Boxes()[1];
    labelBox->setFocus();
    labelBox->end(false);
    // X typed at the end of the 56-character label is refused, and the length stays 56.
    QTest::keyClick(labelBox, Qt::Key_X);
    QCOMPARE(labelBox->text().size(), qsizetype(56));
    QTest::keyClick(labelBox, Qt::Key_Backspace);
    QTest::keyClick(labelBox, Qt::Key_Y);
    // After Backspace the Y is refused too, so the text stays at the first 55 characters; the box
    // takes no typing while its text is at or above its limit.
    QCOMPARE(labelBox->text(), QString::fromStdString(label.substr(0, 55)));
    QLineEdit* valueBox = dialog->Boxes()[5];  // Label 2, Female: short, so the limit holds
    valueBox->setFocus();
    valueBox->end(false);
    QTest::keyClicks(valueBox, "abcdefghijklmnopqrstuvwxyz");
    // "Female" plus 26 typed letters is cut off at 20 characters.
    QCOMPARE(valueBox->text().size(), qsizetype(20));
    dialog->Button("CancelButton")->click();
  }

  // A value typed into a cell but not confirmed with Enter is in the sheet, as one
  // undoable step, before the command that the next click runs reads or changes it.
  void typedCellIsCommittedBeforeEveryCommand() {
    QTemporaryDir dir;
    const QString file = dir.filePath("out.gwd");
    struct Case {
      const char* name;
      std::function<void(Grid&)> before;  // dialogs opened before the typing
      std::function<void(Grid&)> click;   // the command, by real clicks
      std::function<void(Grid&)> check;
    };
    // Reads one record cell back from the file written by the case, to check what actually reached
    // the disk.
    auto readBack = [&file](int variable, int record) {
      const DataFileReadResult read = ReadDataFile(file.toStdString(), DataFileReadOptions());
      return QString::fromStdString(std::string(read.sheet.RecordCell(variable, record)));
    };
    const std::vector<Case> cases = {
        {"format dialog OK", [](Grid&) {},
         [](Grid& g) {
           Click(g.toolButton("TbGridFormat"));
           Click(g.commands().FormatDialog()->Button("OkButton"));
         },
         [](Grid& g) {
           // The typed cell is its own step, before the format's.
           g.window->UndoEdit();
           // The first Undo takes back only the format; the typed 99 stays, and a second Undo
           // returns the fixture's 19.
           QCOMPARE(g.cell(3, AGE), QString("99"));
           g.window->UndoEdit();
           QCOMPARE(g.cell(3, AGE), QString("19"));
         }},
        {"transformation Run",
         [](Grid& g) {
           g.window->SetCurrentCell(1, AGE);
           g.window->Action("MnuGridFormatCompute")->trigger();
           g.dialog().ChooseOperator("+");
           g.set("Text1", "NEXT");
           g.set("Text2", "1");
         },
         [](Grid& g) { Click(g.dialog().RunButton()); },
         [](Grid& g) { QCOMPARE(g.cell(3, 6), QString("100")); }},
        {"Replace and its Undo",
         [](Grid& g) {
           g.window->SetCurrentCell(1, SEX);
           g.window->Action("MnuGridEditReplace")->trigger();
           g.set("Text12", "male");
           g.set("Text13", "1");
         },
         [](Grid& g) {
           Click(g.dialog().RunButton());
           // The Replace run committed the typed 99 first; then 98 is typed into record 4 and left
           // open before Undo is clicked.
           QCOMPARE(g.cell(3, AGE), QString("99"));
           g.typeWithoutEnter(4, AGE, "98");
           Click(g.dialog().UndoButton());
         },
         [](Grid& g) {
           // The 98 was committed as its own step, so undoing the Replace keeps it and restores
           // only SEX.
           QCOMPARE(g.cell(4, AGE), QString("98"));
           QCOMPARE(g.cell(1, SEX), QString("male"));
         }},
        {"Split Data Run",
         [&file](Grid& g) {
           g.window->Action("MnuGridEditSplit")->trigger();
           SplitData* split = g.commands().SplitDialog();
           split->CurrentList()->setCurrentRow(AGE);
           split->Add();
           g.test.dialogs.fileNames.enqueue(file);
         },
         [](Grid& g) {
           // The Run button is found by its text so that the real button is clicked, not the Run
           // method.
           for (QPushButton* b : g.commands().SplitDialog()->findChildren<QPushButton*>())
             if (b->text() == "Run") Click(b);
         },
         [&readBack](Grid&) { QCOMPARE(readBack(1, 3), QString("99")); }},
        // Save writes the sheet's own file: a copy of the fixture, never the fixture.
        {"Save",
         [&file](Grid& g) {
           // The copy's permissions are set to owner read and write because the file is copied
           // from the fixture, and Save must be able to overwrite it.
           QFile::remove(file);
           QVERIFY(QFile::copy(QString(TARVELIN_FIXTURES) + "/variables.gwd", file));
           QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
           g.test.dialogs.fileNames.enqueue(file);
           // OpenDataFile takes the queued name, so the sheet then belongs to the copy, and Save
           // writes there.
           g.window->OpenDataFile();
         },
         [](Grid& g) { Click(g.toolButton("TbGridSave")); },
         [&readBack](Grid& g) {
           QCOMPARE(readBack(AGE, 3), QString("99"));
           // Saving clears the change flag.
           QVERIFY(!g.sheet().SheetChanged());
         }},
    };
    for (const Case& c : cases) {
      Grid g;
      c.before(g);
      // The step shared by every case: 99 is typed into record 3 of AGE without Enter, before the
      // command's click.
      g.typeWithoutEnter(3, AGE, "99");
      c.click(g);
      QVERIFY2(!g.window->EditBox()->isVisible(), c.name);
      QVERIFY2(g.cell(3, AGE) == "99", c.name);
      c.check(g);
      // Every recorded message must be a completion notice; any refusal or error fails the case.
      QVERIFY2(g.messages().filter("Operation Completed").size() == g.messages().size(), c.name);
    }
  }

  // One Enter runs one command: Find and Replace once from Text12, nothing from any
  // other box, also after the dialog has been shown in another mode.
  void oneEnterRunsOneCommand() {
    Grid g;
    g.window->SetCurrentCell(1, AGE);
    // Recode is shown first, so the Replace and Find that follow come after the dialog has been in
    // another mode.
    g.window->Action("MnuGridFormatRecode")->trigger();
    auto enter = [](QLineEdit* box) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Return);
    };

    g.window->SetCurrentCell(1, SEX);
    g.window->Action("MnuGridEditReplace")->trigger();
    const QStringList before = g.column(SEX);
    g.set("Text12", "e");
    g.set("Text13", "ee");
    enter(g.dialog().Box("Text12"));
    // One Enter runs Replace once: every "e" doubles, so "Female" → "Feemalee", while "MALE" has
    // no lowercase e; a second run would make "maleee".
    QCOMPARE(g.column(SEX), QStringList({"malee", "Feemalee", "MALE", "feemalee", "malee", ""}));
    // Enter in Text13 runs nothing, and the column stays as it was.
    enter(g.dialog().Box("Text13"));
    QCOMPARE(g.column(SEX), QStringList({"malee", "Feemalee", "MALE", "feemalee", "malee", ""}));
    // A single Undo brings back the column from before Replace.
    g.dialog().UndoButton()->click();
    QCOMPARE(g.column(SEX), before);

    g.window->Action("MnuGridEditFind")->trigger();
    auto* model = qobject_cast<SheetTableModel*>(g.window->Grid()->model());
    g.set("Text12", "male");
    // Each Enter moves Find one match: first record 1's "male", then record 2's "Female".
    enter(g.dialog().Box("Text12"));
    QVERIFY(model->IsBold(1, SEX));
    QVERIFY(!model->IsBold(2, SEX));
    enter(g.dialog().Box("Text12"));
    QVERIFY(model->IsBold(2, SEX));
    QVERIFY(!model->IsBold(3, SEX));

    // Filled-in Recode, Compute, Combine and Trim: Enter in a box creates nothing.
    const struct {
      const char* action;
      std::vector<std::pair<const char*, const char*>> boxes;
      const char* op;
    } modes[] = {
        {"MnuGridFormatRecode", {{"OldValue", "20"}, {"NewVar", "R"}, {"NewValue", "1"}}, "<"},
        {"MnuGridFormatCompute", {{"Text1", "C"}, {"Text2", "2"}}, "+"},
        {"MnuGridFormatTrim", {{"Text4", "0"}, {"Text5", "50"}, {"Text6", "T"}}, nullptr},
        {"MnuGridFormatCombine", {{"DateVar", "S"}}, "+"},
    };
    for (const auto& mode : modes) {
      g.window->SetCurrentCell(1, AGE);
      g.window->Action(mode.action)->trigger();
      g.choose(AGE);
      if (mode.op) g.dialog().ChooseOperator(mode.op);
      // Combine uses AGE for both Var1 and Var2, since only AGE was chosen.
      if (std::string_view(mode.action) == "MnuGridFormatCombine") {
        g.dialog().findChild<QPushButton*>("Var1Button")->click();
        g.dialog().findChild<QPushButton*>("Var2Button")->click();
      }
      for (const auto& [name, text] : mode.boxes) g.set(name, text);
      // Enter is pressed in every box only after all boxes are filled, so a run could start from
      // any of them; the variable count must stay at 5.
      for (const auto& [name, text] : mode.boxes) enter(g.dialog().Box(name));
      QVERIFY2(g.sheet().Variables() == 5, mode.action);
    }
    QVERIFY(g.messages().isEmpty());
  }

  // Variables chosen in an open dialog stay the same variables when columns are
  // deleted, added or put back by Undo; a chosen variable that is gone leaves the
  // dialog with a message and is never replaced by another.
  void chosenVariablesFollowColumnChanges() {
    QTemporaryDir dir;
    Grid g;
    auto deleteColumn = [&g](int variable) {
      g.window->SetCurrentCell(1, variable);
      g.window->DeleteColumns();
    };
    // The fixture's columns are saved before any deletion, so they can be compared with what is
    // written or listed later.
    const QStringList score = g.column(SCORE);
    const QStringList start = g.column(START);

    // Split Data: START then AGE; SEX deleted before them.
    g.window->Action("MnuGridEditSplit")->trigger();
    SplitData* split = g.commands().SplitDialog();
    split->CurrentList()->setCurrentRow(START);
    split->Add();
    split->CurrentList()->setCurrentRow(AGE);
    split->Add();
    // Deleting SEX moves START from column 3 to 2, while AGE before it keeps 1; the selection
    // follows these new numbers.
    deleteColumn(SEX);
    QCOMPARE(split->NewList()->item(1)->text(), QString("START"));
    QCOMPARE(split->Selection(), (std::vector<int>{START - 1, AGE}));
    g.test.dialogs.fileNames.enqueue(dir.filePath("split.gwd"));
    split->Run();
    const DataFileReadResult read = ReadDataFile(dir.filePath("split.gwd").toStdString(), DataFileReadOptions());
    QCOMPARE(QString::fromStdString(std::string(read.sheet.Name(1))), QString("START"));
    // Record 2 in the new file matches START's record 2 from before the deletion.
    QCOMPARE(QString::fromStdString(std::string(read.sheet.RecordCell(1, 2))), start[1]);
    QVERIFY(g.messages().last().startsWith("Operation Completed|"));
    g.window->UndoEdit();  // SEX comes back: the choices follow again
    QCOMPARE(split->Selection(), (std::vector<int>{START, AGE}));
    deleteColumn(START);
    // Deleting a chosen variable removes it from the selection and the list, and one message names
    // it.
    QCOMPARE(g.messages().last(), QString("Split Data|These variables are no longer in the data sheet and were taken "
                                          "off the new file list: START"));
    QCOMPARE(split->Selection(), std::vector<int>{AGE});
    QCOMPARE(split->NewList()->count(), 2);
    // START's deletion is undone and the dialog closed before the Combine phase.
    g.window->UndoEdit();
    split->close();

    // Combine: Var1 AGE, Var2 SCORE; SEX deleted, a column added.
    g.dialog().Open(Mode::Combine);
    g.choose(AGE);
    g.dialog().findChild<QPushButton*>("Var1Button")->click();
    g.choose(SCORE);
    g.dialog().findChild<QPushButton*>("Var2Button")->click();
    deleteColumn(SEX);
    // A column added at the end leaves the chosen names unchanged.
    g.window->AddColumn();
    QCOMPARE(g.dialog().Box("Date1")->text(), QString("AGE"));
    QCOMPARE(g.dialog().Box("Date2")->text(), QString("SCORE"));
    g.dialog().ChooseOperator("-");
    g.set("DateVar", "DIFF");
    g.run();
    QCOMPARE(g.sheet().Name(g.sheet().Variables()), std::string_view("DIFF"));
    QCOMPARE(g.column(g.sheet().Variables()).first(), QString("5.00000"));  // 15 - 10
    // Deleting Var1's variable empties Date1 with a message and keeps Var2's SCORE.
    deleteColumn(AGE);
    QCOMPARE(g.messages().last(), QString("Combine Two Variables|These variables are no longer in the data sheet and "
                                          "were taken off the dialog: AGE (Var1)"));
    QCOMPARE(g.dialog().Box("Date1")->text(), QString());
    QCOMPARE(g.dialog().Box("Date2")->text(), QString("SCORE"));

    // List Variables: SCORE in the first column of the listing; columns before it deleted and put back.
    Grid h;
    h.dialog().Open(Mode::ListVariables);
    h.choose(SCORE);
    h.dialog().findChild<QPushButton*>("ListAdd1")->click();
    h.window->SetCurrentCell(1, AGE);
    h.window->DeleteColumns();
    h.window->UndoEdit();
    h.window->SetCurrentCell(1, SEX);
    h.window->DeleteColumns();
    // After AGE's deletion is undone and SEX is deleted, SCORE sits in column 4, and the listing
    // still prints SCORE's cells.
    h.run();
    const QString log = QString::fromStdString(h.test.services.output.OutputLog());
    QVERIFY(log.contains("SCORE"));
    for (int k = 0; k < 6; ++k)  // SCORE's cells, record by record
      QVERIFY(log.contains(QRegularExpression(QString("0000%1 +%2 ").arg(k + 1).arg(score[k]))));

    // The procedure panel: SCORE chosen, SEX deleted, then SCORE deleted.
    Grid p;
    ProcedurePanels* panels = p.window->Procedures()->Panels();
    // SCORE becomes the dependent of Descriptives on a fresh Grid p.
    panels->ChooseProcedure(Procedure::Descriptives);
    panels->VariableList()->setCurrentRow(SCORE);
    panels->PressDependentButton();
    p.window->SetCurrentCell(1, SEX);
    p.window->DeleteColumns();
    QCOMPARE(panels->Selection().dependents, std::vector<int>{SCORE - 1});
    QCOMPARE(panels->DependentList()->item(0)->text(), QString("SCORE"));
    // SCORE - 1 is SCORE's column after SEX's deletion, so this deletes SCORE itself.
    p.window->SetCurrentCell(1, SCORE - 1);
    p.window->DeleteColumns();
    QVERIFY(panels->Selection().dependents.empty());
    QCOMPARE(p.messages().last(), QString("Stat Procedures|These variables are no longer in the data sheet and were "
                                          "taken off the procedure's lists: SCORE"));
    // A new sheet empties the choices without a message.
    const int before = int(p.messages().size());
    panels->VariableList()->setCurrentRow(1);
    panels->PressDependentButton();
    p.test.dialogs.answers.enqueue(Dialogs::Answer::No);
    p.window->NewSheet();
    QCOMPARE(int(p.messages().size()), before + 1);  // only the save-changes question
  }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(VariablesTest)
#include "variables_test.moc"
