// The data grid window itself: its construction and teardown, and the state it
// shows: the status panels, the commands each tab enables, the over-capacity colour,
// the progress bar, the captions and the output tab. The frame is built in
// GridFrame.cpp, the file commands are in GridFiles.cpp, cell editing and the block
// commands in GridEditing.cpp.
#include "app/datasheet/GridWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "app/platform/QtHelpers.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/output/AppendingText.h"
#include "app/output/WordExport.h"
#include "app/editing/VariableCommands.h"
#include "app/procedures/GridProcedures.h"
#include "app/procedures/ChartTab.h"
#include "app/procedures/OutputTab.h"
#include "app/procedures/ProcedurePanels.h"
#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/DelimitedText.h"
#include "core/datasheet/SheetStatus.h"
#include "core/output/PagedPrint.h"
#include "core/text/Fields.h"

namespace tarvelin {

namespace {

const QColor kOverCapacityColour(255, 255, 192);

}  // namespace

GridWindow::GridWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), sheet_(DataSheet::Fresh()), recent_(services.settings) {
  setObjectName("Gridwell");
  setWindowTitle("Gridwell");
  // A data file or a delimited text file dropped on the window opens.
  setAcceptDrops(true);

  BuildMenus();
  BuildToolBar();
  BuildTabs();
  BuildStatusBar();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(menuBar_);
  layout->addWidget(toolBar_);
  layout->addSpacing(TwipsToPixels(80));
  layout->addWidget(tabs_, 1);
  layout->addWidget(statusBar_);
  UseCompactCaptions();

  // An error block brings the output tab to the front. The guard makes a listener
  // left behind by a closed window harmless.
  QPointer<GridWindow> self(this);
  services_.output.AddListener([self](OutputBuffers::Change change) {
    if (self && change == OutputBuffers::Change::ErrorBox && self->services_.options.showOutput)
      self->ShowTab(kOutputTab);
  });

  procedures_->Connect();
  ShowBlankSheet();
  SetNotes(Q(kNewDataFileText));
  SetPanelWidths();
  TabChanged(kGridTab);
  // Format, dictionary, transformations, find/replace and split data.
  new VariableCommands(*this, services_);
}

GridWindow::~GridWindow() {
  // The grid, its edit box and its model refer to sheet_, which goes before the
  // child widgets would: take them down first, without their signals.
  editing_ = false;
  delete cellEditGuard_;
  QObject::disconnect(tabs_, nullptr, this, nullptr);
  QObject::disconnect(grid_->selectionModel(), nullptr, this, nullptr);
  QObject::disconnect(editBox_, nullptr, this, nullptr);
  delete tabs_;
  delete model_;
}

void GridWindow::SetNotes(const QString& text, const QString& tip) {
  notesText_ = text;
  // A long note (the names an open changed) is read whole from the tooltip.
  notesPanel_->setToolTip(tip.isEmpty() ? text : tip);
  SetPanelWidths();
}

QString GridWindow::PanelText(const QString& key) const {
  if (key == "Notes") return notesText_;
  if (key == "Records") return recordsPanel_->text();
  if (key == "Vars") return varsPanel_->text();
  return QString();
}

void GridWindow::UpdateSheetStatus() {
  const SheetStatusTexts texts = tarvelin::UpdateSheetStatus(sheet_);
  notesText_ = Q(texts.notes);
  notesPanel_->setToolTip(notesText_);
  recordsPanel_->setText(Q(texts.records));
  varsPanel_->setText(Q(texts.vars));
  SetPanelWidths();
}

void GridWindow::ShowTab(int tab) { tabs_->setCurrentIndex(tab); }

void GridWindow::TabChanged(int tab) {
  CommitEdit();
  UpdateCommandStates();
  Action("TbGridSave")->setToolTip(tab == kOutputTab ? "Save output" : "Save as Gridwell data");
  if (tab == kOutputTab) outputBox_->setFocus();
}

void GridWindow::UpdateCommandStates() {
  const int tab = tabs_ ? tabs_->currentIndex() : kGridTab;
  const bool over = sheet_.OverCapacity() || (importLocked_ && sheet_.CellCount() >= kSheetCapacity);
  const bool grid = tab == kGridTab;
  auto enable = [this](const char* name, bool on) { Action(name)->setEnabled(on); };
  auto show = [this](const char* name, bool on) { Action(name)->setVisible(on); };

  // Edit commands: on the grid tab as the capacity allows; on the output tab only
  // Copy and Paste; elsewhere none.
  enable("MnuGridFileImport", grid);
  enable("MnuGridFileExport", grid);
  for (const char* name : {"MnuGridImportCsv", "MnuGridImportTab", "MnuGridImportPaste", "MnuGridExportCsv", "MnuGridExportTab",
                           "MnuGridExportExcel"})
    enable(name, grid);
  for (const char* name : {"MnuGridEditFind", "MnuGridEditSelectAll", "MnuGridEditCut", "MnuGridEditAddRows", "MnuGridEditAddColumn",
                           "MnuGridEditDeleteRows"})
    enable(name, grid && !over);
  enable("MnuGridEditCopy", (grid && !over) || tab == kOutputTab);
  enable("MnuGridEditPaste", (grid && !over) || tab == kOutputTab);
  enable("MnuGridEditReplace", grid);
  enable("MnuGridEditDeleteColumns", grid);
  enable("MnuGridFormatVariables", tab == kGridTab || tab == kProcedureTab);
  UpdateUndoActions();

  // Toolbar buttons shown on each tab.
  const bool outputTab = tab == kOutputTab;
  show("TbGridExcel", grid);
  show("TbGridWord", outputTab);
  show("TbGridCopy", grid || outputTab);
  show("TbGridPaste", grid || outputTab);
  show("TbGridFind", grid);
  show("TbGridFormat", grid || tab == kProcedureTab);
  show("TbGridColumn", grid);
  show("TbGridRow", grid);
  show("TbGridCompute", grid || tab == kProcedureTab);
  show("TbGridCombine", false);
  show("TbGridTrim", tab == kProcedureTab);
  show("TbGridGap2", grid || outputTab);
  show("TbGridGap3", grid || tab == kProcedureTab);
  show("TbGridGap4", outputTab);
  show("TbGridPrint", outputTab);
  show("TbGridChartNote", tab == kChartTab);
  enable("TbGridWord", outputTab);
  enable("TbGridPrint", outputTab);
  enable("TbGridCopy", outputTab || !over);
  enable("TbGridPaste", outputTab || !over);
  enable("TbGridColumn", !over);
  enable("TbGridRow", !over);
  enable("TbGridCompute", grid);
  enable("TbGridTrim", false);
}

void GridWindow::ApplyCapacityState() {
  QPalette palette = grid_->palette();
  palette.setColor(QPalette::Base, sheet_.OverCapacity() ? kOverCapacityColour
                                                         : QApplication::palette().color(QPalette::Base));
  grid_->setPalette(palette);
  UpdateCommandStates();
}

void GridWindow::ShowProgress(bool shown) {
  // The bar appears only once the work has taken about half a second.
  progressArmed_ = shown;
  progressClock_.start();
  lastPaint_ = 0;
  if (shown) {
    progress_->setFixedWidth(std::max(static_cast<int>(tabs_->width() * 0.592), 60));
    progress_->setValue(0);
  } else {
    progress_->hide();
  }
}

DataFileProgress GridWindow::ProgressCallback() {
  return [this](long long done, long long total) {
    if (total <= 0 || !progressArmed_) return;
    const qint64 elapsed = progressClock_.elapsed();
    if (elapsed < kProgressDelayMs) return;
    if (!progress_->isVisible()) progress_->show();
    const int value = static_cast<int>(done * 1000 / total);
    if (value != progress_->value()) progress_->setValue(value);
    // Keep the window painting while the work runs on; input waits until it ends.
    if (elapsed - lastPaint_ >= 50) {
      lastPaint_ = elapsed;
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  };
}

void GridWindow::SetCaptions(const QString& gridCaption) {
  setWindowTitle(gridCaption);
  if (window() != this) window()->setWindowTitle("Tarvelin - " + FileTitle());
}

void GridWindow::RunProcedures() {
  procedures_->Run();
}

QWidget* GridWindow::ProcedureTab() const { return procedures_->Panels(); }
QWidget* GridWindow::ChartTab() const { return procedures_->Chart(); }

// ---------------------------------------------------------------------------
// Output tab

void GridWindow::ShowOutputText(const std::string& text) { procedures_->Output()->ShowText(text); }

// The output tab's text with CR LF line ends, every other character as it stands
// (toPlainText would turn non-breaking spaces into blanks).
std::string GridWindow::OutputBoxText() const { return CrLfFromBoxText(outputBox_->document()->toRawText()); }

void GridWindow::SaveOutputText() {
  const QString path = services_.ChooseSaveFile(
      "OutputText", "Save As", services_.SaveFolder(), "Text files (*.txt)|*.txt|Data files (*.csv)|*.csv|All files (*.*)|*.*",
      "txt");
  if (path.isEmpty()) return;
  WriteResult written;
  {
    BusyPointer busy;
    const std::string text = OutputBoxText();
    written = WriteFileReplacing(FileName(path), [&text](const ByteSink& sink) { return sink(text); });
  }
  if (!written) {
    services_.dialogs->Message(Q(kExportAbortedTitle), Q(WithWriteFailure(kExportFailedText, written)));
  }
}

void GridWindow::PrintOutputText() {
  const std::string text = OutputBoxText();
  if (text.empty()) return;
  PrintLayoutOptions options;
  options.notesCaption = services_.options.notesCaption;
  options.datePrint = services_.options.datePrint;
  options.dateText = CurrentDateTimeText().toStdString();
  QPrinter printer(QPrinter::HighResolution);
  if (!services_.dialogs->ChoosePrinter(printer, "Print", outputBox_->textCursor().hasSelection())) return;
  tarvelin::PrintOutputText(printer, text, options);
}

void GridWindow::ExportOutputToWord() {
  const QString path = ExportToWordProcessor(services_, OutputBoxText(), "GridOutput");
  if (!path.isEmpty()) SetNotes(Q(kExportCompletedText) + "  " + WrittenToText(path), QDir::toNativeSeparators(path));
}

QMenu* GridWindow::BuildOutputPopup(QWidget* parent) {
  auto* menu = new QMenu(parent);
  QAction* copy = menu->addAction("Copy", this, [this] { CopyCells(); });
  copy->setEnabled(outputBox_->textCursor().hasSelection());
  QAction* paste = menu->addAction("Paste", this, [this] { PasteCells(); });
  paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
  menu->addAction("Select All", outputBox_, &QPlainTextEdit::selectAll);
  return menu;
}

}  // namespace tarvelin
