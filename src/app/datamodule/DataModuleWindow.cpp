// The Data Module window: import, editing, export and transfer of a data list.
#include "app/datamodule/DataModuleWindow.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include "app/datamodule/DataModuleReceiver.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "core/datasheet/DataFile.h"
#include "core/files/SafeFileWriter.h"

namespace tarvelin {
namespace {

// Window layout, in twips.
constexpr int kWindowWidth = 4575;
constexpr int kWindowHeight = 3780;
constexpr int kOpenerOffset = 850;  // an export shows the window this far right of its module

// Descriptions and patterns alternate, separated by bars; the same filter serves both import and
// export.
const QString kFileFilter = "Data text files (*.csv)|*.csv|All files (*.*)|*.*";
const QString kHelpKeyword = "importing data (Calc & Stats)";

// The table's texts are UTF-8, like every text of the program.
QString CellText(const std::string& text) { return QString::fromStdString(text); }

// Converts the edit box's text back to the UTF-8 bytes the table holds, the reverse of CellText.
std::string Bytes(const QString& text) { return text.toStdString(); }

// The busy pointer for the length of a long step, over every window of the program.
class BusyPointer {
 public:
  // The override cursor stacks, so each set must be matched by exactly one restore; active_
  // guarantees that even when Release() runs before the destructor.
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { Release(); }
  // Called before each dialog so the message box does not appear under a busy pointer; the later
  // destructor call then does nothing.
  void Release() {
    if (active_) QApplication::restoreOverrideCursor();
    active_ = false;
  }

 private:
  bool active_ = true;
};

}  // namespace

// One variable of the table as a list: rows 0..N, or nothing when no variable is
// shown. A model rather than one item per line keeps long lists quick.
class DataModuleListModel : public QAbstractListModel {
 public:
  DataModuleListModel(const DataModuleTable& table, QObject* parent) : QAbstractListModel(parent), table_(table) {}

  // Resetting the model makes every attached view drop its selection and re-read its row count and
  // texts for the new variable.
  void Show(int variable) {
    beginResetModel();
    variable_ = variable;
    endResetModel();
  }
  int Variable() const { return variable_; }

  // A flat list: children of any valid index get no rows; a shown variable has one more row than
  // the table has cases, e.g. 5 cases give 6 rows.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    if (parent.isValid() || !table_.HasVariable(variable_)) return 0;
    return table_.CaseCount() + 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Only the display role has data; every other role gives an empty variant.
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return CellText(table_.Text(variable_, index.row()));
  }

 private:
  const DataModuleTable& table_;
  int variable_ = 0;
};

DataModuleWindow::DataModuleWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
  setObjectName("DataModule");
  setWindowTitle("Data Module");
  setFixedSize(TwipsSize(kWindowWidth, kWindowHeight - 400));  // the frame's caption takes the rest
  QFont dialogFont = font();
  dialogFont.setPointSizeF(8);
  setFont(dialogFont);
  BuildMenus();
  BuildToolbar();
  BuildControls();
}

// Clears the shared pointer only while it still names this window, so Instance() will build a new
// window rather than return a destroyed one.
DataModuleWindow::~DataModuleWindow() {
  if (services_.dataModule == this) services_.dataModule = nullptr;
}

// One window per Services: later calls return the existing window and ignore their opener, so the
// parent chosen on the first call stays for the window's life.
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
    // The frame is sized around the fixed-size window and then fixed too, so neither the rubber
    // band nor the frame's edges can resize it.
    sub->adjustSize();
    sub->setFixedSize(sub->size());
    // Both branches leave the window hidden; OpenForImport or OpenWithTable show it.
    sub->hide();
  } else {
    // Without a client area (a module shown on its own) the window floats above it.
    window->setParent(opener ? opener->window() : nullptr, Qt::Tool);
    window->hide();
  }
  services.dataModule = window;
  return *window;
}

// ---------------------------------------------------------------- building

void DataModuleWindow::Place(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(TwipsRect(left, top, width, height));
}

void DataModuleWindow::BuildMenus() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);
  Place(menuBar_, 0, 0, kWindowWidth, 300);
  QMenu* file = menuBar_->addMenu("&File");
  file->setObjectName("MnuFile");
  struct Entry {
    QMenu* menu;
    const char* name;
    const char* text;
    void (DataModuleWindow::*slot)();
  } entries[] = {
      {file, "MnuFileImport", "&Import data", &DataModuleWindow::Import},
      {file, "MnuFileExport", "&Export Data", &DataModuleWindow::Export},
      {file, "MnuFileClose", "&Close", &DataModuleWindow::CloseToSummaryStats},
  };
  for (const Entry& e : entries) {
    QAction* action = e.menu->addAction(e.text);
    action->setObjectName(e.name);
    connect(action, &QAction::triggered, this, e.slot);
  }
  QMenu* help = menuBar_->addMenu("&Help");
  help->setObjectName("MnuHelp");
  QAction* helpEntry = help->addAction("&Help with data module");
  helpEntry->setObjectName("MnuHelpDataModule");
  connect(helpEntry, &QAction::triggered, this, &DataModuleWindow::ShowHelp);
}

void DataModuleWindow::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("Toolbar1");
  toolbar_->setMovable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Place(toolbar_, 0, 300, kWindowWidth, 380);
  struct Button {
    const char* key;
    const char* caption;
    const char* tooltip;
    void (DataModuleWindow::*slot)();
  } buttons[] = {
      {"Import", "Import", "Import existing data file", &DataModuleWindow::Import},
      {"Export", "Export", "Export current data file", &DataModuleWindow::Export},
      {"Clear", "Clear", "Clear data list contents", &DataModuleWindow::Clear},
      {"Help", "Help", "Open help", &DataModuleWindow::ShowHelp},
      {"Close", "Close", "Close data module", &DataModuleWindow::CloseToModule},
  };
  for (const Button& b : buttons) {
    QAction* action = toolbar_->addAction(b.caption);
    action->setObjectName(b.key);
    action->setToolTip(b.tooltip);
    connect(action, &QAction::triggered, this, b.slot);
  }
}

void DataModuleWindow::BuildControls() {
  cases_ = new QLabel(this);
  cases_->setObjectName("Label1");
  Place(cases_, 120, 720, 2100, 240);
  variables_ = new QLabel(this);
  variables_->setObjectName("Label2");
  Place(variables_, 2280, 720, 2200, 240);

  auto* heading = new QLabel("Variable ->", this);
  heading->setObjectName("Label3");
  Place(heading, 120, 960, 1400, 220);

  constexpr int kColumnLeft[3] = {120, 1580, 3040};
  constexpr int kColumnWidth = 1400;
  for (std::size_t i = 0; i < 3; ++i) {
    auto* name = new QLabel(this);
    name->setObjectName(QString("VarName%1").arg(i + 1));
    name->setFrameShape(QFrame::Panel);
    name->setFrameShadow(QFrame::Sunken);
    name->setTextFormat(Qt::PlainText);
    Place(name, kColumnLeft[i], 1180, kColumnWidth, 260);
    names_[i] = name;

    auto* model = new DataModuleListModel(state_.Table(), this);
    auto* list = new QListView(this);
    list->setObjectName(QString("List%1").arg(i + 1));
    list->setModel(model);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    Place(list, kColumnLeft[i], 1460, kColumnWidth, 1120);
    models_[i] = model;
    lists_[i] = list;
  }
  // Only the middle list takes clicks; the two beside it follow its selected line.
  for (std::size_t i : {0u, 2u}) {
    lists_[i]->setFocusPolicy(Qt::NoFocus);
    lists_[i]->setSelectionMode(QAbstractItemView::NoSelection);
  }
  QListView* middle = lists_[1];
  middle->setToolTip("Click to edit");
  QPalette blue = middle->palette();
  blue.setColor(QPalette::Text, Qt::blue);
  middle->setPalette(blue);
  connect(middle, &QListView::clicked, this, [this](const QModelIndex& index) { SelectRow(index.row()); });

  auto* editCaption = new QLabel("Edit Selection >", this);
  editCaption->setObjectName("Label4");
  Place(editCaption, 120, 2660, 1340, 300);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("Text1");
  edit_->setToolTip("Press ENTER key or Save Edit button to save edits");
  Place(edit_, 1460, 2640, 1700, 320);
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::returnPressed, this, &DataModuleWindow::SaveEdit);
  auto* save = new QPushButton("< Save Edit", this);
  save->setObjectName("Command4");
  save->setToolTip("Save edit");
  Place(save, 3220, 2630, 1260, 340);
  connect(save, &QPushButton::clicked, this, &DataModuleWindow::SaveEdit);

  struct Button {
    const char* name;
    const char* caption;
    const char* tooltip;
    int left, width;
    void (DataModuleWindow::*slot)();
  } buttons[] = {
      {"Command1", "<", "Previous Variable", 120, 800, &DataModuleWindow::PreviousVariable},
      {"Command2", "Transfer Data", "Transfer data to statistics module", 1580, 1400, &DataModuleWindow::TransferData},
      {"Command3", ">", "Next Variable", 3680, 800, &DataModuleWindow::NextVariable},
  };
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.caption, this);
    button->setObjectName(b.name);
    button->setToolTip(b.tooltip);
    Place(button, b.left, 3030, b.width, 340);
    connect(button, &QPushButton::clicked, this, b.slot);
  }
}

QAction* DataModuleWindow::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

QStringList DataModuleWindow::ListLines(int index) const {
  QStringList lines;
  const DataModuleListModel* model = models_[static_cast<std::size_t>(index)];
  for (int row = 0; row < model->rowCount(); ++row) lines << model->data(model->index(row), Qt::DisplayRole).toString();
  return lines;
}

// ---------------------------------------------------------------- showing

QWidget* DataModuleWindow::Frame() const {
  // Moving, showing and hiding act on this frame: the MDI sub-window when there is one, otherwise
  // the window itself.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<DataModuleWindow*>(this);
}

// Both the frame and the window must be unhidden, since HideWindow hides only the frame.
bool DataModuleWindow::IsShown() const { return !Frame()->isHidden() && !isHidden(); }

// The window is shown before its frame so that showing the frame shows it as well; an MDI frame is
// then raised and made the active sub-window before the edit box takes the focus.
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

// Only the target and the two captions change; the table and its lists stay as they were, and the
// window opens at the origin of its parent.
void DataModuleWindow::OpenForImport(TransferTarget target, QWidget* opener) {
  Q_UNUSED(opener);
  state_.SetTarget(target);
  cases_->setText(QString::fromStdString(state_.CasesCaption()));
  variables_->setText(QString::fromStdString(state_.VariablesCaption()));
  ShowAt(QPoint(0, 0));
}

// The table is loaded and shown, then the window opens 850 twips to the right of the opener's
// frame at the same height, or at that offset from the origin when there is no opener.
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
    // Positions of frames in the same client area are compared in its coordinates; otherwise the
    // opener's corner is taken in screen coordinates, which a floating tool window is moved in.
    const QPoint left = sameParent ? openerFrame->pos() : openerFrame->mapToGlobal(QPoint(0, 0));
    at = QPoint(left.x() + TwipsToPixels(kOpenerOffset), left.y());
  }
  ShowAt(at);
}

// The left and right lists show the neighbours of the current variable; with current 4 they show
// 3, 4 and 5, and a neighbour the table lacks gets no rows through HasVariable.
void DataModuleWindow::ShowVariables() {
  const int c = state_.Current();
  models_[0]->Show(c - 1);
  models_[1]->Show(c);
  models_[2]->Show(c + 1);
}

// Points every model at variable 0 and resets it, so all three views re-read their rows.
void DataModuleWindow::EmptyLists() {
  for (DataModuleListModel* model : models_) model->Show(0);
}

void DataModuleWindow::RefreshCaptions() {
  const DataModuleTable& table = state_.Table();
  const int c = state_.Current();
  // The three name labels get the names of variables c-1, c and c+1, matching the three models set
  // by ShowVariables.
  for (int i = 0; i < 3; ++i) names_[static_cast<std::size_t>(i)]->setText(CellText(table.Name(c - 1 + i)));
  cases_->setText(QString::fromStdString(state_.CasesCaption()));
  variables_->setText(QString::fromStdString(state_.VariablesCaption()));
  SelectLineInLists();
}

// The same row is selected in all three lists and scrolled to the top so the three columns line
// up; a list with fewer rows than the selected row has its selection cleared, e.g. row 7 in a
// 5-row list.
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
  // The file's size is checked before reading so an oversized file is refused without being loaded
  // into memory.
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
  // ReadDataList can still refuse the text as too large, in which case the table is left
  // untouched.
  DataListReading reading = ReadDataList(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (reading.status == DataListReading::Status::TooLarge) {
    busy.Release();
    ShowMessage(TooLargeMessage());
    return;
  }
  EmptyLists();
  // Both the no-data flag and the uneven-lines message are taken from the reading before it is
  // moved into the state, since it must not be read afterwards.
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
  // The uneven-lines warning comes only after the lists and captions show the new table and the
  // busy pointer is gone.
  if (uneven) ShowMessage(*uneven);
  edit_->setFocus();
}

void DataModuleWindow::Export() {
  // The middle list has at most one row when no variable is shown (0 rows) or the table has no
  // cases (1 row), so nothing is written.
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
      // Accepting switches the state's encoding to UTF-8, so later exports of this table skip the
      // question; Cancel writes nothing.
      state_.SetFileEncoding(SheetEncoding::Utf8);
    }
  }
  const std::string text = EncodeText(state_.FileEncoding(), utf8);
  // The encoded text is written through the byte sink of WriteFileReplacing; a failure is reported
  // with the cause it returns and the edit box keeps no focus change.
  const WriteResult written = WriteFileReplacing(QFile::encodeName(path).toStdString(), [&text](const ByteSink& sink) { return sink(text); });
  if (!written) {
    services_.dialogs->Message("Save Aborted!", QString::fromStdString(WithWriteFailure("The data could not be saved.", written)));
    return;
  }
  edit_->setFocus();
}

// Empties the state and every view and caption, including any half-typed edit.
void DataModuleWindow::Clear() {
  state_.Clear();
  EmptyLists();
  for (QLabel* name : names_) name->clear();
  cases_->clear();
  variables_->clear();
  edit_->clear();
}

void DataModuleWindow::NextVariable() {
  // Next() and Previous() give false at the end of the table, and then nothing on screen changes.
  if (!state_.Next()) return;
  ShowVariables();
  // Clearing the box keeps a text typed for the old variable from being saved into the new one.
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
  // Rows are checked against the middle list, the only one that takes clicks.
  if (row < 0 || row >= models_[1]->rowCount()) return;
  edit_->setText(CellText(state_.Select(row)));
  // The whole cell text is selected so typing replaces it.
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
      // With no cases an unchanged save leaves the edit box and captions as they are.
      if (state_.Table().CaseCount() == 0) return;
      break;
    case DataModuleState::EditResult::CellSaved:
      // Only the middle column's cell changed, so only its model is reset.
      models_[1]->Show(state_.Current());
      break;
    case DataModuleState::EditResult::Appended:
      // An appended case adds a row to every variable, so all three models are reset.
      ShowVariables();
      break;
  }
  // The captions are refreshed because a save can change the case count and the selected row.
  RefreshCaptions();
  edit_->clear();
}

bool DataModuleWindow::ConfirmNumericName() {
  const DataModuleTable& table = state_.Table();
  // True at once when the current variable's name does not look like data; otherwise the user
  // decides, and only Yes lets the transfer go on.
  if (!NameLooksLikeData(table, state_.Current())) return true;
  const DataModuleMessage question = NumericNameQuestion(table, state_.Current());
  return services_.dialogs->Message(QString::fromStdString(question.title), CellText(question.text),
                                    Dialogs::Buttons::YesNo, Dialogs::Icon::Warning) == Dialogs::Answer::Yes;
}

void DataModuleWindow::TransferData() {
  // Every target other than the summary list goes to the paired lists.
  if (state_.Target() == TransferTarget::SummaryList) TransferToSummaryStats();
  else TransferToPairs();
}

void DataModuleWindow::TransferToSummaryStats() {
  const SummaryTransfer transfer = TransferToSummary(state_.Table(), state_.Current());
  // Declining the question stops the transfer before any message is shown or any list is changed.
  if (transfer.outcome == SummaryTransfer::Outcome::Done && !ConfirmNumericName()) return;
  if (transfer.message) ShowMessage(*transfer.message);
  // The message is shown and the window hidden before the receiver runs, which is the order
  // SummaryListReceiver's contract expects; the receiver is called only when it has something to
  // apply.
  if (transfer.runSummary) HideWindow();
  if (summaryReceiver_ && (transfer.emptyList || transfer.runSummary)) summaryReceiver_->ReceiveSummaryTransfer(transfer);
}

// A transfer to VarY or VarX touches only that list: the Summary Stats list,
// which belongs to another module, keeps its values.
void DataModuleWindow::TransferToPairs() {
  const PairedTransfer transfer = TransferToPaired(state_.Table(), state_.Current(), state_.Target());
  if (transfer.outcome == PairedTransfer::Outcome::Done && !ConfirmNumericName()) return;
  if (transfer.message) ShowMessage(*transfer.message);
  // A failed paired transfer shows its message and leaves the window open with nothing applied.
  if (transfer.outcome != PairedTransfer::Outcome::Done) return;
  HideWindow();
  if (pairedReceiver_) pairedReceiver_->ReceivePairedTransfer(transfer);
}

void DataModuleWindow::CloseToModule() {
  HideWindow();
  // The casts give both branches of the conditional the common base type; the receiver matching
  // the current target gets the focus.
  DataModuleReceiver* receiver = state_.Target() == TransferTarget::SummaryList
                                     ? static_cast<DataModuleReceiver*>(summaryReceiver_)
                                     : static_cast<DataModuleReceiver*>(pairedReceiver_);
  if (receiver) receiver->FocusDataEntry();
}

void DataModuleWindow::CloseToSummaryStats() {
  HideWindow();
  if (services_.showModule) services_.showModule(2);  // Summary Stats
  // The Summary Stats receiver gets the focus whatever the current target is.
  if (summaryReceiver_) summaryReceiver_->FocusDataEntry();
}

void DataModuleWindow::ShowHelp() {
  if (services_.showHelpTopic) services_.showHelpTopic(kHelpKeyword);
}

bool DataModuleWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    // Only a key press whose text is exactly a comma is eaten; every other key passes on. Pasted
    // commas are caught later by SaveEdit.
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
