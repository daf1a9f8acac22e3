// The variable commands against the sheet's state on the variables fixture file:
// a typed but unconfirmed cell is committed first, chosen variables follow columns
// deleted, added and put back, and commands that change nothing leave the sheet
// unchanged.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <vector>

#include "app/editing/DataFormatDialog.h"
#include "app/editing/SplitDataDialog.h"
#include "app/procedures/GridProcedures.h"
#include "app/procedures/ProcedurePanels.h"
#include "core/datasheet/DataFile.h"
#include "core/procedures/RunSelection.h"
#include "support/VariablesGrid.h"

using namespace tarvelin;
using namespace tarvelin::variables_grid;

namespace {

void Click(QWidget* widget) {
  QVERIFY(widget && widget->isVisible());
  QTest::mouseClick(widget, Qt::LeftButton);
}

}  // namespace

class VariablesSheetStateTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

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
           g.run();
         },
         false},
        {"Compute refused for its boxes",
         [](Grid& g) {
           g.window->SetCurrentCell(1, AGE);
           g.window->Action("MnuGridFormatCompute")->trigger();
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
      Grid g;
      QVERIFY(!g.sheet().SheetChanged());
      c.command(g);
      QVERIFY2(g.sheet().SheetChanged() == c.changes, c.what);
    }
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
    g.run();
    QCOMPARE(g.sheet().Variables(), 4);
    QCOMPARE(g.messages(), QStringList({"Procedure Aborted|You must select a variable from the list"}));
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
           QCOMPARE(g.cell(3, AGE), QString("99"));
           g.typeWithoutEnter(4, AGE, "98");
           Click(g.dialog().UndoButton());
         },
         [](Grid& g) {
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
           for (QPushButton* b : g.commands().SplitDialog()->findChildren<QPushButton*>())
             if (b->text() == "Run") Click(b);
         },
         [&readBack](Grid&) { QCOMPARE(readBack(1, 3), QString("99")); }},
        // Save writes the sheet's own file: a copy of the fixture, never the fixture.
        {"Save",
         [&file](Grid& g) {
           QFile::remove(file);
           QVERIFY(QFile::copy(QString(TARVELIN_FIXTURES) + "/variables.gwd", file));
           QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
           g.test.dialogs.fileNames.enqueue(file);
           g.window->OpenDataFile();
         },
         [](Grid& g) { Click(g.toolButton("TbGridSave")); },
         [&readBack](Grid& g) {
           QCOMPARE(readBack(AGE, 3), QString("99"));
           QVERIFY(!g.sheet().SheetChanged());
         }},
    };
    for (const Case& c : cases) {
      Grid g;
      c.before(g);
      g.typeWithoutEnter(3, AGE, "99");
      c.click(g);
      QVERIFY2(!g.window->EditBox()->isVisible(), c.name);
      QVERIFY2(g.cell(3, AGE) == "99", c.name);
      c.check(g);
      QVERIFY2(g.messages().filter("Operation Completed").size() == g.messages().size(), c.name);
    }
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
    const QStringList score = g.column(SCORE);
    const QStringList start = g.column(START);

    // Split Data: START then AGE; SEX deleted before them.
    g.window->Action("MnuGridEditSplit")->trigger();
    SplitData* split = g.commands().SplitDialog();
    split->CurrentList()->setCurrentRow(START);
    split->Add();
    split->CurrentList()->setCurrentRow(AGE);
    split->Add();
    deleteColumn(SEX);
    QCOMPARE(split->NewList()->item(1)->text(), QString("START"));
    QCOMPARE(split->Selection(), (std::vector<int>{START - 1, AGE}));
    g.test.dialogs.fileNames.enqueue(dir.filePath("split.gwd"));
    split->Run();
    const DataFileReadResult read = ReadDataFile(dir.filePath("split.gwd").toStdString(), DataFileReadOptions());
    QCOMPARE(QString::fromStdString(std::string(read.sheet.Name(1))), QString("START"));
    QCOMPARE(QString::fromStdString(std::string(read.sheet.RecordCell(1, 2))), start[1]);
    QVERIFY(g.messages().last().startsWith("Operation Completed|"));
    g.window->UndoEdit();  // SEX comes back: the choices follow again
    QCOMPARE(split->Selection(), (std::vector<int>{START, AGE}));
    deleteColumn(START);
    QCOMPARE(g.messages().last(), QString("Split Data|These variables are no longer in the data sheet and were taken "
                                          "off the new file list: START"));
    QCOMPARE(split->Selection(), std::vector<int>{AGE});
    QCOMPARE(split->NewList()->count(), 2);
    g.window->UndoEdit();
    split->close();

    // Combine: Var1 AGE, Var2 SCORE; SEX deleted, a column added.
    g.dialog().Open(Mode::Combine);
    g.choose(AGE);
    g.dialog().findChild<QPushButton*>("Var1Button")->click();
    g.choose(SCORE);
    g.dialog().findChild<QPushButton*>("Var2Button")->click();
    deleteColumn(SEX);
    g.window->AddColumn();
    QCOMPARE(g.dialog().Box("Date1")->text(), QString("AGE"));
    QCOMPARE(g.dialog().Box("Date2")->text(), QString("SCORE"));
    g.dialog().ChooseOperator("-");
    g.set("DateVar", "DIFF");
    g.run();
    QCOMPARE(g.sheet().Name(g.sheet().Variables()), std::string_view("DIFF"));
    QCOMPARE(g.column(g.sheet().Variables()).first(), QString("5.00000"));  // 15 - 10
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
    h.run();
    const QString log = QString::fromStdString(h.test.services.output.OutputLog());
    QVERIFY(log.contains("SCORE"));
    for (int k = 0; k < 6; ++k)  // SCORE's cells, record by record
      QVERIFY(log.contains(QRegularExpression(QString("0000%1 +%2 ").arg(k + 1).arg(score[k]))));

    // The procedure panel: SCORE chosen, SEX deleted, then SCORE deleted.
    Grid p;
    ProcedurePanels* panels = p.window->Procedures()->Panels();
    panels->ChooseProcedure(Procedure::Descriptives);
    panels->VariableList()->setCurrentRow(SCORE);
    panels->PressDependentButton();
    p.window->SetCurrentCell(1, SEX);
    p.window->DeleteColumns();
    QCOMPARE(panels->Selection().dependents, std::vector<int>{SCORE - 1});
    QCOMPARE(panels->DependentList()->item(0)->text(), QString("SCORE"));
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

QTEST_MAIN(VariablesSheetStateTest)
#include "variables_sheetstate_test.moc"
