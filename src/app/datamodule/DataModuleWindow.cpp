// The Data Module window: showing it beside its module, and its commands: import,
// editing, export and transfer of a data list. Its frame is built in
// DataModuleFrame.cpp.
#include "app/datamodule/DataModuleWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "app/datamodule/DataModuleListModel.h"
#include "app/datamodule/DataModuleReceiver.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "core/datasheet/DataFile.h"
#include "core/files/SafeFileWriter.h"

namespace tarvelin {
namespace {

// An export shows the window this far right of its module, in twips.
constexpr int kOpenerOffset = 850;

const QString kFileFilter = "Data text files (*.csv)|*.csv|All files (*.*)|*.*";
const QString kHelpKeyword = "importing data (Calc & Stats)";

// The table's texts are UTF-8, like every text of the program.
QString CellText(const std::string& text) { return QString::fromStdString(text); }

std::string Bytes(const QString& text) { return text.toStdString(); }

// The busy pointer for the length of a long step, over every window of the program.
class BusyPointer {
 public:
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { Release(); }
  void Release() {
    if (active_) QApplication::restoreOverrideCursor();
    active_ = false;
  }

 private:
  bool active_ = true;
};

}  // namespace

DataModuleWindow::~DataModuleWindow() {
  if (services_.dataModule == this) services_.dataModule = nullptr;
}

DataModuleWindow& DataModuleWindow::Instance(Services& services, QWidget* opener) {
  if (services.dataModule) return *services.dataModule;
  QMdiArea* area = nullptr;
  for (QWidget* w = opener; w && !area; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) area = sub->mdiArea();
  auto* window = new DataModuleWindow(services);
  if (area) {
    QMdiSubWindow* sub = area->addSubWindow(
        window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sub->setObjectName("DataModuleFrame");
    sub->setWindowTitle(window->windowTitle());
    sub->setOption(QMdiSubWindow::RubberBandResize, false);
    sub->adjustSize();
    sub->setFixedSize(sub->size());
    sub->hide();
  } else {
    // Without a client area (a module shown on its own) the window floats above it.
    window->setParent(opener ? opener->window() : nullptr, Qt::Tool);
    window->hide();
  }
  services.dataModule = window;
  return *window;
}

// ---------------------------------------------------------------- showing

QWidget* DataModuleWindow::Frame() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<DataModuleWindow*>(this);
}

bool DataModuleWindow::IsShown() const { return !Frame()->isHidden() && !isHidden(); }

void DataModuleWindow::ShowAt(QPoint position) {
  QWidget* frame = Frame();
  frame->move(position);
  show();
  frame->show();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    sub->raise();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  }
  edit_->setFocus();
}

void DataModuleWindow::HideWindow() { Frame()->hide(); }

void DataModuleWindow::OpenForImport(TransferTarget target, QWidget* opener) {
  Q_UNUSED(opener);
  state_.SetTarget(target);
  cases_->setText(QString::fromStdString(state_.CasesCaption()));
  variables_->setText(QString::fromStdString(state_.VariablesCaption()));
  ShowAt(QPoint(0, 0));
}

void DataModuleWindow::OpenWithTable(TransferTarget target, DataModuleTable table, QWidget* opener) {
  state_.SetTarget(target);
  state_.LoadTable(std::move(table));
  ShowVariables();
  RefreshCaptions();
  QPoint at(TwipsToPixels(kOpenerOffset), 0);
  if (opener) {
    QWidget* openerFrame = opener;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(opener->parentWidget())) openerFrame = sub;
    // Both frames share the client area when there is one; otherwise place on screen.
    const bool sameParent = openerFrame->parentWidget() == Frame()->parentWidget();
    const QPoint left = sameParent ? openerFrame->pos() : openerFrame->mapToGlobal(QPoint(0, 0));
    at = QPoint(left.x() + TwipsToPixels(kOpenerOffset), left.y());
  }
  ShowAt(at);
}

void DataModuleWindow::ShowVariables() {
  const int c = state_.Current();
  models_[0]->Show(c - 1);
  models_[1]->Show(c);
  models_[2]->Show(c + 1);
}

void DataModuleWindow::EmptyLists() {
  for (DataModuleListModel* model : models_) model->Show(0);
}

void DataModuleWindow::RefreshCaptions() {
  const DataModuleTable& table = state_.Table();
  const int c = state_.Current();
  for (int i = 0; i < 3; ++i) names_[static_cast<std::size_t>(i)]->setText(CellText(table.Name(c - 1 + i)));
  cases_->setText(QString::fromStdString(state_.CasesCaption()));
  variables_->setText(QString::fromStdString(state_.VariablesCaption()));
  SelectLineInLists();
}

void DataModuleWindow::SelectLineInLists() {
  const int row = state_.SelectedRow();
  for (std::size_t i = 0; i < 3; ++i) {
    QListView* list = lists_[i];
    if (row >= models_[i]->rowCount()) {
      list->clearSelection();
      continue;
    }
    const QModelIndex index = models_[i]->index(row);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(index, QAbstractItemView::PositionAtTop);
  }
}

void DataModuleWindow::ShowMessage(const DataModuleMessage& message) {
  services_.dialogs->Message(QString::fromStdString(message.title), CellText(message.text));
}

// ---------------------------------------------------------------- commands

// Importing only fills this window's table: the Summary Stats list, its count and
// its latest report stay as they are until Transfer Data replaces them, so the
// list box never shows values its count has dropped.
void DataModuleWindow::Import() {
  const QString path = services_.ChooseOpenFile("DataList", "Import Data", services_.DataFolder(), kFileFilter);
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    services_.dialogs->Message("Error!",
                               "Unable to open file. Please make sure the file isn't currently in use by another "
                               "program.");
    return;
  }
  if (file.size() > kMaxDataListBytes) {
    ShowMessage(TooLargeMessage());
    return;
  }
  BusyPointer busy;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    busy.Release();
    services_.dialogs->Message("Error!",
                               "Unable to open file. Please make sure the file isn't currently in use by another "
                               "program.");
    return;
  }
  DataListReading reading = ReadDataList(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (reading.status == DataListReading::Status::TooLarge) {
    busy.Release();
    ShowMessage(TooLargeMessage());
    return;
  }
  EmptyLists();
  const bool noData = reading.status == DataListReading::Status::NoData;
  const std::optional<DataModuleMessage> uneven =
      reading.unevenLines > 0 ? std::optional(UnevenLinesMessage(reading)) : std::nullopt;
  state_.ApplyReading(std::move(reading));
  if (noData) {
    // The captions keep their texts; nothing was read.
    busy.Release();
    ShowMessage(NoDataFoundMessage());
    return;
  }
  ShowVariables();
  RefreshCaptions();
  busy.Release();
  if (uneven) ShowMessage(*uneven);
  edit_->setFocus();
}

void DataModuleWindow::Export() {
  if (models_[1]->rowCount() <= 1) {
    services_.dialogs->Message("Save Aborted!", "There are no data to save.");
    return;
  }
  const QString path = services_.ChooseSaveFile("DataList", "Export Data", services_.SaveFolder(), kFileFilter, "csv");
  if (path.isEmpty()) return;
  // The file is written in the encoding the table came in; a character that
  // encoding cannot hold makes it ask for UTF-8 first.
  const std::string utf8 = WriteDataList(state_.Table());
  if (state_.FileEncoding() == SheetEncoding::Windows1252) {
    const std::string character = FirstCharacterOutsideWindows1252(utf8);
    if (!character.empty()) {
      if (services_.dialogs->Message(QString::fromStdString(std::string(kSaveAsUtf8Title)),
                                     QString::fromStdString(SaveAsUtf8Text(character)), Dialogs::Buttons::OkCancel,
                                     Dialogs::Icon::Question) != Dialogs::Answer::Ok)
        return;
      state_.SetFileEncoding(SheetEncoding::Utf8);
    }
  }
  const std::string text = EncodeText(state_.FileEncoding(), utf8);
  const WriteResult written = WriteFileReplacing(QFile::encodeName(path).toStdString(), [&text](const ByteSink& sink) { return sink(text); });
  if (!written) {
    services_.dialogs->Message("Save Aborted!", QString::fromStdString(WithWriteFailure("The data could not be saved.", written)));
    return;
  }
  edit_->setFocus();
}

void DataModuleWindow::Clear() {
  state_.Clear();
  EmptyLists();
  for (QLabel* name : names_) name->clear();
  cases_->clear();
  variables_->clear();
  edit_->clear();
}

void DataModuleWindow::NextVariable() {
  if (!state_.Next()) return;
  ShowVariables();
  edit_->clear();
  edit_->setFocus();
  RefreshCaptions();
}

void DataModuleWindow::PreviousVariable() {
  if (!state_.Previous()) return;
  ShowVariables();
  edit_->clear();
  edit_->setFocus();
  RefreshCaptions();
}

void DataModuleWindow::SelectRow(int row) {
  if (row < 0 || row >= models_[1]->rowCount()) return;
  edit_->setText(CellText(state_.Select(row)));
  edit_->selectAll();
  edit_->setFocus();
  SelectLineInLists();
}

void DataModuleWindow::SaveEdit() {
  switch (state_.SaveEdit(Bytes(edit_->text()))) {
    case DataModuleState::EditResult::Refused:
      // A pasted text can hold commas that the key filter never saw.
      ShowMessage(CommaRefusedMessage());
      return;
    case DataModuleState::EditResult::Unchanged:
      if (state_.Table().CaseCount() == 0) return;
      break;
    case DataModuleState::EditResult::CellSaved:
      models_[1]->Show(state_.Current());
      break;
    case DataModuleState::EditResult::Appended:
      ShowVariables();
      break;
  }
  RefreshCaptions();
  edit_->clear();
}

bool DataModuleWindow::ConfirmNumericName() {
  const DataModuleTable& table = state_.Table();
  if (!NameLooksLikeData(table, state_.Current())) return true;
  const DataModuleMessage question = NumericNameQuestion(table, state_.Current());
  return services_.dialogs->Message(QString::fromStdString(question.title), CellText(question.text),
                                    Dialogs::Buttons::YesNo, Dialogs::Icon::Warning) == Dialogs::Answer::Yes;
}

void DataModuleWindow::TransferData() {
  if (state_.Target() == TransferTarget::SummaryList) TransferToSummaryStats();
  else TransferToPairs();
}

void DataModuleWindow::TransferToSummaryStats() {
  const SummaryTransfer transfer = TransferToSummary(state_.Table(), state_.Current());
  if (transfer.outcome == SummaryTransfer::Outcome::Done && !ConfirmNumericName()) return;
  if (transfer.message) ShowMessage(*transfer.message);
  if (transfer.runSummary) HideWindow();
  if (summaryReceiver_ && (transfer.emptyList || transfer.runSummary)) summaryReceiver_->ReceiveSummaryTransfer(transfer);
}

// A transfer to VarY or VarX touches only that list: the Summary Stats list,
// which belongs to another module, keeps its values.
void DataModuleWindow::TransferToPairs() {
  const PairedTransfer transfer = TransferToPaired(state_.Table(), state_.Current(), state_.Target());
  if (transfer.outcome == PairedTransfer::Outcome::Done && !ConfirmNumericName()) return;
  if (transfer.message) ShowMessage(*transfer.message);
  if (transfer.outcome != PairedTransfer::Outcome::Done) return;
  HideWindow();
  if (pairedReceiver_) pairedReceiver_->ReceivePairedTransfer(transfer);
}

void DataModuleWindow::CloseToModule() {
  HideWindow();
  DataModuleReceiver* receiver = state_.Target() == TransferTarget::SummaryList
                                     ? static_cast<DataModuleReceiver*>(summaryReceiver_)
                                     : static_cast<DataModuleReceiver*>(pairedReceiver_);
  if (receiver) receiver->FocusDataEntry();
}

void DataModuleWindow::CloseToSummaryStats() {
  HideWindow();
  if (services_.showModule) services_.showModule(2);  // Summary Stats
  if (summaryReceiver_) summaryReceiver_->FocusDataEntry();
}

void DataModuleWindow::ShowHelp() {
  if (services_.showHelpTopic) services_.showHelpTopic(kHelpKeyword);
}

bool DataModuleWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    if (static_cast<QKeyEvent*>(event)->text() == ",") {
      ShowMessage(CommaRefusedMessage());
      return true;  // the comma is not entered
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DataModuleWindow::closeEvent(QCloseEvent* event) {
  // The window is only ever hidden, so its table lasts until the next import.
  event->ignore();
  CloseToModule();
}

}  // namespace tarvelin
