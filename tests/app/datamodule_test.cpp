// The Data Module window: import, the three lists, editing, export, transfer to
// the two modules, and the failures of bad files.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "TestServices.h"
#include "app/datamodule/DataModuleReceiver.h"
#include "app/datamodule/DataModuleWindow.h"
#include "app/platform/Twips.h"
#include "app/stattests/StatTestsWindow.h"
#include "app/summary/SummaryStatsWindow.h"

using namespace tarvelin;

namespace {

// Stands in for Summary Stats: it keeps every transfer in arrival order and counts FocusDataEntry
// calls, so a test can check both what arrived and whether closing the window handed focus back.
struct FakeSummary : SummaryListReceiver {
  std::vector<SummaryTransfer> transfers;
  int focused = 0;
  void FocusDataEntry() override { ++focused; }
  void ReceiveSummaryTransfer(const SummaryTransfer& t) override { transfers.push_back(t); }
};

// Stands in for the paired-data module in the same way: it keeps each PairedTransfer and counts
// FocusDataEntry calls.
struct FakePaired : PairedListReceiver {
  std::vector<PairedTransfer> transfers;
  int focused = 0;
  void FocusDataEntry() override { ++focused; }
  void ReceivePairedTransfer(const PairedTransfer& t) override { transfers.push_back(t); }
};

// A window with both receivers and a folder for files.
struct Fixture {
  // Holds the services the window is built on, including the scripted dialogs. Tests fill the
  // dialogs' fileNames and answers queues before a call, and read back the messages shown.
  TestServices t;
  QTemporaryDir dir;
  FakeSummary summary;
  FakePaired paired;
  // Declared last, so it is destroyed first, before the fakes and services the window holds
  // pointers to.
  std::unique_ptr<DataModuleWindow> w;

  // Wires both receivers before opening, so every target can reach its fake. The default target is
  // the Summary Stats list, and no opener widget is passed.
  explicit Fixture(TransferTarget target = TransferTarget::SummaryList) {
    w = std::make_unique<DataModuleWindow>(t.services);
    w->SetSummaryReceiver(&summary);
    w->SetPairedReceiver(&paired);
    w->OpenForImport(target, nullptr);
  }
  // The QFile closes when it leaves scope, before the path is returned. The window therefore reads
  // every byte that was written.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  // The path must be queued before Import, because Import takes the next file name from the
  // scripted open dialog. Each call rewrites the same in.csv.
  void Import(const QByteArray& bytes) {
    t.dialogs.fileNames.enqueue(Write("in.csv", bytes));
    w->Import();
  }
  QStringList Messages() const { return t.dialogs.Messages(); }
  // Returns the three name captions from left to right. A caption with no variable behind it reads
  // as an empty string.
  QStringList Names() const {
    return {w->NameCaption(0)->text(), w->NameCaption(1)->text(), w->NameCaption(2)->text()};
  }
};

// A header line plus two records, each ended by CR LF. Records names the rows and Age holds 30 and
// 41.
const QByteArray kAges = "Records,Age\r\nR1,30\r\nR2,41\r\n";

}  // namespace

class DataModuleTest : public QObject {
  Q_OBJECT
 private slots:
  void importsAFileAndTransfersItToSummaryStats() {
    Fixture f;
    QCOMPARE(f.w->windowTitle(), QString("Data Module"));
    QVERIFY(f.w->IsShown());
    f.Import(kAges);
    const auto* open = f.t.dialogs.Last();
    QCOMPARE(open->kind, QString("open"));
    QCOMPARE(open->text, QString("Data text files (*.csv)|*.csv|All files (*.*)|*.*"));
    QCOMPARE(open->folder, f.t.services.DataFolder());
    // There are two cases, one for each line after the header. There are two variables because the
    // Records column counts as one.
    QCOMPARE(f.w->CasesCaption()->text(), QString("Number of cases: 2"));
    QCOMPARE(f.w->VariablesCaption()->text(), QString("Number of variables: 2"));
    QCOMPARE(f.Names(), (QStringList{"Records", "Age", ""}));
    QCOMPARE(f.w->ListLines(0), (QStringList{"Records", "R1", "R2"}));
    QCOMPARE(f.w->ListLines(1), (QStringList{"Age", "30", "41"}));
    QVERIFY(f.w->ListLines(2).isEmpty());
    QVERIFY(f.Messages().isEmpty());

    // Only the middle variable, Age, is sent. The window hides afterwards, and the paired fake
    // receives nothing.
    f.w->TransferData();
    QCOMPARE(f.summary.transfers.size(), std::size_t(1));
    const SummaryTransfer& s = f.summary.transfers[0];
    QCOMPARE(s.values, (std::vector<double>{30, 41}));
    QCOMPARE(s.title, std::string("Variable: Age\r\n\r\n"));
    QVERIFY(s.runSummary && s.emptyList && !s.clearAfterSummary);
    QVERIFY(!f.w->IsShown());
    QVERIFY(f.Messages().isEmpty());
    QVERIFY(f.paired.transfers.empty());
  }

  // A file with a single column gets generated record names counted from Record0. The variable
  // count is still 2, because the generated column is included.
  void readsOneColumnFilesAndStopsAtTheLastLineEnd() {
    Fixture f;
    f.Import("Score\r\n5\r\n7\r\n");
    QCOMPARE(f.w->ListLines(0), (QStringList{"Record0", "Record1", "Record2"}));
    QCOMPARE(f.w->ListLines(1), (QStringList{"Score", "5", "7"}));
    QCOMPARE(f.w->VariablesCaption()->text(), QString("Number of variables: 2"));

    // A last line without a line end is not read, so R2,41 is dropped and only one case remains.
    f.Import("Records,Age\r\nR1,30\r\nR2,41");
    QCOMPARE(f.w->ListLines(1), (QStringList{"Age", "30"}));
    QCOMPARE(f.w->CasesCaption()->text(), QString("Number of cases: 1"));
  }

  // The same file gives different values per target. Summary Stats drops the n/a cell and gets 30,
  // 41, 52. Paired targets keep four values in record order, with -999999 in the n/a place.
  void nonNumericCellsAreSkippedOrMarkedMissing() {
    const QByteArray file = "Records,Age\r\nR1,30\r\nR2,41\r\nR3,n/a\r\nR4,52\r\n";
    Fixture toSummary;
    toSummary.Import(file);
    toSummary.w->TransferData();
    QCOMPARE(toSummary.summary.transfers.at(0).values, (std::vector<double>{30, 41, 52}));

    // A fresh fixture for each target, so no transfer carries over between them.
    for (TransferTarget target : {TransferTarget::VarY, TransferTarget::VarX}) {
      Fixture f(target);
      f.Import(file);
      f.w->TransferData();
      QVERIFY(f.summary.transfers.empty());  // the Summary Stats list is not touched
      QCOMPARE(f.paired.transfers.size(), std::size_t(1));
      const PairedTransfer& p = f.paired.transfers[0];
      QCOMPARE(p.target, target);
      QCOMPARE(p.values, (std::vector<double>{30, 41, -999999, 52}));
      QCOMPARE(p.caption, std::string("Age"));
      QVERIFY(!f.w->IsShown());
    }
  }

  // SelectRow(0) selects the name line, so the edit box offers the name "Age" fully selected. The
  // surrounding spaces of " Weight " are trimmed on save, and the box is emptied. The later "12",
  // with no row selected, is appended as a new record.
  void renamesThroughTheNameLineAndAppendsRecords() {
    Fixture f;
    f.Import(kAges);
    f.w->SelectRow(0);
    QCOMPARE(f.w->EditBox()->text(), QString("Age"));
    QCOMPARE(f.w->EditBox()->selectedText(), QString("Age"));
    f.w->EditBox()->setText(" Weight ");
    f.w->SaveEdit();
    QCOMPARE(f.w->NameCaption(1)->text(), QString("Weight"));
    QCOMPARE(f.w->ListLines(1).first(), QString("Weight"));
    QVERIFY(f.w->EditBox()->text().isEmpty());

    f.w->EditBox()->setText("12");
    f.w->SaveEdit();
    QCOMPARE(f.w->CasesCaption()->text(), QString("Number of cases: 3"));
    QCOMPARE(f.w->ListLines(1), (QStringList{"Weight", "30", "41", "12"}));
    QCOMPARE(f.w->ListLines(0), (QStringList{"Records", "R1", "R2", ""}));
    // Row 3 of each list is the new third record, because row 0 of every list is the name line.
    for (int i : {0, 1}) QCOMPARE(f.w->List(i)->selectionModel()->selectedIndexes().value(0).row(), 3);
  }

  // Clicking row 2 of the middle list picks record R2, whose Age is 41. That row is selected in
  // all three lists and the window enters editing.
  void clickingTheMiddleListSelectsTheLineInAllThree() {
    Fixture f;
    f.Import("Records,Age,Height\r\nR1,30,170\r\nR2,41,180\r\n");
    QListView* middle = f.w->List(1);
    const QRect line = middle->visualRect(middle->model()->index(2, 0));
    QTest::mouseClick(middle->viewport(), Qt::LeftButton, {}, line.center());
    QCOMPARE(f.w->EditBox()->text(), QString("41"));
    QVERIFY(f.w->State().Editing());
    for (int i = 0; i < 3; ++i) QCOMPARE(f.w->List(i)->selectionModel()->selectedIndexes().value(0).row(), 2);
    // Moving on keeps the row: the edit now writes the same record of Height.
    f.w->NextVariable();
    f.w->EditBox()->setText("181");
    f.w->SaveEdit();
    QCOMPARE(f.w->ListLines(1), (QStringList{"Height", "170", "181"}));
  }

  // The header has an empty first name, Age, and two empty names. The last two become Var3 and
  // Var4, and the first stays empty. Two steps forward show Var3, Var4 and nothing. Three steps
  // back from there leave the left list blank and move the unnamed record column into the middle.
  void movesBetweenVariables() {
    Fixture f;
    f.Import(",Age,,\r\nR1,30,1,2\r\n");
    f.w->NextVariable();
    f.w->NextVariable();
    QCOMPARE(f.Names(), (QStringList{"Var3", "Var4", ""}));
    QVERIFY(f.w->ListLines(2).isEmpty());
    f.w->NextVariable();  // already the last: nothing happens
    QCOMPARE(f.Names(), (QStringList{"Var3", "Var4", ""}));
    f.w->PreviousVariable();
    f.w->PreviousVariable();
    f.w->PreviousVariable();
    QCOMPARE(f.Names(), (QStringList{"", "", "Age"}));  // going down names nothing
    QVERIFY(f.w->ListLines(0).isEmpty());
    QCOMPARE(f.w->ListLines(1), (QStringList{"", "R1"}));
  }

  // After Clear, transfer and export are each refused with their own message, in call order.
  // Nothing reaches Summary Stats, and the window stays open.
  void clearLeavesNothingToTransferOrExport() {
    Fixture f;
    f.Import(kAges);
    f.w->EditBox()->setText("x");
    f.w->Clear();
    QCOMPARE(f.Names(), (QStringList{"", "", ""}));
    QVERIFY(f.w->CasesCaption()->text().isEmpty());
    QVERIFY(f.w->VariablesCaption()->text().isEmpty());
    QVERIFY(f.w->EditBox()->text().isEmpty());
    for (int i = 0; i < 3; ++i) QVERIFY(f.w->ListLines(i).isEmpty());
    f.w->TransferData();
    f.w->Export();
    QCOMPARE(f.Messages(), (QStringList{"No Data Warning!|There are no data available for the transfer.",
                                        "Save Aborted!|There are no data to save."}));
    QVERIFY(f.summary.transfers.empty());
    QVERIFY(f.w->IsShown());
  }

  // The written file must equal the imported bytes exactly. That includes the spaces around 41,
  // the empty cell and n/a, so cells are kept as their text.
  void exportWritesTheFileBack() {
    Fixture f;
    const QByteArray file = "Records,Age,Note\r\nR1,30,\r\nR2, 41 ,n/a\r\n";
    f.Import(file);
    const QString out = f.dir.filePath("out.csv");
    f.t.dialogs.fileNames.enqueue(out);
    f.w->Export();
    QCOMPARE(f.t.dialogs.Last()->kind, QString("save"));
    // The data list was last imported from that folder: the export starts there.
    QCOMPARE(f.t.dialogs.Last()->folder, f.dir.path());
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), file);
    QVERIFY(f.Messages().isEmpty());

    // No file name is queued, so the save dialog yields nothing. No file is written and no message
    // is shown.
    f.w->Export();  // nothing chosen: no file, no message
    QVERIFY(f.Messages().isEmpty());
  }

  // A Windows-1252 file: the window, the transfer and the export see UTF-8, and the
  // export writes the file's own bytes, asking before a character they cannot hold.
  void windows1252FileThroughTheModule() {
    Fixture f;
    // The test expects this byte header to read as "Größe" in the window.
    const QByteArray file = "Records,Gr\xF6\xDF" "e\r\nR1,170\r\nR\xE9,165\r\n";
    f.Import(file);
    QCOMPARE(f.Names(), (QStringList{"Records", QString::fromUtf8("Größe"), ""}));
    QCOMPARE(f.w->ListLines(0), (QStringList{"Records", "R1", QString::fromUtf8("Ré")}));
    const QString out = f.dir.filePath("out.csv");
    f.t.dialogs.fileNames.enqueue(out);
    f.w->Export();
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), file);
    written.close();
    QVERIFY(f.Messages().isEmpty());

    // This edits R1's value in the second variable. The new character makes the next export ask
    // before saving.
    f.w->SelectRow(1);
    f.w->EditBox()->setText(QString::fromUtf8("Ω"));
    f.w->SaveEdit();
    f.t.dialogs.fileNames.enqueue(out);
    // Cancel is queued for the question, so the earlier file must stay byte for byte.
    f.t.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
    f.w->Export();
    QCOMPARE(f.Messages().size(), 1);
    QVERIFY(f.Messages().first().startsWith("Save as UTF-8?|"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), file);  // cancelled: the old file stays
    written.close();
    f.t.dialogs.fileNames.enqueue(out);
    // No answer is queued this time, and the check below expects the edited rows written as UTF-8.
    f.w->Export();  // OK: UTF-8
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("R1,\xCE\xA9\r\nR\xC3\xA9,165"));

    // A separate window transfers the unedited file. The title it sends is UTF-8 text.
    Fixture transfer;
    transfer.Import(file);
    transfer.w->TransferData();
    QCOMPARE(transfer.summary.transfers.size(), std::size_t(1));
    QCOMPARE(transfer.summary.transfers[0].title, std::string("Variable: Gr\xC3\xB6\xC3\x9F" "e\r\n\r\n"));
  }

  void aFailedExportSaysSoAndLeavesTheOldFile() {
    Fixture f;
    f.Import(kAges);
    // The folder "missing" does not exist, so the write fails. The window reports the failure and
    // creates no file.
    f.t.dialogs.fileNames.enqueue(f.dir.filePath("missing/out.csv"));
    f.w->Export();
    QCOMPARE(f.t.dialogs.Last()->title, QString("Save Aborted!"));
    QVERIFY(f.t.dialogs.Last()->text.startsWith("The data could not be saved."));
    QVERIFY(!QFile::exists(f.dir.filePath("missing/out.csv")));
  }

  void badFilesGetAMessageAndNeverAWrongTable() {
    Fixture f;
    f.Import(kAges);
    const QStringList kept{"Records", "Age", ""};
    // Three inputs hold no records: an empty file, a header only, and a single line without a line
    // end, which is dropped as shown above. Each import gives one message, empties all three lists
    // and leaves zero cases.
    for (const QByteArray& empty : {QByteArray(), QByteArray("Records,Age\r\n"), QByteArray("a,b,c")}) {
      // Clears earlier messages, so each pass sees only its own.
      f.t.dialogs.Clear();
      f.Import(empty);
      QCOMPARE(f.Messages(), (QStringList{"Error!|No data found."}));
      for (int i = 0; i < 3; ++i) QVERIFY(f.w->ListLines(i).isEmpty());
      QCOMPARE(f.Names(), kept);  // the captions keep their texts
      QCOMPARE(f.w->State().Table().CaseCount(), 0);
    }
    // After the failed imports the table has no cases, so the transfer is refused.
    f.w->TransferData();
    QCOMPARE(f.Messages().last(), QString("No Data Warning!|There are no data available for the transfer."));

    // A file that cannot be read changes nothing.
    f.Import(kAges);
    // Reloads good data first, so the check below shows the failed open left it untouched.
    f.t.dialogs.Clear();
    f.t.dialogs.fileNames.enqueue(f.dir.filePath("no such file.csv"));
    f.w->Import();
    QCOMPARE(f.Messages(), (QStringList{"Error!|Unable to open file. Please make sure the file isn't currently in "
                                        "use by another program."}));
    QCOMPARE(f.w->ListLines(1), (QStringList{"Age", "30", "41"}));

    // Nothing chosen: nothing changes.
    f.t.dialogs.Clear();
    // An empty fileNames queue means no file was chosen.
    f.w->Import();
    QVERIFY(f.Messages().isEmpty());
    QCOMPARE(f.w->ListLines(1), (QStringList{"Age", "30", "41"}));
  }

  void unevenLinesAreReadInPlaceWithAWarning() {
    Fixture f;
    f.Import("Records,Age,Height\r\nR1,30\r\nR2,41,180\r\n");
    QCOMPARE(f.Messages().size(), 1);
    QVERIFY(f.Messages()[0].startsWith("Warning!|One line of this file does not hold one value for each of the 3 "
                                       "names in the first line (the first is line 2, with 2 values)."));
    QCOMPARE(f.w->ListLines(1), (QStringList{"Age", "30", "41"}));
    QCOMPARE(f.w->ListLines(2), (QStringList{"Height", "", "180"}));
  }

  // A bare LF and a bare CR each end a line, just as CR LF does.
  void lineEndsOfEveryKindEndALine() {
    for (const QByteArray& file : {QByteArray("Records,Age\nR1,30\nR2,41\n"), QByteArray("Records,Age\rR1,30\rR2,41\r")}) {
      Fixture f;
      f.Import(file);
      QCOMPARE(f.w->ListLines(1), (QStringList{"Age", "30", "41"}));
    }
  }

  // The first line holds numbers, so its middle cell, 30, is taken as the name and questioned at
  // transfer time. No cancels the transfer and the window stays open. Yes sends only the values
  // below that line: 41 and 52.
  void aNumericFirstLineIsQuestionedBeforeTheTransfer() {
    Fixture f;
    f.Import("R1,30\r\nR2,41\r\nR3,52\r\n");
    f.t.dialogs.answers.enqueue(Dialogs::Answer::No);
    f.w->TransferData();
    QCOMPARE(f.t.dialogs.Last()->title, QString("Warning!"));
    QVERIFY(f.t.dialogs.Last()->text.startsWith("The name of this variable, 30, is a number"));
    QCOMPARE(f.t.dialogs.Last()->buttons, Dialogs::Buttons::YesNo);
    QVERIFY(f.summary.transfers.empty());
    QVERIFY(f.w->IsShown());

    f.t.dialogs.answers.enqueue(Dialogs::Answer::Yes);
    f.w->TransferData();
    QCOMPARE(f.summary.transfers.at(0).values, (std::vector<double>{41, 52}));
  }

  void refusedTransfersFollowTheFirstTwoRecords() {
    const QString missing =
        "Entry Error!|There are missing numerical data in the first two records. Please check your data to make "
        "sure you are using numerical data and the data file does not have empty entries in first two records.";
    {
      // Empty Age cells in R1 and R2 give the message, yet Summary Stats still gets an empty list.
      // It is flagged to clear after running, and the window hides.
      Fixture f;
      f.Import("Records,Age\r\nR1,\r\nR2,\r\nR3,5\r\n");
      f.w->TransferData();
      QCOMPARE(f.Messages(), QStringList{missing});
      const SummaryTransfer& s = f.summary.transfers.at(0);
      QVERIFY(s.clearAfterSummary && s.emptyList && s.runSummary && s.values.empty());
      QVERIFY(!f.w->IsShown());
    }
    {
      // Non-numeric cells in the first two records give the same message. Summary Stats gets only
      // an empty-list request with no run, and the window stays open.
      Fixture f;
      f.Import("Records,Age\r\nR1,x\r\nR2,y\r\nR3,5\r\n");
      f.w->TransferData();
      QCOMPARE(f.Messages(), QStringList{missing});
      const SummaryTransfer& s = f.summary.transfers.at(0);
      QVERIFY(s.emptyList && !s.runSummary && !s.clearAfterSummary);
      QVERIFY(f.w->IsShown());
    }
    {
      // With a paired target, empty cells in the first two records send nothing to either module.
      Fixture f(TransferTarget::VarY);
      f.Import("Records,Age\r\nR1,\r\nR2,\r\nR3,5\r\n");
      f.w->TransferData();
      QCOMPARE(f.Messages(), QStringList{missing});
      QVERIFY(f.paired.transfers.empty());
      QVERIFY(f.summary.transfers.empty());
      QVERIFY(f.w->IsShown());
    }
  }

  // A typed comma is dropped with a message, so "1,5" becomes "15".
  void commasAreRefused() {
    Fixture f;
    f.Import(kAges);
    f.w->EditBox()->setFocus();
    QTest::keyClicks(f.w->EditBox(), "1,5");
    QCOMPARE(f.w->EditBox()->text(), QString("15"));
    QCOMPARE(f.Messages(), (QStringList{"Entry not allowed!|Commas are not allowed in the data set."}));
    // A pasted comma is refused on saving.
    f.w->EditBox()->setText("1,5");
    // A pasted comma is refused at save with a second message. The text stays in the box and no
    // record is added.
    f.w->SaveEdit();
    QCOMPARE(f.Messages().size(), 2);
    QCOMPARE(f.w->EditBox()->text(), QString("1,5"));
    QCOMPARE(f.w->CasesCaption()->text(), QString("Number of cases: 2"));
    // Enter saves.
    f.w->EditBox()->setText("7");
    // Return saves as SaveEdit does, appending 7 as a new last record.
    QTest::keyClick(f.w->EditBox(), Qt::Key_Return);
    QCOMPARE(f.w->ListLines(1).last(), QString("7"));
  }

  void modulesExportTheirListsIntoIt() {
    Fixture f;
    // A table handed over by a module gets a Records column added, so two variables count as
    // three.
    f.w->OpenWithTable(TransferTarget::VarY, TableFromPairs({1, 2}, {3, 4}, "Height", "Weight"), nullptr);
    QCOMPARE(f.Names(), (QStringList{"Records", "Height", "Weight"}));
    QCOMPARE(f.w->ListLines(1), (QStringList{"Height", "1", "2"}));
    QCOMPARE(f.w->CasesCaption()->text(), QString("Number of cases: 2"));
    QCOMPARE(f.w->VariablesCaption()->text(), QString("Number of variables: 3"));
    f.w->TransferData();
    QCOMPARE(f.paired.transfers.at(0).values, (std::vector<double>{1, 2}));
    QCOMPARE(f.paired.transfers.at(0).target, TransferTarget::VarY);

    // Import opens it with the counts it holds.
    f.w->OpenForImport(TransferTarget::SummaryList, nullptr);
    // Reopening for import keeps the table and its counts and switches only the target.
    QCOMPARE(f.w->CasesCaption()->text(), QString("Number of cases: 2"));
    QCOMPARE(f.w->State().Target(), TransferTarget::SummaryList);
  }

  void closingAndHelp() {
    Fixture f;
    int shown = 0;
    QString topic;
    // Both hooks record their argument, so each action's effect on the shell can be checked.
    f.t.services.showModule = [&](int n) { shown = n; };
    f.t.services.showHelpTopic = [&](const QString& k) { topic = k; };
    f.w->Action("Help")->trigger();
    QCOMPARE(topic, QString("importing data (Calc & Stats)"));
    topic.clear();
    f.w->Action("MnuHelpDataModule")->trigger();
    QCOMPARE(topic, QString("importing data (Calc & Stats)"));

    // Close with the Summary Stats target focuses its data entry and shows no module, so shown
    // stays 0.
    f.w->Action("Close")->trigger();
    QVERIFY(!f.w->IsShown());
    QCOMPARE(f.summary.focused, 1);
    QCOMPARE(shown, 0);

    f.w->OpenForImport(TransferTarget::VarX, nullptr);
    f.w->Action("Close")->trigger();
    QCOMPARE(f.paired.focused, 1);

    f.w->OpenForImport(TransferTarget::VarX, nullptr);
    // MnuFileClose from a VarX opening asks the services to show module 2, and the summary fake's
    // focus count rises to 2.
    f.w->Action("MnuFileClose")->trigger();
    QVERIFY(!f.w->IsShown());
    QCOMPARE(shown, 2);
    QCOMPARE(f.summary.focused, 2);

    // Closing the frame only hides it: the table stays.
    f.w->OpenWithTable(TransferTarget::SummaryList, TableFromSummaryList({5}), nullptr);
    // Closing the frame hides it but keeps the one-value table. The middle list shows Var1 and 5.
    f.w->close();
    QVERIFY(!f.w->IsShown());
    QCOMPARE(f.w->ListLines(1), (QStringList{"Var1", "5"}));
  }

  void oneDataModuleServesBothModules() {
    TestServices t;
    QTemporaryDir dir;
    QFile file(dir.filePath("ages.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Records,Age,Height\r\nR1,30,170\r\nR2,41,182\r\nR3,n/a,165\r\nR4,52,175\r\n");
    file.close();
    SummaryStatsWindow summary(t.services);
    StatTestsWindow tests(t.services);

    // Real windows are used here. The button opens the shared window through the services, and
    // dataModule then points at it.
    tests.findChild<QPushButton*>("Command2")->click();  // Import Y
    DataModuleWindow* dm = t.services.dataModule;
    QVERIFY(dm);
    t.dialogs.fileNames.enqueue(file.fileName());
    dm->Import();
    dm->TransferData();
    // The paired data keeps -999999 where the file holds n/a.
    QCOMPARE(t.services.pairedData.varY, (std::vector<double>{30, 41, -999999, 52}));
    QCOMPARE(t.services.pairedData.nameY, std::string("Age"));

    tests.findChild<QPushButton*>("Command3")->click();  // Import X: the table is still there
    // The second import button reuses the same window with its table intact. One step right then
    // sends Height.
    QCOMPARE(t.services.dataModule, dm);
    dm->NextVariable();
    dm->TransferData();
    QCOMPARE(t.services.pairedData.varX, (std::vector<double>{170, 182, 165, 175}));
    QCOMPARE(t.services.pairedData.nameX, std::string("Height"));

    summary.findChild<QPushButton*>("Command29")->click();
    dm->PreviousVariable();
    dm->TransferData();
    // Back on Age, the summary list gets the three numeric values, and its list widget shows three
    // items.
    QCOMPARE(summary.SumData().List().Values(), (std::vector<double>{30, 41, 52}));
    QCOMPARE(summary.SumData().SummaryTitle(), std::string("Variable: Age\r\n\r\n"));
    QCOMPARE(summary.findChild<QListWidget*>("ContList1")->count(), 3);
    QCOMPARE(t.services.pairedData.varY.size(), std::size_t(4));  // the pairs are not touched
    QVERIFY(t.dialogs.Messages().isEmpty());
  }

  void oneSharedWindowInTheClientArea() {
    TestServices t;
    QMdiArea area;
    area.resize(800, 600);
    auto* opener = new QWidget;
    QMdiSubWindow* openerFrame = area.addSubWindow(opener);
    openerFrame->move(40, 0);
    area.show();
    // Instance returns one window per services, registers it as dataModule, and puts it in a
    // hidden subwindow of the opener's MDI area.
    DataModuleWindow& w = DataModuleWindow::Instance(t.services, opener);
    QCOMPARE(&DataModuleWindow::Instance(t.services, opener), &w);
    QCOMPARE(t.services.dataModule, &w);
    auto* frame = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->mdiArea(), &area);
    QVERIFY(frame->isHidden());
    w.OpenWithTable(TransferTarget::SummaryList, TableFromSummaryList({1}), opener);
    QVERIFY(w.IsShown());
    // Opening with a table places the frame 850 twips to the right of the opener's x of 40.
    QCOMPARE(frame->pos().x(), 40 + TwipsToPixels(850));
    w.OpenForImport(TransferTarget::SummaryList, opener);
    // Opening for import moves the frame to the area's origin.
    QCOMPARE(frame->pos(), QPoint(0, 0));
    // Deleting the frame also removes the registration in the services.
    delete frame;
    QCOMPARE(t.services.dataModule, nullptr);
  }
};

QTEST_MAIN(DataModuleTest)
#include "datamodule_test.moc"
