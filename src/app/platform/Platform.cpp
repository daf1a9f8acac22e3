// Real and fake desktop adapters: sounds, settings and launching.
#include "app/platform/Platform.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QSoundEffect>
#include <QUrl>

namespace tarvelin {

struct QtSoundPlayer::Impl {
  QHash<QString, QSoundEffect*> effects;
};

QtSoundPlayer::QtSoundPlayer() : impl_(new Impl) {}

QtSoundPlayer::~QtSoundPlayer() {
  qDeleteAll(impl_->effects);
  delete impl_;
}

void QtSoundPlayer::Play(const QString& path) {
  if (!QFileInfo::exists(path)) return;
  QSoundEffect*& effect = impl_->effects[path];
  if (!effect) {
    effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(path));
  }
  effect->play();
}

void RecordingSoundPlayer::Play(const QString& path) { played << QFileInfo(path).fileName(); }

namespace {
QSettings& Store() {
  static QSettings settings("Tarvelin", "Tarvelin");
  return settings;
}
// "Software\Tarvelin\Options" names the group "Options".
QString GroupOf(const QString& key) {
  QString k = key;
  k.replace('\\', '/');
  return k.section('/', -1);
}
}  // namespace

QString QtSettingsStore::ReadSetting(const QString& key, const QString& value) {
  QSettings& s = Store();
  const QVariant v = s.value(GroupOf(key) + "/" + value);
  if (!v.isValid()) return QString();
  QString text = v.toString();
  int nul = text.indexOf(QChar(0));
  return nul >= 0 ? text.left(nul) : text;
}

bool QtSettingsStore::WriteSetting(const QString& key, const QString& value, const QVariant& data) {
  QSettings& s = Store();
  bool ok = false;
  data.toString().trimmed().toLongLong(&ok);
  s.setValue(GroupOf(key) + "/" + value, ok ? QVariant(data.toLongLong()) : QVariant(data.toString().trimmed()));
  s.sync();
  return s.status() == QSettings::NoError && s.isWritable();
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

bool DesktopLauncher::OpenDocument(const QString& target) {
  const QUrl url = target.contains("://") ? QUrl(target) : QUrl::fromLocalFile(target);
  return QDesktopServices::openUrl(url);
}

bool DesktopLauncher::StartProgram(const QString& program) {
  return QProcess::startDetached(program, {});
}

bool RecordingLauncher::OpenDocument(const QString& target) {
  opened << target;
  return succeed;
}

bool RecordingLauncher::StartProgram(const QString& program) {
  started << program;
  return succeed;
}

}  // namespace tarvelin
