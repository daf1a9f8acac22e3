// The data grid window (Gridwell): the data sheet, its file and the procedures.
#pragma once

#include <QWidget>

class QMenuBar;

namespace tarvelin {

struct Services;

class GridWindow : public QWidget {
  Q_OBJECT
 public:
  explicit GridWindow(Services& services, QWidget* parent = nullptr);

  // The Run command: runs the selected procedure.
  void RunProcedures();
  // The data file's title for the main caption; empty when no file was opened or saved.
  QString FileTitle() const;
  // Asked at shutdown: the save-changes question when the sheet changed. False stops
  // the shutdown.
  bool QueryClose();
  // Opens a data file named on the command line.
  void OpenFile(const QString& path);
  // The window's own menu bar, which replaces the main menus while it is shown.
  QMenuBar* MenuBar() const { return menuBar_; }

 private:
  Services& services_;
  QMenuBar* menuBar_ = nullptr;
};

}  // namespace tarvelin
