// The data grid's file habits: Save to the sheet's own file, what Save Data As
// proposes, the list of recent files, files dropped on the grid or the main
// window, and the folder each file dialog starts in.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <fstream>
#include <functional>

#include "app/datasheet/DelimitDialog.h"
#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SpreadsheetDialog.h"
#include "app/mainwindow/MainWindow.h"
#include "app/output/OutputLogWindow.h"
#include "app/shell/RecentFiles.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/DataFile.h"
#include "support/GridFixture.h"

using namespace tarvelin;

namespace {

struct Grid : GridFixture {
  // Types `text` into the first cell and commits it, so the sheet has changed.
  void typeCell(const QString& text) {
    w().SetCurrentCell(1, 1);
    QTest::keyClick(w().Grid(), text.at(0).toLatin1());
    QTest::keyClicks(w().EditBox(), text.mid(1));
    QTest::keyClick(w().EditBox(), Qt::Key_Return);
  }
  QStringList kinds() const {
    QStringList out;
    for (const auto& r : test.dialogs.records) out << r.kind;
    return out;
  }
};

DataSheet Small(const std::string& first) {
  DataSheet sheet(2, 2);
  sheet.SetCell(1, kNameRow, "a");
  sheet.SetCell(2, kNameRow, "b");
  sheet.SetCell(1, RecordRow(1), first);
  return sheet;
}

QString WriteSheet(const QString& path, const std::string& first) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  DataSheet sheet = Small(first);
  if (SaveDataFile(sheet, path.toStdString()) != DataFileStatus::Ok) qFatal("cannot write fixture");
  return path;
}

QString WriteText(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString(), std::ios::binary) << text;
  return path;
}

std::string FirstCell(const QString& path) {
  DataFileReadOptions options;
  const DataFileReadResult back = ReadDataFile(path.toStdString(), options);
  return back.status == DataFileStatus::Ok ? std::string(back.sheet.RecordCell(1, 1)) : std::string("(unreadable)");
}

// Drags `paths` over `target` and drops them there; true when the drag was taken.
bool Drop(QWidget* target, const QStringList& paths) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  mime.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QApplication::processEvents();
  return drop.isAccepted();
}

}  // namespace

class GridFilesTest : public QObject {
  Q_OBJECT
 private slots:
  // Temp.txt of a pasted table goes to the data folder of a throw-away home.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void saveWritesTheSheetsOwnFile();
  void saveOfASheetWithoutItsOwnFileAsksForOne_data();
  void saveOfASheetWithoutItsOwnFileAsksForOne();
  void failedSaveKeepsTheSheetChanged();
  void shortcutsOfTheFileMenu();
  void recentFilesKeepTheLastEight();
  void recentFilesMenuOpensAndForgets();
  void droppedFilesOpenByKind_data();
  void droppedFilesOpenByKind();
  void droppingOnTheMainWindowShowsTheGrid();
  void commandLineTextFileStartsItsImport();
  void commandLineOtherProgramsFilesOpen();
  void everyFileDialogRemembersItsOwnFolder();
  void wordExportSaysWhereItWrote();
};

void GridFilesTest::saveWritesTheSheetsOwnFile() {
  QTemporaryDir dir;
  const QString path = WriteSheet(dir.filePath("mine.gwd"), "1");
  Grid g;
  g.open(path);
  QCOMPARE(g.w().FilePath(), path);
  g.test.dialogs.Clear();

  // Ctrl+S: written in place, no dialog.
  g.w().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&g.w()));
  g.typeCell("7");
  QTest::keyClick(g.w().Grid(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(g.kinds(), QStringList());
  QCOMPARE(FirstCell(path), std::string("7"));
  QVERIFY(!g.sheet().SheetChanged());
  QCOMPARE(g.w().PanelText("Notes"), QString("Save Completed!"));
  QCOMPARE(g.w().windowTitle(), QString("Morvane - mine.gwd"));

  // The toolbar's Save on the grid tab does the same; on the output tab it saves
  // the output text.
  g.typeCell("8");
  g.w().SetNotes("");
  g.w().Action("TbGridSave")->trigger();
  QCOMPARE(g.kinds(), QStringList());
  QCOMPARE(FirstCell(path), std::string("8"));
  QCOMPARE(g.w().PanelText("Notes"), QString("Save Completed!"));
  g.w().ShowTab(GridWindow::kOutputTab);
  g.w().Action("TbGridSave")->trigger();
  QCOMPARE(g.kinds(), QStringList{"save"});
  QCOMPARE(g.test.dialogs.Last()->title, QString("Save As"));
  g.w().ShowTab(GridWindow::kGridTab);

  // After Save Data As to another file, Save writes that one.
  g.test.dialogs.fileNames.enqueue(dir.filePath("copy.gwd"));
  QVERIFY(g.w().SaveDataAs(true));
  g.typeCell("9");
  QVERIFY(g.w().Save());
  QCOMPARE(FirstCell(dir.filePath("copy.gwd")), std::string("9"));
  QCOMPARE(FirstCell(path), std::string("8"));
}

void GridFilesTest::saveOfASheetWithoutItsOwnFileAsksForOne_data() {
  QTest::addColumn<QString>("source");    // how the sheet came
  QTest::addColumn<QString>("proposed");  // the name the dialog offers
  QTest::newRow("new sheet") << "new" << "";
  QTest::newRow("imported comma file") << "import" << "survey.gwd";
  QTest::newRow("pasted table") << "paste" << "";
  QTest::newRow("opened from the program's folder") << "program" << "sample.gwd";
}

void GridFilesTest::saveOfASheetWithoutItsOwnFileAsksForOne() {
  QFETCH(QString, source);
  QFETCH(QString, proposed);
  QTemporaryDir dir;
  Grid g;
  // The program's folder is writable here (the build tree, or root): Save must
  // still never write into it.
  QTemporaryDir program;
  g.test.services.programFolder = program.path();
  const QString inProgram = WriteSheet(program.filePath("Data/sample.gwd"), "1");
  if (source == "import") {
    g.test.dialogs.fileNames.enqueue(WriteText(dir.filePath("survey.csv"), "x,y\r\n1,2\r\n"));
    g.w().ImportDataFile(',');
    QTest::mouseClick(g.w().DelimitForm()->OkButton(), Qt::LeftButton);
  } else if (source == "paste") {
    QApplication::clipboard()->setText("x\ty\n1\t2\n");
    g.w().PasteDataTable();
    QTest::mouseClick(g.w().DelimitForm()->OkButton(), Qt::LeftButton);
  } else if (source == "program") {
    g.open(inProgram);
  }
  QVERIFY(g.w().FilePath().isEmpty() || source == "program");
  g.test.dialogs.Clear();

  const QString dataFiles = g.test.documents.filePath("Tarvelin Data");
  QVERIFY(!g.w().Save());  // the dialog was cancelled
  QCOMPARE(g.kinds(), QStringList{"save"});
  QCOMPARE(g.test.dialogs.Last()->title, QString("Save Data"));
  QCOMPARE(g.test.dialogs.Last()->folder, proposed.isEmpty() ? dataFiles : dataFiles + "/" + proposed);
  QCOMPARE(FirstCell(inProgram), std::string("1"));

  g.test.dialogs.fileNames.enqueue(dir.filePath("chosen.gwd"));
  QVERIFY(g.w().Save());
  QCOMPARE(g.w().FilePath(), dir.filePath("chosen.gwd"));
  QCOMPARE(g.w().PanelText("Notes"), QString("Save Completed!"));
  QVERIFY(QFile::exists(dir.filePath("chosen.gwd")));
}

void GridFilesTest::failedSaveKeepsTheSheetChanged() {
  QTemporaryDir dir;
  const QString path = WriteSheet(dir.filePath("sub/mine.gwd"), "1");
  Grid g;
  g.open(path);
  g.typeCell("5");
  // The file's folder is replaced by a plain file: nothing can be written there,
  // whoever runs the test.
  QVERIFY(QDir(dir.filePath("sub")).removeRecursively());
  WriteText(dir.filePath("sub"), "not a folder");
  QVERIFY(!g.w().Save());
  QVERIFY(g.sheet().SheetChanged());
  QCOMPARE(g.test.dialogs.Messages().size(), 1);
  QVERIFY(g.test.dialogs.Messages().first().startsWith("Error|There was an error creating the new file."));
  QCOMPARE(g.w().FilePath(), path);
}

void GridFilesTest::shortcutsOfTheFileMenu() {
  Grid g;
  QCOMPARE(g.w().Action("MnuGridFileSaveFile")->text(), QString("&Save"));
  QCOMPARE(g.w().Action("MnuGridFileSaveFile")->shortcut(), QKeySequence("Ctrl+S"));
  QCOMPARE(g.w().Action("MnuGridFileSave")->text(), QString("&Save Data As"));
  QCOMPARE(g.w().Action("MnuGridFileExit")->shortcut(), QKeySequence("Ctrl+Q"));
  TestServices t;
  MDIForm1 main(t.services);
  QCOMPARE(main.Action("MnuFileExit")->shortcut(), QKeySequence("Ctrl+Q"));
  // No other entry of either window takes these keys.
  for (const char* keys : {"Ctrl+S", "Ctrl+Q", "Ctrl+Z", "Ctrl+Y"}) {
    int owners = 0;
    for (QAction* a : g.w().findChildren<QAction*>())
      if (a->shortcuts().contains(QKeySequence(keys))) ++owners;
    QCOMPARE(owners, 1);
  }
}

void GridFilesTest::recentFilesKeepTheLastEight() {
  MemorySettingsStore store;
  QTemporaryDir dir;
  {
    RecentFiles recent(&store);
    for (int n = 1; n <= 10; ++n) recent.Add(dir.filePath(QString("f%1.gwd").arg(n)));
    recent.Add(dir.filePath("f5.gwd"));             // again: moves to the top
    recent.Add(dir.filePath("sub/../f6.gwd"));      // the same file written another way
    recent.Add(QString());                          // nothing
    const QStringList files = recent.Files();
    QCOMPARE(files.size(), RecentFiles::kMaxFiles);
    QCOMPARE(files.first(), dir.filePath("f6.gwd"));
    QCOMPARE(files.at(1), dir.filePath("f5.gwd"));
    QCOMPARE(files.last(), dir.filePath("f3.gwd"));
    QCOMPARE(files.count(dir.filePath("f5.gwd")), 1);
  }
  // The next run reads the same list back.
  RecentFiles later(&store);
  QCOMPARE(later.Files().size(), RecentFiles::kMaxFiles);
  QCOMPARE(later.Files().first(), dir.filePath("f6.gwd"));
  later.Remove(dir.filePath("f5.gwd"));
  QCOMPARE(RecentFiles(&store).Files().size(), RecentFiles::kMaxFiles - 1);
  later.Clear();
  QVERIFY(RecentFiles(&store).Files().isEmpty());

  QCOMPARE(RecentFileCaption(3, "/data/R&D.gwd"), QString("&3 R&&D.gwd  (/data)"));
  QCOMPARE(RecentFileCaption(1, QDir::homePath() + "/Documents/a.gwd"), QString("&1 a.gwd  (~/Documents)"));
}

void GridFilesTest::recentFilesMenuOpensAndForgets() {
  QTemporaryDir dir;
  const QString first = WriteSheet(dir.filePath("first.gwd"), "1");
  const QString second = WriteSheet(dir.filePath("second.gwd"), "2");
  const QString csv = WriteText(dir.filePath("table.csv"), "x,y\r\n3,4\r\n");
  Grid g;
  QMenu* menu = g.w().RecentMenu();
  auto entries = [&] {
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList out;
    for (QAction* a : menu->actions())
      if (a->objectName().startsWith("MnuGridFileRecent") && a->objectName() != "MnuGridFileRecentClear")
        out << a->toolTip();
    return out;
  };
  QVERIFY(entries().isEmpty());
  // Opened, saved and imported files go on the list, the newest first.
  g.open(first);
  g.test.dialogs.fileNames.enqueue(csv);
  g.w().ImportDataFile(',');
  QTest::mouseClick(g.w().DelimitForm()->OkButton(), Qt::LeftButton);
  g.test.dialogs.fileNames.enqueue(dir.filePath("saved.gwd"));
  QVERIFY(g.w().SaveDataAs(true));
  g.open(second);
  QCOMPARE(entries(), (QStringList{second, dir.filePath("saved.gwd"), csv, first}));
  QCOMPARE(menu->actions().first()->text(), "&1 second.gwd  (" + QDir::toNativeSeparators(dir.path()) + ")");
  // The list is in the settings.
  QCOMPARE(RecentFiles(&g.test.settings).Files().size(), 4);

  // A data file opens from the list; a text file starts its import.
  g.test.dialogs.Clear();
  for (QAction* a : menu->actions())
    if (a->toolTip() == first) a->trigger();
  QCOMPARE(g.cell(1, 1), QString("1"));
  QCOMPARE(g.w().FilePath(), first);
  QCOMPARE(entries().first(), first);
  QVERIFY(g.test.dialogs.records.isEmpty());
  for (QAction* a : menu->actions())
    if (a->toolTip() == csv) a->trigger();
  QVERIFY(g.w().DelimitForm()->isVisible());
  QVERIFY(g.w().DelimitForm()->OptionButton(DelimitDialog::kComma)->isChecked());
  QTest::mouseClick(g.w().DelimitForm()->CancelButton(), Qt::LeftButton);

  // A file gone since: taken off the list, with a message; the sheet is kept.
  QVERIFY(QFile::remove(second));
  for (QAction* a : menu->actions())
    if (a->toolTip() == second) a->trigger();
  QCOMPARE(g.test.dialogs.Messages(),
           QStringList{"Open Recent|The file " + QDir::toNativeSeparators(second) +
                       " no longer exists.  It was removed from the list of recent files."});
  QVERIFY(!entries().contains(second));
  QCOMPARE(g.cell(1, 1), QString("1"));

  // Clear empties it.
  QMetaObject::invokeMethod(menu, "aboutToShow");
  menu->findChild<QAction*>("MnuGridFileRecentClear")->trigger();
  QVERIFY(entries().isEmpty());
  QVERIFY(!menu->findChild<QAction*>("MnuGridFileRecentClear")->isEnabled());
}

void GridFilesTest::droppedFilesOpenByKind_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expect");  // "open", "comma", "tab", "statistics", "workbook" or "refused"
  const QByteArray gwd = "(data file)";  // written by the test
  QTest::newRow("data file") << "d.gwd" << gwd << "open";
  QTest::newRow("data file, capital extension") << "D.GWD" << gwd << "open";
  QTest::newRow("comma text") << "c.csv" << QByteArray("x,y\r\n1,2\r\n") << "comma";
  QTest::newRow("tab text") << "t.txt" << QByteArray("x\ty\r\n1\t2\r\n") << "tab";
  QTest::newRow("another kind") << "p.pdf" << QByteArray("%PDF") << "refused";
  QFile sav(QString(TARVELIN_FIXTURES) + "/foreign/survey.sav");
  QVERIFY(sav.open(QIODevice::ReadOnly));
  QTest::newRow("SPSS file") << "s.sav" << sav.readAll() << "statistics";
  QFile book(QString(TARVELIN_FIXTURES) + "/foreign/shifted.xlsx");
  QVERIFY(book.open(QIODevice::ReadOnly));
  QTest::newRow("workbook") << "w.xlsx" << book.readAll() << "workbook";
}

void GridFilesTest::droppedFilesOpenByKind() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expect);
  QTemporaryDir dir;
  const QString path = bytes == "(data file)" ? WriteSheet(dir.filePath(name), "42")
                                              : WriteText(dir.filePath(name), bytes.toStdString());
  Grid g;
  g.typeCell("mine");
  // Unsaved changes: the question comes first, and Cancel keeps everything.
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
  QVERIFY(Drop(g.w().Grid()->viewport(), {path}));
  if (expect == "refused") {
    QCOMPARE(g.test.dialogs.Messages(),
             QStringList{"Open|Tarvelin cannot open " + name +
                         ".  It opens Gridwell data files (.gwd), SPSS, Stata and SAS files (.sav, .zsav, .por, .dta, "
                         ".sas7bdat, .xpt) and spreadsheets (.xlsx, .ods), and imports comma or tab separated text (.csv, "
                         ".txt)."});
    QCOMPARE(g.cell(1, 1), QString("mine"));
    return;
  }
  QCOMPARE(g.test.dialogs.Messages(), QStringList{"Warning!|Do you wish to save the changes to the Gridwell data file?"});
  QCOMPARE(g.cell(1, 1), QString("mine"));
  QVERIFY(!g.w().DelimitForm()->isVisible());

  g.test.dialogs.answers.enqueue(Dialogs::Answer::No);
  QVERIFY(Drop(g.w().Grid()->viewport(), {path, dir.filePath("other.gwd")}));
  if (expect == "open") {
    QCOMPARE(g.cell(1, 1), QString("42"));
    QCOMPARE(g.w().FileTitle(), name);
  } else if (expect == "statistics") {
    QCOMPARE(g.cell(1, 3), QString("1234.50"));
    QCOMPARE(g.w().FileTitle(), name);
  } else if (expect == "workbook") {
    QVERIFY(g.w().SpreadsheetForm()->isVisible());
    QTest::mouseClick(g.w().SpreadsheetForm()->OkButton(), Qt::LeftButton);
    QCOMPARE(g.cell(1, 1), QString("70.25"));
  } else {
    QVERIFY(g.w().DelimitForm()->isVisible());
    QVERIFY(g.w().DelimitForm()->OptionButton(expect == "comma" ? DelimitDialog::kComma : DelimitDialog::kTab)
                ->isChecked());
    QTest::mouseClick(g.w().DelimitForm()->OkButton(), Qt::LeftButton);
    QCOMPARE(g.cell(1, 2), QString("2"));
  }
  // A drag without files is not taken.
  QMimeData text;
  text.setText("just text");
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&g.w(), &enter);
  QVERIFY(!enter.isAccepted());
}

void GridFilesTest::droppingOnTheMainWindowShowsTheGrid() {
  QTemporaryDir dir;
  const QString path = WriteSheet(dir.filePath("dropped.gwd"), "3");
  TestServices t;
  MDIForm1 w(t.services);
  w.StartUp(QString());
  QVERIFY(w.IsModuleShown(MDIForm1::kSummaryStats));
  QVERIFY(Drop(w.centralWidget(), {path}));
  QVERIFY(w.IsModuleShown(MDIForm1::kDataGrid));
  QCOMPARE(w.Grid()->FilePath(), path);
  QCOMPARE(w.windowTitle(), QString("Tarvelin - dropped.gwd"));

  // Over the Output Log's text a file opens in the grid too, and the text keeps
  // what it had.
  w.ShowModule(MDIForm1::kOutputLog);
  const QString csv = WriteText(dir.filePath("c.csv"), "x,y\r\n1,2\r\n");
  QVERIFY(Drop(w.OutputLog()->TextBox()->viewport(), {csv}));
  QVERIFY(w.IsModuleShown(MDIForm1::kDataGrid));
  QVERIFY(w.Grid()->DelimitForm()->isVisible());
  QVERIFY(w.OutputLog()->TextBox()->toPlainText().isEmpty());
  QTest::mouseClick(w.Grid()->DelimitForm()->CancelButton(), Qt::LeftButton);
}

void GridFilesTest::commandLineTextFileStartsItsImport() {
  QTemporaryDir dir;
  const QString csv = WriteText(dir.filePath("from desktop.csv"), "x,y\r\n1,NA\r\n");
  TestServices t;
  MDIForm1 w(t.services);
  w.StartUp(csv);
  QVERIFY(w.IsModuleShown(MDIForm1::kDataGrid));
  DelimitDialog* d = w.Grid()->DelimitForm();
  QVERIFY(d->isVisible());
  QVERIFY(d->OptionButton(DelimitDialog::kComma)->isChecked());
  QTest::mouseClick(d->OkButton(), Qt::LeftButton);
  QCOMPARE(w.Grid()->Sheet().Variables(), 2);
  QCOMPARE(w.Grid()->Sheet().RecordCell(2, 1), std::string_view());
  QVERIFY(t.dialogs.Messages().isEmpty());
}

// A statistics file named on the command line opens at once, a workbook through
// the "Open Spreadsheet" dialog.
void GridFilesTest::commandLineOtherProgramsFilesOpen() {
  const QString sav = QString(TARVELIN_FIXTURES) + "/foreign/survey.sav";
  TestServices t;
  MDIForm1 w(t.services);
  w.StartUp(sav);
  QVERIFY(w.IsModuleShown(MDIForm1::kDataGrid));
  QCOMPARE(w.Grid()->Sheet().Variables(), 13);
  QCOMPARE(w.Grid()->Sheet().RecordCell(5, 2), std::string_view("Bj\xc3\xb6rn"));
  QVERIFY(t.dialogs.Messages().isEmpty());

  TestServices t2;
  MDIForm1 w2(t2.services);
  w2.StartUp(QString(TARVELIN_FIXTURES) + "/foreign/book.xlsx");
  QVERIFY(w2.IsModuleShown(MDIForm1::kDataGrid));
  SpreadsheetDialog* d = w2.Grid()->SpreadsheetForm();
  QVERIFY(d->isVisible());
  QTest::mouseClick(d->OkButton(), Qt::LeftButton);
  QCOMPARE(w2.Grid()->Sheet().Records(), 4);
  QCOMPARE(w2.Grid()->Sheet().Name(1), std::string_view("id"));
}

// Each kind of file dialog starts, before any file was chosen, where the program
// says (open dialogs beside the program, save dialogs in "Tarvelin Data"), and
// afterwards in the folder of the last file chosen for its kind of file; the other
// kinds keep their own folders. Opening and saving one kind of file share it.
void GridFilesTest::everyFileDialogRemembersItsOwnFolder() {
  Grid g;
  OutputLogWindow log(g.test.services);
  g.test.services.output.AppendToOutputLog("A");
  QTemporaryDir dir;
  const QString program = g.test.services.programFolder;
  const QString dataFiles = g.test.documents.filePath("Tarvelin Data");
  struct Kind {
    const char* what;
    QString firstOpen;  // where its open dialog starts before any file was chosen
    std::function<void()> open;
    std::function<void()> save;
  };
  const Kind kinds[] = {
      {"data files", program + "/Data", [&] { g.w().OpenDataFile(); }, [&] { g.w().SaveDataAs(true); }},
      {"delimited text", program + "/Data", [&] { g.w().ImportDataFile(','); }, [&] { g.w().ExportDelimited(','); }},
      {"output text", program, [&] { log.Open(); }, [&] { log.Save(); }},
  };
  auto lastFolder = [&] {
    for (auto it = g.test.dialogs.records.crbegin(); it != g.test.dialogs.records.crend(); ++it)
      if (it->kind == "open" || it->kind == "save") return it->folder;
    return QString();
  };
  for (const Kind& k : kinds) {
    k.open();
    QVERIFY2(lastFolder() == k.firstOpen, k.what);
    k.save();
    QVERIFY2(lastFolder() == dataFiles, k.what);
  }
  // A file is chosen for each kind in a folder of its own (none of them exists:
  // the open fails with its message, the folder is kept all the same).
  for (int n = 0; n < 3; ++n) {
    QDir().mkpath(dir.filePath(QString::number(n)));
    g.test.dialogs.fileNames.enqueue(dir.filePath(QString("%1/missing.txt").arg(n)));
    kinds[n].open();
  }
  for (int n = 0; n < 3; ++n) {
    kinds[n].open();
    QVERIFY2(lastFolder() == dir.filePath(QString::number(n)), kinds[n].what);
    kinds[n].save();
    QVERIFY2(lastFolder() == dir.filePath(QString::number(n)), kinds[n].what);
  }
}

void GridFilesTest::wordExportSaysWhereItWrote() {
  Grid g;
  g.w().ShowOutputText("Report\r\n");
  g.w().ShowTab(GridWindow::kOutputTab);
  g.w().Action("TbGridWord")->trigger();
  QCOMPARE(g.test.launcher.opened.size(), 1);
  const QString path = g.test.launcher.opened.first();
  QCOMPARE(path, g.test.documents.filePath("Tarvelin Data/GridOutput1.rtf"));
  QCOMPARE(g.w().PanelText("Notes"), "Export Completed!  Written to " + DisplayPath(path));
}

QTEST_MAIN(GridFilesTest)
#include "gridfiles_test.moc"
