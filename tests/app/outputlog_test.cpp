// The Output Log window: keeping box and log in step, Open, Save, Print, pop-up rules.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "TestServices.h"
#include "app/output/AppendingText.h"
#include "app/output/OutputLogWindow.h"
#include "app/shell/ShellServices.h"
#include "app/shell/ProgramFolder.h"
#include "core/text/Fields.h"

using namespace tarvelin;

class OutputLogTest : public QObject {
  Q_OBJECT
 private slots:
  void appendsShowInTheBoxAndTypingReachesTheLog() {
    TestServices t;
    OutputLogWindow w(t.services);
    t.services.output.AppendToOutputLog("A\r\n");
    QCOMPARE(w.TextBox()->toPlainText(), QString("A\n\n<Page Break>\n\n\n"));
    w.TextBox()->moveCursor(QTextCursor::End);
    w.TextBox()->insertPlainText("typed\n");
    QCOMPARE(QString::fromStdString(t.services.output.OutputLog()),
             QString("A\r\n\r\n<Page Break>\r\n\r\n\r\ntyped\r\n"));
  }

  // A hidden box lags behind the log and takes all of it when shown (a non-ASCII
  // character too); typing and a report after it reach log and box in that order;
  // Ctrl+Z after a report does not take the report away.
  void hiddenBoxCatchesUpWhenShownAndEditsKeepTheirPlace() {
    TestServices t;
    OutputLogWindow w(t.services);
    QPlainTextEdit* box = w.TextBox();
    auto raw = [box] { return box->document()->toRawText().replace(QChar::ParagraphSeparator, QChar('\n')); };
    w.show();
    t.services.output.AppendToOutputLog("A\r\n");
    QCOMPARE(raw(), QString("A\n\n<Page Break>\n\n\n"));
    w.hide();
    t.services.output.AppendToOutputLog("B\xC2\xA0x\r\n");
    t.services.output.AppendToOutputLog("C\r\n");
    QCOMPARE(raw(), QString("A\n\n<Page Break>\n\n\n"));
    w.show();
    const QString shown = QString::fromUtf8("A\n\n<Page Break>\n\n\nB\xC2\xA0x\n\n<Page Break>\n\n\nC\n\n<Page Break>\n\n\n");
    QCOMPARE(raw(), shown);

    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "typed ");
    t.services.output.AppendToOutputLog("D\r\n");
    const std::string log = t.services.output.OutputLog();
    QCOMPARE(QString::fromStdString(log.substr(log.size() - 29)), QString("typed D\r\n\r\n<Page Break>\r\n\r\n\r\n"));
    QCOMPARE(raw(), shown + "typed D\n\n<Page Break>\n\n\n");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.services.output.OutputLog(), log);
    QCOMPARE(w.BoxText(), log);
  }

  // The one-pass conversions between buffer text (CR LF, UTF-8) and box text give
  // what the general conversions give, plain ASCII or not.
  void boxConversionsMatchTheGeneralOnes() {
    const char* const cases[] = {"", "A\r\nB\r\n", "lone\rCR\nLF", "\r\n\r\n", "end\r", "caf\xC3\xA9\xC2\xA0" "1\r\n2"};
    for (const char* c : cases) {
      const std::string text(c);
      const std::string lf = FromCrLf(text);
      const QString box = QString::fromUtf8(lf.data(), static_cast<qsizetype>(lf.size()));
      QCOMPARE(BoxTextFromCrLf(text), box);
      QString raw = box;
      raw.replace(QChar('\n'), QChar::ParagraphSeparator);
      QCOMPARE(CrLfFromBoxText(raw), ToCrLf(lf));
      for (std::size_t k = 0; k <= text.size(); ++k)
        QCOMPARE(BoxPositionOf(text, k), static_cast<int>(BoxTextFromCrLf(text.substr(0, k)).size()));
    }
  }

  void caretGoesToTheLatestOutput() {
    TestServices t;
    OutputLogWindow w(t.services);
    t.services.output.AppendToOutputLog("caf\xC3\xA9 first\r\n");  // a character of two bytes before it
    t.services.output.AppendToOutputLog("second\r\n");
    w.MoveCaretToLatestOutput();
    QCOMPARE(w.TextBox()->textCursor().position(), w.TextBox()->toPlainText().indexOf("second"));
    QVERIFY(!w.TextBox()->textCursor().hasSelection());
  }

  void openAddsTheMarkerAndAFailureKeepsTheLog() {
    TestServices t;
    OutputLogWindow w(t.services);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    t.dialogs.fileNames.enqueue(path);
    w.Open();
    QCOMPARE(t.dialogs.Last()->title, QString("Open"));
    QCOMPARE(t.dialogs.Last()->text, QString("Text files (*.txt)|*.txt|Data files (*.csv)|*.csv|All files (*.*)|*.*"));
    QCOMPARE(QString::fromStdString(t.services.output.OutputLog()), QString("x\r\n\r\n<Page Break>\r\n"));

    t.dialogs.fileNames.enqueue(dir.filePath("missing.txt"));
    w.Open();
    QCOMPARE(t.dialogs.Messages().last(),
             QString("Error|Unable to open file. Please make sure the file isn't currently in use by another program."));
    QCOMPARE(QString::fromStdString(t.services.output.OutputLog()), QString("x\r\n\r\n<Page Break>\r\n"));

    w.Open();  // nothing chosen: nothing happens
    QCOMPARE(QString::fromStdString(t.services.output.OutputLog()), QString("x\r\n\r\n<Page Break>\r\n"));

    // A text that is not UTF-8 is read as Windows-1252, as the data files are.
    QFile old(dir.filePath("old.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("caf\xE9 \x80 5");
    old.close();
    t.dialogs.fileNames.enqueue(old.fileName());
    w.Open();
    QCOMPARE(QString::fromStdString(t.services.output.OutputLog()), QString::fromUtf8("café € 5\r\n\r\n<Page Break>\r\n"));
  }

  // Open, save and reopen keep every character (a non-breaking space too), end with
  // one marker, and leave nothing unsaved; the next report starts on its own line.
  void openSaveReopenRoundTripsTheText() {
    TestServices t;
    OutputLogWindow w(t.services);
    QTemporaryDir dir;
    QFile in(dir.filePath("in.txt"));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write("caf\xC3\xA9\xC2\xA0" "12\r\n");
    in.close();
    const QByteArray expected("caf\xC3\xA9\xC2\xA0" "12\r\n\r\n\r\n<Page Break>\r\n");
    t.dialogs.fileNames.enqueue(in.fileName());
    w.Open();
    QVERIFY(t.services.output.HasUnsavedLog());
    const QString saved = dir.filePath("saved.txt");
    t.dialogs.fileNames.enqueue(saved);
    w.Save();
    QFile out(saved);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), expected);
    out.close();
    QVERIFY(!t.services.output.HasUnsavedLog());

    t.dialogs.fileNames.enqueue(saved);
    w.Open();
    QCOMPARE(QByteArray::fromStdString(t.services.output.OutputLog()), expected);
    t.services.output.AppendToOutputLog("Two-Sample\r\n");
    QVERIFY(t.services.output.OutputLog().find("<Page Break>\r\nTwo-Sample") != std::string::npos);
  }

  void saveWritesCrLfAndAFailedSaveLeavesTheOldFile() {
    TestServices t;
    OutputLogWindow w(t.services);
    t.services.output.AppendToOutputLog("A\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    t.dialogs.fileNames.enqueue(path);
    w.Save();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("A\r\n\r\n<Page Break>\r\n\r\n\r\n"));
    f.close();
    QVERIFY(!t.services.output.HasUnsavedLog());

    // A path whose folder is a file cannot be written.
    t.dialogs.fileNames.enqueue(path + "/inside.txt");
    w.Save();
    QCOMPARE(t.dialogs.Messages().last(),
             QString("Export Aborted!|The export failed. Please make sure the file is not open in another program."
                     "\r\n\r\nThe folder does not exist.  No file was written."));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("A\r\n\r\n<Page Break>\r\n\r\n\r\n"));
  }

  // A name without extension gets the chosen filter's; dialogs start where the last
  // one of the same kind of file ended, kept in the settings, and in the program's
  // folder the first time.
  void saveAddsTheFiltersExtensionAndDialogsRememberTheirFolder() {
    TestServices t;
    OutputLogWindow w(t.services);
    t.services.output.AppendToOutputLog("A\r\n");
    QTemporaryDir dir;
    const struct {
      const char* typed;
      int filter;
      const char* written;
    } cases[] = {
        {"mylog", 0, "mylog.txt"},
        {"mydata", 1, "mydata.csv"},
        {"plain", 2, "plain"},         // All files: the name as typed
        {"notes.log", 0, "notes.log"}, // a name with an extension keeps it
    };
    for (const auto& c : cases) {
      t.dialogs.fileNames.enqueue(dir.filePath(c.typed));
      t.dialogs.chosenFilters.enqueue(c.filter);
      w.Save();
      QVERIFY2(QFile::exists(dir.filePath(c.written)), c.written);
    }
    QCOMPARE(t.dialogs.records.first().folder, t.services.SaveFolder());
    QCOMPARE(t.dialogs.Last()->folder, dir.path());

    // A window of a later run (same settings) starts there too; the data files keep
    // their own folder.
    OutputLogWindow later(t.services);
    later.Open();
    QCOMPARE(t.dialogs.Last()->folder, dir.path());
    QCOMPARE(t.services.DialogFolder("DataFile", "first"), QString("first"));
  }

  void printWritesAPdf() {
    TestServices t;
    OutputLogWindow w(t.services);
    QTemporaryDir dir;
    t.dialogs.printPdfPath = dir.filePath("out.pdf");
    w.Print();  // empty text: no dialog at all
    QVERIFY(t.dialogs.records.isEmpty());
    t.services.output.AppendToOutputLog("A\r\n\r\n\r\n");
    t.services.output.AppendToOutputLog("B\r\n\r\n\r\n");
    w.Print();
    QCOMPARE(t.dialogs.Last()->kind, QString("print"));
    QCOMPARE(t.dialogs.Last()->title, QString("Print"));
    QFile pdf(t.dialogs.printPdfPath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
  }

  void clearEmptiesTheLogAndPlaysItsSound() {
    TestServices t;
    OutputLogWindow w(t.services);
    t.services.output.AppendToOutputLog("A");
    w.Clear();
    QVERIFY(t.services.output.OutputLog().empty());
    QCOMPARE(t.sounds.played, QStringList{"clean.wav"});
    t.services.options.soundEffects = false;
    w.Clear();
    QCOMPARE(t.sounds.played, QStringList{"clean.wav"});
  }

  void wordExportOpensADocumentOrSaysWhyNot() {
    TestServices t;
    OutputLogWindow w(t.services);
    t.services.output.AppendToOutputLog("A");
    w.ExportToWord();
    QCOMPARE(t.launcher.opened.size(), 1);
    // Beside the user's data files, and the toolbar says where.
    QCOMPARE(t.launcher.opened.first(), t.documents.filePath("Tarvelin Data/Output1.rtf"));
    QVERIFY(QFile::exists(t.launcher.opened.first()));
    QVERIFY(t.dialogs.Messages().isEmpty());
    QCOMPARE(w.ExportNote()->text(), "Written to " + DisplayPath(t.launcher.opened.first()));
    // Where the documents folder cannot take it (here a plain file stands in its
    // place), the document goes to a folder only this user can enter, never a
    // shared one.
    const QString blocked = t.documents.filePath("blocked");
    QFile(blocked).open(QIODevice::WriteOnly);
    t.services.documentsFolder = blocked;
    w.ExportToWord();
    QCOMPARE(t.launcher.opened.size(), 2);
    const QFileInfo folder(QFileInfo(t.launcher.opened.last()).absolutePath());
    QCOMPARE(folder.absoluteFilePath(), PrivateDocumentFolder());
    QVERIFY(!folder.absoluteFilePath().startsWith(QDir::tempPath()));
    QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    QCOMPARE(folder.ownerId(), ::geteuid());
    QFile::remove(t.launcher.opened.last());
    t.launcher.opened.removeLast();
    t.services.documentsFolder = t.documents.path();
    // No program opened it: the message says so and where the document is.
    t.launcher.succeed = false;
    w.ExportToWord();
    QCOMPARE(t.launcher.opened.size(), 2);
    const QString written = t.launcher.opened.last();
    QVERIFY(QFile::exists(written));
    QCOMPARE(t.dialogs.Messages().last(),
             "Print to Word|You need Microsoft Word (or a newer version) to use this function\n\n"
             "The document was written to " + QDir::toNativeSeparators(written));
    QCOMPARE(t.dialogs.Last()->icon, Dialogs::Icon::Warning);
    for (const QString& p : t.launcher.opened) QFile::remove(p);
  }
};

QTEST_MAIN(OutputLogTest)
#include "outputlog_test.moc"
