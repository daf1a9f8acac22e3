// What every window of the program shares: the dialogs, the desktop adapters, the
// run options and the output buffers, and the program's folder. The main program
// builds one Services over the real adapters; tests build one over fakes.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "app/platform/Dialogs.h"
#include "app/platform/Platform.h"
#include "core/output/OutputBuffers.h"
#include "core/procedures/PairedData.h"
#include "core/procedures/RegressionResults.h"
#include "core/shell/RunOptions.h"

namespace tarvelin {

class DataModuleWindow;

struct Services {
  Dialogs* dialogs = nullptr;
  SoundPlayer* sounds = nullptr;
  SettingsStore* settings = nullptr;
  Launcher* launcher = nullptr;
  RunOptions options;
  OutputBuffers output;
  QString programFolder;  // Help, Media, Data and pictures (see ProgramFolder.h)

  // The side text of the Chart window: the Sum Data summary replaces it.
  std::string chartSideText;

  // The paired lists of the Statistical Tests window (the Data Module writes them
  // on transfer) and the last simple regression, written by that window's
  // correlation and by the data grid's correlation procedure.
  PairedData pairedData;
  RegressionResults regressionResults;

  // The Data Module, created hidden by the first module that opens it
  // (DataModuleWindow::Instance) and shared by the modules from then on.
  DataModuleWindow* dataModule = nullptr;

  // Set by the main window so that other windows reach its services.
  std::function<void(int)> showModule;              // the switching routine, 1..6
  std::function<void()> exitProgram;                // leave the program (asks its questions)
  std::function<void()> showCalculator;             // the calculator pad, focus in its entry
  std::function<void(const QString&)> showHelpTopic;  // empty keyword: contents

  // Plays a file of the "Media" folder when sound effects are on.
  void SoundEffect(const QString& file) const;
  // The "Data" folder beside the program, where open dialogs start.
  QString DataFolder() const { return programFolder + "/Data"; }
  // The folder of the instruction pages, ending with "/".
  QString HelpFolder() const { return programFolder + "/Help/"; }
  // Where save dialogs start: the program's folder while it can be written (the
  // build tree), else the user's documents folder (an installed program's folder
  // is read-only). Open dialogs keep starting in the program's folders.
  QString SaveFolder() const;
  // Where the program writes its work files (the pasted table of an import): the
  // "Data" folder while it can be written, else the user's data folder for Tarvelin.
  QString WorkFolder() const;
};

}  // namespace tarvelin
