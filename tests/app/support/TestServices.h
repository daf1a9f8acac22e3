// Services over fakes for window tests: scripted dialogs, a recording sound player
// and launcher, an in-memory settings store and a documents folder of its own.
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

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
  QTemporaryDir documents;  // the documents folder of the test, removed after it
  Services services;

  TestServices() {
    services.dialogs = &dialogs;
    services.sounds = &sounds;
    services.settings = &settings;
    services.launcher = &launcher;
    services.programFolder = ProgramFolder();
    services.documentsFolder = documents.path();
  }
};

}  // namespace tarvelin
