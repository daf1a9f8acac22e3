// The transformation dialog in each of its modes on the variables fixture file:
// what Recode, Compute, Combine, Compare Dates, Trim, Find and Replace write,
// refuse and undo, which variable each starts on, how Enter runs them, and the
// dates each regional setting reads.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <utility>
#include <vector>

#include "app/datasheet/SheetTableModel.h"
#include "app/platform/LocaleDates.h"
#include "core/datasheet/DataFile.h"
#include "core/editing/Transformations.h"
#include "support/VariablesGrid.h"

using namespace tarvelin;
using namespace tarvelin::variables_grid;

class VariablesTransformTest : public QObject {
  Q_OBJECT
 private slots:
  // Every test assumes an en_US default so dates read month first and numbers print with comma
  // thousands; the tests that change the locale set this one back before they finish.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  // Recode of AGE into AGEGRP in two runs: AGE below 20 becomes "young", then AGE above 19 becomes
  // "old" in the same variable.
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
    // The padded " young " is stored as "young", so the spaces around NewValue are dropped.
    g.set("NewValue", " young ");
    g.run();
    QCOMPARE(g.sheet().Variables(), 6);
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Name(6))), QString("AGEGRP"));
    g.dialog().ChooseOperator(">");
    g.set("OldValue", "19");
    g.set("NewValue", "old");
    g.run();
    QCOMPARE(g.sheet().Variables(), 6);  // the re-run writes into the same variable
    // The fifth record has no AGE, so neither rule writes into it and it stays empty.
    QCOMPARE(g.column(6), QStringList({"young", "old", "young", "old", "", "old"}));
    QVERIFY(g.sheet().SheetChanged());
    QCOMPARE(g.window->PanelText("Vars"), QString("6 Variables"));
    // Editing the name forgets the target: the next run makes a new variable.
    QTest::keyClick(g.dialog().Box("NewVar"), Qt::Key_2);
    // The name is now "AGEGRP2".
    g.run();
    QCOMPARE(g.sheet().Variables(), 7);
    QVERIFY(g.messages().isEmpty());
  }

  // Four runs are refused in turn, each with its own message: list row 0 counts as no variable,
  // then there is no operator, then the boxes are empty, then 31/02/2024 is not a real day while
  // DateCheck is ticked.
  void recodeRefusalsAndDates() {
    Grid g;
    g.window->Action("MnuGridFormatRecode")->trigger();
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
    // None of the refused runs added a variable.
    QCOMPARE(g.sheet().Variables(), 5);
    // The two-digit year 24 is read as 2024.
    g.set("OldValue", "1/1/24");
    g.run();
    // Before 1 January 2024; "yesterday" is no date and stays empty.
    QCOMPARE(g.column(6), QStringList({"1", "", "", "1", "", ""}));
    // A comma in NewValue empties that box, not NewVar.
    QTest::keyClick(g.dialog().Box("NewValue"), ',');
    // After the comma the box holds one space, not an empty string.
    QCOMPARE(g.dialog().Box("NewValue")->text(), QString(" "));
    QCOMPARE(g.dialog().Box("NewVar")->text(), QString("EARLY"));
  }

  void computeOperatorsDuplicateAndLog() {
    Grid g;
    g.window->SetCurrentCell(1, AGE);
    g.window->Action("MnuGridFormatCompute")->trigger();
    QCOMPARE(g.dialog().windowTitle(), QString("Compute"));
    QCOMPARE(g.dialog().Label("ComputeLabel")->text(), QString("=    AGE"));
    // The letter makes the whole entry invalid, so the "1" typed before it is cleared as well.
    QTest::keyClicks(g.dialog().Box("Text2"), "1a");
    QCOMPARE(g.messages(), QStringList({"Warning|Only numerical entries are allowed."}));
    QCOMPARE(g.dialog().Box("Text2")->text(), QString(""));
    // Clearing the recorded dialogs limits the final empty-messages check to what follows.
    g.test.dialogs.Clear();
    g.dialog().ChooseOperator("/");
    g.set("Text1", "HALF");
    g.set("Text2", "2");
    g.run();
    // AGE / 2, for example 15 / 2 = 7.5. The missing AGE stays empty rather than becoming 0.
    QCOMPARE(g.column(6), QStringList({"7.5", "12.5", "9.5", "20", "", "16.5"}));
    g.set("Text2", "0");  // re-run: division by zero gives 0
    g.run();
    // The re-run overwrites HALF in place rather than adding a variable.
    QCOMPARE(g.sheet().Variables(), 6);
    QCOMPARE(g.column(6), QStringList({"0", "0", "0", "0", "", "0"}));

    // Each run is one step of the grid's Undo.
    g.window->UndoEdit();
    QCOMPARE(g.column(6), QStringList({"7.5", "12.5", "9.5", "20", "", "16.5"}));
    // The second Undo removes HALF itself, and Redo brings it back.
    g.window->UndoEdit();
    QCOMPARE(g.sheet().Variables(), 5);
    g.window->RedoEdit();
    QCOMPARE(g.sheet().Variables(), 6);

    g.choose(SEX);
    g.dialog().findChild<QCheckBox*>("DuplicateCheck")->setChecked(true);
    // A duplicate needs no operand, so Text2 is disabled while DuplicateCheck is ticked.
    QVERIFY(!g.dialog().Box("Text2")->isEnabled());
    g.set("Text1", "SEX2");
    g.run();
    QCOMPARE(g.sheet().Variables(), 7);
    QCOMPARE(g.column(7), g.column(SEX));
    // The duplicate also copies the value labels, not only the data.
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(7, kFirstValueLabelRow))), QString("1=Male"));
    g.choose(SCORE);
    g.dialog().findChild<QCheckBox*>("LogCheck")->setChecked(true);
    // LogCheck and DuplicateCheck exclude each other, so ticking one clears the other.
    QVERIFY(!g.dialog().findChild<QCheckBox*>("DuplicateCheck")->isChecked());
    g.set("Text1", "LOGS");
    g.run();
    // The first SCORE is 10, so its natural log ln 10 is printed to 15 significant digits.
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
    // Combine shows the second chosen variable in the Date2 box.
    QCOMPARE(g.dialog().Box("Date2")->text(), QString("SCORE"));
    g.dialog().ChooseOperator("/");
    g.set("DateVar", "RATIO");
    g.run();
    // SCORE 99 is declared missing.
    QCOMPARE(g.column(6), QStringList({"1.50000", "1.25000", "3.80000", "1.33333", "", ""}));

    g.compareDates(START, END, "DAYS");
    QCOMPARE(g.dialog().windowTitle(), QString("Compare Dates"));
    // END minus START in days. The first record, START 1/1/2002 and END 12/31/2001, gives -1.
    QCOMPARE(g.column(7), QStringList({"-1", "2", "-2", "367", "", ""}));
    // After the run the dialog clears Date1 and returns the list to row 0.
    QCOMPARE(g.dialog().Box("Date1")->text(), QString());
    QCOMPARE(g.dialog().List()->currentRow(), 0);

    g.window->SetCurrentCell(1, SCORE);
    g.window->Action("MnuGridFormatTrim")->trigger();
    QCOMPARE(g.dialog().Label("Label12")->text(), QString("SCORE"));
    g.set("Text4", "10");
    g.set("Text5", "20");
    g.set("Text6", "TRIM");
    g.run();
    // Only SCORE values from 10 to 20 inclusive are kept. The values 5, 30 and 99 leave their
    // cells empty.
    QCOMPARE(g.column(8), QStringList({"10", "20", "", "", "15", ""}));
    g.set("Text4", "0");
    g.set("Text5", "5");
    g.run();
    // The re-run with range 0 to 5 writes into TRIM again. It fills only the in-range 5 and keeps
    // the values from the first run.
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
    g.run();
    // Find ignores case: "FEMALE" matches "Female" in record 2 and then "female" in record 4.
    QVERIFY(model->IsBold(2, SEX));
    g.run();
    QVERIFY(model->IsBold(4, SEX));
    QVERIFY(noMatch->isHidden());
    g.run();
    // The third run finds nothing past record 4 and shows NoMatchLabel.
    QVERIFY(!noMatch->isHidden());
    g.run();  // starts again at the top
    QVERIFY(noMatch->isHidden());
    g.dialog().findChild<QPushButton*>("ResetButton")->click();
    // Reset removes the bold mark from the last match.
    QVERIFY(!model->IsBold(2, SEX));
    g.choose(SEX);
    g.set("Text12", "");
    g.run();
    QCOMPARE(g.messages(), QStringList({"Procedure Aborted|Find box must be completed."}));

    g.window->SetCurrentCell(1, SEX);
    g.window->Action("MnuGridEditReplace")->trigger();
    QCOMPARE(g.dialog().windowTitle(), QString("Find and Replace"));
    const QStringList before = g.column(SEX);
    const QStringList others = g.column(AGE) + g.column(START);
    g.set("Text12", "male");
    g.set("Text13", "1");
    g.run();
    // Replace matches case and substrings: "male" becomes "1" inside "Female" and "female", but
    // "MALE" is left alone.
    QCOMPARE(g.column(SEX), QStringList({"1", "Fe1", "MALE", "fe1", "1", ""}));
    QVERIFY(!g.dialog().UndoButton()->isHidden());
    const QStringList afterFirst = g.column(SEX);
    g.set("Text12", "");
    g.set("Text13", "0");
    g.run();
    // An empty find text matches only the empty cell, which becomes "0".
    QCOMPARE(g.column(SEX), QStringList({"1", "Fe1", "MALE", "fe1", "1", "0"}));
    g.dialog().UndoButton()->click();
    QCOMPARE(g.column(SEX), afterFirst);  // one step only
    // Once its one step is undone, the Undo button hides again.
    QVERIFY(g.dialog().UndoButton()->isHidden());
    // Neither Replace nor its Undo touched any column other than SEX.
    QCOMPARE(g.column(AGE) + g.column(START), others);
    Q_UNUSED(before);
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
      // The cursor is moved back to AGE before each run, so the check shows that Find itself moves
      // it.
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
      // Menu actions are told apart from toolbar buttons by the "Mnu" prefix.
      const bool menu = QString(c.action).startsWith("Mnu");
      QVERIFY2(g.dialog().isVisible(), c.action);
      QCOMPARE(g.dialog().Label(c.label)->text(), menu ? c.selected : c.unselected);
      // Row 0 of the list stands for no variable, so only the menu entries move past it.
      QCOMPARE(g.dialog().List()->currentRow() > 0, menu);
    }
  }

  void transformationPastTheCapacityShowsTheNegativeCount() {
    // 10,000 records of 10 variables fill the capacity; a computed variable takes
    // the sheet 10,000 cells past it.
    QTemporaryDir dir;
    DataSheet full(10000, 10);
    for (int j = 1; j <= 10; ++j) full.SetCell(j, kNameRow, "V" + std::to_string(j));
    // Only the first variable gets data, but all 10 columns count toward the capacity.
    for (int k = 1; k <= 10000; ++k) full.SetCell(1, RecordRow(k), std::to_string(k));
    const QString path = dir.filePath("full.gwd");
    QCOMPARE(SaveDataFile(full, path.toStdString()), DataFileStatus::Ok);
    GridFixture g(QSize(900, 600), path);
    QCOMPARE(g.window->PanelText("Notes"), QString("There are 0 data cells remaining."));
    g.window->SetCurrentCell(1, 1);
    g.window->Action("MnuGridFormatCompute")->trigger();
    // The dialog is fetched from the window's commands directly, because this fixture is opened
    // from a file.
    DataRecode& dialog = VariableCommands::Of(*g.window)->Transformations();
    dialog.findChild<QCheckBox*>("DuplicateCheck")->setChecked(true);
    dialog.Box("Text1")->setText("COPY");
    dialog.RunButton()->click();
    QCOMPARE(g.sheet().Variables(), 11);
    // 0 cells remaining minus the 10,000 cells of the 11th variable gives -10,000.
    QCOMPARE(g.window->PanelText("Notes"), QString("There are -10,000 data cells remaining."));
    QCOMPARE(g.window->PanelText("Vars"), QString("11 Variables"));
    // Replace and its Undo refresh the panel the same way.
    g.window->Action("MnuGridEditReplace")->trigger();
    dialog.Box("Text12")->setText("1");
    dialog.Box("Text13")->setText("x");
    // Overwriting the notes first means the checks below can pass only if Replace, and then Undo,
    // rewrite the panel.
    g.window->SetNotes("other");
    dialog.RunButton()->click();
    QCOMPARE(g.window->PanelText("Notes"), QString("There are -10,000 data cells remaining."));
    g.window->SetNotes("other");
    dialog.UndoButton()->click();
    QCOMPARE(g.window->PanelText("Notes"), QString("There are -10,000 data cells remaining."));
  }

  void datesUnderTheRegionalSettings() {
    // Compare Dates of 1/1/2002 and 12/31/2001 gives -1 under the C locale (the
    // short form month first) as under en_US.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
      QLocale::setDefault(locale);
      Grid g;
      g.compareDates(START, END, "DAYS");
      // The first record of the fixture gives START 1/1/2002 and END 12/31/2001.
      QCOMPARE(g.column(6).first(), QString("-1"));
    }
    // Restores the default that the other tests rely on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Each locale reads its own short form and ISO.
    const struct {
      QLocale locale;
      const char* text;
      // nullopt marks text that must not read as a date. All the other rows are 1 March 2024, so
      // they share the same day number.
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
      // LocaleDateReading is called after the default is set in each pass. The failure message
      // names the locale and the text.
      QVERIFY2(ReadDate(c.text, LocaleDateReading()) == c.day, qPrintable(c.locale.name() + " " + c.text));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }

  // One Enter runs one command: Find and Replace once from Text12, nothing from any
  // other box, also after the dialog has been shown in another mode.
  void oneEnterRunsOneCommand() {
    Grid g;
    g.window->SetCurrentCell(1, AGE);
    // Recode is opened first so that Replace and Find below run in a dialog already used in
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
    // One Enter runs one replacement over every "e" in the column. "MALE" has none in lower case.
    QCOMPARE(g.column(SEX), QStringList({"malee", "Feemalee", "MALE", "feemalee", "malee", ""}));
    enter(g.dialog().Box("Text13"));
    // Enter in Text13 runs nothing, otherwise "malee" would have become "maleee".
    QCOMPARE(g.column(SEX), QStringList({"malee", "Feemalee", "MALE", "feemalee", "malee", ""}));
    g.dialog().UndoButton()->click();
    // The single Undo restores the whole column from before the replacement.
    QCOMPARE(g.column(SEX), before);

    g.window->Action("MnuGridEditFind")->trigger();
    auto* model = qobject_cast<SheetTableModel*>(g.window->Grid()->model());
    g.set("Text12", "male");
    enter(g.dialog().Box("Text12"));
    // Each Enter in Text12 moves Find on by exactly one match: first "male" in record 1, then
    // "Female" in record 2.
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
      // Combine takes both of its variables from the list, here AGE for each.
      if (std::string_view(mode.action) == "MnuGridFormatCombine") {
        g.dialog().findChild<QPushButton*>("Var1Button")->click();
        g.dialog().findChild<QPushButton*>("Var2Button")->click();
      }
      for (const auto& [name, text] : mode.boxes) g.set(name, text);
      // Enter is pressed in every box, one after another.
      for (const auto& [name, text] : mode.boxes) enter(g.dialog().Box(name));
      QVERIFY2(g.sheet().Variables() == 5, mode.action);
    }
    // Enter neither ran a mode nor raised a refusal message.
    QVERIFY(g.messages().isEmpty());
  }
};

QTEST_MAIN(VariablesTransformTest)
#include "variables_transform_test.moc"
