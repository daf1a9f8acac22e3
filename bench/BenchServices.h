// The services a benchmark's windows stand on: dialogs answered by script, sounds
// and launches recorded, settings kept in memory, the program's folder beside the
// benchmark; and the grid window the file benchmarks open their files in. Both are
// made after the QApplication.
#pragma once

#include <QCoreApplication>

#include "app/datasheet/GridWindow.h"
#include "app/platform/Platform.h"
#include "app/platform/ScriptedDialogs.h"
#include "app/shell/Services.h"

struct BenchServices {
  tarvelin::ScriptedDialogs dialogs;
  tarvelin::RecordingSoundPlayer sounds;
  tarvelin::MemorySettingsStore settings;
  tarvelin::RecordingLauncher launcher;
  tarvelin::Services services;

  BenchServices() {
    services.dialogs = &dialogs;
    services.sounds = &sounds;
    services.settings = &settings;
    services.launcher = &launcher;
    services.programFolder = QCoreApplication::applicationDirPath();
  }
};

// A grid window on bench services, shown at 1000 x 700 with its first events
// handled, so that what a benchmark times starts from a window on screen.
struct BenchGridWindow {
  BenchServices bench;
  tarvelin::GridWindow window{bench.services};

  BenchGridWindow() {
    window.resize(1000, 700);
    window.show();
    QCoreApplication::processEvents();
  }
};
