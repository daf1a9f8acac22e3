// Tarvelin: start-up. The one command-line argument is a data file to open.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/platform/Platform.h"
#include "app/platform/QtDialogs.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Tarvelin");
  QApplication::setApplicationName("Tarvelin");

  tarvelin::QtDialogs dialogs;
  tarvelin::QtSoundPlayer sounds;
  tarvelin::QtSettingsStore settings;
  tarvelin::DesktopLauncher launcher;
  tarvelin::Services services;
  services.dialogs = &dialogs;
  services.sounds = &sounds;
  services.settings = &settings;
  services.launcher = &launcher;
  services.programFolder = QCoreApplication::applicationDirPath();

  // The file name is resolved before the program's folder becomes the current one.
  const QStringList args = QCoreApplication::arguments();
  QString file;
  if (args.size() > 1) file = QFileInfo(args.at(1)).absoluteFilePath();
  QDir::setCurrent(services.programFolder);

  tarvelin::MDIForm1 window(services);
  window.StartUp(file);
  return app.exec();
}
