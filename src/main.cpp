// Tarvelin: start-up. The one command-line argument is a data file to open.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <csignal>

#include "app/mainwindow/MainWindow.h"
#include "app/shell/DesktopServices.h"
#include "app/shell/ProgramFolder.h"
#include "app/shell/ProgramIdentity.h"

int main(int argc, char** argv) {
  // A file-size limit set for the program makes the write that passes it fail (and
  // the save say so) instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  tarvelin::SetUpProgramIdentity();

  // The file name is resolved before the program's folder becomes the current one.
  const QStringList args = QCoreApplication::arguments();
  QString file;
  if (args.size() > 1) file = QFileInfo(args.at(1)).absoluteFilePath();

  tarvelin::DesktopServices desktop;
  const QString& folder = desktop.services.programFolder;
  // A broken installation still starts, after one message that names the folder.
  const QString problem = tarvelin::ProgramFolderProblem(folder);
  if (problem.isEmpty()) {
    tarvelin::LogProgramFolder(folder);
    QDir::setCurrent(folder);
  } else {
    qWarning().noquote() << problem;
    desktop.dialogs.Message("Tarvelin", problem, tarvelin::Dialogs::Buttons::Ok, tarvelin::Dialogs::Icon::Critical);
  }

  tarvelin::MDIForm1 window(desktop.services);
  window.StartUp(file);
  QTimer::singleShot(0, [] { qCInfo(tarvelin::lcStartup) << "main window shown"; });
  return app.exec();
}
