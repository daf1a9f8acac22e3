// The data grid window's data files: replacing the sheet, New, Open (by the menu,
// the recent-files list or a drop), Save and Save As, and the save-changes question
// before the sheet is closed.
#include "app/datasheet/GridWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QUrl>
#include <algorithm>

#include "app/platform/QtHelpers.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/DelimitedText.h"
#include "core/datasheet/SheetStatus.h"
#include "core/text/Fields.h"

namespace tarvelin {

// Swaps in a new sheet and returns the grid to its start. Any cell edit is dropped first and the
// import lock is lifted. The model reset brackets the move, so the view never reads a
// half-replaced sheet. Status panels, the undo history and the sheetReplaced signal are left to
// the callers, which is why ShowBlankSheet and LoadDataFile follow it with UpdateSheetStatus,
// history_.Reset and the emit.
void GridWindow::ReplaceSheet(DataSheet sheet) {
  DiscardEdit();
  importLocked_ = false;
  model_->BeginReset();
  sheet_ = std::move(sheet);
  model_->EndReset();
  ApplyCapacityState();
  RefreshVariableLists();
  grid_->clearSelection();
  // Cells are addressed from 1, as currentCellChanged reports them (the view's row and column
  // index plus one).
  SetCurrentCell(1, 1);
  // Both scroll bars go back to their origin, so cell (1, 1) is in view even on a long or wide
  // sheet.
  grid_->scrollToTop();
  grid_->horizontalScrollBar()->setValue(0);
}

void GridWindow::ShowBlankSheet() {
  ReplaceSheet(DataSheet::Fresh());
  UpdateSheetStatus();
  emit sheetReplaced();
}

// Rebuilds the view after the sheet changed in place, keeping the current cell where it can. The
// record is clamped to the model's display limit and the variable to the variable count, so record
// 500 with a limit of 200 lands on record 200. Unlike ReplaceSheet it does not scroll back to the
// origin and does not touch the import lock.
void GridWindow::SheetRebuilt() {
  DiscardEdit();
  // Both are read before the model reset, which can drop the view's current index.
  const int record = CurrentRecord();
  const int variable = CurrentVariable();
  model_->Reset();
  ApplyCapacityState();
  RefreshVariableLists();
  SetCurrentCell(std::min(record, model_->DisplayLimit()), std::min(variable, sheet_.Variables()));
}

void GridWindow::RefreshVariableLists() {
  tarvelin::RefreshVariableLists(sheet_, variableList_);
  emit variableListsChanged();
}

// Returns true when the caller may go on and discard the sheet: nothing changed, or the user
// answered No. Yes opens Save As and still returns false whatever that dialog does, so the pending
// New or Open stops and must be chosen again. Cancel also returns false.
bool GridWindow::AskToSaveChanges() {
  if (!sheet_.SheetChanged()) return true;
  services_.SoundEffect("error.wav");
  const Dialogs::Answer answer =
      services_.dialogs->Message(Q(kWarningTitle), Q(kSaveChangesQuestion), Dialogs::Buttons::YesNoCancel);
  if (answer == Dialogs::Answer::Yes) {
    SaveDataAs(false);
    return false;
  }
  return answer == Dialogs::Answer::No;
}

void GridWindow::NewSheet() {
  if (!AskToSaveChanges()) return;
  services_.SoundEffect("clear.wav");
  BusyPointer busy;
  // New also restores the output options: showing output after each run is switched back on, and
  // the two printing checks are brought in line with the shared options, which the main window can
  // change too.
  services_.options.showOutput = true;
  Action("MnuGridOutputNotes")->setChecked(services_.options.notesCaption);
  Action("MnuGridOutputDate")->setChecked(services_.options.datePrint);
  Action("MnuGridOutputShow")->setChecked(true);
  setWindowTitle("Gridwell - ");
  // Switches the status panels from their start-up twip widths to fractions of the window (0.55,
  // 0.2, 0.2).
  fractionPanelWidths_ = true;
  SetPanelWidths();
  ShowBlankSheet();
  SetNotes(Q(kNewDataFileText));
  outputBox_->clear();
  ShowTab(kGridTab);
  // The history restarts at the blank sheet, so Undo cannot reach the discarded one.
  history_.Reset(sheet_);
  UpdateUndoActions();
}

void GridWindow::OpenFile(const QString& path) {
  // Comma or tab text named on the command line (a file opened with Tarvelin from
  // the desktop) starts its import; anything else is read as a data file.
  const QString suffix = QFileInfo(path).suffix().toLower();
  // Text files go through OpenPath, which checks and imports them. Any other suffix is kept as the
  // pending command-line file, which OpenDataFile opens in place of showing its file chooser.
  if (suffix == "csv" || suffix == "txt") {
    OpenPath(path);
    return;
  }
  commandLineFile_ = path;
  OpenDataFile();
}

void GridWindow::OpenDataFile() {
  // Unsaved changes are never dropped without the question New asks.
  if (!AskToSaveChanges()) {
    // commandLineFile_ is a one-shot request: it is cleared in every branch before anything opens,
    // so a later Open from the menu always shows the chooser.
    commandLineFile_.clear();
    return;
  }
  if (!commandLineFile_.isEmpty()) {
    const QString path = commandLineFile_;
    commandLineFile_.clear();
    // A command-line file takes its full path as its title; a chosen file takes its bare name.
    OpenChosenFile(path, path);
    return;
  }
  const QString path = services_.ChooseOpenFile("DataFile", "Open", services_.DataFolder(), Q(kOpenDataFilter));
  if (path.isEmpty()) return;
  OpenChosenFile(path, QFileInfo(path).fileName());
}

void GridWindow::OpenChosenFile(const QString& path, const QString& title) {
  // Other programs' files are told by their first bytes, whatever their names.
  const DataFileKind kind = DetectDataFileKind(FileName(path));
  if (kind == DataFileKind::Gridwell) LoadDataFile(path, title);
  else OpenForeignFile(path, title, kind);
}

// The read happens inside a scope, so the busy pointer and progress bar are gone before any error
// message shows. On failure the current sheet, path and caption stay as they were. On success the
// file's identity is recorded first: title, size, time, absolute path and the bare name that Save
// As later proposes. Then the sheet is replaced and the undo history restarts from it.
void GridWindow::LoadDataFile(const QString& path, const QString& title) {
  DataFileReadResult result;
  {
    BusyPointer busy;
    ShowProgress(true);
    DataFileReadOptions options;
    options.currentVariables = sheet_.Variables();
    options.progress = ProgressCallback();
    result = ReadDataFile(FileName(path), options);
    ShowProgress(false);
  }
  if (result.status != DataFileStatus::Ok) {
    services_.dialogs->Message(Q(kErrorTitle), Q(result.message));
    return;
  }

  BusyPointer busy;
  fileInfo_.title = title.toStdString();
  fileInfo_.size = result.fileSize;
  fileInfo_.time = result.fileTime;
  filePath_ = QFileInfo(path).absoluteFilePath();
  saveName_ = QFileInfo(path).fileName();
  recent_.Add(filePath_);
  ReplaceSheet(std::move(result.sheet));
  SetCaptions("Gridwell - " + title);
  UpdateSheetStatus();
  ShowTab(kGridTab);
  history_.Reset(sheet_);
  UpdateUndoActions();
  emit sheetReplaced();
}

bool GridWindow::Save() {
  // The known file is overwritten only when there is one and it lies outside the program's folder.
  // A new sheet, a sheet read from another program's file (whose path is cleared) or a file in the
  // program folder goes through Save As. The result tells whether a file was written.
  if (filePath_.isEmpty() || services_.InProgramFolder(filePath_)) return SaveDataAs(true);
  return WriteDataFile(filePath_, true);
}

bool GridWindow::SaveDataAs(bool fromMenu) {
  // The sheet's own file is proposed where it may be written; otherwise its name
  // in the folder of the data files.
  const bool ownFile = !filePath_.isEmpty() && !services_.InProgramFolder(filePath_);
  const QString path = services_.ChooseSaveFile("DataFile", "Save Data", services_.SaveFolder(), Q(kSaveDataFilter),
                                                "gwd", ownFile ? filePath_ : saveName_);
  // An empty path means the chooser was cancelled: nothing is written and false is returned.
  if (path.isEmpty()) return false;
  return WriteDataFile(path, fromMenu);
}

// The menu's Save and Save As pass true for reportDone, so the notes panel announces the save. The
// save-changes questions pass false. The encoding is settled before anything is written. A failed
// write shows the reason and leaves the sheet's path and saved state unchanged.
bool GridWindow::WriteDataFile(const QString& path, bool reportDone) {
  // The extension chooses the format: .sav and .dta are written for other programs.
  if (const DataFileKind kind = SaveKindOf(path); kind != DataFileKind::Gridwell) return SaveForeignFile(path, kind, reportDone);
  if (!SettleFileEncoding()) return false;
  WriteResult written;
  {
    BusyPointer busy;
    ShowProgress(true);
    SaveDataFile(sheet_, FileName(path), ProgressCallback(), &written);
    ShowProgress(false);
  }
  if (!written) {
    services_.dialogs->Message(Q(kErrorTitle), Q(WithWriteFailure(kSaveFailedText, written)));
    return false;
  }
  TakeSavedFile(path);
  if (reportDone) SetNotes(Q(kSaveCompletedText));
  return true;
}

// Makes the written file the sheet's own: the title, absolute path, save name and recent list
// follow it, and the undo history records the current sheet as saved.
void GridWindow::TakeSavedFile(const QString& path) {
  fileInfo_.title = QFileInfo(path).fileName().toStdString();
  filePath_ = QFileInfo(path).absoluteFilePath();
  saveName_ = QFileInfo(path).fileName();
  recent_.Add(filePath_);
  SetCaptions("Morvane - " + FileTitle());
  history_.MarkSaved(sheet_);
}

// Before a native save, checks the sheet's text against its file encoding. UnwritableCharacter
// returns an empty string when everything fits. Otherwise the user may switch the sheet to UTF-8
// (OK) or abort the save (any other answer). The switch stays on the sheet for later saves.
bool GridWindow::SettleFileEncoding() {
  std::string character;
  {
    BusyPointer busy;
    character = UnwritableCharacter(sheet_, sheet_.FileEncoding());
  }
  if (character.empty()) return true;
  const Dialogs::Answer answer = services_.dialogs->Message(Q(kSaveAsUtf8Title), Q(SaveAsUtf8Text(character)),
                                                            Dialogs::Buttons::OkCancel, Dialogs::Icon::Question);
  if (answer != Dialogs::Answer::Ok) return false;
  sheet_.SetFileEncoding(SheetEncoding::Utf8);
  return true;
}

bool GridWindow::CanOpen(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  // .gwd and the two text suffixes pass by name alone. Any other name passes only when
  // DataFileKindOf, given an empty first argument and the bare file name, maps it to a kind other
  // than Gridwell.
  return suffix == "gwd" || suffix == "csv" || suffix == "txt" ||
         DataFileKindOf({}, FileName(QFileInfo(path).fileName())) != DataFileKind::Gridwell;
}

// The common entry for recent files and drops. Names that CanOpen refuses get a message listing
// what can be opened. Data files ask the save-changes question before opening. csv and txt go
// straight to ImportFile with a comma or tab delimiter, without that question here.
void GridWindow::OpenPath(const QString& path) {
  const QFileInfo info(path);
  if (!CanOpen(path)) {
    services_.dialogs->Message("Open",
                               "Tarvelin cannot open " + QDir::toNativeSeparators(info.fileName()) +
                                   ".  It opens Gridwell data files (.gwd), SPSS, Stata and SAS files (.sav, .zsav, "
                                   ".por, .dta, .sas7bdat, .xpt) and spreadsheets (.xlsx, .ods), and imports comma or "
                                   "tab separated text (.csv, .txt).",
                               Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    return;
  }
  const QString suffix = info.suffix().toLower();
  if (suffix != "csv" && suffix != "txt") {
    if (!AskToSaveChanges()) return;
    OpenChosenFile(info.absoluteFilePath(), info.fileName());
    return;
  }
  ImportFile(info.absoluteFilePath(), suffix == "csv" ? ',' : '\t');
}

// Rebuilt on every aboutToShow, so the entries match recent_ at the moment the menu opens. Entries
// are numbered from 1 and capture their path by value. With no files, a disabled placeholder shows
// and Clear is disabled.
void GridWindow::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList files = recent_.Files();
  for (int n = 1; n <= files.size(); ++n) {
    const QString path = files.at(n - 1);
    QAction* entry = recentMenu_->addAction(RecentFileCaption(n, path), this, [this, path] { OpenRecent(path); });
    entry->setObjectName(QString("MnuGridFileRecent%1").arg(n));
    entry->setToolTip(QDir::toNativeSeparators(path));
  }
  if (files.isEmpty()) recentMenu_->addAction("(no recent files)")->setEnabled(false);
  recentMenu_->addSeparator();
  QAction* clear = recentMenu_->addAction("&Clear Recent Files", this, [this] { recent_.Clear(); });
  clear->setObjectName("MnuGridFileRecentClear");
  clear->setEnabled(!files.isEmpty());
}

void GridWindow::OpenRecent(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    // The stale entry is removed before the warning, so the menu no longer lists it the next time
    // it opens.
    recent_.Remove(path);
    services_.dialogs->Message("Open Recent",
                               "The file " + QDir::toNativeSeparators(path) +
                                   " no longer exists.  It was removed from the list of recent files.",
                               Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    return;
  }
  OpenPath(path);
}

// Returns the first URL that is a local regular file. Folders and remote URLs are skipped, and an
// empty string means there is nothing to open.
QString GridWindow::DroppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return QString();
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
  return QString();
}

void GridWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Accepting only when DroppedFile finds a file lets the cursor show that other drags cannot be
  // dropped here.
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void GridWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // The file opens once the drop is over: its questions and dialogs must not keep
  // the program the file came from waiting.
  QMetaObject::invokeMethod(this, [this, path] { OpenPath(path); }, Qt::QueuedConnection);
}

QString GridWindow::FileTitle() const { return Q(fileInfo_.title); }

// Works like AskToSaveChanges, but without the sound and after committing the edit. On Yes it
// first brings forward the module that the Gridwell menu entry shows (showModule with 1), then
// runs Save As and returns false, so the close does not go ahead.
bool GridWindow::QueryClose() {
  // Also asked without any input (the session ending): the edit in progress counts.
  CommitEdit();
  if (!sheet_.SheetChanged()) return true;
  const Dialogs::Answer answer =
      services_.dialogs->Message(Q(kWarningTitle), Q(kSaveChangesQuestion), Dialogs::Buttons::YesNoCancel);
  if (answer == Dialogs::Answer::Yes) {
    if (services_.showModule) services_.showModule(1);
    SaveDataAs(false);
    return false;
  }
  return answer == Dialogs::Answer::No;
}

}  // namespace tarvelin
