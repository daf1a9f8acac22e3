// The list of recent files: the last data files opened or saved, newest first, kept
// in the settings store so that the next run offers them again. The grid window's
// File menu shows the list; a file that has gone since is taken off it when chosen.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvelin {

class SettingsStore;

class RecentFiles {
 public:
  static constexpr int kMaxFiles = 8;

  // Without a store the list lives only as long as this object.
  explicit RecentFiles(SettingsStore* settings);

  // Newest first, at most kMaxFiles, each an absolute path.
  QStringList Files() const { return files_; }
  // Puts the file at the top; a file already on the list moves there, and the
  // oldest gives way when the list is full.
  void Add(const QString& path);
  void Remove(const QString& path);
  void Clear();

 private:
  void Store() const;

  SettingsStore* settings_;
  QStringList files_;
};

// The caption of the list's n-th entry (from 1) in a menu: "&n name  (folder)",
// the home folder shortened to "~" and the menu's "&" kept as text.
QString RecentFileCaption(int n, const QString& path);

}  // namespace tarvelin
