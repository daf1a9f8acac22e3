// Services over fakes for window tests: scripted dialogs, a recording sound player
// and launcher, and an in-memory settings store.
#pragma once

#include <QCoreApplication>

#include "app/platform/Platform.h"
#include "app/platform/ScriptedDialogs.h"
#include "app/shell/ProgramFolder.h"
#include "app/shell/Services.h"

namespace tarvelin {

struct TestServices {
  ScriptedDialogs dialogs;
  RecordingSoundPlayer sounds;
  MemorySettingsStore settings;
  RecordingLauncher launcher;
  Services services;

  TestServices() {
    services.dialogs = &dialogs;
    services.sounds = &sounds;
    services.settings = &settings;
    services.launcher = &launcher;
    services.programFolder = ProgramFolder();
  }
};

}  // namespace tarvelin
