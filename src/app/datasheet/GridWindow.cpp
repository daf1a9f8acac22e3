// The data grid window: frame, menus, toolbar, status bar, file commands and the
// output tab. Cell editing and the block commands are in GridEditing.cpp.
#include "app/datasheet/GridWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QTextDocument>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QUrl>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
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

// Background colour of the grid's cells while sheet_.OverCapacity() is true; ApplyCapacityState
// puts back the application palette's base colour once the sheet is within capacity again.
const QColor kOverCapacityColour(255, 255, 192);

}  // namespace

// sheet_ is filled with DataSheet::Fresh() in the initializer list because BuildTabs builds model_
// over sheet_ by reference. recent_ reads the shared settings from services.
GridWindow::GridWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), sheet_(DataSheet::Fresh()), recent_(services.settings) {
  setObjectName("Gridwell");
  setWindowTitle("Gridwell");
  // A data file or a delimited text file dropped on the window opens.
  setAcceptDrops(true);

  // BuildMenus must come first: BuildToolBar forwards several buttons to menu actions looked up by
  // name, and TabChanged and the showEvent handler dereference actions by name without a null
  // check.
  BuildMenus();
  BuildToolBar();
  BuildTabs();
  BuildStatusBar();

  // The window's own layout stacks menu bar, toolbar, a small gap, the tabs and the status bar.
  // Only the tabs have stretch 1, so any extra height goes to them.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(menuBar_);
  layout->addWidget(toolBar_);
  layout->addSpacing(TwipsToPixels(80));
  layout->addWidget(tabs_, 1);
  layout->addWidget(statusBar_);
  // Runs after BuildToolBar because it fixes the width of each toolbar button that already exists.
  // It also connects FitToolBar to tab changes.
  UseCompactCaptions();

  // An error block brings the output tab to the front. The guard makes a listener
  // left behind by a closed window harmless.
  QPointer<GridWindow> self(this);
  // Only an ErrorBox change switches tabs, and only while the shared showOutput option is on. The
  // option is read at the moment of the change, not when the listener is added.
  services_.output.AddListener([self](OutputBuffers::Change change) {
    if (self && change == OutputBuffers::Change::ErrorBox && self->services_.options.showOutput)
      self->ShowTab(kOutputTab);
  });

  // procedures_ is created inside BuildTabs, so its Connect call has to wait until the tabs exist.
  procedures_->Connect();
  // Starts on an empty sheet. This also resets the model, sets the status texts and emits
  // sheetReplaced for anything already listening.
  ShowBlankSheet();
  SetNotes(Q(kNewDataFileText));
  // The first sizing uses the fixed-twips branch of SetPanelWidths. resizeEvent repeats the sizing
  // whenever the window's width changes.
  SetPanelWidths();
  // Called by hand because BuildTabs connects currentChanged only after the pages are added. The
  // grid tab's command states and Save tooltip would otherwise never be set at start-up.
  TabChanged(kGridTab);
  // Format, dictionary, transformations, find/replace and split data.
  new VariableCommands(*this, services_);
}

GridWindow::~GridWindow() {
  // The grid, its edit box and its model refer to sheet_, which goes before the
  // child widgets would: take them down first, without their signals.
  editing_ = false;
  // editing_ is already false, so the textChanged handler can no longer mark the sheet as changed
  // while the edit box goes down.
  delete cellEditGuard_;
  // Destroying tabs_ would emit currentChanged into TabChanged, which commits an edit and touches
  // actions during destruction. Cutting these three connections first keeps the handlers from
  // running.
  QObject::disconnect(tabs_, nullptr, this, nullptr);
  QObject::disconnect(grid_->selectionModel(), nullptr, this, nullptr);
  QObject::disconnect(editBox_, nullptr, this, nullptr);
  // tabs_ owns the grid page, grid_ and editBox_, so this deletes the view before the model it
  // shows.
  delete tabs_;
  // model_ holds a reference to sheet_ and is parented to this window. Deleting it here, after the
  // view, keeps it from outliving the sheet member.
  delete model_;
}

// ---------------------------------------------------------------------------
// Frame

QAction* GridWindow::MakeAction(const QString& name, const QString& text, const QString& shortcut) {
  // Each action is parented to the window and filed in actions_ under its name, which is how
  // Action(), UpdateCommandStates and the toolbar forwarding find it.
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  actions_.insert(name, action);
  if (!shortcut.isEmpty()) {
    action->setShortcut(QKeySequence(shortcut));
    // WindowShortcut makes the key work while any widget in this window has the focus, not only
    // the menu bar.
    action->setShortcutContext(Qt::WindowShortcut);
  }
  return action;
}

// Returns nullptr for a name that was never made. The enable and show helpers in
// UpdateCommandStates call through the result directly, so every name they use must exist here.
QAction* GridWindow::Action(const QString& name) const { return actions_.value(name, nullptr); }

void GridWindow::BuildMenus() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName("GridMenuBar");

  QMenu* file = menuBar_->addMenu("&File");
  file->addAction(MakeAction("MnuGridFileNew", "&New"));
  file->addAction(MakeAction("MnuGridFileOpen", "&Open Data File"));
  recentMenu_ = file->addMenu("Open &Recent");
  recentMenu_->setObjectName("MnuGridFileRecent");
  // The submenu's own action is filed under the same name as the menu, so the whole Open Recent
  // entry can be reached by name.
  recentMenu_->menuAction()->setObjectName("MnuGridFileRecent");
  actions_.insert("MnuGridFileRecent", recentMenu_->menuAction());
  // The list is rebuilt each time the submenu opens, so it always shows recent_ as it is at that
  // moment, including entries added by Save or removed by OpenRecent.
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  file->addAction(MakeAction("MnuGridFileSaveFile", "&Save", "Ctrl+S"));
  file->addAction(MakeAction("MnuGridFileSave", "&Save Data As"));
  file->addSeparator();
  QMenu* import = file->addMenu("&Import Data");
  import->menuAction()->setObjectName("MnuGridFileImport");
  actions_.insert("MnuGridFileImport", import->menuAction());
  import->addAction(MakeAction("MnuGridImportCsv", "&Comma Separated Value file (.csv)"));
  import->addAction(MakeAction("MnuGridImportTab", "&Tab Separated file (.txt)"));
  import->addAction(MakeAction("MnuGridImportPaste", "&Paste Data Table"));
  QMenu* exportMenu = file->addMenu("&Export Data");
  exportMenu->menuAction()->setObjectName("MnuGridFileExport");
  actions_.insert("MnuGridFileExport", exportMenu->menuAction());
  exportMenu->addAction(MakeAction("MnuGridExportCsv", "&Comma Separated Value file (.csv)"));
  exportMenu->addAction(MakeAction("MnuGridExportTab", "&Tab Separated file (.txt)"));
  exportMenu->addAction(MakeAction("MnuGridExportExcel", "To &Excel Spreadsheet"));
  file->addAction(MakeAction("MnuGridFileTips", "&Tips on Importing/Exporting"));
  file->addSeparator();
  file->addAction(MakeAction("MnuGridFileExit", "Exit Tarvelin", "Ctrl+Q"));

  QMenu* edit = menuBar_->addMenu("&Edit Grid");
  edit->addAction(MakeAction("MnuGridEditUndo", "&Undo", "Ctrl+Z"));
  edit->addAction(MakeAction("MnuGridEditRedo", "&Redo", "Ctrl+Shift+Z"));
  // setShortcuts replaces the single key set by MakeAction, giving Redo both Ctrl+Shift+Z and
  // Ctrl+Y.
  Action("MnuGridEditRedo")->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  edit->addSeparator();
  edit->addAction(MakeAction("MnuGridEditFind", "&Find Cell Contents", "Ctrl+F"));
  edit->addAction(MakeAction("MnuGridEditReplace", "&Replace Cell Contents", "Ctrl+R"));
  edit->addSeparator();
  edit->addAction(MakeAction("MnuGridEditSelectAll", "Select &All Cells", "Ctrl+A"));
  edit->addAction(MakeAction("MnuGridEditCopy", "&Copy", "Ctrl+C"));
  edit->addAction(MakeAction("MnuGridEditPaste", "&Paste", "Ctrl+P"));
  // Paste keeps Ctrl+P and also answers Ctrl+V.
  Action("MnuGridEditPaste")->setShortcuts({QKeySequence("Ctrl+P"), QKeySequence("Ctrl+V")});
  edit->addAction(MakeAction("MnuGridEditCut", "&Cut Selected Cells", "Ctrl+X"));
  edit->addSeparator();
  edit->addAction(MakeAction("MnuGridEditAddRows", "Add 10 &Rows", "Ctrl+O"));
  edit->addAction(MakeAction("MnuGridEditAddColumn", "Add &Column", "Ctrl+U"));
  edit->addAction(MakeAction("MnuGridEditDeleteRows", "&Delete Row(s)", "Ctrl+W"));
  edit->addAction(MakeAction("MnuGridEditDeleteColumns", "D&elete Column(s)", "Ctrl+N"));
  edit->addSeparator();
  edit->addAction(MakeAction("MnuGridEditSplit", "&Split Data file"));

  QMenu* format = menuBar_->addMenu("&Variable Format");
  format->addAction(MakeAction("MnuGridFormatVariables", "&Format Variables"));
  format->addAction(MakeAction("MnuGridFormatDictionary", "View &Dictionary for current data file "));
  format->addSeparator();
  format->addAction(MakeAction("MnuGridFormatRecode", "&Recode Values"));
  format->addAction(MakeAction("MnuGridFormatCompute", "&Compute New Variable"));
  format->addAction(MakeAction("MnuGridFormatCombine", "Combine Two Variables"));
  format->addAction(MakeAction("MnuGridFormatDates", "Compare &Date Variables"));
  format->addAction(MakeAction("MnuGridFormatTrim", "&Trim Extreme Values (outliers)"));

  QMenu* run = menuBar_->addMenu("&Run");
  run->addAction(MakeAction("MnuGridRunRun", "&Run Procedure"));

  QMenu* module = menuBar_->addMenu("&Module");
  module->addAction(MakeAction("MnuGridModuleCalculator", "&Calculator"));
  module->addAction(MakeAction("MnuGridModuleSumStats", "&SumStats"));
  module->addAction(MakeAction("MnuGridModuleGridwell", "&Gridwell"));
  module->addAction(MakeAction("MnuGridModuleOutputLog", "&Output Log"));
  module->addSeparator();
  module->addAction(MakeAction("MnuGridModuleRun", "&Run Procedure"));
  module->addAction(MakeAction("MnuGridModuleShowCalculator", "Show Calculator"));

  QMenu* output = menuBar_->addMenu("&Output");
  output->addAction(MakeAction("MnuGridOutputView", "&View Output Log"));
  optionsMenu_ = output->addMenu("&Options");
  QAction* notes = MakeAction("MnuGridOutputNotes", "Put &Notes caption on printed output (default)");
  QAction* date = MakeAction("MnuGridOutputDate", "Put &Date on printed output (default)");
  QAction* show = MakeAction("MnuGridOutputShow", "&Show output after each run (default)");
  // These three are checkable so their check mark can mirror the boolean in services_.options that
  // each one writes.
  for (QAction* a : {notes, date, show}) {
    a->setCheckable(true);
    optionsMenu_->addAction(a);
  }

  QMenu* help = menuBar_->addMenu("&Help");
  help->addAction(MakeAction("MnuGridHelpGrid", "&Help with Data Grid"));
  help->addSeparator();
  help->addAction(MakeAction("MnuGridHelpUpdates", "&Check for Updates"));
  help->addSeparator();
  help->addAction(MakeAction("MnuGridHelpAbout", "&About Tarvelin"));

  // The Edit Grid shortcuts also work while the grid has the focus, wherever the
  // menu bar is shown.
  for (QAction* a : edit->actions())
    if (!a->isSeparator()) addAction(a);

  connect(Action("MnuGridFileNew"), &QAction::triggered, this, [this] { NewSheet(); });
  connect(Action("MnuGridFileOpen"), &QAction::triggered, this, [this] { OpenDataFile(); });
  connect(Action("MnuGridFileSaveFile"), &QAction::triggered, this, [this] { Save(); });
  connect(Action("MnuGridFileSave"), &QAction::triggered, this, [this] { SaveDataAs(true); });
  connect(Action("MnuGridFileTips"), &QAction::triggered, this, [this] {
    if (services_.showHelpTopic) services_.showHelpTopic("importing data (Data Grid)");
  });
  // The delimiter character passed here decides both the file filter and the dialog's initial
  // separator (',' for comma text, '\t' for tab text).
  connect(Action("MnuGridImportCsv"), &QAction::triggered, this, [this] { ImportDataFile(','); });
  connect(Action("MnuGridImportTab"), &QAction::triggered, this, [this] { ImportDataFile('\t'); });
  connect(Action("MnuGridImportPaste"), &QAction::triggered, this, [this] { PasteDataTable(); });
  connect(Action("MnuGridExportCsv"), &QAction::triggered, this, [this] { ExportDelimited(','); });
  connect(Action("MnuGridExportTab"), &QAction::triggered, this, [this] { ExportDelimited('\t'); });
  connect(Action("MnuGridExportExcel"), &QAction::triggered, this, [this] { ExportToSpreadsheet(); });
  connect(Action("MnuGridFileExit"), &QAction::triggered, this, [this] {
    if (services_.exitProgram) services_.exitProgram();
  });
  connect(Action("MnuGridEditUndo"), &QAction::triggered, this, [this] { UndoEdit(); });
  connect(Action("MnuGridEditRedo"), &QAction::triggered, this, [this] { RedoEdit(); });
  connect(Action("MnuGridEditSelectAll"), &QAction::triggered, this, [this] { SelectAllCells(); });
  connect(Action("MnuGridEditCopy"), &QAction::triggered, this, [this] { CopyCells(); });
  connect(Action("MnuGridEditPaste"), &QAction::triggered, this, [this] { PasteCells(); });
  connect(Action("MnuGridEditCut"), &QAction::triggered, this, [this] { CutCells(); });
  connect(Action("MnuGridEditAddRows"), &QAction::triggered, this, [this] { AddTenRows(); });
  connect(Action("MnuGridEditAddColumn"), &QAction::triggered, this, [this] { AddColumn(); });
  connect(Action("MnuGridEditDeleteRows"), &QAction::triggered, this, [this] { DeleteRows(); });
  connect(Action("MnuGridEditDeleteColumns"), &QAction::triggered, this, [this] { DeleteColumns(); });
  connect(Action("MnuGridRunRun"), &QAction::triggered, this, [this] { RunProcedures(); });
  // Each pair is an action name and the number it passes to services_.showModule. Two entries pass
  // the same number, so View Output Log and Module › Output Log do the same thing.
  const std::pair<const char*, int> modules[] = {{"MnuGridModuleCalculator", 2}, {"MnuGridModuleSumStats", 3},
                                                 {"MnuGridModuleGridwell", 1},   {"MnuGridModuleOutputLog", 6},
                                                 {"MnuGridModuleRun", 4},        {"MnuGridOutputView", 6}};
  for (const auto& [name, n] : modules) {
    // The init-capture copies the structured binding, which a lambda cannot capture directly
    // before C++20.
    connect(Action(name), &QAction::triggered, this, [this, n = n] {
      if (services_.showModule) services_.showModule(n);
    });
  }
  // The toggled handlers write straight into the shared options, so a change made here is seen by
  // every other window that reads services_.options.
  connect(notes, &QAction::toggled, this, [this](bool on) { services_.options.notesCaption = on; });
  connect(date, &QAction::toggled, this, [this](bool on) { services_.options.datePrint = on; });
  connect(show, &QAction::toggled, this, [this](bool on) { services_.options.showOutput = on; });
  // The main window toggles the same options: show their state whenever the menu opens.
  connect(optionsMenu_, &QMenu::aboutToShow, this, [this, notes, date, show] {
    notes->setChecked(services_.options.notesCaption);
    date->setChecked(services_.options.datePrint);
    show->setChecked(services_.options.showOutput);
  });
  // Setting the check marks here emits toggled, which writes the same values back into the
  // options. The net effect is no change.
  notes->setChecked(services_.options.notesCaption);
  date->setChecked(services_.options.datePrint);
  show->setChecked(services_.options.showOutput);
  connect(Action("MnuGridHelpGrid"), &QAction::triggered, this, [this] {
    if (services_.showHelpTopic) services_.showHelpTopic("introduction (Data Grid)");
  });
  // RunUpdater and ShowAboutBox both receive the shared services.
  connect(Action("MnuGridHelpUpdates"), &QAction::triggered, this, [this] { RunUpdater(services_); });
  connect(Action("MnuGridHelpAbout"), &QAction::triggered, this, [this] { ShowAboutBox(services_, this); });
  connect(Action("MnuGridModuleShowCalculator"), &QAction::triggered, this, [this] {
    if (services_.showCalculator) services_.showCalculator();
  });
}

void GridWindow::BuildToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName("GridToolBar");
  // The buttons show only their captions. UseCompactCaptions later sizes each one to its text.
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  struct Button { const char* name; const char* text; const char* tip; };
  // Buttons go through MakeAction, so UpdateCommandStates can show, hide, enable and disable them
  // by name like menu entries.
  auto add = [this](const Button& b) {
    QAction* a = MakeAction(b.name, b.text);
    a->setToolTip(b.tip);
    toolBar_->addAction(a);
    return a;
  };
  // Separators are filed by name too, so a gap can be hidden along with the buttons it separates
  // on a given tab.
  auto gap = [this](const char* name) {
    QAction* s = toolBar_->addSeparator();
    s->setObjectName(name);
    actions_.insert(name, s);
  };
  add({"TbGridNew", "New", "New data sheet"});
  gap("TbGridGap1");
  add({"TbGridOpen", "Open", "Open Gridwell file"});
  add({"TbGridSave", "Save", "Save as Gridwell data"});
  add({"TbGridExcel", "Excel", "Export data to Excel"});
  add({"TbGridWord", "Word", "Export output to Word"});
  gap("TbGridGap2");
  add({"TbGridCopy", "Copy", "Copy"});
  add({"TbGridPaste", "Paste", "Paste"});
  add({"TbGridFind", "Find", "Find spreadsheet data"});
  gap("TbGridGap3");
  add({"TbGridFormat", "Format", "Format variables"});
  add({"TbGridColumn", "Column", "Add one column"});
  add({"TbGridRow", "Row", "Add ten rows"});
  add({"TbGridCompute", "Compute", "Compute new variable"});
  add({"TbGridCombine", "Combine", "Combine two variables"});
  add({"TbGridTrim", "Trim", "Trim outliers"});
  gap("TbGridGap4");
  add({"TbGridPrint", "Print", "Print"});
  // This disabled action serves as a text label. It is visible only on the chart tab.
  QAction* note = add({"TbGridChartNote", "     Click chart to print or copy", ""});
  note->setEnabled(false);

  connect(Action("TbGridNew"), &QAction::triggered, this, [this] { NewSheet(); });
  connect(Action("TbGridOpen"), &QAction::triggered, this, [this] { OpenDataFile(); });
  // A single button saves whatever the current tab holds: the output text on the output tab, and
  // the data sheet on every other tab.
  connect(Action("TbGridSave"), &QAction::triggered, this, [this] {
    if (tabs_->currentIndex() == kOutputTab) SaveOutputText();
    else Save();
  });
  connect(Action("TbGridWord"), &QAction::triggered, this, [this] { ExportOutputToWord(); });
  connect(Action("TbGridCopy"), &QAction::triggered, this, [this] { CopyCells(); });
  connect(Action("TbGridPaste"), &QAction::triggered, this, [this] { PasteCells(); });
  connect(Action("TbGridColumn"), &QAction::triggered, this, [this] { AddColumn(); });
  connect(Action("TbGridRow"), &QAction::triggered, this, [this] { AddTenRows(); });
  connect(Action("TbGridPrint"), &QAction::triggered, this, [this] { PrintOutputText(); });
  // Find, Format and Combine open the same dialogs as their menu entries (Compute
  // and Trim open theirs without selecting the current column: VariableCommands).
  const std::pair<const char*, const char*> same[] = {{"TbGridFind", "MnuGridEditFind"},
                                                      {"TbGridFormat", "MnuGridFormatVariables"},
                                                      {"TbGridCombine", "MnuGridFormatCombine"},
                                                      {"TbGridExcel", "MnuGridExportExcel"}};
  // Triggering one of these buttons triggers its menu action, so the button and the menu entry run
  // the same handler. Action(entry) must already exist, which is why BuildMenus runs before this.
  for (const auto& [button, entry] : same) {
    QAction* target = Action(entry);
    connect(Action(button), &QAction::triggered, target, &QAction::trigger);
  }
}

void GridWindow::BuildTabs() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");

  auto* gridPage = new QWidget;
  auto* gridLayout = new QVBoxLayout(gridPage);
  const int inset = TwipsToPixels(80);
  gridLayout->setContentsMargins(inset, inset, inset, inset);
  // grid_ only displays and selects. Typing goes through editBox_.
  grid_ = new QTableView(gridPage);
  grid_->setObjectName("MSFlexGrid1");
  // The model wraps sheet_ by reference, so any replacement of sheet_ must be bracketed by the
  // model's reset calls, as in ReplaceSheet and SheetRebuilt.
  model_ = new SheetTableModel(sheet_, this);
  grid_->setModel(model_);
  // NoEditTriggers turns off the view's own editors. Editing happens only in editBox_, which this
  // window places and commits itself.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // ContiguousSelection allows one rectangular block, the shape that the block commands (copy,
  // cut, delete) work on.
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setWordWrap(false);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->horizontalHeader()->setDefaultSectionSize(TwipsToPixels(840));
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grid_->verticalHeader()->setMinimumWidth(TwipsToPixels(540));
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of the font's line height plus 6 pixels, and the user cannot resize
  // them.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->installEventFilter(this);
  gridLayout->addWidget(grid_);

  // The cell edit box: borderless, laid exactly over the cell being edited.
  editBox_ = new QPlainTextEdit(grid_->viewport());
  editBox_->setObjectName("CellEditBox");
  editBox_->setFrameShape(QFrame::NoFrame);
  editBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves the focus out of the box instead of inserting a tab character into the cell text.
  editBox_->setTabChangesFocus(true);
  editBox_->document()->setDocumentMargin(2);
  editBox_->hide();
  editBox_->installEventFilter(this);
  InstallCellEditGuard();
  // The sheet is marked changed only by typing during an edit. Text loaded into the box by code
  // (loadingEditBox_) or changed outside an edit does not count.
  connect(editBox_, &QPlainTextEdit::textChanged, this, [this] {
    if (editing_ && !loadingEditBox_) sheet_.SetSheetChanged(true);
  });

  // A pending edit is committed before the cursor moves, so it lands in the old cell. The signal
  // then carries 1-based positions: model row 0, column 2 is emitted as record 1, variable 3.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            CommitEdit();
            if (current.isValid()) emit currentCellChanged(current.row() + 1, current.column() + 1);
          });
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { CellDoubleClicked(index); });
  // A new popup is built for each request, so it reflects the current state. deleteLater frees it
  // once exec has returned.
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = BuildGridPopup(this);
    menu->exec(grid_->viewport()->mapToGlobal(at));
    menu->deleteLater();
  });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceEditBox(); });
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceEditBox(); });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceEditBox(); });

  // The procedures object supplies the output box, the procedure panels and the chart, so it must
  // exist before the pages are added and before the output popup is connected.
  procedures_ = new GridProcedures(*this, services_);
  outputBox_ = procedures_->Output()->Box();
  connect(outputBox_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = BuildOutputPopup(this);
    menu->exec(outputBox_->viewport()->mapToGlobal(at));
    menu->deleteLater();
  });

  // This order fixes each page's index. Elsewhere, currentIndex() is compared with kGridTab,
  // kProcedureTab, kOutputTab and kChartTab, so the order and those constants must agree.
  tabs_->addTab(gridPage, " Data Grid");
  tabs_->addTab(ProcedureTab(), "  Stat Procedures");
  tabs_->addTab(procedures_->Output(), "  Analysis Output");
  tabs_->addTab(ChartTab(), " Chart");
  // The connection is made after the pages are added, so adding them does not call TabChanged on a
  // half-built window.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { TabChanged(tab); });
}

void GridWindow::UseCompactCaptions() {
  // The menu bar, toolbar, tab captions and status panels take a narrow 8-point
  // face ("Arial", which the desktop's metric-compatible sans serif supplies) with
  // tight padding, so that every caption is whole (no menu or button folded away
  // behind "»", no tab behind scroll arrows) when the main window has its
  // start-up size.
  QFont font("Arial");
  // One font object is given to all four bars. Each bar's button widths are measured in this face.
  font.setPointSizeF(8);
  for (QWidget* bar : std::initializer_list<QWidget*>{menuBar_, toolBar_, tabs_->tabBar(), statusBar_})
    bar->setFont(font);
  menuBar_->setStyleSheet("QMenuBar::item { padding: 2px 4px; }");
  toolBar_->setMovable(false);  // no handle: the toolbar sits in the window's own layout
  toolBar_->setStyleSheet("QToolBar { padding: 0px; } QToolBar::separator { width: 5px; }");
  // Each button is as wide as its caption and a little room.
  const QFontMetrics metrics(toolBar_->font());
  // A button's fixed width is its caption's advance plus 4 pixels. For example, a caption 30
  // pixels wide gives a 34-pixel button.
  for (QAction* action : toolBar_->actions()) {
    if (action->isSeparator()) continue;
    if (QWidget* button = toolBar_->widgetForAction(action)) {
      button->setFont(toolBar_->font());
      button->setFixedWidth(metrics.horizontalAdvance(action->text()) + 4);
    }
  }
  tabs_->tabBar()->setStyleSheet("QTabBar::tab { padding: 3px 6px; }");
  // The buttons shown change with the tab.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { FitToolBar(); });
}

void GridWindow::FitToolBar() {
  // The room between toolbar buttons follows the width, as in the Output Log
  // window, but never folds a button away: where the buttons shown and that room
  // do not fit, the room gets smaller.
  const int twips = PixelsToTwips(width());
  // The base spacing steps with the width in twips: below 9000 gives 3, below 10000 gives 4, below
  // 11000 gives 5, below 12000 gives 6, and anything else gives 7.
  int space = twips < 9000 ? 3 : twips < 10000 ? 4 : twips < 11000 ? 5 : twips < 12000 ? 6 : 7;
  QLayout* layout = toolBar_->layout();
  if (!layout) return;
  int used = 0, items = 0;
  for (QAction* action : toolBar_->actions()) {
    if (!action->isVisible()) continue;
    if (QWidget* item = toolBar_->widgetForAction(action)) {
      // A widget whose minimum and maximum width are equal (the fixed caption buttons) counts at
      // that width. Any other widget counts at its size hint. Hidden actions are skipped.
      used += item->minimumWidth() == item->maximumWidth() ? item->minimumWidth() : item->sizeHint().width();
      ++items;
    }
  }
  const QMargins margins = layout->contentsMargins();
  const int available = width() - margins.left() - margins.right() - 4;
  // Leftover width is shared across the gaps between items, capped at the base spacing and never
  // negative. For example, 600 pixels available, 580 used and 10 items give 20/9 = 2. If used
  // exceeds available, the spacing becomes 0. With one item or none, the base spacing stands.
  if (items > 1) space = std::clamp((available - used) / (items - 1), 0, space);
  layout->setSpacing(space);
}

void GridWindow::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setSizeGripEnabled(false);
  progress_ = new QProgressBar(statusBar_);
  // The range 0 to 1000 lets ProgressCallback set tenths of a percent without floating point.
  progress_->setRange(0, 1000);
  progress_->setTextVisible(false);
  progress_->hide();
  statusBar_->addWidget(progress_);
  auto panel = [this](const char* key) {
    auto* label = new QLabel(statusBar_);
    label->setObjectName(key);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(3, 0, 3, 0);
    // Only Notes has stretch 1, so it takes any width the two count panels leave.
    statusBar_->addWidget(label, std::string_view(key) == "Notes" ? 1 : 0);
    return label;
  };
  notesPanel_ = panel("Notes");
  // With an Ignored horizontal policy, a long note cannot widen the status bar. SetPanelWidths
  // alone sets the panel's minimum and maximum width.
  notesPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  recordsPanel_ = panel("Records");
  varsPanel_ = panel("Vars");
}

void GridWindow::SetPanelWidths() {
  // At the start Notes takes the tab area's width less 2400 twips and the other two
  // 1200 twips each; after New the three take 0.55, 0.2 and 0.2 of the window's
  // width. No panel is ever narrower than its text: the counts give up the room
  // they have beyond their text before Notes is cut, and Notes keeps the width of
  // its text as its minimum. The widths follow the texts, never the window's own
  // minimum, so the panels cannot widen the window they are measured from.
  auto textWidth = [](const QLabel* panel) {
    const QMargins m = panel->contentsMargins();
    // A panel's width is its text's advance plus the contents margins, both frame widths and 4
    // pixels of slack.
    return panel->fontMetrics().horizontalAdvance(panel->text()) + m.left() + m.right() + 2 * panel->frameWidth() + 4;
  };
  int notes, other;
  // For example, a 1000-pixel window after New gives Notes 550 pixels and each count 200 pixels.
  if (fractionPanelWidths_) {
    notes = static_cast<int>(width() * 0.55);
    other = static_cast<int>(width() * 0.2);
  } else {
    other = TwipsToPixels(1200);
    notes = width() - TwipsToPixels(2400);
  }
  // The room between panels is four gaps of the layout spacing plus 2 each, or 6 each without a
  // layout. A spacing of 6 gives 32 pixels.
  const int gaps = 4 * (statusBar_->layout() ? statusBar_->layout()->spacing() + 2 : 6);
  // A note longer than the room beside the counts (the names an open changed) is
  // cut short with an ellipsis; its tooltip holds it whole.
  notesPanel_->setText(notesText_);
  // extra is the part of the panel's width that is not text: margins, frame and slack.
  const int extra = textWidth(notesPanel_) - notesPanel_->fontMetrics().horizontalAdvance(notesText_);
  const int roomForNotes = width() - textWidth(recordsPanel_) - textWidth(varsPanel_) - gaps;
  // The note is elided only when there is room for some text at all. For example, width 800 with
  // counts 120 each and gaps 32 leaves 528. With extra 14, the text is cut to 514 pixels. If the
  // room is no bigger than extra, the note stays whole.
  if (textWidth(notesPanel_) > roomForNotes && roomForNotes > extra)
    notesPanel_->setText(notesPanel_->fontMetrics().elidedText(notesText_, Qt::ElideRight, roomForNotes - extra));
  const int notesText = textWidth(notesPanel_);
  // The two count panels share half each of what Notes and the gaps leave.
  const int roomForCounts = (width() - notesText - gaps) / 2;
  for (QLabel* panel : {recordsPanel_, varsPanel_})
    panel->setFixedWidth(std::max(textWidth(panel), std::min(other, roomForCounts)));
  notesPanel_->setMinimumWidth(notesText);
  notesPanel_->setMaximumWidth(std::max(notes, notesText));
}

void GridWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // All three depend on the window's width: panel sizes, toolbar spacing, and the edit box
  // position relative to the visible cells.
  SetPanelWidths();
  FitToolBar();
  PlaceEditBox();
}

void GridWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The option checks are brought into line each time the window appears, in case the options
  // changed while it was hidden.
  Action("MnuGridOutputNotes")->setChecked(services_.options.notesCaption);
  Action("MnuGridOutputDate")->setChecked(services_.options.datePrint);
  Action("MnuGridOutputShow")->setChecked(services_.options.showOutput);
}

void GridWindow::SetNotes(const QString& text, const QString& tip) {
  // The panel's visible text is set by SetPanelWidths, which may elide it. notesText_ always keeps
  // the whole note.
  notesText_ = text;
  // A long note (the names an open changed) is read whole from the tooltip.
  notesPanel_->setToolTip(tip.isEmpty() ? text : tip);
  SetPanelWidths();
}

QString GridWindow::PanelText(const QString& key) const {
  // Notes returns the stored whole note, not the panel's possibly elided text. The counts return
  // what their panels show.
  if (key == "Notes") return notesText_;
  if (key == "Records") return recordsPanel_->text();
  if (key == "Vars") return varsPanel_->text();
  return QString();
}

void GridWindow::UpdateSheetStatus() {
  // The status texts are computed from the sheet alone. The note's tooltip is set to the note
  // itself, replacing any separate tip from SetNotes.
  const SheetStatusTexts texts = tarvelin::UpdateSheetStatus(sheet_);
  notesText_ = Q(texts.notes);
  notesPanel_->setToolTip(notesText_);
  recordsPanel_->setText(Q(texts.records));
  varsPanel_->setText(Q(texts.vars));
  SetPanelWidths();
}

void GridWindow::ShowTab(int tab) { tabs_->setCurrentIndex(tab); }

void GridWindow::TabChanged(int tab) {
  // Leaving the grid tab commits the cell being edited, so procedures and output see the typed
  // value.
  CommitEdit();
  UpdateCommandStates();
  Action("TbGridSave")->setToolTip(tab == kOutputTab ? "Save output" : "Save as Gridwell data");
  // The focus goes to the output box, so the keys act on the output text.
  if (tab == kOutputTab) outputBox_->setFocus();
}

void GridWindow::UpdateCommandStates() {
  // The null check covers calls made before BuildTabs has created tabs_; those are treated as the
  // grid tab.
  const int tab = tabs_ ? tabs_->currentIndex() : kGridTab;
  // The sheet counts as over capacity either when it reports so itself, or when an import filled
  // it to exactly the capacity. The second case lasts until the cell count falls below
  // kSheetCapacity or ReplaceSheet clears importLocked_.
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
  // Replace and Delete Columns stay available on an over-capacity sheet, unlike the other grid
  // edits.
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
  // Copy, Paste, Column and Row are enabled by capacity alone. On tabs where they are hidden, the
  // enabled state has no visible effect.
  enable("TbGridCopy", outputTab || !over);
  enable("TbGridPaste", outputTab || !over);
  enable("TbGridColumn", !over);
  enable("TbGridRow", !over);
  enable("TbGridCompute", grid);
  enable("TbGridTrim", false);
}

void GridWindow::ApplyCapacityState() {
  QPalette palette = grid_->palette();
  // The sheet's own OverCapacity flag, not the import lock, decides the colour.
  palette.setColor(QPalette::Base, sheet_.OverCapacity() ? kOverCapacityColour
                                                         : QApplication::palette().color(QPalette::Base));
  grid_->setPalette(palette);
  // Command states are refreshed with the colour, because both follow the capacity state.
  UpdateCommandStates();
}

void GridWindow::ShowProgress(bool shown) {
  // The bar appears only once the work has taken about half a second.
  progressArmed_ = shown;
  progressClock_.start();
  lastPaint_ = 0;
  if (shown) {
    // The bar takes 0.592 of the tabs' width, but never less than 60 pixels.
    progress_->setFixedWidth(std::max(static_cast<int>(tabs_->width() * 0.592), 60));
    progress_->setValue(0);
  } else {
    progress_->hide();
  }
}

DataFileProgress GridWindow::ProgressCallback() {
  // The callback captures this, so it may only run while the window exists and between
  // ShowProgress(true) and ShowProgress(false).
  return [this](long long done, long long total) {
    // A zero or negative total is ignored, which also avoids dividing by zero below.
    if (total <= 0 || !progressArmed_) return;
    const qint64 elapsed = progressClock_.elapsed();
    if (elapsed < kProgressDelayMs) return;
    if (!progress_->isVisible()) progress_->show();
    // The division is done in long long, so large counts do not overflow. For example, 250 done of
    // 1000 sets 250, a quarter of the bar.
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
  // When the grid sits inside another window, the top-level caption also gets the program name and
  // the file title.
  if (window() != this) window()->setWindowTitle("Tarvelin - " + FileTitle());
}

// ---------------------------------------------------------------------------
// Sheet replacement, New, Open, Save

void GridWindow::ReplaceSheet(DataSheet sheet) {
  // The edit box is dropped rather than committed, so its text cannot land in the new sheet. This
  // path records no undo step, updates no status panels and emits no sheetReplaced; callers do
  // that themselves.
  DiscardEdit();
  importLocked_ = false;
  // The model's reset calls bracket the move, so the view never reads a half-replaced sheet.
  model_->BeginReset();
  sheet_ = std::move(sheet);
  model_->EndReset();
  ApplyCapacityState();
  RefreshVariableLists();
  grid_->clearSelection();
  // After a replacement the cursor always returns to record 1, variable 1, scrolled to the top
  // left.
  SetCurrentCell(1, 1);
  grid_->scrollToTop();
  grid_->horizontalScrollBar()->setValue(0);
}

void GridWindow::ShowBlankSheet() {
  ReplaceSheet(DataSheet::Fresh());
  UpdateSheetStatus();
  emit sheetReplaced();
}

void GridWindow::SheetRebuilt() {
  DiscardEdit();
  // The cursor position is read before the reset and then clamped to the rebuilt sheet. For
  // example, record 50 on a sheet now showing 30 records moves to record 30.
  const int record = CurrentRecord();
  const int variable = CurrentVariable();
  model_->Reset();
  ApplyCapacityState();
  RefreshVariableLists();
  SetCurrentCell(std::min(record, model_->DisplayLimit()), std::min(variable, sheet_.Variables()));
}

void GridWindow::RefreshVariableLists() {
  // The variable lists are rebuilt from the sheet. The signal tells listeners to reload their
  // copies.
  tarvelin::RefreshVariableLists(sheet_, variableList_);
  emit variableListsChanged();
}

bool GridWindow::AskToSaveChanges() {
  // An unchanged sheet lets the command go on without a question.
  if (!sheet_.SheetChanged()) return true;
  services_.SoundEffect("error.wav");
  const Dialogs::Answer answer =
      services_.dialogs->Message(Q(kWarningTitle), Q(kSaveChangesQuestion), Dialogs::Buttons::YesNoCancel);
  if (answer == Dialogs::Answer::Yes) {
    // Yes opens Save Data As and returns false. The command that asked does not go on, whether or
    // not the save succeeds. No returns true; Cancel returns false.
    SaveDataAs(false);
    return false;
  }
  return answer == Dialogs::Answer::No;
}

void GridWindow::NewSheet() {
  if (!AskToSaveChanges()) return;
  services_.SoundEffect("clear.wav");
  BusyPointer busy;
  // New turns Show Output back on. The other two options keep their values, and their check marks
  // are refreshed.
  services_.options.showOutput = true;
  Action("MnuGridOutputNotes")->setChecked(services_.options.notesCaption);
  Action("MnuGridOutputDate")->setChecked(services_.options.datePrint);
  Action("MnuGridOutputShow")->setChecked(true);
  setWindowTitle("Gridwell - ");
  // From here on, the status panels use fractions of the window's width instead of fixed twips.
  fractionPanelWidths_ = true;
  SetPanelWidths();
  ShowBlankSheet();
  SetNotes(Q(kNewDataFileText));
  outputBox_->clear();
  ShowTab(kGridTab);
  // The undo history restarts from the blank sheet, so Undo cannot bring back the previous data.
  history_.Reset(sheet_);
  UpdateUndoActions();
}

void GridWindow::OpenFile(const QString& path) {
  // Comma or tab text named on the command line (a file opened with Tarvelin from
  // the desktop) starts its import; anything else is read as a data file.
  const QString suffix = QFileInfo(path).suffix().toLower();
  // Comma or tab text goes through OpenPath, which asks about unsaved changes inside ImportFile.
  if (suffix == "csv" || suffix == "txt") {
    OpenPath(path);
    return;
  }
  // The path is parked for OpenDataFile, which then skips the file dialog and asks only about
  // unsaved changes.
  commandLineFile_ = path;
  OpenDataFile();
}

void GridWindow::OpenDataFile() {
  // Unsaved changes are never dropped without the question New asks.
  if (!AskToSaveChanges()) {
    // A cancelled question clears the parked path, so a later Open shows the dialog normally.
    commandLineFile_.clear();
    return;
  }
  if (!commandLineFile_.isEmpty()) {
    const QString path = commandLineFile_;
    commandLineFile_.clear();
    // A file named on the command line is titled with its full path. A chosen file is titled with
    // its name alone.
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

void GridWindow::LoadDataFile(const QString& path, const QString& title) {
  DataFileReadResult result;
  {
    BusyPointer busy;
    ShowProgress(true);
    DataFileReadOptions options;
    // The reader is given the current sheet's variable count.
    options.currentVariables = sheet_.Variables();
    options.progress = ProgressCallback();
    result = ReadDataFile(FileName(path), options);
    ShowProgress(false);
  }
  // On failure only a message is shown. The current sheet, its path and its history stay as they
  // were.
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
  // Unlike an import, which goes through ReplaceWholeSheet as an undoable step, opening a file
  // replaces the sheet directly and then restarts the history from it.
  ReplaceSheet(std::move(result.sheet));
  SetCaptions("Gridwell - " + title);
  UpdateSheetStatus();
  ShowTab(kGridTab);
  history_.Reset(sheet_);
  UpdateUndoActions();
  emit sheetReplaced();
}

bool GridWindow::Save() {
  // A sheet with no file, or one whose file is in the program's folder, is saved through the Save
  // dialog instead.
  if (filePath_.isEmpty() || services_.InProgramFolder(filePath_)) return SaveDataAs(true);
  return WriteDataFile(filePath_, true);
}

bool GridWindow::SaveDataAs(bool fromMenu) {
  // The sheet's own file is proposed where it may be written; otherwise its name
  // in the folder of the data files.
  const bool ownFile = !filePath_.isEmpty() && !services_.InProgramFolder(filePath_);
  const QString path = services_.ChooseSaveFile("DataFile", "Save Data", services_.SaveFolder(), Q(kSaveDataFilter),
                                                "gwd", ownFile ? filePath_ : saveName_);
  // An empty path means the dialog was cancelled: nothing is written and false is returned.
  if (path.isEmpty()) return false;
  return WriteDataFile(path, fromMenu);
}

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
  // After a failed write, the file path, caption, recent list and saved mark are all left
  // unchanged.
  if (!written) {
    services_.dialogs->Message(Q(kErrorTitle), Q(WithWriteFailure(kSaveFailedText, written)));
    return false;
  }
  fileInfo_.title = QFileInfo(path).fileName().toStdString();
  filePath_ = QFileInfo(path).absoluteFilePath();
  saveName_ = QFileInfo(path).fileName();
  recent_.Add(filePath_);
  SetCaptions("Morvane - " + FileTitle());
  // The history records the saved state; this is what lets the sheet count as unchanged
  // afterwards.
  history_.MarkSaved(sheet_);
  if (reportDone) SetNotes(Q(kSaveCompletedText));
  return true;
}

bool GridWindow::SettleFileEncoding() {
  std::string character;
  {
    BusyPointer busy;
    // An empty result means every character fits the sheet's current encoding. Otherwise it is the
    // character that does not fit, which is quoted in the question.
    character = UnwritableCharacter(sheet_, sheet_.FileEncoding());
  }
  if (character.empty()) return true;
  const Dialogs::Answer answer = services_.dialogs->Message(Q(kSaveAsUtf8Title), Q(SaveAsUtf8Text(character)),
                                                            Dialogs::Buttons::OkCancel, Dialogs::Icon::Question);
  if (answer != Dialogs::Answer::Ok) return false;
  // Accepting switches the sheet to UTF-8 for this save and every later one. Cancelling stops the
  // save.
  sheet_.SetFileEncoding(SheetEncoding::Utf8);
  return true;
}

bool GridWindow::CanOpen(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  // Only the file's name is examined here; nothing is read. A foreign kind recognised from the
  // name counts as openable.
  return suffix == "gwd" || suffix == "csv" || suffix == "txt" ||
         DataFileKindOf({}, FileName(QFileInfo(path).fileName())) != DataFileKind::Gridwell;
}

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
  // Non-text files ask about unsaved changes here. Text files are asked inside ImportFile.
  if (suffix != "csv" && suffix != "txt") {
    if (!AskToSaveChanges()) return;
    OpenChosenFile(info.absoluteFilePath(), info.fileName());
    return;
  }
  ImportFile(info.absoluteFilePath(), suffix == "csv" ? ',' : '\t');
}

void GridWindow::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList files = recent_.Files();
  // Entries are numbered from 1, in the order recent_ returns them. Each one keeps its full path
  // in the tooltip and in its lambda.
  for (int n = 1; n <= files.size(); ++n) {
    const QString path = files.at(n - 1);
    QAction* entry = recentMenu_->addAction(RecentFileCaption(n, path), this, [this, path] { OpenRecent(path); });
    entry->setObjectName(QString("MnuGridFileRecent%1").arg(n));
    entry->setToolTip(QDir::toNativeSeparators(path));
  }
  // An empty list still shows a disabled placeholder, and Clear is disabled.
  if (files.isEmpty()) recentMenu_->addAction("(no recent files)")->setEnabled(false);
  recentMenu_->addSeparator();
  QAction* clear = recentMenu_->addAction("&Clear Recent Files", this, [this] { recent_.Clear(); });
  clear->setObjectName("MnuGridFileRecentClear");
  clear->setEnabled(!files.isEmpty());
}

void GridWindow::OpenRecent(const QString& path) {
  // A missing file is removed from the list before the message, so it does not appear the next
  // time the menu opens.
  if (!QFileInfo(path).isFile()) {
    recent_.Remove(path);
    services_.dialogs->Message("Open Recent",
                               "The file " + QDir::toNativeSeparators(path) +
                                   " no longer exists.  It was removed from the list of recent files.",
                               Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    return;
  }
  OpenPath(path);
}

QString GridWindow::DroppedFile(const QMimeData* mime) {
  // Returns the first URL that names an existing local regular file. Folders, remote URLs and
  // missing files are passed over.
  if (!mime || !mime->hasUrls()) return QString();
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
  return QString();
}

void GridWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Drags that carry no such file are not accepted, so the cursor shows they cannot be dropped.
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

// The title comes from the last open, import or save, and is empty for a new sheet.
QString GridWindow::FileTitle() const { return Q(fileInfo_.title); }

bool GridWindow::QueryClose() {
  // Also asked without any input (the session ending): the edit in progress counts.
  CommitEdit();
  // An unchanged sheet lets the close go ahead.
  if (!sheet_.SheetChanged()) return true;
  const Dialogs::Answer answer =
      services_.dialogs->Message(Q(kWarningTitle), Q(kSaveChangesQuestion), Dialogs::Buttons::YesNoCancel);
  if (answer == Dialogs::Answer::Yes) {
    // Yes brings the grid's module forward before Save Data As and returns false, so the close is
    // cancelled whatever the save does.
    if (services_.showModule) services_.showModule(1);
    SaveDataAs(false);
    return false;
  }
  return answer == Dialogs::Answer::No;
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
  // Only the output tab's text is written, in the file the user names; a .csv name gets the same
  // text.
  const QString path = services_.ChooseSaveFile(
      "OutputText", "Save As", services_.SaveFolder(), "Text files (*.txt)|*.txt|Data files (*.csv)|*.csv|All files (*.*)|*.*",
      "txt");
  if (path.isEmpty()) return;
  WriteResult written;
  {
    BusyPointer busy;
    const std::string text = OutputBoxText();
    // The text is taken once, inside the busy scope, and written through WriteFileReplacing.
    written = WriteFileReplacing(FileName(path), [&text](const ByteSink& sink) { return sink(text); });
  }
  if (!written) {
    services_.dialogs->Message(Q(kExportAbortedTitle), Q(WithWriteFailure(kExportFailedText, written)));
  }
}

void GridWindow::PrintOutputText() {
  const std::string text = OutputBoxText();
  // An empty output prints nothing and shows no printer dialog.
  if (text.empty()) return;
  PrintLayoutOptions options;
  options.notesCaption = services_.options.notesCaption;
  options.datePrint = services_.options.datePrint;
  options.dateText = CurrentDateTimeText().toStdString();
  QPrinter printer(QPrinter::HighResolution);
  // The printer dialog is told whether the output box has a selection. A cancelled dialog prints
  // nothing.
  if (!services_.dialogs->ChoosePrinter(printer, "Print", outputBox_->textCursor().hasSelection())) return;
  tarvelin::PrintOutputText(printer, text, options);
}

void GridWindow::ExportOutputToWord() {
  const QString path = ExportToWordProcessor(services_, OutputBoxText(), "GridOutput");
  // Only a non-empty path, meaning the export succeeded, updates the Notes panel, with the full
  // native path in its tooltip.
  if (!path.isEmpty()) SetNotes(Q(kExportCompletedText) + "  " + WrittenToText(path), QDir::toNativeSeparators(path));
}

QMenu* GridWindow::BuildOutputPopup(QWidget* parent) {
  // The caller runs the menu and frees it; both popups are released with deleteLater after exec
  // returns.
  auto* menu = new QMenu(parent);
  QAction* copy = menu->addAction("Copy", this, [this] { CopyCells(); });
  // Copy is enabled only when output text is selected, and Paste only when the clipboard holds
  // text.
  copy->setEnabled(outputBox_->textCursor().hasSelection());
  QAction* paste = menu->addAction("Paste", this, [this] { PasteCells(); });
  paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
  menu->addAction("Select All", outputBox_, &QPlainTextEdit::selectAll);
  return menu;
}

}  // namespace tarvelin
