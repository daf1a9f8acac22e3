// The data grid's import and export: delimited text files and pasted tables
// through the "Data File Format" dialog, export as comma or tab separated text,
// and export to a spreadsheet workbook opened with the desktop's program.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QStandardPaths>

#include "app/datasheet/DelimitDialog.h"
#include "app/platform/QtHelpers.h"
#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/datasheet/SpreadsheetFile.h"
#include "app/shell/ProgramFolder.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/DelimitedText.h"
#include "core/datasheet/SheetStatus.h"
#include "core/datasheet/WorkbookLayout.h"
#include "core/text/Fields.h"

namespace tarvelin {

namespace {

// Text for a read-only box: line ends as the widget keeps them.
QString BoxText(const QString& text) {
  QString out = text;
  out.replace("\r\n", "\n");
  out.replace('\r', '\n');
  return out;
}

QString TabAndCommaFilter(char delimiter) {
  return delimiter == ',' ? "Comma separated value text files (*.csv)|*.csv" : "Tab delimited text files (*.txt)|*.txt";
}

}  // namespace

DelimitDialog* GridWindow::DelimitForm() {
  if (!delimit_) {
    delimit_ = new DelimitDialog(services_, this);
    connect(delimit_, &DelimitDialog::importRequested, this,
            [this](const DelimitedSettings& settings) { RunImport(settings); });
    connect(delimit_, &QDialog::rejected, this, [this] { setWindowTitle(captionBeforeImport_); });
  }
  return delimit_;
}

QString GridWindow::PasteFilePath() const {
  // The program's own folder is read-only once installed: the pasted table goes to
  // the user's data folder.
  return services_.WorkFolder() + "/Temp.txt";
}

void GridWindow::ImportDataFile(char delimiter) {
  if (!AskToSaveChanges()) return;
  const bool comma = delimiter == ',';
  const QString path = services_.ChooseOpenFile(
      "DelimitedText", "Open", services_.DataFolder(),
      comma ? "Data text files (*.csv)|*.csv|All files (*.*)|*.*" : "Data text files (*.txt)|*.txt|All files (*.*)|*.*");
  if (path.isEmpty()) return;
  ImportChosenFile(path, delimiter);
}

void GridWindow::ImportFile(const QString& path, char delimiter) {
  if (AskToSaveChanges()) ImportChosenFile(path, delimiter);
}

void GridWindow::ImportChosenFile(const QString& path, char delimiter) {
  const bool comma = delimiter == ',';
  const DelimitedPreview preview = ReadDelimitedPreview(FileName(path));
  if (preview.status == DelimitedStatus::NotText) {
    services_.dialogs->Message(Q(kImportAbortedTitle), Q(kNotTextFileText));
    return;
  }
  if (preview.status != DelimitedStatus::Ok) {
    services_.dialogs->Message(Q(kUnableToOpenTitle), Q(kFileInUseText));
    return;
  }
  DelimitDialog::Source source;
  source.path = path;
  source.title = QFileInfo(path).fileName();
  captionBeforeImport_ = windowTitle();
  setWindowTitle("Gridwell - " + source.title);
  DelimitForm()->Start("Import Data File", source, BoxText(Q(preview.text)),
                       comma ? DelimitDialog::kComma : DelimitDialog::kTab);
}

void GridWindow::PasteDataTable() {
  if (!AskToSaveChanges()) return;
  DelimitDialog::Source source;
  source.paste = true;
  source.title = "Temp.txt";
  source.pasteText = QApplication::clipboard()->text();
  captionBeforeImport_ = windowTitle();
  DelimitForm()->Start("Paste Data", source, BoxText(source.pasteText), DelimitDialog::kTab);
}

void GridWindow::RunImport(const DelimitedSettings& settings) {
  const DelimitDialog::Source& source = delimit_->ImportSource();
  DelimitedReadResult result;
  {
    BusyPointer busy;
    ShowProgress(true);
    DelimitedReadOptions options;
    options.progress = ProgressCallback();
    if (source.paste) {
      // The pasted text goes through "Temp.txt" like a chosen file; should that file
      // not be writable, the text is read as it stands.
      const std::string bytes = source.pasteText.toStdString();
      const QString path = PasteFilePath();
      QDir().mkpath(QFileInfo(path).absolutePath());
      const bool written = WriteFileReplacing(FileName(path), [&bytes](const ByteSink& sink) { return sink(bytes); }).Ok();
      result = written ? ReadDelimitedFile(FileName(path), settings, options)
                       : ReadDelimitedText(bytes, settings, options);
    } else {
      result = ReadDelimitedFile(FileName(source.path), settings, options);
    }
    ShowProgress(false);
  }
  if (result.status != DelimitedStatus::Ok) {
    setWindowTitle(captionBeforeImport_);
    services_.dialogs->Message(Q(result.title), Q(result.message));
    return;
  }
  DataFileInfo info;
  info.title = source.title.toStdString();
  info.size = result.fileSize;
  info.time = result.fileTime;
  ReplaceSheetByImport(std::move(result.sheet), info);
  if (source.paste) {
    saveName_.clear();
  } else {
    recent_.Add(source.path);
  }
}

void GridWindow::ReplaceSheetByImport(DataSheet sheet, const DataFileInfo& info) {
  BusyPointer busy;
  fileInfo_ = info;
  // The imported data are in no data file yet: Save asks for one, proposing the
  // imported file's name.
  filePath_.clear();
  const QString stem = QFileInfo(Q(info.title)).completeBaseName();
  saveName_ = stem.isEmpty() ? QString() : stem + ".gwd";
  // One undoable step, like every change of the sheet. The imported data are in no
  // data file yet, so the sheet counts as changed.
  ReplaceWholeSheet(std::move(sheet));
  SetCaptions("Tarvelin - " + FileTitle());
  // An import of exactly the capacity shows every record but cannot be edited.
  importLocked_ = sheet_.CellCount() >= kSheetCapacity;
  if (importLocked_) SetNotes(Q(kGridWarningText));
  ApplyCapacityState();
  grid_->clearSelection();
  SetCurrentCell(1, 1);
  grid_->scrollToTop();
  grid_->horizontalScrollBar()->setValue(0);
  ShowTab(kGridTab);
}

void GridWindow::ExportDelimited(char delimiter) {
  services_.dialogs->Message(Q(kReminderTitle), Q(kExportNoFormattingText));
  const QString suffix = delimiter == ',' ? "csv" : "txt";
  const QString stem = QFileInfo(saveName_).completeBaseName();
  const QString path = services_.ChooseSaveFile("DelimitedText", "Export Data", services_.SaveFolder(),
                                                TabAndCommaFilter(delimiter), suffix,
                                                stem.isEmpty() ? QString() : stem + "." + suffix);
  if (path.isEmpty()) return;
  if (!SettleFileEncoding()) return;
  WriteResult written;
  {
    BusyPointer busy;
    ShowProgress(true);
    written = ExportDelimitedFile(sheet_, FileName(path), delimiter, ProgressCallback());
    ShowProgress(false);
  }
  if (!written) {
    services_.dialogs->Message(Q(kExportAbortedTitle), Q(WithWriteFailure(kExportFailedText, written)));
    return;
  }
  SetNotes(Q(kExportCompletedText));
}

QString GridWindow::WorkbookPath() const {
  // A new workbook beside the user's data files, named after the file title; an
  // existing workbook (perhaps open in the spreadsheet program) is never replaced.
  const QString folder = services_.ExportFolder();
  if (folder.isEmpty()) return QString();
  QString stem = QFileInfo(FileTitle()).completeBaseName();
  stem.replace(QRegularExpression("[/\\\\:*?\"<>|]"), "_");
  if (stem.trimmed().isEmpty()) stem = "Gridwell";
  QString path = folder + "/" + stem + ".xlsx";
  for (int n = 2; QFile::exists(path) && n < 100000; ++n) path = folder + QString("/%1 (%2).xlsx").arg(stem).arg(n);
  return path;
}

void GridWindow::ExportToSpreadsheet() {
  if (!FitsWorkbook(sheet_)) {
    services_.dialogs->Message(Q(kExportAbortedTitle), Q(WorkbookTooLargeText(sheet_.Records(), sheet_.Variables())));
    return;
  }
  const QString path = WorkbookPath();
  SpreadsheetStatus status = SpreadsheetStatus::CannotWrite;
  WriteResult written;
  written.failure = WriteFailure::NoFolder;
  if (!path.isEmpty()) {
    BusyPointer busy;
    ShowProgress(true);
    status = WriteSpreadsheetFile(sheet_, FileName(path), fileInfo_.title, ProgressCallback(), &written);
    ShowProgress(false);
  }
  if (status != SpreadsheetStatus::Ok) {
    services_.dialogs->Message(Q(kExportAbortedTitle), Q(WithWriteFailure(kExportFailedText, written)));
    return;
  }
  SetNotes(Q(kExportCompletedText) + "  " + WrittenToText(path), QDir::toNativeSeparators(path));
  if (!services_.launcher || !services_.launcher->OpenDocument(path)) {
    services_.dialogs->Message(Q(kPrintToExcelTitle),
                               Q(kNeedSpreadsheetText) + "\n\nThe workbook was written to " + QDir::toNativeSeparators(path),
                               Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
  }
}

}  // namespace tarvelin
