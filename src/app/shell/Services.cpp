#include "app/shell/Services.h"

namespace tarvelin {

void Services::SoundEffect(const QString& file) const {
  if (options.soundEffects && sounds) sounds->Play(programFolder + "/Media/" + file);
}

}  // namespace tarvelin
