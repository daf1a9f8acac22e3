// The grid's variable commands outside the transformation modes, on the variables
// fixture file: the format dialog, the data dictionary, Split Data and List
// Variables (from the dialog and from the procedure panel).
#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/editing/DataFormatDialog.h"
#include "app/editing/SplitDataDialog.h"
#include "app/procedures/GridProcedures.h"
#include "app/procedures/ProcedurePanels.h"
#include "core/datasheet/DataFile.h"
#include "core/procedures/RunSelection.h"
#include "support/VariablesGrid.h"

using namespace tarvelin;
using namespace tarvelin::variables_grid;

// Each slot builds its own Grid over the variables fixture, so no slot depends on what an earlier
// one changed in the sheet or in the dialogs.
class VariablesDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  // A fixed US English locale keeps the expected numbers, dates and texts the same on every
  // machine.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  void formatDialogStoresTheHeaderRows() {
    Grid g;
    // The current cell's column decides which variable the format dialog opens on.
    g.window->SetCurrentCell(1, SEX);
    g.window->Action("MnuGridFormatVariables")->trigger();
    DataFormat* dialog = g.commands().FormatDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Format Variables and Values"));
    const auto& boxes = dialog->Boxes();
    // Box 0 holds the name, box 1 the label, and boxes 2 and 3 the first value and its label.
    QCOMPARE(boxes[0]->text(), QString("SEX"));
    QCOMPARE(boxes[2]->text(), QString("1"));
    QCOMPARE(boxes[3]->text(), QString("Male"));
    QVERIFY(!dialog->Button("PasteFormat")->isEnabled());
    // Enter moves on; from the last box back to the first.
    boxes[23]->setFocus();
    QTest::keyClick(boxes[23], Qt::Key_Return);
    QCOMPARE(dialog->focusWidget(), boxes[0]);
    // After the refused comma the box holds only the "b" typed after it, and exactly one error
    // message is recorded.
    QTest::keyClicks(boxes[1], "a,b");
    QCOMPARE(boxes[1]->text(), QString("b"));
    QCOMPARE(g.messages(), QStringList({"Error|Commas are prohibited"}));
    boxes[1]->setText("Sex of respondent");
    // With only box 18 filled, the missing-value row is stored as 9 followed by six empty
    // bar-separated fields.
    boxes[18]->setText("9");
    // Copy before OK keeps the format for later, which is why Paste is enabled when the dialog
    // opens again for AGE.
    dialog->Button("CopyFormat")->click();
    dialog->Button("OkButton")->click();
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(SEX, kMissingValueRow))), QString("9||||||"));
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(SEX, kLabelRow))), QString("Sex of respondent"));
    QCOMPARE(QString::fromStdString(std::string(g.sheet().Cell(SEX, kFirstValueLabelRow + 2))), QString("="));

    // Copied formats reach another variable through Paste, and only through OK.
    QTRY_VERIFY(!g.commands().FormatDialog());
    g.window->SetCurrentCell(1, AGE);
    g.window->Action("MnuGridFormatVariables")->trigger();
    dialog = g.commands().FormatDialog();
    QVERIFY(dialog->Button("PasteFormat")->isEnabled());
    dialog->Button("PasteFormat")->click();
    // Paste fills the values from SEX but keeps AGE's own label. The sheet only changes on OK, so
    // Cancel leaves AGE's value label row empty.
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
    QVERIFY(log.startsWith("FILE DATA DICTIONARY\t(As of "));
    QVERIFY(log.contains("Filename: variables.gwd\r\n"));
    QVERIFY(log.contains("Variable Name: \tSEX\r\nVariable Label: \tNone\r\nValue Labels:\r\n 1 = Male\r\n 2 = Female\r\n"));
    QVERIFY(log.contains("Missing Values: \t99  \r\n"));
    // Besides writing the log, the dictionary reports in the Notes panel and switches to the
    // output tab.
    QCOMPARE(g.window->PanelText("Notes"), QString("Dictionary Completed!   Open Output Viewer to see results."));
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
    // The first Run, made with nothing chosen, produces the abort message, which stays first
    // because messages accumulate.
    split->Run();
    split->CurrentList()->setCurrentRow(SCORE);
    split->Add();
    split->CurrentList()->setCurrentRow(AGE);
    split->Add();
    // The new list shows one more row than the two chosen variables.
    QCOMPARE(split->NewList()->count(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath("part.gwd");
    g.test.dialogs.fileNames.enqueue(path);
    split->Run();
    QCOMPARE(g.messages().first(), QString("Procedure Aborted|You must have at least one variable in new data file list"));
    QVERIFY(g.messages().last().startsWith("Operation Completed|The new file has been successfully saved."));
    DataFileReadOptions options;
    const DataFileReadResult read = ReadDataFile(path.toStdString(), options);
    // The written file holds the chosen variables in the order added, SCORE then AGE, with all 6
    // records. Record 4 of AGE is 40.
    QCOMPARE(read.sheet.Variables(), 2);
    QCOMPARE(read.sheet.Records(), 6);
    QCOMPARE(QString::fromStdString(std::string(read.sheet.Name(1))), QString("SCORE"));
    QCOMPARE(QString::fromStdString(std::string(read.sheet.RecordCell(2, 4))), QString("40"));
    // A location that cannot be written gets a clear message and no completion.
    g.test.dialogs.Clear();
    // A folder under /proc cannot be created, so the write fails with a single error message.
    g.test.dialogs.fileNames.enqueue("/proc/none/part.gwd");
    split->Run();
    QCOMPARE(g.messages().size(), 1);
    QVERIFY(g.messages().first().startsWith("Error|"));
    // At most 300 entries.
    g.test.dialogs.Clear();
    split->CurrentList()->setCurrentRow(AGE);
    for (int i = 0; i < 298; ++i) split->Add();  // two were added before
    QCOMPARE(int(split->Selection().size()), 300);
    QVERIFY(g.messages().isEmpty());
    // The 301st Add is refused: the selection stays at 300 and one message is recorded.
    split->Add();
    QCOMPARE(int(split->Selection().size()), 300);
    QCOMPARE(g.messages().size(), 1);
  }

  void listVariablesFromTheDialog() {
    Grid g;
    g.dialog().Open(Mode::ListVariables);
    QCOMPARE(g.dialog().windowTitle(), QString("List Variables"));
    g.run();
    // Run with no variable chosen aborts with a message and lists nothing.
    QCOMPARE(g.messages(), QStringList({"Procedure Aborted|You must select at least one variable."}));
    g.choose(AGE);
    g.dialog().findChild<QPushButton*>("ListAdd1")->click();
    g.choose(SEX);
    g.dialog().findChild<QPushButton*>("ListAdd3")->click();
    // A Max Obs of 2.7 lists two records, so no line for record 3 appears.
    g.set("MaxObs", "2.7");
    g.run();
    const QString log = QString::fromStdString(g.test.services.output.OutputLog());
    // ListAdd1 and ListAdd3 put AGE and SEX in listing columns 1 and 3. Each column is 30
    // characters wide and right-aligned, for example 27 blanks plus AGE, or 24 blanks plus Female.
    // The empty column 2 is 30 blanks, and two blanks separate the columns.
    QVERIFY(log.startsWith("List Variables\r\n\r\n  Obs  " + QString(27, ' ') + "AGE  " + QString(30, ' ') + "  " +
                           QString(27, ' ') + "SEX"));
    QVERIFY(log.contains("00002  " + QString(28, ' ') + "25  " + QString(30, ' ') + "  " + QString(24, ' ') + "Female"));
    QVERIFY(!log.contains("00003"));
    // The listing goes only to the Output Log, the dialog closes, and the Notes panel reports
    // completion.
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
    // The panel's List Variables option opens the transformation dialog in List Variables mode.
    auto* option = g.window->findChild<QAbstractButton*>("OptListVariables");
    QVERIFY(option);
    option->click();
    QVERIFY(g.dialog().isVisible());
    QCOMPARE(g.dialog().CurrentMode(), Mode::ListVariables);
    // The control is set on the panel while the dialog is open; the listing reads it.
    ProcedurePanels& panels = *g.window->Procedures()->Panels();
    panels.VariableList()->setCurrentRow(SEX);
    panels.PressControlButton();
    panels.ChooseCondition(Condition::Equal);
    // The condition value is the text "male", compared as text.
    panels.ValueBox(2)->setText("male");
    g.choose(AGE);
    g.dialog().findChild<QPushButton*>("ListAdd1")->click();
    g.run();
    const QString log = QString::fromStdString(g.test.services.output.OutputLog());
    QVERIFY(log.startsWith("Controlling for SEX = male\r\n\r\nList Variables\r\n"));
    // Records 1 and 5 hold "male" (text comparison): two lines.
    QVERIFY(log.contains("00002  " + QString(58, ' ') + "  "));
    QVERIFY(!log.contains("00003"));
  }

  void screenshots() {
    // Pictures of the dialogs for the documentation, when asked for.
    const QString folder = qEnvironmentVariable("TARVELIN_SHOTS");
    // Without the folder variable, the slot is skipped rather than failing.
    if (folder.isEmpty()) QSKIP("TARVELIN_SHOTS not set");
    Grid g;
    g.window->SetCurrentCell(1, SEX);
    g.window->Action("MnuGridFormatVariables")->trigger();
    // The wait lets each dialog paint before it is grabbed.
    QTest::qWait(200);
    g.commands().FormatDialog()->grab().save(folder + "/format-dialog.png");
    g.commands().FormatDialog()->close();
    g.window->SetCurrentCell(1, AGE);
    g.window->Action("MnuGridFormatRecode")->trigger();
    g.dialog().ChooseOperator("<");
    g.set("OldValue", "20");
    g.set("NewVar", "AGEGRP");
    g.set("NewValue", "young");
    QTest::qWait(200);
    g.dialog().grab().save(folder + "/transform-recode.png");
    // The same dialog is reused in Compute and then Replace mode, each opened from its menu
    // action.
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

  void dictionaryDatesCarryNoTimeZone() {
    // The test means something only if the current time has a zone abbreviation to look for.
    const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
    QVERIFY(!zone.isEmpty());
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Korean, QLocale::SouthKorea), QLocale::c()}) {
      QLocale::setDefault(locale);
      // A new Grid per locale, because the default locale is set before the window and its dialogs
      // are made.
      Grid g;
      g.window->Action("MnuGridFormatDictionary")->trigger();
      const QString log = QString::fromStdString(g.test.services.output.OutputLog());
      // Takes the text between "(As of " and the closing bracket at the end of that line.
      const QString asOf = log.section("(As of ", 1).section(")\r\n", 0, 0);
      const QString modified = log.section("Last Modified: ", 1).section("\r\n", 0, 0);
      for (const QString& date : {asOf, modified}) {
        QVERIFY2(!date.isEmpty(), qPrintable(locale.name()));
        QVERIFY2(!date.contains(zone), qPrintable(locale.name() + ": " + date));
        // A removed zone must not leave a trailing blank or empty brackets behind.
        QVERIFY2(!date.endsWith(' ') && !date.contains("()") && !date.contains("[]"), qPrintable(date));
      }
    }
    // Restores the suite's locale for this check and for the slots that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Grid g;
    g.window->Action("MnuGridFormatDictionary")->trigger();
    const QString log = QString::fromStdString(g.test.services.output.OutputLog());
    // The short date and the long time: 12/13/26 6:49:46 AM.
    QVERIFY2(QRegularExpression("\\(As of \\d{1,2}/\\d{1,2}/\\d{2} \\d{1,2}:\\d{2}:\\d{2}\\W?[AP]M\\)\r\n").match(log).hasMatch(),
             qPrintable(log.left(60)));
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
    dialog->Button("OkButton")->click();
    // OK writes back both long texts unchanged, even though they are longer than the boxes accept
    // by typing.
    QCOMPARE(g.sheet().Cell(SEX, kLabelRow), std::string_view(label));
    QCOMPARE(g.sheet().Cell(SEX, kFirstValueLabelRow), std::string_view(valueLabel));

    QTRY_VERIFY(!g.commands().FormatDialog());
    g.window->Action("MnuGridFormatVariables")->trigger();
    dialog = g.commands().FormatDialog();
    QLineEdit* labelBox = dialog->Boxes()[1];
    labelBox->setFocus();
    labelBox->end(false);
    // On the 56-character label, the typed X is refused and the length stays 56.
    QTest::keyClick(labelBox, Qt::Key_X);
    QCOMPARE(labelBox->text().size(), qsizetype(56));
    // After Backspace the label has 55 characters and the Y is refused too, leaving the first 55
    // characters of the stored label.
    QTest::keyClick(labelBox, Qt::Key_Backspace);
    QTest::keyClick(labelBox, Qt::Key_Y);
    QCOMPARE(labelBox->text(), QString::fromStdString(label.substr(0, 55)));
    QLineEdit* valueBox = dialog->Boxes()[5];  // Label 2, Female: short, so the limit holds
    valueBox->setFocus();
    valueBox->end(false);
    // Typing 26 letters after "Female" stops the box at 20 characters.
    QTest::keyClicks(valueBox, "abcdefghijklmnopqrstuvwxyz");
    QCOMPARE(valueBox->text().size(), qsizetype(20));
    dialog->Button("CancelButton")->click();
  }
};

// Runs the slots in declaration order. Each one builds and drops its own Grid.
QTEST_MAIN(VariablesDialogsTest)
#include "variables_dialogs_test.moc"
