// The shell's services: the stored sound setting, sound effects, launching, the
// updater, the documents folder and the About box.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "support/TestServices.h"
#include "app/shell/ShellServices.h"
#include "app/shell/SplashWindow.h"

using namespace tarvelin;

namespace {
// Every read and write of the sound option in these tests uses this key path, with the value name
// (for example "Op3") passed separately.
const QString kKey = "Software\\Tarvelin\\Options";
}

// QTest runs each private slot as one test, and a slot with a _data partner runs once for each row
// of that table.
class ShellServicesTest : public QObject {
  Q_OBJECT
 private slots:
  void storedSoundSettingDecidesStartUpState_data();
  void storedSoundSettingDecidesStartUpState();
  void togglingWritesTheNewState();
  void unwritableStoreStillChangesTheOptionForTheRun();
  void qtSettingsStoreRoundTrip();
  void qtSettingsStoreThatCannotBeWritten();
  void soundsPlayOnlyWhileSoundEffectsAreOn();
  void soundFilesShipBesideTheProgram();
  void missingSoundFileIsSilent();
  void updaterStartsOnlyWhenPresent();
  void documentsAndWebSiteOpenThroughTheLauncher();
  void desktopLauncherTrustsTheOpenersExitStatus();
  void documentsFolder();
  void aboutBoxShowsVersionAndClosesOnOk();
  void helpTopicGoesThroughTheMainWindow();
};

// Only a stored "1" turns sound effects off at start-up. A missing entry, "0", "2" or any other
// text leaves them on, and the loader returns the menu entry's checked state, which is always the
// opposite of soundEffects.
void ShellServicesTest::storedSoundSettingDecidesStartUpState_data() {
  QTest::addColumn<bool>("present");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<bool>("soundOn");
  QTest::newRow("missing") << false << "" << true;
  QTest::newRow("0") << true << "0" << true;
  QTest::newRow("2") << true << "2" << true;
  QTest::newRow("text") << true << "yes" << true;
  QTest::newRow("1") << true << "1" << false;
}

void ShellServicesTest::storedSoundSettingDecidesStartUpState() {
  QFETCH(bool, present);
  QFETCH(QString, stored);
  QFETCH(bool, soundOn);
  TestServices t;
  if (present) t.settings.values["Options/Op3"] = stored;
  t.services.options.soundEffects = !soundOn;  // start from the opposite to see the change
  // LoadSoundSetting both sets options.soundEffects and returns the checked state. Comparing both
  // catches a loader that updates only one of them.
  const bool checked = LoadSoundSetting(t.services);
  QCOMPARE(t.services.options.soundEffects, soundOn);
  QCOMPARE(checked, !soundOn);
}

// Each toggle flips soundEffects, returns the new checked state and writes "1" when sounds go off
// or "0" when they come back on. After an off and an on, the store holds "0", so the next load
// turns sounds on even though soundEffects was forced false first.
void ShellServicesTest::togglingWritesTheNewState() {
  TestServices t;
  QVERIFY(!LoadSoundSetting(t.services));       // nothing stored: sounds on, entry unchecked
  QVERIFY(ToggleSoundEffects(t.services));      // now checked: sounds off
  QVERIFY(!t.services.options.soundEffects);
  QCOMPARE(t.settings.ReadSetting(kKey, "Op3"), QString("1"));
  QVERIFY(!ToggleSoundEffects(t.services));
  QVERIFY(t.services.options.soundEffects);
  QCOMPARE(t.settings.ReadSetting(kKey, "Op3"), QString("0"));
  // What was written is what the next start reads.
  t.services.options.soundEffects = false;
  QVERIFY(!LoadSoundSetting(t.services));
  QVERIFY(t.services.options.soundEffects);
}

// A store that refuses writes leaves values empty, yet the toggle still flips the option in memory
// and returns the new checked state. The change therefore lasts only for this run.
void ShellServicesTest::unwritableStoreStillChangesTheOptionForTheRun() {
  TestServices t;
  t.settings.writable = false;
  QVERIFY(ToggleSoundEffects(t.services));
  QVERIFY(!t.services.options.soundEffects);
  QVERIFY(t.settings.values.empty());
  QVERIFY(!ToggleSoundEffects(t.services));
  QVERIFY(t.services.options.soundEffects);
}

void ShellServicesTest::qtSettingsStoreRoundTrip() {
  QTemporaryDir dir;
  const QString ini = dir.filePath("settings.ini");
  {
    // The inner block ends this store before the second one opens the same ini file, so the second
    // store sees only what the first one left in that file.
    QtSettingsStore store(ini);
    QCOMPARE(store.ReadSetting(kKey, "Op3"), QString());
    QVERIFY(store.WriteSetting(kKey, "Op3", 1));
    QVERIFY(store.WriteSetting(kKey, "Name", QString("  padded text  ")));
    QCOMPARE(store.ReadSetting(kKey, "Op3"), QString("1"));
  }
  // A fresh store over the same file reads what the first one wrote.
  QtSettingsStore again(ini);
  QCOMPARE(again.ReadSetting(kKey, "Op3"), QString("1"));
  // Text comes back with leading and trailing spaces trimmed: "  padded text  " reads as "padded
  // text".
  QCOMPARE(again.ReadSetting(kKey, "Name"), QString("padded text"));
  QVERIFY(again.WriteSetting(kKey, "Nul", QString("before") + QChar(0) + "after"));
  // Nothing after an embedded NUL survives the round trip: "before", NUL, "after" reads back as
  // "before".
  QCOMPARE(again.ReadSetting(kKey, "Nul"), QString("before"));

  Services services;
  services.settings = &again;
  // A "1" stored through the real store gives checked true and sound effects off, the same rule as
  // in the table.
  QVERIFY(LoadSoundSetting(services));  // stored 1: entry checked
  QVERIFY(!services.options.soundEffects);
}

void ShellServicesTest::qtSettingsStoreThatCannotBeWritten() {
  // A settings file below an ordinary file can never be created, even by root.
  QTemporaryDir dir;
  QFile blocker(dir.filePath("blocker"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QtSettingsStore store(dir.filePath("blocker/settings.ini"));
  // The parent of this path is an ordinary file, so the ini file can never be created and
  // WriteSetting must report false.
  QVERIFY(!store.WriteSetting(kKey, "Op3", 1));

  Services services;
  services.settings = &store;
  // An empty, unwritable store loads as sounds on (unchecked). Toggling still returns checked and
  // turns sounds off in memory.
  QVERIFY(!LoadSoundSetting(services));
  QVERIFY(ToggleSoundEffects(services));
  QVERIFY(!services.options.soundEffects);
}

void ShellServicesTest::soundsPlayOnlyWhileSoundEffectsAreOn() {
  TestServices t;
  // The recorder holds only the name passed to SoundEffect, so "copy.wav" is compared bare,
  // whatever folder is set.
  t.services.programFolder = "/opt/tarvelin";
  t.services.SoundEffect("copy.wav");
  QCOMPARE(t.sounds.played, QStringList{"copy.wav"});

  // Sound effects off: nothing plays for any effect, and toggling back on restores them.
  ToggleSoundEffects(t.services);
  // None of these six effects is recorded while sounds are off, so played keeps its single earlier
  // entry.
  for (const char* file : {"clickerx.wav", "copy.wav", "paste.wav", "clean.wav", "clear.wav", "error.wav"})
    t.services.SoundEffect(file);
  QCOMPARE(t.sounds.played.size(), 1);
  ToggleSoundEffects(t.services);
  t.services.SoundEffect("paste.wav");
  QCOMPARE(t.sounds.played, (QStringList{"copy.wav", "paste.wav"}));
}

void ShellServicesTest::soundFilesShipBesideTheProgram() {
  const QDir media(QCoreApplication::applicationDirPath() + "/Media");
  for (const char* name : {"clickerx.wav", "copy.wav", "paste.wav", "clean.wav", "clear.wav", "error.wav"}) {
    QFile file(media.filePath(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), name);
    const QByteArray head = file.read(12);
    // Each shipped sound must open with a RIFF header naming WAVE at bytes 8 to 11, and its size
    // must lie between the 44-byte header and 64 KiB.
    QVERIFY2(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE", name);
    QVERIFY2(file.size() > 44 && file.size() < 64 * 1024, name);
  }
}

// This passes only if nothing crashes: a path to no folder, a real file, and SoundEffect on
// Services that has no player set.
void ShellServicesTest::missingSoundFileIsSilent() {
  QtSoundPlayer player;
  player.Play("/no/such/folder/Media/copy.wav");
  player.Play(QCoreApplication::applicationDirPath() + "/Media/copy.wav");
  Services services;  // no player at all
  services.SoundEffect("copy.wav");
}

void ShellServicesTest::updaterStartsOnlyWhenPresent() {
  QTemporaryDir dir;
  TestServices t;
  t.services.programFolder = dir.path();
  // In an empty folder no updater is found, RunUpdater returns false and launches nothing, and
  // exactly one "title|text" message is shown.
  QVERIFY(UpdaterPath(dir.path()).isEmpty());
  QVERIFY(!RunUpdater(t.services));
  QVERIFY(t.launcher.started.isEmpty());
  QCOMPARE(t.dialogs.Messages(), QStringList{"Check for Updates|No updater is installed."});

#ifdef Q_OS_WIN
  // The updater's file name depends on the platform: with .exe on Windows, bare elsewhere.
  const QString name = "Update.exe";
#else
  const QString name = "Update";
#endif
  QFile updater(dir.filePath(name));
  QVERIFY(updater.open(QIODevice::WriteOnly));
  updater.write("#!/bin/sh\n");
  updater.close();
#ifndef Q_OS_WIN
  // A file that cannot be run is not an updater.
  QVERIFY(!RunUpdater(t.services));
  QVERIFY(t.launcher.started.isEmpty());
  // With execute bits added, the same file now counts as an updater, so the next RunUpdater starts
  // it.
  updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
#endif
  QVERIFY(RunUpdater(t.services));
  // The launcher receives the updater's absolute path and starts it with the program folder as its
  // working folder.
  QCOMPARE(t.launcher.started, QStringList{QFileInfo(dir.filePath(name)).absoluteFilePath()});
  QCOMPARE(t.launcher.startedIn, QStringList{dir.path()});

  // An updater that cannot be started says so.
  t.launcher.succeed = false;
  QVERIFY(!RunUpdater(t.services));
  QCOMPARE(t.dialogs.Messages().last(), QString("Check for Updates|The updater could not be started."));
}

void ShellServicesTest::documentsAndWebSiteOpenThroughTheLauncher() {
  TestServices t;
  // OpenDocument and OpenMakerWebSite both record in launcher.opened. While webAddress is empty
  // the web-site call adds nothing, so only the document appears.
  OpenDocument(t.services, "/tmp/report.txt");
  // No web site yet (the build names none): the link opens nothing.
  OpenMakerWebSite(t.services);
  QCOMPARE(t.launcher.opened, QStringList{"/tmp/report.txt"});
  QVERIFY(MakerWebAddress().isEmpty());
  QVERIFY(MakerManualsAddress(QString()).isEmpty());
  t.services.webAddress = "https://site.test/tarvelin";
  OpenMakerWebSite(t.services);
  QCOMPARE(t.launcher.opened, (QStringList{"/tmp/report.txt", "https://site.test/tarvelin"}));
  QCOMPARE(MakerManualsAddress(t.services.webAddress), QString("https://site.test/tarvelin/manuals/"));
  QCOMPARE(MakerManualsAddress("https://site.test/"), QString("https://site.test/manuals/"));
  QVERIFY(t.dialogs.Messages().isEmpty());
  // A launch that fails is told, with the target.
  t.launcher.succeed = false;
  QVERIFY(!OpenDocument(t.services, "/no/such/file"));
  QCOMPARE(t.dialogs.Messages(), QStringList{"Open|No program on this desktop could open /no/such/file"});
  Services bare;
  // Services with neither a launcher nor dialogs must return false rather than dereference either.
  QVERIFY(!OpenDocument(bare, "/tmp/x"));  // no launcher and no dialogs: no crash
}

// The desktop launcher runs the opener found on the PATH with the target as its one
// argument (no shell in between) and trusts its exit status. A stand-in opener
// records its arguments, so nothing is really opened.
void ShellServicesTest::desktopLauncherTrustsTheOpenersExitStatus() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // This temporary folder holds the opener script and its record file, and it becomes the whole
  // PATH, so DesktopLauncher can find only that script.
  QTemporaryDir dir;
  const QString record = dir.filePath("args.txt");
  const QByteArray oldPath = qgetenv("PATH");
  auto makeOpener = [&](int status) {
    QFile opener(dir.filePath("xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The script writes each argument followed by "|" into the record file and exits with the
    // chosen status. A single argument therefore leaves exactly "target|".
    opener.write(QString("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\nexit %2\n").arg(record).arg(status).toUtf8());
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  };
  qputenv("PATH", dir.path().toUtf8());
  DesktopLauncher launcher;
  // The target holds a semicolon, a command substitution and quotes. If it went through a shell, a
  // file named hacked would appear in the current folder, which the last check rules out.
  const QString target = dir.filePath("my report; $(touch hacked) 'x'.rtf");
  makeOpener(0);
  const bool opened = launcher.OpenDocument(target);
  makeOpener(3);  // xdg-open's status when no program handles the type
  const bool refused = launcher.OpenDocument(target);
  QDir(dir.path()).remove("xdg-open");
  // With the script removed, no opener is on PATH, so the launch must report failure.
  const bool noOpener = launcher.OpenDocument(target);
  // PATH is restored before the first QVERIFY, because a failing QVERIFY returns at once and would
  // otherwise leave PATH pointing at the temporary folder.
  qputenv("PATH", oldPath);
  QVERIFY(opened);
  QVERIFY(!refused);
  QVERIFY(!noOpener);
  QFile args(record);
  QVERIFY(args.open(QIODevice::ReadOnly));
  // The record comes from the status-3 run, which overwrote the first one; both runs received the
  // same single argument.
  QCOMPARE(QString::fromUtf8(args.readAll()), target + "|");
  QVERIFY(!QFile::exists(QDir::current().filePath("hacked")));
#else
  QSKIP("the opener process is the Linux desktop's");
#endif
}

void ShellServicesTest::documentsFolder() {
  const QString folder = FindSystemFolder();
  QVERIFY(!folder.isEmpty());
  QVERIFY(!folder.endsWith('/'));
  QVERIFY(QDir::isAbsolutePath(folder));
  // The documents folder is absolute, non-empty and has no trailing slash, so DataFilesFolder can
  // append "/Tarvelin Data" directly.
  QCOMPARE(DataFilesFolder(), folder + "/Tarvelin Data");
}

void ShellServicesTest::aboutBoxShowsVersionAndClosesOnOk() {
  // The version text is built from the three build-time macros; for example 1, 4 and 0 give
  // "Version 1.4.0".
  const QString expected = QString("Version %1.%2.%3")
                               .arg(TARVELIN_VERSION_MAJOR)
                               .arg(TARVELIN_VERSION_MINOR)
                               .arg(TARVELIN_VERSION_PATCH);
  QCOMPARE(SplashVersionText(), expected);

  TestServices t;
  QWidget owner;
  // The QPointer becomes null once the box is deleted. QTRY_VERIFY keeps running the event loop,
  // so a deletion deferred after the OK click can take place.
  QPointer<SplashWindow> about = ShowAboutBox(t.services, &owner);
  QVERIFY(about);
  QVERIFY(about->isVisible());
  QVERIFY(about->isModal());
  QCOMPARE(about->VersionLabel()->text(), expected);
  QVERIFY(about->OkButton());
  QCOMPARE(about->OkButton()->text(), QString("OK"));
  QCOMPARE(about->OkButton()->toolTip(), QString("Close"));
  about->OkButton()->click();
  QTRY_VERIFY(about.isNull());  // closed and deleted

  // The splash form shows the same version text but has no OK button.
  SplashWindow splash(SplashWindow::Form::Splash);
  QCOMPARE(splash.VersionLabel()->text(), expected);
  QVERIFY(!splash.OkButton());
}

void ShellServicesTest::helpTopicGoesThroughTheMainWindow() {
  TestServices t;
  // While showHelpTopic is unset, the call does nothing. Once it is set, every keyword, including
  // an empty one, is passed on in order.
  ShowHelpTopic(t.services, "output log");  // no main window yet: nothing happens
  QStringList asked;
  t.services.showHelpTopic = [&](const QString& keyword) { asked << keyword; };
  ShowHelpTopic(t.services, "output log");
  ShowHelpTopic(t.services, QString());
  QCOMPARE(asked, (QStringList{"output log", QString()}));
}

QTEST_MAIN(ShellServicesTest)
#include "shellservices_test.moc"
