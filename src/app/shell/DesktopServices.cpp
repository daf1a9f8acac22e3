/*
 * Points the Services bundle at the dialog, sound, settings and launcher members beside it, and
 * fills in the program folder and web address.
 */
#include "app/shell/DesktopServices.h"

#include "app/shell/ProgramFolder.h"
#include "app/shell/ShellServices.h"

namespace tarvelin {

DesktopServices::DesktopServices() {
  services.dialogs = &dialogs;
  services.sounds = &sounds;
  services.settings = &settings;
  services.launcher = &launcher;
  services.programFolder = ProgramFolder();
  services.webAddress = MakerWebAddress();
}

}  // namespace tarvelin
