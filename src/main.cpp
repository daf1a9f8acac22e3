// Tarvelin: start-up. The one command-line argument is a data file to open.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/shell/DesktopServices.h"
#include "app/shell/MainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Tarvelin");
  QApplication::setApplicationName("Tarvelin");

  // The file name is resolved before the program's folder becomes the current one.
  const QStringList args = QCoreApplication::arguments();
  QString file;
  if (args.size() > 1) file = QFileInfo(args.at(1)).absoluteFilePath();

  tarvelin::DesktopServices desktop;
  QDir::setCurrent(desktop.services.programFolder);

  tarvelin::MDIForm1 window(desktop.services);
  window.StartUp(file);
  return app.exec();
}
