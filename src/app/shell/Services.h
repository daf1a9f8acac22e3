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
#include "core/procedures/RegressionResults.h"
#include "core/shell/RunOptions.h"
#include "core/stattests/PairedData.h"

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
  // The maker's web site (MakerWebAddress); empty while there is none, and the
  // web entries then point to the installed instruction pages or are hidden.
  QString webAddress;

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

  // Open and save dialogs that start in the folder last used for the same kind of
  // file (kept in the settings), in `firstFolder` before any; the chosen file's
  // folder is kept for the next dialog of that kind. A save dialog never starts in
  // the program's folder (an installation is read-only for its users, and a
  // file written there by an administrator would be lost with the next update):
  // a remembered or first folder inside it gives way to SaveFolder(). `proposed`,
  // when given, is the file name the save dialog offers, or a whole path whose
  // folder the dialog starts in. A save also adds the chosen filter's extension to
  // a name that has none. A file chosen inside the program's folder is refused
  // with ProgramFolderRefusalText and the dialog shown again. Empty: nothing chosen.
  QString ChooseOpenFile(const QString& kind, const QString& title, const QString& firstFolder,
                         const QString& filter);
  QString ChooseSaveFile(const QString& kind, const QString& title, const QString& firstFolder,
                         const QString& filter, const QString& defaultSuffix = QString(),
                         const QString& proposed = QString());
  QString DialogFolder(const QString& kind, const QString& firstFolder) const;
  // True when `path` is the program's folder or lies inside it.
  bool InProgramFolder(const QString& path) const;

  // Plays a file of the "Media" folder when sound effects are on.
  void SoundEffect(const QString& file) const;
  // The "Data" folder beside the program, where open dialogs start.
  QString DataFolder() const { return programFolder + "/Data"; }
  // The folder of the instruction pages, ending with "/".
  QString HelpFolder() const { return programFolder + "/Help/"; }
  // The user's documents folder: `documentsFolder` when set (tests keep their
  // files apart), else the desktop's (FindSystemFolder).
  QString DocumentsFolder() const;
  // Where save dialogs start before any folder was used for their kind of file:
  // "Tarvelin Data" in the documents folder, created when missing (the documents
  // folder itself when it cannot be made). Never the program's folder.
  QString SaveFolder() const;
  // Where an export the user names no file for is written (the word processor's
  // document, the workbook): SaveFolder() when it can be written, else a folder
  // only this user can enter (PrivateDocumentFolder); empty when neither exists.
  QString ExportFolder() const;
  // Where the program writes its work files (the pasted table of an import): the
  // user's data folder for Tarvelin, created when missing; never the program's
  // folder.
  QString WorkFolder() const;

  // Set by tests to a folder of their own; empty in a real run.
  QString documentsFolder;
};

// The message of a save dialog whose file lies in the program's folder `folder`.
QString ProgramFolderRefusalText(const QString& folder);

}  // namespace tarvelin
