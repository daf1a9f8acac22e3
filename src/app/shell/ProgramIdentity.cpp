/*
 * Gives the running program its names, desktop entry id and window icon, built from one embedded
 * picture per size.
 */
#include "app/shell/ProgramIdentity.h"

#include <QApplication>

namespace tarvelin {

QIcon ProgramIcon() {
  QIcon icon;
  // Size 48, for example, reads ":/icons/hicolor/48x48/apps/tarvelin.png".
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QString(":/icons/hicolor/%1x%1/apps/tarvelin.png").arg(size), QSize(size, size));
  return icon;
}

void SetUpProgramIdentity() {
  QApplication::setOrganizationName("Tarvelin");
  QApplication::setApplicationName("Tarvelin");
  QGuiApplication::setDesktopFileName(kDesktopId);
  QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace tarvelin
