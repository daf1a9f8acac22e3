// The shared services' small helpers: sound effects and the file dialogs' folders.
#include "app/shell/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/shell/ProgramFolder.h"
#include "app/shell/ShellServices.h"

namespace tarvelin {

namespace {
// The settings key of the folders last used, one value per kind of file.
const char* const kFoldersKey = "Software\\Tarvelin\\Folders";

void RememberFolder(SettingsStore* settings, const QString& kind, const QString& chosenPath) {
  if (settings && !chosenPath.isEmpty())
    settings->WriteSetting(kFoldersKey, kind, QFileInfo(chosenPath).absolutePath());
}
}  // namespace

void Services::SoundEffect(const QString& file) const {
  if (options.soundEffects && sounds) sounds->Play(programFolder + "/Media/" + file);
}

QString Services::DialogFolder(const QString& kind, const QString& firstFolder) const {
  // A folder removed since it was last used gives way to the first one.
  const QString last = settings ? settings->ReadSetting(kFoldersKey, kind) : QString();
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : firstFolder;
}

bool Services::InProgramFolder(const QString& path) const {
  if (programFolder.isEmpty() || path.isEmpty()) return false;
  // Links are followed, so that a folder reached another way is still recognised;
  // for a file not written yet, those of its nearest existing folder.
  auto resolved = [](const QString& p) {
    const QString clean = QDir::cleanPath(QFileInfo(p).absoluteFilePath());
    QString existing = clean;
    QString rest;
    for (;;) {
      const QString canonical = QFileInfo(existing).canonicalFilePath();
      if (!canonical.isEmpty()) return canonical + rest;
      const qsizetype slash = existing.lastIndexOf('/');
      if (slash <= 0) return clean;
      rest = existing.mid(slash) + rest;
      existing.truncate(slash);
    }
  };
  const QString folder = resolved(programFolder);
  const QString target = resolved(path);
  return target == folder || target.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

QString Services::ChooseOpenFile(const QString& kind, const QString& title, const QString& firstFolder,
                                 const QString& filter) {
  const QString path = dialogs->OpenFileName(title, DialogFolder(kind, firstFolder), filter);
  RememberFolder(settings, kind, path);
  return path;
}

QString Services::ChooseSaveFile(const QString& kind, const QString& title, const QString& firstFolder,
                                 const QString& filter, const QString& defaultSuffix, const QString& proposed) {
  // A proposed whole path names its own folder; a bare name goes into the folder
  // of this kind of file.
  const bool proposedPath = proposed.contains('/') || proposed.contains(QDir::separator());
  QString folder = proposedPath ? QFileInfo(proposed).absolutePath() : DialogFolder(kind, firstFolder);
  if (folder.isEmpty() || InProgramFolder(folder) || !QFileInfo(folder).isDir()) {
    folder = DialogFolder(kind, QString());
    if (folder.isEmpty() || InProgramFolder(folder)) folder = SaveFolder();
  }
  const QString name = proposedPath ? QFileInfo(proposed).fileName() : proposed;
  QString start = name.isEmpty() ? folder : QDir(folder).filePath(name);
  for (;;) {
    int chosenFilter = 0;
    QString path = dialogs->SaveFileName(title, start, filter, defaultSuffix, &chosenFilter);
    path = WithFilterExtension(path, filter, chosenFilter);
    // A file chosen inside the program's folder is refused even where that folder
    // can be written (run as an administrator): the dialog comes back in the data
    // files' folder with the same name.
    if (InProgramFolder(path)) {
      dialogs->Message(title, ProgramFolderRefusalText(QFileInfo(path).absolutePath()), Dialogs::Buttons::Ok,
                       Dialogs::Icon::Warning);
      start = QDir(SaveFolder()).filePath(QFileInfo(path).fileName());
      continue;
    }
    RememberFolder(settings, kind, path);
    return path;
  }
}

QString ProgramFolderRefusalText(const QString& folder) {
  return "Tarvelin does not write into its program folder\n\n" + QDir::toNativeSeparators(folder) +
         "\n\nPlease choose another folder.";
}

QString Services::DocumentsFolder() const { return documentsFolder.isEmpty() ? FindSystemFolder() : documentsFolder; }

QString Services::SaveFolder() const {
  const QString documents = DocumentsFolder();
  const QString folder = documents + "/Tarvelin Data";
  return QDir().mkpath(folder) ? folder : documents;
}

QString Services::ExportFolder() const {
  const QString folder = SaveFolder();
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable() ? folder : PrivateDocumentFolder();
}

QString Services::WorkFolder() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  return folder;
}

}  // namespace tarvelin
