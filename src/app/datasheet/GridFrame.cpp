// The data grid window's frame: its menus, toolbar, tabs and status bar, built
// once, and their fitting to the window's width.
#include "app/datasheet/GridWindow.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "app/datasheet/SheetTableModel.h"
#include "app/procedures/GridProcedures.h"
#include "app/procedures/OutputTab.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/DelimitedText.h"
#include "core/datasheet/SheetStatus.h"
#include "core/text/Fields.h"

namespace tarvelin {

// Every action is registered in actions_ under its object name, which Action() and the signal
// wiring below look up. WindowShortcut limits the key to this window, so the same keys in other
// windows do not clash.
QAction* GridWindow::MakeAction(const QString& name, const QString& text, const QString& shortcut) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  actions_.insert(name, action);
  if (!shortcut.isEmpty()) {
    action->setShortcut(QKeySequence(shortcut));
    action->setShortcutContext(Qt::WindowShortcut);
  }
  return action;
}

// Returns null for a name never registered, so each caller that dereferences the result depends on
// that name having been made.
QAction* GridWindow::Action(const QString& name) const { return actions_.value(name, nullptr); }

void GridWindow::BuildMenus() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName("GridMenuBar");

  QMenu* file = menuBar_->addMenu("&File");
  file->addAction(MakeAction("MnuGridFileNew", "&New"));
  file->addAction(MakeAction("MnuGridFileOpen", "&Open Data File"));
  // The recent submenu is registered under a name like an action, but its entries are built only
  // when it is about to show.
  recentMenu_ = file->addMenu("Open &Recent");
  recentMenu_->setObjectName("MnuGridFileRecent");
  recentMenu_->menuAction()->setObjectName("MnuGridFileRecent");
  actions_.insert("MnuGridFileRecent", recentMenu_->menuAction());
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
  // setShortcuts replaces the single shortcut MakeAction set, so Redo answers both Ctrl+Shift+Z
  // and Ctrl+Y.
  Action("MnuGridEditRedo")->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  edit->addSeparator();
  edit->addAction(MakeAction("MnuGridEditFind", "&Find Cell Contents", "Ctrl+F"));
  edit->addAction(MakeAction("MnuGridEditReplace", "&Replace Cell Contents", "Ctrl+R"));
  edit->addSeparator();
  edit->addAction(MakeAction("MnuGridEditSelectAll", "Select &All Cells", "Ctrl+A"));
  edit->addAction(MakeAction("MnuGridEditCopy", "&Copy", "Ctrl+C"));
  edit->addAction(MakeAction("MnuGridEditPaste", "&Paste", "Ctrl+P"));
  // Paste answers both Ctrl+P and Ctrl+V.
  Action("MnuGridEditPaste")->setShortcuts({QKeySequence("Ctrl+P"), QKeySequence("Ctrl+V")});
  edit->addAction(MakeAction("MnuGridEditCut", "&Cut Selected Cells", "Ctrl+X"));
  edit->addSeparator();
  // Ctrl+O and Ctrl+N belong here to Add Rows and Delete Columns; Open and New have no shortcuts.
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
  // The three options are checkable, and their state lives in services_.options, which the main
  // window shares.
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
  // Each entry is paired with the number it hands to showModule. Output Log and View Output Log
  // both pass 6, so they lead to the same place.
  const std::pair<const char*, int> modules[] = {{"MnuGridModuleCalculator", 2}, {"MnuGridModuleSumStats", 3},
                                                 {"MnuGridModuleGridwell", 1},   {"MnuGridModuleOutputLog", 6},
                                                 {"MnuGridModuleRun", 4},        {"MnuGridOutputView", 6}};
  for (const auto& [name, n] : modules) {
    // n is copied into the capture because a C++17 lambda cannot capture a structured binding
    // directly.
    connect(Action(name), &QAction::triggered, this, [this, n = n] {
      if (services_.showModule) services_.showModule(n);
    });
  }
  connect(notes, &QAction::toggled, this, [this](bool on) { services_.options.notesCaption = on; });
  connect(date, &QAction::toggled, this, [this](bool on) { services_.options.datePrint = on; });
  connect(show, &QAction::toggled, this, [this](bool on) { services_.options.showOutput = on; });
  // The main window toggles the same options: show their state whenever the menu opens.
  connect(optionsMenu_, &QMenu::aboutToShow, this, [this, notes, date, show] {
    notes->setChecked(services_.options.notesCaption);
    date->setChecked(services_.options.datePrint);
    show->setChecked(services_.options.showOutput);
  });
  // These run after the toggled connections, so any setChecked that changes the state writes the
  // same value back into services_.options.
  notes->setChecked(services_.options.notesCaption);
  date->setChecked(services_.options.datePrint);
  show->setChecked(services_.options.showOutput);
  connect(Action("MnuGridHelpGrid"), &QAction::triggered, this, [this] {
    if (services_.showHelpTopic) services_.showHelpTopic("introduction (Data Grid)");
  });
  connect(Action("MnuGridHelpUpdates"), &QAction::triggered, this, [this] { RunUpdater(services_); });
  connect(Action("MnuGridHelpAbout"), &QAction::triggered, this, [this] { ShowAboutBox(services_, this); });
  connect(Action("MnuGridModuleShowCalculator"), &QAction::triggered, this, [this] {
    if (services_.showCalculator) services_.showCalculator();
  });
}

// Builds text-only buttons through MakeAction, so each one can also be looked up by name. The gap
// helper registers its separators in actions_ under their own names too. Every button but the note
// is wired to a method or to a menu entry below.
void GridWindow::BuildToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName("GridToolBar");
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  struct Button { const char* name; const char* text; const char* tip; };
  auto add = [this](const Button& b) {
    QAction* a = MakeAction(b.name, b.text);
    a->setToolTip(b.tip);
    toolBar_->addAction(a);
    return a;
  };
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
  // A disabled button serves as a caption; the leading spaces set it apart from the buttons before
  // it.
  QAction* note = add({"TbGridChartNote", "     Click chart to print or copy", ""});
  note->setEnabled(false);

  connect(Action("TbGridNew"), &QAction::triggered, this, [this] { NewSheet(); });
  connect(Action("TbGridOpen"), &QAction::triggered, this, [this] { OpenDataFile(); });
  // The Save button saves the output text while the output tab is showing, and the sheet on every
  // other tab.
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
  // Forwarding to the menu action's trigger runs whatever is connected to that entry, so a button
  // and its menu entry do the same thing.
  for (const auto& [button, entry] : same) {
    QAction* target = Action(entry);
    connect(Action(button), &QAction::triggered, target, &QAction::trigger);
  }
}

// Builds the four pages in this order: grid, procedures, output and chart. The grid's model wraps
// sheet_ itself, so ReplaceSheet and SheetRebuilt must reset the model around any change.
// NoEditTriggers leaves all typing to the separate edit box.
void GridWindow::BuildTabs() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");

  auto* gridPage = new QWidget;
  auto* gridLayout = new QVBoxLayout(gridPage);
  // 80 twips is one eighteenth of an inch, converted to pixels for the current screen.
  const int inset = TwipsToPixels(80);
  gridLayout->setContentsMargins(inset, inset, inset, inset);
  grid_ = new QTableView(gridPage);
  grid_->setObjectName("MSFlexGrid1");
  model_ = new SheetTableModel(sheet_, this);
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
  // The row height follows the grid's font, with 6 pixels of room.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  // Key and mouse events of the grid and the edit box pass through this window's eventFilter.
  grid_->installEventFilter(this);
  gridLayout->addWidget(grid_);

  // The cell edit box: borderless, laid exactly over the cell being edited.
  editBox_ = new QPlainTextEdit(grid_->viewport());
  editBox_->setObjectName("CellEditBox");
  editBox_->setFrameShape(QFrame::NoFrame);
  editBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves the focus instead of putting a tab character into the cell text.
  editBox_->setTabChangesFocus(true);
  editBox_->document()->setDocumentMargin(2);
  editBox_->hide();
  editBox_->installEventFilter(this);
  InstallCellEditGuard();
  connect(editBox_, &QPlainTextEdit::textChanged, this, [this] {
    // Typing marks the sheet changed only during an edit. Filling the box with a cell's text
    // (loadingEditBox_) does not.
    if (editing_ && !loadingEditBox_) sheet_.SetSheetChanged(true);
  });

  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            // The edit is committed before the current cell moves, so its text lands in the cell
            // it was typed into. The signal reports 1-based positions.
            CommitEdit();
            if (current.isValid()) emit currentCellChanged(current.row() + 1, current.column() + 1);
          });
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { CellDoubleClicked(index); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = BuildGridPopup(this);
    menu->exec(grid_->viewport()->mapToGlobal(at));
    menu->deleteLater();
  });
  // The edit box is a child of the viewport, not of the cell, so scrolling and column resizing
  // must lay it over its cell again.
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceEditBox(); });
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceEditBox(); });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceEditBox(); });

  // procedures_ must exist before the tabs are added, because the output page and outputBox_ come
  // from it.
  procedures_ = new GridProcedures(*this, services_);
  outputBox_ = procedures_->Output()->Box();
  connect(outputBox_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = BuildOutputPopup(this);
    menu->exec(outputBox_->viewport()->mapToGlobal(at));
    menu->deleteLater();
  });

  tabs_->addTab(gridPage, " Data Grid");
  tabs_->addTab(ProcedureTab(), "  Stat Procedures");
  tabs_->addTab(procedures_->Output(), "  Analysis Output");
  tabs_->addTab(ChartTab(), " Chart");
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { TabChanged(tab); });
}

void GridWindow::UseCompactCaptions() {
  // The menu bar, toolbar, tab captions and status panels take a narrow 8-point
  // face ("Arial", which the desktop's metric-compatible sans serif supplies) with
  // tight padding, so that every caption is whole (no menu or button folded away
  // behind "»", no tab behind scroll arrows) when the main window has its
  // start-up size.
  QFont font("Arial");
  font.setPointSizeF(8);
  for (QWidget* bar : std::initializer_list<QWidget*>{menuBar_, toolBar_, tabs_->tabBar(), statusBar_})
    bar->setFont(font);
  menuBar_->setStyleSheet("QMenuBar::item { padding: 2px 4px; }");
  toolBar_->setMovable(false);  // no handle: the toolbar sits in the window's own layout
  toolBar_->setStyleSheet("QToolBar { padding: 0px; } QToolBar::separator { width: 5px; }");
  // Each button is as wide as its caption and a little room.
  const QFontMetrics metrics(toolBar_->font());
  for (QAction* action : toolBar_->actions()) {
    if (action->isSeparator()) continue;
    if (QWidget* button = toolBar_->widgetForAction(action)) {
      button->setFont(toolBar_->font());
      // Each button gets a fixed width of its caption plus 4 pixels; a 40-pixel caption gives a
      // 44-pixel button. FitToolBar counts these fixed widths.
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
  // At 10500 twips the room is 5, because the width is not under 10000 but is under 11000; at
  // 12000 twips or more it is 7.
  int space = twips < 9000 ? 3 : twips < 10000 ? 4 : twips < 11000 ? 5 : twips < 12000 ? 6 : 7;
  QLayout* layout = toolBar_->layout();
  if (!layout) return;
  int used = 0, items = 0;
  for (QAction* action : toolBar_->actions()) {
    if (!action->isVisible()) continue;
    if (QWidget* item = toolBar_->widgetForAction(action)) {
      // Fixed-width buttons count their fixed width; any other widget counts its size hint. Hidden
      // actions are skipped.
      used += item->minimumWidth() == item->maximumWidth() ? item->minimumWidth() : item->sizeHint().width();
      ++items;
    }
  }
  const QMargins margins = layout->contentsMargins();
  const int available = width() - margins.left() - margins.right() - 4;
  // With 600 pixels available, 560 used and 11 buttons, the room is 40 / 10 = 4, below 5, so 4 is
  // used. When the buttons already overflow, the difference is negative and clamps to 0. With
  // fewer than two buttons, the room based on the width stays.
  if (items > 1) space = std::clamp((available - used) / (items - 1), 0, space);
  layout->setSpacing(space);
}

void GridWindow::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setSizeGripEnabled(false);
  progress_ = new QProgressBar(statusBar_);
  // The progress bar's range is 0 to 1000, and its text is hidden.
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
    // Notes gets a stretch of 1, so it takes the spare room; the two count panels get none.
    statusBar_->addWidget(label, std::string_view(key) == "Notes" ? 1 : 0);
    return label;
  };
  notesPanel_ = panel("Notes");
  // An Ignored horizontal policy keeps a long note from sizing the status bar; its width comes
  // only from SetPanelWidths.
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
    return panel->fontMetrics().horizontalAdvance(panel->text()) + m.left() + m.right() + 2 * panel->frameWidth() + 4;
  };
  int notes, other;
  if (fractionPanelWidths_) {
    notes = static_cast<int>(width() * 0.55);
    other = static_cast<int>(width() * 0.2);
  } else {
    other = TwipsToPixels(1200);
    notes = width() - TwipsToPixels(2400);
  }
  // Room for the layout's gaps between panels: with a spacing of 6 it is 4 × 8 = 32 pixels, and
  // without a layout it is 24.
  const int gaps = 4 * (statusBar_->layout() ? statusBar_->layout()->spacing() + 2 : 6);
  // A note longer than the room beside the counts (the names an open changed) is
  // cut short with an ellipsis; its tooltip holds it whole.
  notesPanel_->setText(notesText_);
  // The panel's width beyond its text: frame, margins and 4 pixels.
  const int extra = textWidth(notesPanel_) - notesPanel_->fontMetrics().horizontalAdvance(notesText_);
  const int roomForNotes = width() - textWidth(recordsPanel_) - textWidth(varsPanel_) - gaps;
  // The note is cut only while the room left still exceeds that overhead; when even that does not
  // fit, the text stays whole.
  if (textWidth(notesPanel_) > roomForNotes && roomForNotes > extra)
    notesPanel_->setText(notesPanel_->fontMetrics().elidedText(notesText_, Qt::ElideRight, roomForNotes - extra));
  const int notesText = textWidth(notesPanel_);
  // At a width of 1000, a 300-pixel note and 32 for gaps, each count gets (1000 − 300 − 32) / 2 =
  // 334. With fractions, other is 200, so each count panel is 200 wide, or wider if its text needs
  // it.
  const int roomForCounts = (width() - notesText - gaps) / 2;
  for (QLabel* panel : {recordsPanel_, varsPanel_})
    panel->setFixedWidth(std::max(textWidth(panel), std::min(other, roomForCounts)));
  notesPanel_->setMinimumWidth(notesText);
  // The max keeps the maximum width from falling below the minimum width set above it.
  notesPanel_->setMaximumWidth(std::max(notes, notesText));
}

void GridWindow::resizeEvent(QResizeEvent* event) {
  // After the base handler, the status panels, toolbar spacing and edit box are fitted again to
  // the new width.
  QWidget::resizeEvent(event);
  SetPanelWidths();
  FitToolBar();
  PlaceEditBox();
}

void GridWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The main window can change the shared options while this window is hidden, so the checks are
  // brought up to date each time it shows.
  Action("MnuGridOutputNotes")->setChecked(services_.options.notesCaption);
  Action("MnuGridOutputDate")->setChecked(services_.options.datePrint);
  Action("MnuGridOutputShow")->setChecked(services_.options.showOutput);
}

}  // namespace tarvelin
