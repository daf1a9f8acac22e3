// Real and fake desktop adapters: sounds, settings and launching.
#include "app/platform/Platform.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <QFileInfo>
#include <QHash>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSettings>
#include <QSoundEffect>
#include <QUrl>

namespace tarvelin {

// Holds one effect per file path, created on first play and reused after that. The effects have no
// parent, so the destructor deletes them.
struct QtSoundPlayer::Impl {
  QHash<QString, QSoundEffect*> effects;
};

QtSoundPlayer::QtSoundPlayer() : impl_(new Impl) {}

QtSoundPlayer::~QtSoundPlayer() {
  qDeleteAll(impl_->effects);
  delete impl_;
}

// Both checks come before the cache lookup, so a missing file or a machine with no audio output
// never adds an effect. Otherwise operator[] inserts a null entry, which is filled at once.
void QtSoundPlayer::Play(const QString& path) {
  if (!QFileInfo(path).isFile()) return;
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  QSoundEffect*& effect = impl_->effects[path];
  if (!effect) {
    effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(path));
  }
  effect->play();
}

// Keeps only the file name, so tests can compare names whatever the sound folder is.
void RecordingSoundPlayer::Play(const QString& path) { played << QFileInfo(path).fileName(); }

namespace {
// "Software\Tarvelin\Options" names the group "Options".
QString GroupOf(const QString& key) {
  // Backslashes become slashes first, so the last part is found with either separator. A key with
  // no separator is its own group.
  QString k = key;
  k.replace('\\', '/');
  return k.section('/', -1);
}

// Bool counts as a number, so true is written as 1 and read back as "1".
bool IsNumber(const QVariant& data) {
  switch (data.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}
}  // namespace

QtSettingsStore::QtSettingsStore() : settings_(new QSettings("Tarvelin", "Tarvelin")) {}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : settings_(new QSettings(iniFile, QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() { delete settings_; }

QString QtSettingsStore::ReadSetting(const QString& key, const QString& value) {
  const QVariant v = settings_->value(GroupOf(key) + "/" + value);
  if (!v.isValid()) return QString();
  // A value stored as a number comes back as its decimal text.
  if (IsNumber(v)) return QString::number(v.toLongLong());
  if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray) return QString();
  const QString text = v.toString();
  const qsizetype nul = text.indexOf(QChar(0));
  return nul >= 0 ? text.left(nul) : text;
}

bool QtSettingsStore::WriteSetting(const QString& key, const QString& value, const QVariant& data) {
  // A read-only store refuses before anything is set.
  if (!settings_->isWritable()) return false;
  const QString name = GroupOf(key) + "/" + value;
  if (IsNumber(data))
    settings_->setValue(name, static_cast<qint32>(data.toLongLong()));
  else
    settings_->setValue(name, data.toString().trimmed());
  // sync writes to the backing store at once, so status reports a failed write here rather than
  // later.
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

QString MemorySettingsStore::ReadSetting(const QString& key, const QString& value) {
  auto it = values.find(GroupOf(key) + "/" + value);
  return it == values.end() ? QString() : it->second;
}

bool MemorySettingsStore::WriteSetting(const QString& key, const QString& value, const QVariant& data) {
  if (!writable) return false;
  values[GroupOf(key) + "/" + value] = data.toString().trimmed();
  return true;
}

// xdg-open is tried first. gio needs its open subcommand as a leading argument.
QStringList DesktopLauncher::OpenerCommand() {
  if (const QString xdg = QStandardPaths::findExecutable("xdg-open"); !xdg.isEmpty()) return {xdg};
  if (const QString gio = QStandardPaths::findExecutable("gio"); !gio.isEmpty()) return {gio, "open"};
  return {};
}

bool DesktopLauncher::OpenDocument(const QString& target) {
  // A target containing :// is passed on as an address. Anything else is treated as a file, and
  // its path is made absolute before it is handed to the opener.
  const bool address = target.contains("://");
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  QStringList command = OpenerCommand();
  if (command.isEmpty() || target.isEmpty()) return false;
  auto* opener = new QProcess;
  opener->setProgram(command.takeFirst());
  opener->setArguments(command << (address ? target : QFileInfo(target).absoluteFilePath()));
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  opener->start();
  // An opener that does not start within 5 seconds is deleted and counts as a failure.
  if (!opener->waitForStarted(5000)) {
    delete opener;
    return false;
  }
  // Wait for the opener's answer while the windows keep painting.
  constexpr int kAnswerWaitMs = 4000;
  // The loop ends on the opener's finished signal or after 4 seconds, whichever comes first. User
  // input is held back meanwhile, so no command runs during the wait.
  QEventLoop loop;
  QObject::connect(opener, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kAnswerWaitMs, &loop, &QEventLoop::quit);
  if (opener->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Only a normal exit with code 0 means a program took the target.
  if (opener->state() == QProcess::NotRunning) {
    const bool ok = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    opener->deleteLater();
    return ok;
  }
  // Still waiting for the program it started: the document is open.
  QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
  return true;
#else
  return QDesktopServices::openUrl(address ? QUrl(target) : QUrl::fromLocalFile(target));
#endif
}

bool DesktopLauncher::StartProgram(const QString& program, const QString& workingFolder) {
  // An empty working folder becomes the program file's own absolute folder. The program starts
  // detached with no arguments.
  const QString folder = workingFolder.isEmpty() ? QFileInfo(program).absolutePath() : workingFolder;
  return QProcess::startDetached(program, {}, folder);
}

bool RecordingLauncher::OpenDocument(const QString& target) {
  opened << target;
  return succeed;
}

bool RecordingLauncher::StartProgram(const QString& program, const QString& workingFolder) {
  started << program;
  startedIn << workingFolder;
  return succeed;
}

}  // namespace tarvelin
