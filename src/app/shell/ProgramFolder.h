// The program's folder: where Tarvelin keeps its help pages ("Help"), sounds
// ("Media"), sample data ("Data") and pictures. In the build tree the build copies
// them beside the executable; an installed program finds them in share/tarvelin of
// its prefix, found relative to the executable so that a moved prefix still works.
// Everything that reads Help, Media or Data goes through the folder found here.
#pragma once

#include <QLoggingCategory>
#include <QString>

namespace tarvelin {

// The program's folder for an executable in `executableFolder`: the installed
// layout's folder when it exists, else the executable's own folder when it holds
// the copied "Help" folder (the build tree), else the installed layout's folder,
// which then is missing and ProgramFolderProblem names it.
QString FindProgramFolder(const QString& executableFolder);

// FindProgramFolder for the running program's executable.
QString ProgramFolder();

// An empty text when `folder` can be read and holds the help start page, the
// "Media" folder and the "Data" folder; otherwise the one message shown at
// start-up, naming the folder and what is wrong with it.
QString ProgramFolderProblem(const QString& folder);

// Writes the program's folder and the help pages, sounds and data files found in
// it to the log category "tarvelin.startup" (shown with
// QT_LOGGING_RULES="tarvelin.startup.info=true"), for checking an installation.
void LogProgramFolder(const QString& folder);

// The start-up log category.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// A folder only this user can enter, for the documents the program writes to hand
// to another program (the word processor's document, the workbook when the
// documents folder cannot take it): the user's cache folder for Tarvelin followed
// by "/Documents", made with permissions 0700 and set to them when it exists.
// Never a shared path such as /tmp/Tarvelin, which another user could own or fill
// with links. Empty when no such folder can be had (a link in its place, another
// owner).
QString PrivateDocumentFolder();

}  // namespace tarvelin
