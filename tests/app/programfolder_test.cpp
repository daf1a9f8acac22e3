// The program's folder in the build tree and in an install prefix (also a moved
// one), the start-up message of a broken installation, save dialogs and work files
// kept out of that folder, and the icon of every window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

#include "TestServices.h"
#include "app/mainwindow/MainWindow.h"
#include "app/output/OutputLogWindow.h"
#include "app/shell/ProgramFolder.h"
#include "app/shell/ProgramIdentity.h"
#include "app/shell/ShellServices.h"

using namespace tarvelin;

namespace {

// A complete program folder: the help start page, a sound and the sample data.
void MakeProgramFolder(const QString& folder) {
  QDir().mkpath(folder + "/Help");
  QDir().mkpath(folder + "/Media");
  QDir().mkpath(folder + "/Data");
  for (const char* file : {"/Help/Tarvelin_Instructions.html", "/Media/copy.wav", "/Data/sample.gwd"}) {
    QFile f(folder + file);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
}

bool RunningAsRoot() { return geteuid() == 0; }

}  // namespace

class ProgramFolderTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void findsTheFolderInEachLayout_data() {
    QTest::addColumn<QStringList>("folders");  // program folders to create
    QTest::addColumn<QString>("executable");   // the executable's folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("build tree: beside the executable") << QStringList{"build/bin"} << "build/bin" << "build/bin";
    QTest::newRow("installed: share/tarvelin of the prefix")
        << QStringList{"usr/share/tarvelin"} << "usr/bin" << "usr/share/tarvelin";
    QTest::newRow("installed wins over a stray Help beside the executable")
        << QStringList{"opt/t/share/tarvelin", "opt/t/bin"} << "opt/t/bin" << "opt/t/share/tarvelin";
    QTest::newRow("broken install: the expected folder is named")
        << QStringList{} << "usr/local/bin" << "usr/local/share/tarvelin";
  }
  void findsTheFolderInEachLayout() {
    QFETCH(QStringList, folders);
    QFETCH(QString, executable);
    QFETCH(QString, expected);
    QTemporaryDir root;
    for (const QString& f : folders) MakeProgramFolder(root.filePath(f));
    QDir().mkpath(root.filePath(executable));
    QCOMPARE(FindProgramFolder(root.filePath(executable)), root.filePath(expected));
  }

  void aMovedPrefixStillFindsItsFolder() {
    QTemporaryDir root;
    MakeProgramFolder(root.filePath("usr/share/tarvelin"));
    QDir().mkpath(root.filePath("usr/bin"));
    QVERIFY(QDir().rename(root.filePath("usr"), root.filePath("moved")));
    const QString folder = FindProgramFolder(root.filePath("moved/bin"));
    QCOMPARE(folder, root.filePath("moved/share/tarvelin"));
    QCOMPARE(ProgramFolderProblem(folder), QString());
  }

  void theBuildTreesFolderIsComplete() {
    const QString folder = FindProgramFolder(QCoreApplication::applicationDirPath());
    QCOMPARE(folder, QDir::cleanPath(QCoreApplication::applicationDirPath()));
    QCOMPARE(ProgramFolderProblem(folder), QString());
    QVERIFY(QFile::exists(folder + "/Data/sample.gwd"));
    QVERIFY(QFile::exists(folder + "/Media/copy.wav"));
  }

  void aBrokenFolderGetsOneMessageNamingIt_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("says");
    QTest::newRow("folder missing") << "remove folder" << "The folder does not exist.";
    QTest::newRow("folder unreadable") << "chmod folder" << "The folder cannot be read.";
    QTest::newRow("no help start page") << "remove Help/Tarvelin_Instructions.html"
                                        << "Missing or unreadable: Help/Tarvelin_Instructions.html.";
    QTest::newRow("no sounds, no data") << "remove Media Data" << "Missing or unreadable: Media, Data.";
  }
  void aBrokenFolderGetsOneMessageNamingIt() {
    QFETCH(QString, damage);
    QFETCH(QString, says);
    QTemporaryDir root;
    const QString folder = root.filePath("share/tarvelin");
    MakeProgramFolder(folder);
    if (damage == "remove folder") {
      QVERIFY(QDir(folder).removeRecursively());
    } else if (damage == "chmod folder") {
      if (RunningAsRoot()) QSKIP("root reads every folder");
      QVERIFY(QFile::setPermissions(folder, QFileDevice::WriteOwner));
    } else {
      for (const QString& item : damage.mid(7).split(' ')) {
        const QFileInfo info(folder + "/" + item);
        QVERIFY(info.isDir() ? QDir(info.filePath()).removeRecursively() : QFile::remove(info.filePath()));
      }
    }
    const QString message = ProgramFolderProblem(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(message.startsWith("Tarvelin cannot use its program folder\n\n" + folder + "\n\n"), qPrintable(message));
    QVERIFY2(message.contains(says), qPrintable(message));
    QVERIFY(message.endsWith("please reinstall Tarvelin."));
  }

  // Whatever the program's folder allows (root can write into an installation),
  // save dialogs and work files stay out of it: the first save starts in "Tarvelin
  // Data" of the documents folder, made when missing, and a folder of the program
  // remembered from an open dialog is passed over. Open dialogs start there.
  void saveDialogsNeverStartInTheProgramFolder_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("writable (build tree, or run as root)") << "writable";
    QTest::newRow("read-only (installed)") << "read-only";
    QTest::newRow("missing") << "missing";
  }
  void saveDialogsNeverStartInTheProgramFolder() {
    QFETCH(QString, state);
    QTemporaryDir root;
    TestServices t;
    t.services.programFolder = root.filePath("share/tarvelin");
    if (state != "missing") MakeProgramFolder(t.services.programFolder);
    if (state == "read-only") {
      for (const QString& f : {t.services.programFolder, t.services.DataFolder()})
        QVERIFY(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QString dataFiles = t.documents.filePath("Tarvelin Data");
    QVERIFY(!QFileInfo::exists(dataFiles));
    QCOMPARE(t.services.SaveFolder(), dataFiles);
    QVERIFY(QFileInfo(dataFiles).isDir());
    const QString work = t.services.WorkFolder();
    QCOMPARE(work, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QVERIFY(!t.services.InProgramFolder(work));
    QVERIFY(QFileInfo(work).isDir() && QFileInfo(work).isWritable());

    OutputLogWindow w(t.services);
    t.services.output.AppendToOutputLog("A\r\n");
    w.Save();
    QCOMPARE(t.dialogs.Last()->kind, QString("save"));
    QCOMPARE(t.dialogs.Last()->folder, dataFiles);
    // A text file opened from the program's folder is remembered for the next
    // open, never for a save.
    if (state != "missing") t.dialogs.fileNames.enqueue(t.services.DataFolder() + "/sample.gwd");
    w.Open();
    QCOMPARE(t.dialogs.Last()->kind, QString("open"));
    QCOMPARE(t.dialogs.Last()->folder, t.services.programFolder);
    w.Open();
    QCOMPARE(t.dialogs.Last()->folder, state == "missing" ? t.services.programFolder : t.services.DataFolder());
    w.Save();
    QCOMPARE(t.dialogs.Last()->folder, dataFiles);
    for (const QString& f : {t.services.programFolder, t.services.DataFolder()})
      QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // A file the user picks inside the program's folder, however the path reaches
  // it, is refused even where the folder can be written: the message names the
  // folder and the dialog comes back in "Tarvelin Data" with the same name.
  void aFileChosenInTheProgramFolderIsNeverWritten_data() {
    QTest::addColumn<QString>("chosen");  // relative to the temporary root
    QTest::addColumn<QString>("folder");  // the folder the message names, relative to the root
    QTest::newRow("in the folder") << "share/tarvelin/mylog.txt" << "share/tarvelin";
    QTest::newRow("in its Data folder") << "share/tarvelin/Data/mylog.txt" << "share/tarvelin/Data";
    QTest::newRow("through a link") << "link/Data/mylog.txt" << "link/Data";
    QTest::newRow("without an extension") << "share/tarvelin/mylog" << "share/tarvelin";
  }
  void aFileChosenInTheProgramFolderIsNeverWritten() {
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    QTemporaryDir root;
    TestServices t;
    t.services.programFolder = root.filePath("share/tarvelin");
    MakeProgramFolder(t.services.programFolder);
    QVERIFY(QFile::link(t.services.programFolder, root.filePath("link")));
    const QString dataFiles = t.documents.filePath("Tarvelin Data");
    OutputLogWindow w(t.services);
    t.services.output.AppendToOutputLog("A\r\n");

    // Refused, then cancelled: nothing written, the program's folder not remembered.
    t.dialogs.fileNames.enqueue(root.filePath(chosen));
    w.Save();
    QCOMPARE(t.dialogs.Messages(), QStringList{"Save As|Tarvelin does not write into its program folder\n\n" +
                                               QDir::toNativeSeparators(root.filePath(folder)) +
                                               "\n\nPlease choose another folder."});
    QCOMPARE(t.dialogs.Last()->kind, QString("save"));
    QCOMPARE(t.dialogs.Last()->folder, dataFiles + "/mylog.txt");
    QVERIFY(!QFile::exists(t.services.programFolder + "/mylog.txt"));
    QVERIFY(!QFile::exists(t.services.programFolder + "/Data/mylog.txt"));
    w.Save();
    QCOMPARE(t.dialogs.Last()->folder, dataFiles);

    // Refused, then a file elsewhere: that one is written and its folder kept.
    t.dialogs.Clear();
    t.dialogs.fileNames.enqueue(root.filePath(chosen));
    t.dialogs.fileNames.enqueue(root.filePath("mine/mylog.txt"));
    QVERIFY(QDir().mkpath(root.filePath("mine")));
    w.Save();
    QCOMPARE(t.dialogs.Messages().size(), 1);
    QVERIFY(QFile::exists(root.filePath("mine/mylog.txt")));
    QVERIFY(!QFile::exists(t.services.programFolder + "/mylog.txt"));
    w.Save();
    QCOMPARE(t.dialogs.Last()->folder, root.filePath("mine"));
  }

  void programFolderTestFollowsLinks() {
    QTemporaryDir root;
    TestServices t;
    t.services.programFolder = root.filePath("share/tarvelin");
    MakeProgramFolder(t.services.programFolder);
    QVERIFY(QFile::link(t.services.programFolder, root.filePath("link")));
    const struct {
      QString path;
      bool inside;
    } cases[] = {
        {t.services.programFolder, true},
        {t.services.programFolder + "/Data/sample.gwd", true},
        {root.filePath("link/Data"), true},
        {root.filePath("link/Data/new/file.gwd"), true},  // not written yet
        {t.services.programFolder + "/Data/../../tarvelin/new.gwd", true},
        {root.filePath("share/tarvelin2/x.gwd"), false},  // a sibling whose name starts alike
        {root.filePath("share"), false},
        {QString(), false},
    };
    for (const auto& c : cases) QVERIFY2(t.services.InProgramFolder(c.path) == c.inside, qPrintable(c.path));
  }

  void everyWindowCarriesTheProgramIcon() {
    SetUpProgramIdentity();
    const QIcon icon = ProgramIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
      QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    QCOMPARE(QGuiApplication::desktopFileName(), QString(kDesktopId));

    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    for (int module : {MDIForm1::kSummaryStats, MDIForm1::kStatTests, MDIForm1::kDataGrid, MDIForm1::kOutputLog,
                       MDIForm1::kHelp})
      w.ShowModule(module);
    if (t.services.showCalculator) t.services.showCalculator();
    const QImage expected = icon.pixmap(32, 32).toImage();
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isWindow() || top->inherits("QMenu")) continue;
      ++windows;
      QVERIFY2(top->windowIcon().pixmap(32, 32).toImage() == expected, qPrintable(top->objectName()));
    }
    QVERIFY(windows >= 2);  // the main window and the calculator pad at least
  }
};

QTEST_MAIN(ProgramFolderTest)
#include "programfolder_test.moc"
