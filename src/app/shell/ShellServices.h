// The shell's small services for the main window and the other windows: the stored
// sound setting, the maker's web addresses, opening documents, the documents
// folder, the updater and the About box.
#pragma once

#include <QString>

class QWidget;

namespace tarvelin {

struct Services;
class SplashWindow;

// Reads "Op3" from the settings store into services.options.soundEffects at
// start-up. Returns the check state of "Sound Effects &Off" (true = checked,
// sound effects off).
bool LoadSoundSetting(Services& services);

// "Sound Effects &Off" chosen: switches sound effects over, writes "Op3" (0 for
// on, 1 for off) and returns the new check state of the entry. When the store
// cannot be written the option is still changed for this run.
bool ToggleSoundEffects(Services& services);

// The maker's web site as the build names it, or an empty text while there is
// none; and the site's page of the program's manuals as PDF documents (empty
// without a site).
QString MakerWebAddress();
QString MakerManualsAddress(const QString& site);

// The desktop's "open" for a file or web address. When no program opens it the
// user is told so, with the target, and false comes back.
bool OpenDocument(Services& services, const QString& target);
// The Help menu's link to the maker's web site (opened once); nothing while
// services.webAddress is empty.
void OpenMakerWebSite(Services& services);

// The user's documents folder (the home folder when the desktop names none),
// without a trailing "/".
QString FindSystemFolder();
// The folder "Tarvelin Data" in the documents folder, where data files are kept.
QString DataFilesFolder();

// A path as the user reads it in a message: native separators, the home folder
// shortened to "~".
QString DisplayPath(const QString& path);
// "Written to " and DisplayPath: where an export the user named no file for went.
QString WrittenToText(const QString& path);

// The updater program beside the executable, or an empty text when there is none.
QString UpdaterPath(const QString& programFolder);
// "&Check for Updates": starts the updater from the program's folder when there is
// one; otherwise says that no updater is installed (or that it could not start).
// Returns whether a program was started.
bool RunUpdater(Services& services);

// "Version " and the program's major, minor and revision numbers: the text of the
// splash window and of the About box.
QString SplashVersionText();

// "&About Tarvelin": shows the start-up window in its about form over `parent`
// (modal, returns at once; the window deletes itself when closed).
SplashWindow* ShowAboutBox(Services& services, QWidget* parent);

// A keyword topic of the instruction pages through the main window's
// services.showHelpTopic; an empty keyword opens the contents. Nothing happens
// while no main window has set it.
void ShowHelpTopic(Services& services, const QString& keyword);

}  // namespace tarvelin
