/*
 * Helpers that the windows call with the shared Services. The sound option is read from and
 * written to the settings store. Documents and the updater are started through the launcher, and
 * failures are reported through the dialogs adapter. Each helper that uses an adapter, a store or
 * a callback checks its pointer first, so a Services with none of them set runs every helper
 * without effect. The documents folder comes from the desktop's standard locations, falling back
 * to the home folder, and DisplayPath shortens paths under the home folder to "~" for messages.
 */
#include "app/shell/ShellServices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/shell/Services.h"
#include "app/shell/SplashWindow.h"
#include "core/shell/ShellSettings.h"

namespace tarvelin {

namespace {

// The maker's web site, set by the build (TARVELIN_WEB_ADDRESS): the one place
// where it comes from.
#ifndef TARVELIN_WEB_ADDRESS
#define TARVELIN_WEB_ADDRESS ""
#endif
// The build's text is kept exactly as given; MakerWebAddress trims it, so a value of only spaces
// counts as no site at all.
const char* const kMakerWebAddress = TARVELIN_WEB_ADDRESS;

// Both names arrive as pointer-and-size values and are converted with their explicit size, so no
// terminating null is needed.
QString OptionsKey() { return QString::fromUtf8(kOptionsKey.data(), kOptionsKey.size()); }
QString SoundSettingName() {
  return QString::fromUtf8(kSoundSettingName.data(), kSoundSettingName.size());
}

}  // namespace

// Without a store the text read stays empty, and SoundEffectsFromSetting alone decides what that
// means. The return is the inverse of the option because the menu entry is checked while sounds
// are off.
bool LoadSoundSetting(Services& services) {
  QString stored;
  if (services.settings) stored = services.settings->ReadSetting(OptionsKey(), SoundSettingName());
  services.options.soundEffects = SoundEffectsFromSetting(stored.toStdString());
  return !services.options.soundEffects;
}

// The option is flipped before the write, so the value stored always describes the new state.
bool ToggleSoundEffects(Services& services) {
  services.options.soundEffects = !services.options.soundEffects;
  if (services.settings) {
    // A store that cannot be written leaves the option changed for this run only.
    services.settings->WriteSetting(OptionsKey(), SoundSettingName(),
                                    SoundSettingValue(services.options.soundEffects));
  }
  return !services.options.soundEffects;
}

QString MakerWebAddress() { return QString::fromUtf8(kMakerWebAddress).trimmed(); }

// A site without a trailing slash gets one, so a site with the slash and one without it both give
// the same address ending in "manuals/".
QString MakerManualsAddress(const QString& site) {
  if (site.isEmpty()) return QString();
  return (site.endsWith('/') ? site : site + '/') + "manuals/";
}

// The launcher is tried first. An empty target returns false with no message, and a missing
// launcher counts as a failure to open.
bool OpenDocument(Services& services, const QString& target) {
  if (target.isEmpty()) return false;
  if (services.launcher && services.launcher->OpenDocument(target)) return true;
  if (services.dialogs)
    services.dialogs->Message("Open", "No program on this desktop could open " + QDir::toNativeSeparators(target),
                              Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
  return false;
}

void OpenMakerWebSite(Services& services) {
  if (!services.webAddress.isEmpty()) OpenDocument(services, services.webAddress);
}

// A NUL inside the text cuts off everything after it before trimming. Trailing slashes are
// chopped, but a lone "/" is kept because of the size check; for example "/data/docs//" becomes
// "/data/docs".
QString FindSystemFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const qsizetype nul = folder.indexOf(QChar(0));
  if (nul >= 0) folder.truncate(nul);
  folder = folder.trimmed();
  if (folder.isEmpty()) folder = QDir::homePath();
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder;
}

QString DataFilesFolder() { return FindSystemFolder() + "/Tarvelin Data"; }

// Both paths are cleaned and made native before they are compared. The separator test stops a
// sibling folder matching: with home "/u/a", "/u/ab" is left whole while "/u/a/x.csv" becomes
// "~/x.csv". A home folder of one character is never shortened.
QString DisplayPath(const QString& path) {
  const QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
  const QString home = QDir::toNativeSeparators(QDir::cleanPath(QDir::homePath()));
  if (home.size() > 1 && (native == home || native.startsWith(home + QDir::separator())))
    return "~" + native.mid(home.size());
  return native;
}

QString WrittenToText(const QString& path) { return "Written to " + DisplayPath(path); }

// The names are tried in order, and the first one that is an executable file is returned as an
// absolute path.
QString UpdaterPath(const QString& programFolder) {
#ifdef Q_OS_WIN
  const QStringList names{"Update.exe"};
#else
  const QStringList names{"Update", "update"};
#endif
  for (const QString& name : names) {
    const QFileInfo info(QDir(programFolder).filePath(name));
    if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
  }
  return QString();
}

// A missing updater and one that failed to start give different messages, both shown with the
// information icon. Without a launcher the start always counts as failed.
bool RunUpdater(Services& services) {
  const QString updater = UpdaterPath(services.programFolder);
  QString problem;
  if (updater.isEmpty())
    problem = "No updater is installed.";
  else if (!services.launcher || !services.launcher->StartProgram(updater, services.programFolder))
    problem = "The updater could not be started.";
  if (problem.isEmpty()) return true;
  if (services.dialogs)
    services.dialogs->Message("Check for Updates", problem, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
  return false;
}

QString SplashVersionText() {
  return QString::fromStdString(
      VersionText(TARVELIN_VERSION_MAJOR, TARVELIN_VERSION_MINOR, TARVELIN_VERSION_PATCH));
}

// The Services argument is not used. WA_DeleteOnClose makes Qt delete the dialog once it closes,
// so callers must not keep the returned pointer past that. show() on a modal dialog returns at
// once, unlike exec().
SplashWindow* ShowAboutBox(Services&, QWidget* parent) {
  auto* about = new SplashWindow(SplashWindow::Form::About, parent);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->setModal(true);
  about->show();
  return about;
}

void ShowHelpTopic(Services& services, const QString& keyword) {
  if (services.showHelpTopic) services.showHelpTopic(keyword);
}

}  // namespace tarvelin
