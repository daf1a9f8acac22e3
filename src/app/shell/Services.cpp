#include "app/shell/Services.h"

#include "app/shell/ProgramFolder.h"

namespace tarvelin {

void Services::SoundEffect(const QString& file) const {
  if (options.soundEffects && sounds) sounds->Play(programFolder + "/Media/" + file);
}

QString Services::SaveFolder() const { return SaveDialogFolder(programFolder); }

QString Services::WorkFolder() const { return WorkFileFolder(DataFolder()); }

}  // namespace tarvelin
