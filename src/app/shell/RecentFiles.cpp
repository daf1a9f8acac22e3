/*
 * Holds the recent-files list in memory and writes all of it to the settings store, as values
 * File1 to File8, after each change. Add keeps paths absolute and cleaned so that a file has only
 * one entry.
 */
#include "app/shell/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

#include "app/platform/Platform.h"
#include "app/shell/ShellServices.h"

namespace tarvelin {

namespace {

// One value per entry, "File1" the newest.
const char* const kRecentKey = "Software\\Tarvelin\\Recent Files";

QString ValueName(int n) { return QString("File%1").arg(n); }

QString Absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

RecentFiles::RecentFiles(SettingsStore* settings) : settings_(settings) {
  if (!settings_) return;
  for (int n = 1; n <= kMaxFiles; ++n) {
    const QString path = settings_->ReadSetting(kRecentKey, ValueName(n));
    // Empty values and repeats are skipped, so a stored list with gaps closes up.
    if (!path.isEmpty() && !files_.contains(path)) files_ << path;
  }
}

void RecentFiles::Add(const QString& path) {
  if (path.isEmpty()) return;
  const QString file = Absolute(path);
  files_.removeAll(file);
  files_.prepend(file);
  while (files_.size() > kMaxFiles) files_.removeLast();
  Store();
}

void RecentFiles::Remove(const QString& path) {
  // Entries are absolute, but a caller may pass either form, so both are removed; the list is
  // stored only when something went.
  if (files_.removeAll(path) + files_.removeAll(Absolute(path)) > 0) Store();
}

void RecentFiles::Clear() {
  files_.clear();
  Store();
}

void RecentFiles::Store() const {
  if (!settings_) return;
  for (int n = 1; n <= kMaxFiles; ++n)
    settings_->WriteSetting(kRecentKey, ValueName(n), n <= files_.size() ? files_.at(n - 1) : QString());
}

QString RecentFileCaption(int n, const QString& path) {
  const QFileInfo info(path);
  // For n 1 to 9, "&3" stays whole and only the rest is doubled, so "a&b.gwd" shows as written.
  QString caption = QString("&%1 %2  (%3)").arg(n).arg(info.fileName(), DisplayPath(info.absolutePath()));
  // "&&" shows one "&": only the number is the entry's key.
  return caption.left(2) + caption.mid(2).replace("&", "&&");
}

}  // namespace tarvelin
