#include "app/shell/DesktopServices.h"

#include <QCoreApplication>

namespace tarvelin {

DesktopServices::DesktopServices() {
  services.dialogs = &dialogs;
  services.sounds = &sounds;
  services.settings = &settings;
  services.launcher = &launcher;
  services.programFolder = QCoreApplication::applicationDirPath();
}

}  // namespace tarvelin
