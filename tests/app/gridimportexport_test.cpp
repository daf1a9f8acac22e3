// The data grid's import and export through its window: the "Data File Format"
// dialog and its rules, a file import and a pasted table, the save-changes
// question, a failed import keeping the sheet, comma and tab export, and the
// spreadsheet workbook read back from its archive.
#include <algorithm>
#include <zlib.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "support/GridFixture.h"
#include "app/datasheet/DelimitDialog.h"
#include "app/datasheet/GridWindow.h"
#include "app/procedures/GridProcedures.h"
#include "app/procedures/ProcedurePanels.h"
#include "app/datasheet/SpreadsheetFile.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/DelimitedText.h"
#include "core/datasheet/SheetStatus.h"

using namespace tarvelin;

namespace {

// Adds shortcuts over GridFixture: the window's delimiter dialog, a cell's text and a variable's
// name. Records and variables are counted from 1, as the sheet's own accessors take them.
struct Grid : GridFixture {
  DelimitDialog& dialog() { return *window->DelimitForm(); }
  // Callers pass the record first, but RecordCell takes the variable first, so the arguments are
  // swapped here.
  QString cell(int record, int variable) {
    return QString::fromStdString(std::string(sheet().RecordCell(variable, record)));
  }
  QString name(int variable) { return QString::fromStdString(std::string(sheet().Name(variable))); }
  // Chooses `path` in the open dialog of a comma or tab import.
  void importFile(const QString& path, char delimiter = ',') {
    // The scripted dialogs answer the next file dialog with this queued name, so it must be queued
    // before ImportDataFile opens that dialog. With nothing queued the dialog acts as cancelled,
    // as the last step of exportsCommaAndTabText relies on.
    test.dialogs.fileNames.enqueue(path);
    w().ImportDataFile(delimiter);
  }
};

// Builds a path under the fixture folder that the compile-time macro TARVELIN_FIXTURES names.
QString Fixture(const char* name) { return QString(TARVELIN_FIXTURES) + "/" + name; }

// Binary mode keeps CRLF, LF and NUL bytes exactly as given. The temporary stream is closed at the
// end of the statement, so the file is complete by the time the path is returned.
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

// The members of a zip archive (stored or deflated), by name.
std::map<std::string, std::string> Unzip(const std::string& zip) {
  // ZIP stores its integers little-endian, so the low byte comes first; u32 builds on two u16
  // reads.
  auto u16 = [&zip](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(zip[at])) | static_cast<unsigned>(static_cast<unsigned char>(zip[at + 1])) << 8; };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::map<std::string, std::string> members;
  // The end-of-central-directory record sits at the end of the archive, so the last occurrence of
  // its signature is the one searched for.
  const std::size_t eocd = zip.rfind(std::string("PK\x05\x06", 4));
  if (eocd == std::string::npos) return members;
  // In that record, offset 10 holds the total number of entries and offset 16 the offset at which
  // the central directory starts.
  const unsigned count = u16(eocd + 10);
  std::size_t at = u32(eocd + 16);
  // The walk stops after the recorded count, or earlier if the bytes at the current position do
  // not begin with a central header signature.
  for (unsigned i = 0; i < count && zip.compare(at, 4, "PK\x01\x02") == 0; ++i) {
    // Central header fields: method at 10, compressed size at 20, uncompressed size at 24, name
    // length at 28 and local header offset at 42. The name itself starts at 46.
    const unsigned method = u16(at + 10);
    const std::size_t packed = u32(at + 20);
    const std::size_t size = u32(at + 24);
    const std::size_t nameLength = u16(at + 28);
    const std::size_t local = u32(at + 42);
    const std::string name = zip.substr(at + 46, nameLength);
    // Steps to the next central header past the name, the extra field (length at 30) and the
    // comment (length at 32).
    at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    // The data follow the local header's 30 fixed bytes plus its own name and extra lengths (at 26
    // and 28). These can differ from the central copy's, so they are read from the local header.
    const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
    // The buffer is sized to the uncompressed size, so inflate writes straight into it.
    std::string out(size, '\0');
    if (method == 0) {
      out = zip.substr(data, size);
    } else {
      z_stream stream{};
      // A negative window size selects raw deflate with no zlib header, which is how ZIP stores
      // the data.
      inflateInit2(&stream, -MAX_WBITS);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
      stream.avail_in = static_cast<uInt>(packed);
      stream.next_out = reinterpret_cast<Bytef*>(out.data());
      stream.avail_out = static_cast<uInt>(size);
      // The whole input and an exactly sized output buffer are given, so one Z_FINISH call is
      // enough.
      inflate(&stream, Z_FINISH);
      inflateEnd(&stream);
    }
    // If two members share a name, the later one replaces the earlier.
    members[name] = out;
  }
  return members;
}

// The number of times `what` occurs in `text`.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Each search resumes after the whole previous match, so overlaps are not counted: Count("aaa",
  // "aa") is 1.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The text of the save-changes question; the dialogs record it after "Warning!|".
const QString kQuestion = "Do you wish to save the changes to the Gridwell data file?";

}  // namespace

class GridImportExportTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void importsAFileThroughTheDialog();
  void dialogRules();
  void missingValueTextImportsAsEmptyCells_data();
  void missingValueTextImportsAsEmptyCells();
  void previewTableFollowsTheSettings();
  void frequenciesCountImportedNaAsMissing();
  void pastesATableThroughTemp();
  void asksBeforeDroppingChanges();
  void failedImportChangesNothing_data();
  void failedImportChangesNothing();
  void importOfExactlyTheCapacityCannotBeEdited();
  void exportsCommaAndTabText();
  void failedExportKeepsTheOldFile();
  void workbookHoldsEveryRecordNumbersAsNumbers();
  void workbookThroughTheWindow();
  void menuEntriesRunTheCommands();
};

void GridImportExportTest::initTestCase() {
  // Temp.txt and the workbooks go to folders of a throw-away home.
  QStandardPaths::setTestModeEnabled(true);
  // Static, so the fake home lives until the program ends and is not removed when initTestCase
  // returns.
  static QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
}

void GridImportExportTest::importsAFileThroughTheDialog() {
  Grid g;
  g.importFile(Fixture("import_quoted.csv"));
  DelimitDialog& d = g.dialog();
  QVERIFY(d.isVisible());
  QCOMPARE(d.windowTitle(), QString("Import Data File"));
  QCOMPARE(d.objectName(), QString("Delimit"));
  // While the dialog is open the caption carries the "Gridwell" prefix; after the import it reads
  // "Tarvelin" (checked further down).
  QCOMPARE(g.w().windowTitle(), QString("Gridwell - import_quoted.csv"));
  // The preview is the first five lines; names are guessed from a non-digit start.
  QCOMPARE(d.PreviewBox()->toPlainText(),
           QString("name,age,city\n\"Smith, John\",34,\"New\nYork\"\nAnne,27,Oslo\n\"Li \"\"Lee\"\"\",,Rome\n"));
  QVERIFY(d.NamesBox()->isChecked());
  QVERIFY(d.OptionButton(DelimitDialog::kComma)->isChecked());
  QVERIFY(d.OtherBox()->isReadOnly());
  // OK runs the import and hides the dialog.
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());

  QCOMPARE(g.sheet().Variables(), 3);
  // Five records even though the preview showed fewer lines: the file holds more records than the
  // preview displays.
  QCOMPARE(g.sheet().Records(), 5);
  QCOMPARE(g.name(1), QString("name"));
  QCOMPARE(g.name(3), QString("city"));
  QCOMPARE(g.cell(1, 1), QString("Smith, John"));
  // The line break inside quotes is shown with LF in the preview but is stored in the cell as
  // CRLF.
  QCOMPARE(g.cell(1, 3), QString("New\r\nYork"));
  QCOMPARE(g.cell(3, 1), QString("Li \"Lee\""));
  QCOMPARE(g.cell(3, 2), QString());
  // Outside quotes the comma is the delimiter and "$" is cleaned away.
  QCOMPARE(g.cell(4, 1), QString("1"));
  QCOMPARE(g.cell(4, 2), QString("000 Ltd"));
  QCOMPARE(g.cell(5, 1), QString("Zoe"));
  QCOMPARE(g.w().windowTitle(), QString("Tarvelin - import_quoted.csv"));
  QCOMPARE(g.w().FileTitle(), QString("import_quoted.csv"));
  QCOMPARE(g.w().PanelText("Records"), QString("5 Records"));
  QCOMPARE(g.w().PanelText("Vars"), QString("3 Variables"));
  // 99,985 is the capacity of 100,000 cells minus 3 variables × 5 records = 15 cells.
  QCOMPARE(g.w().PanelText("Notes"), QString("There are 99,985 data cells remaining."));
  QCOMPARE(g.w().Grid()->model()->rowCount(), 5);
  // The model's columns count from 0, so header 1 is the second variable.
  QCOMPARE(g.w().Grid()->model()->headerData(1, Qt::Horizontal).toString(), QString("age"));
  QCOMPARE(g.w().Variables().Count(), 3);
  QCOMPARE(g.w().CurrentRecord(), 1);
  QCOMPARE(g.w().CurrentVariable(), 1);
  // The imported data are in no data file yet; the import is one step to undo.
  QVERIFY(g.sheet().SheetChanged());
  QVERIFY(g.w().FileInfo().size.has_value());
  QVERIFY(g.test.dialogs.Messages().isEmpty());
  // The open dialog started in the Data folder with the comma filter.
  QCOMPARE(g.test.dialogs.records.first().kind, QString("open"));
  QCOMPARE(g.test.dialogs.records.first().text, QString("Data text files (*.csv)|*.csv|All files (*.*)|*.*"));
  QVERIFY(g.test.dialogs.records.first().folder.endsWith("/Data"));
  // Undo brings back the fresh sheet of 100 records with default names. Redo applies the whole
  // import again as a single step.
  g.w().UndoEdit();
  QCOMPARE(g.sheet().Records(), 100);
  QCOMPARE(g.name(1), QString("V1"));
  g.w().RedoEdit();
  QCOMPARE(g.cell(1, 1), QString("Smith, John"));
}

void GridImportExportTest::dialogRules() {
  Grid g;
  QTemporaryDir dir;
  // Digits separated by spaces and imported as tab: the first line starts with a digit, so the
  // names box starts unchecked.
  g.importFile(WriteBytes(dir, "spaces.txt", "10 20 30\r\n1 2 3\r\n"), '\t');
  DelimitDialog& d = g.dialog();
  QCOMPARE(g.test.dialogs.records.first().text, QString("Data text files (*.txt)|*.txt|All files (*.*)|*.*"));
  QVERIFY(!d.NamesBox()->isChecked());
  QVERIFY(d.OptionButton(DelimitDialog::kTab)->isChecked());
  QCOMPARE(d.OkButton()->toolTip(), QString("Proceed with creating new data grid"));
  QCOMPARE(d.CancelButton()->toolTip(), QString("Abort"));
  QCOMPARE(d.HelpButton()->toolTip(), QString("Get more help with importing data"));
  QCOMPARE(d.PreviewBox()->toolTip(), QString("Displays first 1000 characters of data"));

  // "Other" unlocks, empties and focuses its box; Enter in it is refused.
  d.OptionButton(DelimitDialog::kOther)->click();
  QVERIFY(!d.OtherBox()->isReadOnly());
  // Passes if the box gains focus within a second, or if the dialog records it as its focus
  // widget.
  QVERIFY(QTest::qWaitFor([&] { return d.OtherBox()->hasFocus(); }, 1000) || d.focusWidget() == d.OtherBox());
  QTest::keyClicks(d.OtherBox(), ";");
  // Return in the box is refused with an error and the box is emptied; the dialog stays open.
  QTest::keyClick(d.OtherBox(), Qt::Key_Return);
  QCOMPARE(g.test.dialogs.Messages().last(), QString("Error|An invalid character was entered."));
  QCOMPARE(d.OtherBox()->text(), QString());
  QVERIFY(d.isVisible());
  // An empty "Other" box imports nothing.
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  QVERIFY(d.isVisible());
  QVERIFY(g.test.dialogs.Messages().last().startsWith("Import Aborted!|Please type the delimiter"));
  // Text typed into Other is dropped when Space is chosen, and the box locks again.
  QTest::keyClicks(d.OtherBox(), "x");
  d.OptionButton(DelimitDialog::kSpace)->click();
  QVERIFY(d.OtherBox()->isReadOnly());
  QCOMPARE(d.OtherBox()->text(), QString());

  // Help opens the importing topic.
  QString topic;
  // The help hook is replaced so the keyword can be captured instead of a help topic being shown.
  g.test.services.showHelpTopic = [&topic](const QString& keyword) { topic = keyword; };
  QTest::mouseClick(d.HelpButton(), Qt::LeftButton);
  QCOMPARE(topic, QString("importing data (Data Grid)"));

  // With Space as the delimiter, "10 20 30" gives three variables. The names box is unchecked, so
  // that line is record 1 and the names default to V1 to V3.
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  QCOMPARE(g.sheet().Variables(), 3);
  QCOMPARE(g.sheet().Records(), 2);
  QCOMPARE(g.name(3), QString("V3"));
  QCOMPARE(g.cell(2, 3), QString("3"));

  // An empty preview: the message, and the dialog stays open; Cancel imports nothing.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  g.importFile(WriteBytes(dir, "empty.csv", ""));
  QCOMPARE(g.dialog().PreviewBox()->toPlainText(), QString());
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  QCOMPARE(g.test.dialogs.Messages().last(), QString("Import Aborted!|There are no data to import."));
  QVERIFY(d.isVisible());
  // Cancel leaves the sheet and the caption from spaces.txt untouched.
  QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QCOMPARE(g.sheet().Records(), 2);
  QCOMPARE(g.w().windowTitle(), QString("Tarvelin - spaces.txt"));
}

void GridImportExportTest::pastesATableThroughTemp() {
  Grid g;
  // Tab is the delimiter. The comma, "$" and "%" are cleaned from the fields: "1,5" becomes 15,
  // "$2" becomes 2 and "3%" becomes 3.
  QApplication::clipboard()->setText("1,5\t$2\t3%\n4\t5\t6\n");
  g.w().PasteDataTable();
  DelimitDialog& d = g.dialog();
  QVERIFY(d.isVisible());
  QCOMPARE(d.windowTitle(), QString("Paste Data"));
  QCOMPARE(d.PreviewBox()->toPlainText(), QString("1,5\t$2\t3%\n4\t5\t6\n"));
  QVERIFY(!d.NamesBox()->isChecked());
  QVERIFY(d.OptionButton(DelimitDialog::kTab)->isChecked());
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  QCOMPARE(g.sheet().Records(), 2);
  QCOMPARE(g.sheet().Variables(), 3);
  QCOMPARE(g.cell(1, 1), QString("15"));
  QCOMPARE(g.cell(1, 2), QString("2"));
  QCOMPARE(g.cell(1, 3), QString("3"));
  QCOMPARE(g.cell(2, 3), QString("6"));
  QCOMPARE(g.name(2), QString("V2"));
  // The pasted text is imported as the file Temp.txt, whose name becomes the caption.
  QCOMPARE(g.w().windowTitle(), QString("Tarvelin - Temp.txt"));
  // Temp.txt is in the user's data folder, not the program's.
  const QString temp = g.w().PasteFilePath();
  QVERIFY(!temp.startsWith(g.test.services.programFolder));
  // The file holds the clipboard text byte for byte; its LF line ends are not converted.
  QCOMPARE(QString::fromStdString(ReadBytes(temp)), QString("1,5\t$2\t3%\n4\t5\t6\n"));
}

void GridImportExportTest::asksBeforeDroppingChanges() {
  Grid g;
  // A typed cell plus SetSheetChanged marks the sheet as changed, which is what makes the window
  // ask before replacing it.
  g.sheet().SetCell(1, RecordRow(1), "typed");
  g.sheet().SetSheetChanged(true);
  // Cancel: no file dialog, nothing changes.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
  g.importFile(Fixture("import_quoted.csv"));
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Warning!|" + kQuestion});
  // One record, the question alone: Cancel stops before any file dialog.
  QCOMPARE(g.test.dialogs.records.size(), 1);
  QVERIFY(!g.w().DelimitForm()->isVisible());
  QCOMPARE(g.cell(1, 1), QString("typed"));
  // The name queued for the cancelled import was never used. It is cleared so the later import
  // does not take it.
  g.test.dialogs.fileNames.clear();
  // The paste asks the same.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
  g.w().PasteDataTable();
  QCOMPARE(g.test.dialogs.Messages().size(), 2);
  QVERIFY(!g.w().DelimitForm()->isVisible());
  // No: the import goes on.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  g.importFile(Fixture("import_quoted.csv"));
  QTest::mouseClick(g.dialog().OkButton(), Qt::LeftButton);
  QCOMPARE(g.name(1), QString("name"));
  // A finished import leaves the sheet changed, as in importsAFileThroughTheDialog.
  QVERIFY(g.sheet().SheetChanged());
}

void GridImportExportTest::failedImportChangesNothing_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");
  // A name line only, with no records under it.
  QTest::newRow("no records") << QByteArray("a,b\r\n") << "Error!|No data found.";
  QTest::newRow("open quote") << QByteArray("a,b\r\n\"x,1\r\n")
                              << "Import Aborted!|A quoted field that begins in line 2 is never closed (its closing "
                                 "double quote is missing).  Nothing was imported and the current data were kept.";
  // 50,000 characters push the NUL past the preview's first 1000 characters, so only the full read
  // of the file finds it.
  QTest::newRow("NUL after the preview") << QByteArray("a,b\r\n") + QByteArray(50000, 'x') + QByteArray(1, '\0')
                                         << "Import Aborted!|" + QString::fromUtf8(kNotTextFileText.data());
}

void GridImportExportTest::failedImportChangesNothing() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  Grid g;
  QTemporaryDir dir;
  // A good import is made first, so the test can show that a failed second import keeps it.
  g.importFile(Fixture("import_quoted.csv"));
  QTest::mouseClick(g.dialog().OkButton(), Qt::LeftButton);
  const QString caption = g.w().windowTitle();
  const QString notes = g.w().PanelText("Notes");
  // Cleared, so that Messages().last() is the failure message.
  g.test.dialogs.Clear();
  // The good import left the sheet changed, so No answers the save-changes question.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  g.importFile(WriteBytes(dir, "bad.csv", bytes.toStdString()));
  QTest::mouseClick(g.dialog().OkButton(), Qt::LeftButton);
  QCOMPARE(g.test.dialogs.Messages().last(), message);
  QCOMPARE(g.sheet().Records(), 5);
  QCOMPARE(g.cell(1, 1), QString("Smith, John"));
  QCOMPARE(g.w().Grid()->model()->rowCount(), 5);
  QCOMPARE(g.w().windowTitle(), caption);
  QCOMPARE(g.w().FileTitle(), QString("import_quoted.csv"));
  QCOMPARE(g.w().PanelText("Notes"), notes);
}

void GridImportExportTest::importOfExactlyTheCapacityCannotBeEdited() {
  Grid g;
  QTemporaryDir dir;
  // Writes a file of `records` lines with 100 fields of "1" each and no name line. For 1000 lines
  // that is 100 × 1000 = 100,000 cells, exactly the capacity.
  auto file = [&dir](int records) {
    std::string text;
    for (int k = 0; k < records; ++k) {
      for (int j = 0; j < 100; ++j) text += j ? ",1" : "1";
      text += "\r\n";
    }
    return WriteBytes(dir, QString("c%1.csv").arg(records), text);
  };
  g.importFile(file(1000));
  // The first field starts with a digit, so names are not taken and every line becomes a record.
  QVERIFY(!g.dialog().NamesBox()->isChecked());
  QTest::mouseClick(g.dialog().OkButton(), Qt::LeftButton);
  QCOMPARE(g.sheet().CellCount(), 100000LL);
  QCOMPARE(g.w().Grid()->model()->rowCount(), 1000);
  // At exactly the capacity the grid is marked as not editable. Adding and copying are disabled,
  // while deleting columns stays enabled.
  QCOMPARE(g.w().PanelText("Notes"), QString("GRID WARNING: Spreadsheet cannot be edited."));
  QVERIFY(!g.w().Action("MnuGridEditAddColumn")->isEnabled());
  QVERIFY(!g.w().Action("MnuGridEditCopy")->isEnabled());
  QVERIFY(!g.w().Action("TbGridRow")->isEnabled());
  QVERIFY(g.w().Action("MnuGridEditDeleteColumns")->isEnabled());
  QVERIFY(g.w().Grid()->palette().color(QPalette::Base) != QColor(255, 255, 192));
  // One record more: over the capacity, the first 100 records on light yellow.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  g.importFile(file(1001));
  QTest::mouseClick(g.dialog().OkButton(), Qt::LeftButton);
  QCOMPARE(g.w().Grid()->model()->rowCount(), 100);
  QCOMPARE(g.w().Grid()->palette().color(QPalette::Base), QColor(255, 255, 192));
  // One record fewer: editable.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  g.importFile(file(999));
  QTest::mouseClick(g.dialog().OkButton(), Qt::LeftButton);
  QCOMPARE(g.w().PanelText("Notes"), QString("There are 100 data cells remaining."));
  QVERIFY(g.w().Action("MnuGridEditCopy")->isEnabled());
}

void GridImportExportTest::exportsCommaAndTabText() {
  Grid g;
  QTemporaryDir dir;
  g.importFile(Fixture("import_quoted.csv"));
  QTest::mouseClick(g.dialog().OkButton(), Qt::LeftButton);
  g.test.dialogs.Clear();
  const QString csv = dir.filePath("out.csv");
  g.test.dialogs.fileNames.enqueue(csv);
  g.w().ExportDelimited(',');
  // The reminder is the only message and comes before the save dialog.
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Reminder!|Please note that the export will not contain formatting."});
  QCOMPARE(g.test.dialogs.records.last().kind, QString("save"));
  QCOMPARE(g.test.dialogs.records.last().text, QString("Comma separated value text files (*.csv)|*.csv"));
  // Fields holding a comma, a quote or a line break are quoted, with inner quotes doubled. Lines
  // end in CRLF and the names come first. Record 4's three cells "1", "000 Ltd" and "5" are
  // written unquoted.
  QCOMPARE(QString::fromStdString(ReadBytes(csv)),
           QString("name,age,city\r\n\"Smith, John\",34,\"New\r\nYork\"\r\nAnne,27,Oslo\r\n\"Li \"\"Lee\"\"\",,Rome\r\n"
                   "1,000 Ltd,5\r\nZoe,41,Bern\r\n"));
  QCOMPARE(g.w().PanelText("Notes"), QString("Export Completed!"));

  const QString txt = dir.filePath("out.txt");
  g.test.dialogs.fileNames.enqueue(txt);
  g.w().ExportDelimited('\t');
  QCOMPARE(g.test.dialogs.records.last().text, QString("Tab delimited text files (*.txt)|*.txt"));
  // In the tab export, fields holding commas or line breaks are still quoted.
  QVERIFY(ReadBytes(txt).starts_with("name\tage\tcity\r\n\"Smith, John\"\t34\t\"New\r\nYork\"\r\n"));

  // Cancelling the save dialog writes and reports nothing.
  g.w().SetNotes("");
  g.w().ExportDelimited(',');
  QCOMPARE(g.w().PanelText("Notes"), QString());
}

void GridImportExportTest::failedExportKeepsTheOldFile() {
  Grid g;
  QTemporaryDir dir;
  // The folder does not exist, so the export fails.
  g.test.dialogs.fileNames.enqueue(dir.filePath("no/such/folder/out.csv"));
  g.w().ExportDelimited(',');
  QCOMPARE(g.test.dialogs.Messages().last(),
           QString("Export Aborted!|The export failed. Please make sure the file is not open in another program."
                   "\r\n\r\nThe folder does not exist.  No file was written."));
  // After the failure Notes keeps the fresh sheet's text.
  QCOMPARE(g.w().PanelText("Notes"), QString("New Data File"));
}

void GridImportExportTest::workbookHoldsEveryRecordNumbersAsNumbers() {
  // Beyond the grid's capacity: every record goes in, not only the 100 shown.
  DataSheet sheet(1500, 70);
  for (int j = 1; j <= 70; ++j) sheet.SetCell(j, kNameRow, "V" + std::to_string(j));
  // The ampersand and angle brackets must come out escaped in the XML.
  sheet.SetCell(1, kNameRow, "name & <tag>");
  for (int k = 1; k <= 1500; ++k) sheet.SetCell(2, RecordRow(k), std::to_string(k * 2));
  sheet.SetCell(1, RecordRow(1), "Smith, John");
  // Text with padding and an exponent is written as the number 2500; "12abc" on the next line
  // stays text.
  sheet.SetCell(3, RecordRow(1), " 2.5e3 ");
  sheet.SetCell(4, RecordRow(1), "12abc");
  sheet.SetCell(5, RecordRow(1), "caf\xC3\xA9");
  QTemporaryDir dir;
  const QString path = dir.filePath("book.xlsx");
  // The progress runs on one scale through writing and compressing, never back.
  std::vector<long long> steps;
  // Every call must report the same total, and `done` is collected to check that it never goes
  // down.
  const DataFileProgress progress = [&steps](long long done, long long total) {
    QCOMPARE(total, kSpreadsheetProgressTotal);
    steps.push_back(done);
  };
  // The UTF-8 name passed in becomes the sheet name stored in workbook.xml.
  QCOMPARE(WriteSpreadsheetFile(sheet, path.toStdString(), "r\xC3\xA9sum\xC3\xA9 survey.csv", progress), SpreadsheetStatus::Ok);
  QVERIFY(std::is_sorted(steps.begin(), steps.end()));
  QVERIFY(!steps.empty());
  QCOMPARE(steps.back(), kSpreadsheetProgressTotal);
  const auto members = Unzip(ReadBytes(path));
  QVERIFY(members.count("xl/worksheets/sheet1.xml"));
  const std::string& xml = members.at("xl/worksheets/sheet1.xml");
  QVERIFY(members.at("xl/workbook.xml").find("name=\"r\xC3\xA9sum\xC3\xA9 survey.csv\"") != std::string::npos);
  // One row for the names and one for each record; record numbers in column A.
  QCOMPARE(Count(xml, "<row "), 1501);
  QVERIFY(xml.find("<c r=\"A1501\"><v>1500</v></c>") != std::string::npos);
  QVERIFY(xml.find("<c r=\"C1501\"><v>3000</v></c>") != std::string::npos);
  QVERIFY(xml.find("<c r=\"D2\"><v>2500</v></c>") != std::string::npos);
  QVERIFY(xml.find("<c r=\"B2\" t=\"inlineStr\"><is><t>Smith, John</t></is></c>") != std::string::npos);
  QVERIFY(xml.find("<c r=\"E2\" t=\"inlineStr\"><is><t>12abc</t></is></c>") != std::string::npos);
  QVERIFY(xml.find("<t>caf\xC3\xA9</t>") != std::string::npos);
  QVERIFY(xml.find("<t>name &amp; &lt;tag&gt;</t>") != std::string::npos);
  // The name row has no record-number cell.
  QVERIFY(xml.find("<c r=\"A1\"") == std::string::npos);
  QVERIFY(xml.find("<col ") != std::string::npos);

  // Too many rows for a workbook: refused, no file.
  DataSheet tall(1048576, 1);
  QCOMPARE(WriteSpreadsheetFile(tall, dir.filePath("tall.xlsx").toStdString(), ""), SpreadsheetStatus::TooLarge);
  // The refusal comes before any file is created.
  QVERIFY(!QFile::exists(dir.filePath("tall.xlsx")));
}

void GridImportExportTest::workbookThroughTheWindow() {
  Grid g;
  g.importFile(Fixture("import_quoted.csv"));
  QTest::mouseClick(g.dialog().OkButton(), Qt::LeftButton);
  // Writes the workbook and hands its path to the launcher, which records it.
  g.w().ExportToSpreadsheet();
  QCOMPARE(g.test.launcher.opened.size(), 1);
  const QString path = g.test.launcher.opened.first();
  // Beside the user's data files, and the Notes panel says where.
  QCOMPARE(path, g.test.documents.filePath("Tarvelin Data/import_quoted.xlsx"));
  QVERIFY(g.test.dialogs.Messages().isEmpty());
  // Notes shows the DisplayPath form of the path, while the tooltip gives the full native path.
  QCOMPARE(g.w().PanelText("Notes"), "Export Completed!  Written to " + DisplayPath(path));
  QCOMPARE(g.w().findChild<QLabel*>("Notes")->toolTip(), QDir::toNativeSeparators(path));
  const auto members = Unzip(ReadBytes(path));
  QVERIFY(members.at("xl/worksheets/sheet1.xml").find("<t>Smith, John</t>") != std::string::npos);
  // A second export never replaces the first; no spreadsheet program: the message
  // and where the workbook is.
  g.test.launcher.succeed = false;
  g.w().ExportToSpreadsheet();
  const QString second = g.test.launcher.opened.last();
  // The existing name gets " (2)" rather than being overwritten.
  QVERIFY(second.endsWith("/import_quoted (2).xlsx"));
  QVERIFY(QFile::exists(second));
  // With the launcher failing, the last dialog is a warning that names where the workbook was
  // written.
  const ScriptedDialogs::Record* shown = g.test.dialogs.Last();
  QCOMPARE(shown->title, QString("Print to Excel"));
  QVERIFY(shown->text.startsWith("You need Microsoft Excel (or a newer version) to use this function"));
  QVERIFY(shown->text.contains(QDir::toNativeSeparators(second)));
  QCOMPARE(shown->icon, Dialogs::Icon::Warning);
}

void GridImportExportTest::menuEntriesRunTheCommands() {
  Grid g;
  QApplication::clipboard()->setText("a\tb\n1\t2\n");
  // The paste entry opens the dialog; Cancel closes it so the later entries start clean.
  g.w().Action("MnuGridImportPaste")->trigger();
  QVERIFY(g.dialog().isVisible());
  QTest::mouseClick(g.dialog().CancelButton(), Qt::LeftButton);
  // The comma and tab entries each show an open dialog. Nothing is queued, so both are cancelled.
  g.w().Action("MnuGridImportCsv")->trigger();
  g.w().Action("MnuGridImportTab")->trigger();
  g.w().Action("MnuGridExportCsv")->trigger();
  QStringList kinds;
  for (const auto& r : g.test.dialogs.records) kinds << r.kind + ":" + r.title;
  // The comma export entry shows the reminder and then the save dialog titled Export Data.
  QCOMPARE(kinds, (QStringList{"open:Open", "open:Open", "message:Reminder!", "save:Export Data"}));
  // The toolbar button runs the workbook export, which opens exactly one file.
  g.w().Action("TbGridExcel")->trigger();
  QCOMPARE(g.test.launcher.opened.size(), 1);
}

void GridImportExportTest::missingValueTextImportsAsEmptyCells_data() {
  QTest::addColumn<QString>("typed");  // the box's text; "(as shown)" keeps "NA"
  QTest::addColumn<QStringList>("cells");
  // Matching is exact: "NA" fields become empty, while "na" and "-99" stay as they are.
  QTest::newRow("NA, as the box comes") << "(as shown)" << QStringList{"1", "", "", "2", "na", "-99"};
  QTest::newRow("another text") << "-99" << QStringList{"1", "NA", "NA", "2", "na", ""};
  // An empty box turns the missing-value conversion off.
  QTest::newRow("empty box: off") << "" << QStringList{"1", "NA", "NA", "2", "na", "-99"};
}

// A file written by a program that marks missing values "NA": with the box as it
// comes those fields are empty cells, so procedures count them missing.
void GridImportExportTest::missingValueTextImportsAsEmptyCells() {
  QFETCH(QString, typed);
  QFETCH(QStringList, cells);
  QTemporaryDir dir;
  Grid g;
  g.importFile(WriteBytes(dir, "r.csv", "\"x\",\"y\"\r\n1,NA\r\nNA,2\r\nna,-99\r\n"));
  DelimitDialog& d = g.dialog();
  QCOMPARE(d.MissingBox()->text(), QString("NA"));
  // The box's text is replaced only when the row gives one.
  if (typed != "(as shown)") {
    d.MissingBox()->clear();
    QTest::keyClicks(d.MissingBox(), typed);
  }
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  QStringList got;
  // Cells are collected record by record: (1,1), (1,2), (2,1) and so on.
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 2; ++j) got << g.cell(k, j);
  QCOMPARE(got, cells);
  QCOMPARE(g.name(1), QString("x"));
}

// The table shows the first records cut into cells as the import will cut them,
// and follows the delimiter, the names box and the missing-value text.
void GridImportExportTest::previewTableFollowsTheSettings() {
  QTemporaryDir dir;
  Grid g;
  g.importFile(WriteBytes(dir, "t.csv", "name,score\r\n\"Smith, J\",NA\r\nAnn;x,$7\r\n"));
  DelimitDialog& d = g.dialog();
  QTableWidget* table = d.PreviewTable();
  QCOMPARE(d.PreviewTabs()->currentWidget(), table);
  // Renders the header, then each row, with cells joined by "|". A missing item counts as an empty
  // cell.
  auto shown = [table] {
    QStringList rows;
    QStringList header;
    for (int j = 0; j < table->columnCount(); ++j) header << table->horizontalHeaderItem(j)->text();
    rows << header.join("|");
    for (int k = 0; k < table->rowCount(); ++k) {
      QStringList row;
      for (int j = 0; j < table->columnCount(); ++j) row << (table->item(k, j) ? table->item(k, j)->text() : "");
      rows << row.join("|");
    }
    return rows;
  };
  // NA becomes empty, "$7" becomes 7, and the first line gives the names.
  QCOMPARE(shown(), (QStringList{"name|score", "Smith, J|", "Ann;x|7"}));
  d.NamesBox()->click();
  // With names unchecked the header becomes V1 and V2, and the first line becomes data.
  QCOMPARE(shown(), (QStringList{"V1|V2", "name|score", "Smith, J|", "Ann;x|7"}));
  d.NamesBox()->click();
  d.MissingBox()->clear();
  QCOMPARE(shown(), (QStringList{"name|score", "Smith, J|NA", "Ann;x|7"}));
  // Tab: the commas outside quotes are cleaned away, one variable.
  d.OptionButton(DelimitDialog::kTab)->click();
  // The file has no tabs, so each line is a single variable. Commas outside quotes are removed,
  // while the quoted comma and ";" are kept.
  QCOMPARE(shown(), (QStringList{"namescore", "Smith, JNA", "Ann;x7"}));
  d.OptionButton(DelimitDialog::kOther)->click();
  // With nothing typed in Other, the table has no columns and only the empty header line is left.
  QCOMPARE(shown(), QStringList{""});  // nothing typed yet
  QTest::keyClicks(d.OtherBox(), ";");
  // The table has as many columns as the first line gives, so only "Ann" shows from the split of
  // "Ann;x7".
  QCOMPARE(shown(), (QStringList{"namescore", "Smith, JNA", "Ann"}));
  d.NamesBox()->click();
  QCOMPARE(shown(), (QStringList{"V1", "namescore", "Smith, JNA", "Ann"}));
  // The import itself gives the cells the table showed.
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  QCOMPARE(g.sheet().Variables(), 1);
  QCOMPARE(g.cell(2, 1), QString("Smith, JNA"));
  QCOMPARE(g.cell(3, 1), QString("Ann"));
}

// The walk that found it: "NA" from a comma file was a value of its own in
// Frequencies (NA 2, Missing 0). Imported as the dialog comes, it is missing.
void GridImportExportTest::frequenciesCountImportedNaAsMissing() {
  QTemporaryDir dir;
  Grid g;
  // Two of the five Ozone values are NA.
  g.importFile(WriteBytes(dir, "ozone.csv", "\"Ozone\",\"Day\"\r\n41,1\r\nNA,2\r\n41,3\r\nNA,4\r\n18,5\r\n"));
  QTest::mouseClick(g.dialog().OkButton(), Qt::LeftButton);
  g.w().findChild<QRadioButton*>("OptFrequencies")->click();
  QListWidget* list = g.w().Procedures()->Panels()->VariableList();
  // Picks the list's item at index 1 and moves it with DepButton as the variable to analyse.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  QTest::mouseClick(g.w().findChild<QToolButton*>("DepButton"), Qt::LeftButton);
  g.w().RunProcedures();
  const QString out = g.w().OutputBox()->toPlainText();
  QVERIFY2(out.contains("      Missing       2\n"), qPrintable(out));
  // NA must not appear as a value of its own in the output.
  QVERIFY2(!out.contains("NA "), qPrintable(out));
}

QTEST_MAIN(GridImportExportTest)
#include "gridimportexport_test.moc"
