/*
 * Finds the folder that holds Help, Media and Data, checks it before start-up, logs what it holds,
 * and makes the private folder for documents handed to other programs. FindProgramFolder tries the
 * installed layout first and then the build tree. ProgramFolderProblem turns a bad folder into one
 * message. PrivateDocumentFolder uses POSIX calls directly so that it can check the folder's owner
 * and mode as well as make it.
 */
#include "app/shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

// The path from the installed executable's folder to the installed program's
// folder (bin/ -> share/tarvelin), set by the build from the install directories.
#ifndef TARVELIN_PROGRAM_FOLDER_FROM_BIN
#define TARVELIN_PROGRAM_FOLDER_FROM_BIN "../share/tarvelin"
#endif

namespace tarvelin {

Q_LOGGING_CATEGORY(lcStartup, "tarvelin.startup", QtWarningMsg)

QString FindProgramFolder(const QString& executableFolder) {
  // cleanPath folds the ".." away, so "/usr/bin" gives "/usr/share/tarvelin".
  const QString installed =
      QDir::cleanPath(executableFolder + "/" + QStringLiteral(TARVELIN_PROGRAM_FOLDER_FROM_BIN));
  if (QFileInfo(installed).isDir()) return installed;
  if (QFileInfo(executableFolder + "/Help").isDir()) return QDir::cleanPath(executableFolder);
  return installed;
}

QString ProgramFolder() { return FindProgramFolder(QCoreApplication::applicationDirPath()); }

QString ProgramFolderProblem(const QString& folder) {
  const QFileInfo info(folder);
  const QString lead = QString("Tarvelin cannot use its program folder\n\n%1\n\n").arg(QDir::toNativeSeparators(folder));
  const QString tail = " Help pages, sounds and the sample data are not available; please reinstall Tarvelin.";
  if (!info.exists()) return lead + "The folder does not exist." + tail;
  // For a folder, isExecutable means it can be entered; a readable folder that cannot be entered
  // still lets no file in it be opened.
  if (!info.isDir() || !info.isReadable() || !info.isExecutable())
    return lead + "The folder cannot be read." + tail;

  // All gaps are gathered so that one message names every one of them, such as "Missing or
  // unreadable: Media, Data."
  QStringList missing;
  const QFileInfo startPage(folder + "/Help/Tarvelin_Instructions.html");
  if (!startPage.isFile() || !startPage.isReadable()) missing << "Help/Tarvelin_Instructions.html";
  for (const char* sub : {"Media", "Data"}) {
    const QFileInfo dir(folder + "/" + sub);
    if (!dir.isDir() || !dir.isReadable() || !dir.isExecutable()) missing << sub;
  }
  if (!missing.isEmpty()) return lead + "Missing or unreadable: " + missing.join(", ") + "." + tail;
  return QString();
}

void LogProgramFolder(const QString& folder) {
  qCInfo(lcStartup).noquote() << "program folder" << folder;
  qCInfo(lcStartup).noquote() << "help pages" << QDir(folder + "/Help").entryList({"*.html"}, QDir::Files).join(" ");
  qCInfo(lcStartup).noquote() << "sounds" << QDir(folder + "/Media").entryList({"*.wav"}, QDir::Files).join(" ");
  qCInfo(lcStartup).noquote() << "data files" << QDir(folder + "/Data").entryList({"*.gwd"}, QDir::Files).join(" ");
}

QString PrivateDocumentFolder() {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (cache.isEmpty()) return QString();
  const QString folder = cache + "/Documents";
  // The cache folder's parents are made first; the result is not checked because the mkdir below
  // fails when they are missing.
  QDir().mkpath(cache);
  const QByteArray name = QFile::encodeName(folder);
  // EEXIST means something already stands at the path, and the lstat below decides whether it may
  // be used.
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return QString();
  struct stat st {};
  // lstat does not follow a symbolic link, so a link at the path fails S_ISDIR and is refused; the
  // folder must also belong to the effective user.
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return QString();
  // The mode is changed only when it differs, so 0755 becomes 0700; a chmod that fails gives an
  // empty result.
  if ((st.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0) return QString();
  return folder;
}

}  // namespace tarvelin
