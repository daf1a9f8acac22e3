// The shared services' small helpers: sound effects and the file dialogs' folders.
#include "app/shell/Services.h"

#include <QFileInfo>

#include "app/shell/ProgramFolder.h"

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

QString Services::ChooseOpenFile(const QString& kind, const QString& title, const QString& firstFolder,
                                 const QString& filter) {
  const QString path = dialogs->OpenFileName(title, DialogFolder(kind, firstFolder), filter);
  RememberFolder(settings, kind, path);
  return path;
}

QString Services::ChooseSaveFile(const QString& kind, const QString& title, const QString& firstFolder,
                                 const QString& filter, const QString& defaultSuffix) {
  int chosenFilter = 0;
  QString path = dialogs->SaveFileName(title, DialogFolder(kind, firstFolder), filter, defaultSuffix, &chosenFilter);
  path = WithFilterExtension(path, filter, chosenFilter);
  RememberFolder(settings, kind, path);
  return path;
}

QString Services::SaveFolder() const { return SaveDialogFolder(programFolder); }

QString Services::WorkFolder() const { return WorkFileFolder(DataFolder()); }

}  // namespace tarvelin
