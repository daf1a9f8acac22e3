// The services a benchmark's windows stand on: dialogs answered by script, sounds
// and launches recorded, settings kept in memory, the program's folder beside the
// benchmark. Made after the QApplication.
#pragma once

#include <QCoreApplication>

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
