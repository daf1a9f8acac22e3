// Opening other programs' data files in the grid (SPSS, Stata and SAS files at
// once, workbooks through the "Open Spreadsheet" dialog) and saving the sheet as
// an SPSS or Stata file.
#include <QFileInfo>
#include <QScrollBar>
#include <QTableView>

#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SpreadsheetDialog.h"
#include "app/platform/QtHelpers.h"
#include "app/shell/Services.h"
#include "core/datasheet/SheetStatus.h"
#include "core/datasheet/StatisticsFile.h"
#include "core/datasheet/WorkbookFile.h"
#include "core/files/SafeFileWriter.h"

namespace tarvelin {

// Creates the spreadsheet dialog on first use and connects it once, so later workbook opens reuse
// the same dialog and each openRequested runs RunWorkbookOpen once.
SpreadsheetDialog* GridWindow::SpreadsheetForm() {
  if (!spreadsheet_) {
    spreadsheet_ = new SpreadsheetDialog(this);
    connect(spreadsheet_, &SpreadsheetDialog::openRequested, this,
            [this](const WorkbookSettings& settings) { RunWorkbookOpen(settings); });
  }
  return spreadsheet_;
}

void GridWindow::OpenForeignFile(const QString& path, const QString& title, DataFileKind kind) {
  // Statistics files are read and shown at once. Workbooks take two steps: only their sheet names
  // are read here and handed to the dialog with the source, and the data are read in
  // RunWorkbookOpen when the dialog asks. A failure in either read shows its message and leaves
  // the current sheet as it is.
  if (IsWorkbookKind(kind)) {
    WorkbookSheets sheets;
    {
      BusyPointer busy;
      sheets = ReadWorkbookSheets(FileName(path), kind);
    }
    if (sheets.status != ForeignStatus::Ok) {
      services_.dialogs->Message(Q(kOpenFailedTitle), Q(sheets.message));
      return;
    }
    QStringList names;
    for (const std::string& name : sheets.names) names << Q(name);
    SpreadsheetForm()->Start({path, title, kind}, names);
    return;
  }
  ForeignReadResult result;
  {
    BusyPointer busy;
    ShowProgress(true);
    ForeignReadOptions options;
    options.progress = ProgressCallback();
    result = ReadStatisticsFile(FileName(path), kind, options);
    ShowProgress(false);
  }
  if (result.status != ForeignStatus::Ok) {
    services_.dialogs->Message(Q(result.title), Q(result.message));
    return;
  }
  ReplaceSheetByOpen(result, path, title);
}

void GridWindow::RunWorkbookOpen(const WorkbookSettings& settings) {
  // The source is the one Start gave the dialog, so the file read is the one whose sheet names the
  // user chose from.
  const SpreadsheetDialog::Source source = spreadsheet_->OpenSource();
  ForeignReadResult result;
  {
    BusyPointer busy;
    ShowProgress(true);
    ForeignReadOptions options;
    options.progress = ProgressCallback();
    result = ReadWorkbookFile(FileName(source.path), source.kind, settings, options);
    ShowProgress(false);
  }
  if (result.status != ForeignStatus::Ok) {
    services_.dialogs->Message(Q(result.title), Q(result.message));
    return;
  }
  ReplaceSheetByOpen(result, source.path, source.title);
}

void GridWindow::ReplaceSheetByOpen(ForeignReadResult& result, const QString& path, const QString& title) {
  BusyPointer busy;
  fileInfo_.title = title.toStdString();
  fileInfo_.size = result.fileSize;
  fileInfo_.time = result.fileTime;
  // Save does not write another program's file unasked: it asks for a file,
  // proposing the opened file's name as a data file.
  filePath_.clear();
  const QString stem = QFileInfo(path).completeBaseName();
  // Opening survey.sav proposes survey.gwd; a name with no stem proposes nothing.
  saveName_ = stem.isEmpty() ? QString() : stem + ".gwd";
  // The recent list keeps the foreign file's own path, so reopening it from that list reads the
  // foreign file again.
  recent_.Add(QFileInfo(path).absoluteFilePath());
  importLocked_ = false;
  // One undoable step like an import; the sheet is what the file holds, so it
  // counts as saved, as after Open.
  ReplaceWholeSheet(std::move(result.sheet));
  history_.MarkSaved(sheet_);
  UpdateUndoActions();
  SetCaptions("Gridwell - " + title);
  grid_->clearSelection();
  SetCurrentCell(1, 1);
  grid_->scrollToTop();
  grid_->horizontalScrollBar()->setValue(0);
  ShowTab(kGridTab);
  // Notes from the reader replace the notes text only when there are any.
  if (!result.notes.Empty()) SetNotes(Q(result.notes.Text()));
}

// Only .sav and .dta are written for other programs; any other extension, or none, saves native
// data.
DataFileKind GridWindow::SaveKindOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "sav") return DataFileKind::Spss;
  if (suffix == "dta") return DataFileKind::Stata;
  return DataFileKind::Gridwell;
}

bool GridWindow::SaveForeignFile(const QString& path, DataFileKind kind, bool fromMenu) {
  StatisticsWriteResult result;
  {
    BusyPointer busy;
    ShowProgress(true);
    result = SaveStatisticsFile(sheet_, FileName(path), kind, ProgressCallback());
    ShowProgress(false);
  }
  if (!result.ok) {
    services_.dialogs->Message(Q(kErrorTitle), Q(WithWriteFailure(kSaveFailedText, result.written)));
    return false;
  }
  fileInfo_.title = QFileInfo(path).fileName().toStdString();
  filePath_ = QFileInfo(path).absoluteFilePath();
  saveName_ = QFileInfo(path).fileName();
  recent_.Add(filePath_);
  SetCaptions("Morvane - " + FileTitle());
  history_.MarkSaved(sheet_);
  QString notes = fromMenu ? Q(kSaveCompletedText) : QString();
  // From the menu the completion notice comes first and the writer's notes follow after two
  // spaces. With neither, the notes panel is left unchanged.
  if (!result.notes.Empty()) notes += (notes.isEmpty() ? "" : "  ") + Q(result.notes.Text());
  if (!notes.isEmpty()) SetNotes(notes);
  return true;
}

}  // namespace tarvelin
