// The services of a real run: Qt dialogs, sounds, the per-user settings store and
// the desktop's launcher, and the program's folder (ProgramFolder).
#pragma once

#include "app/platform/Platform.h"
#include "app/platform/QtDialogs.h"
#include "app/shell/Services.h"

namespace tarvelin {

struct DesktopServices {
  QtDialogs dialogs;
  QtSoundPlayer sounds;
  QtSettingsStore settings;
  DesktopLauncher launcher;
  Services services;

  DesktopServices();
};

}  // namespace tarvelin
