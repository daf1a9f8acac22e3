// The data grid window (Gridwell): the data sheet in a spreadsheet grid, its file
// (New, Open Data File, Save Data As), cell editing, the output tab and the
// window's own menu bar, toolbar and status bar.
//
// The window owns the DataSheet and its file information for the whole run; New
// and Open replace the sheet as a whole. The grid is a view: every edit is written
// into the sheet at once. Four tabs: the grid, the procedure panels, the analysis
// output (RunOutput) and the chart; the last three are the widgets of
// GridProcedures (app/procedures), which also runs the procedures.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>
#include <string>

#include "core/datasheet/CellBlock.h"
#include "core/datasheet/DataFile.h"
#include "core/datasheet/DataFileKind.h"
#include "core/datasheet/DataSheet.h"
#include "core/datasheet/VariableList.h"
#include "app/shell/RecentFiles.h"
#include "core/editing/SheetHistory.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QLabel;
class QMenu;
class QMenuBar;
class QModelIndex;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;

namespace tarvelin {

struct Services;
class GridProcedures;
struct DelimitedSettings;
class DelimitDialog;
class SheetTableModel;
class SpreadsheetDialog;
struct ForeignReadResult;
struct WorkbookSettings;

class GridWindow : public QWidget {
  Q_OBJECT
 public:
  enum Tab { kGridTab = 0, kProcedureTab = 1, kOutputTab = 2, kChartTab = 3 };

  explicit GridWindow(Services& services, QWidget* parent = nullptr);
  ~GridWindow() override;

  // The Run command: runs the selected procedure.
  void RunProcedures();
  // The data file's title for the main caption; empty when no file was opened or saved.
  QString FileTitle() const;
  // Asked at shutdown: the save-changes question when the sheet changed. False stops
  // the shutdown.
  bool QueryClose();
  // Opens a data file named on the command line (used once, by this open); comma
  // or tab text (.csv, .txt) starts its import instead.
  void OpenFile(const QString& path);
  // The window's own menu bar, which replaces the main menus while it is shown.
  QMenuBar* MenuBar() const { return menuBar_; }

  // File commands.
  void NewSheet();
  void OpenDataFile();
  // Save (Ctrl+S, the toolbar's Save on every tab but the output tab): writes the
  // sheet to its data file when it has one and "Save Completed!" goes to the Notes
  // panel; a new, imported or pasted sheet, or one whose file lies in the
  // program's folder (read-only once installed), goes to Save Data As instead.
  // True when the file was written.
  bool Save();
  // True when the file was written. `fromMenu`: the menu entry, which reports
  // "Save Completed!" in the Notes panel. The dialog proposes the sheet's file, or
  // a name made from the imported file's title.
  bool SaveDataAs(bool fromMenu = false);
  // Before a file of the sheet is written: true when the sheet's file encoding holds
  // every character, or the user agreed to write UTF-8 (which the sheet keeps from
  // then on); false when the user cancelled.
  bool SettleFileEncoding();
  // The data file the sheet was opened from or last saved to; empty for a new,
  // imported or pasted sheet.
  QString FilePath() const { return filePath_; }
  // Opens a file by its kind: a data file (.gwd) like Open Data File, with the
  // save-changes question; comma or tab text (.csv, .txt) through the "Data File
  // Format" dialog. The recent files and a file dropped on the window come here;
  // another kind of file is refused with a message.
  void OpenPath(const QString& path);
  // True for a file OpenPath takes, judged by its extension.
  static bool CanOpen(const QString& path);
  // The first local file of a drag, or an empty text when it carries none.
  static QString DroppedFile(const QMimeData* mime);
  // The recent data files of the File menu.
  RecentFiles& Recent() { return recent_; }
  // The File menu's list of recent files as it would open now.
  QMenu* RecentMenu() const { return recentMenu_; }

  // Import and export (GridImportExport.cpp): a comma (',') or tab ('\t') file or
  // the clipboard's table through the "Data File Format" dialog; comma or tab text;
  // a spreadsheet workbook opened with the desktop's program.
  void ImportDataFile(char delimiter);
  // The import of a chosen file: its preview in the "Data File Format" dialog with
  // `delimiter` (',' or '\t') chosen.
  void ImportFile(const QString& path, char delimiter);
  void PasteDataTable();
  void ExportDelimited(char delimiter);
  void ExportToSpreadsheet();
  DelimitDialog* DelimitForm();
  // The "Open Spreadsheet" dialog of a workbook being opened.
  SpreadsheetDialog* SpreadsheetForm();
  // Where a pasted table is written before it is imported.
  QString PasteFilePath() const;

  // Editing commands of the Edit Grid menu, the pop-up menu and the toolbar.
  void SelectAllCells();
  void CopyCells();
  void PasteCells();
  void CutCells();
  void AddTenRows();
  void AddColumn();
  void DeleteRows();
  void DeleteColumns();

  // Undo and Redo of the Edit Grid menu.
  void UndoEdit();
  void RedoEdit();

  // The sheet's edit path (core/editing/SheetHistory.h): every change of the sheet
  // goes through it so that it can be undone. Code outside the grid that changes
  // the sheet through History() calls SheetRebuilt() afterwards; the three calls
  // below do both.
  SheetHistory& History() { return history_; }
  // Computed variables (Save Z, Save Resid, Compute ...) added at the end: a sheet of
  // the same record count holding them, header rows included.
  void AppendVariables(DataSheet columns);
  // New cells of one variable (Replace, Recode into the same variable ...): a
  // one-variable sheet, for example from Sheet().CopyVariables(j, j).
  void ReplaceVariable(int variable, DataSheet column);
  // A new sheet as a whole (subset, import), as one undoable step.
  void ReplaceWholeSheet(DataSheet sheet);

  // The sheet and what the rest of the window reads from it.
  DataSheet& Sheet() { return sheet_; }
  const DataSheet& Sheet() const { return sheet_; }
  const DataFileInfo& FileInfo() const { return fileInfo_; }
  const VariableList& Variables() const { return variableList_; }
  // The grid's current cell, record and variable counted from 1.
  int CurrentRecord() const;
  int CurrentVariable() const;
  void SetCurrentCell(int record, int variable);
  // The selected block (the current cell when nothing else is selected).
  CellBlock SelectedBlock() const;

  // After code outside the grid changed the sheet (a transformation, a subset):
  // redraws the grid, rebuilds the variable lists and applies the capacity state.
  void SheetRebuilt();
  // Rebuilds the variable list from the name row and tells the list boxes.
  void RefreshVariableLists();
  // Writes the three status-bar panels from R and V.
  void UpdateSheetStatus();
  // `tip`: the panel's tooltip, for a text that may not show whole.
  void SetNotes(const QString& text, const QString& tip = QString());
  QString PanelText(const QString& key) const;  // "Notes", "Records" or "Vars"

  // Progress of a long file operation (open, save, export): ShowProgress(true) before
  // it, the callback during it, ShowProgress(false) after it. The bar shows once the
  // work has taken about half a second, and the window keeps painting meanwhile.
  void ShowProgress(bool shown);
  DataFileProgress ProgressCallback();

  // Shows a text on the output tab without changing RunOutput.
  void ShowOutputText(const std::string& text);
  void ShowTab(int tab);

  QTableView* Grid() const { return grid_; }
  QPlainTextEdit* EditBox() const { return editBox_; }
  QPlainTextEdit* OutputBox() const { return outputBox_; }
  QTabWidget* Tabs() const { return tabs_; }
  QWidget* ProcedureTab() const;
  QWidget* ChartTab() const;
  // The procedure panels, the output and chart tabs and the Run command.
  GridProcedures* Procedures() const { return procedures_; }
  QToolBar* ToolBar() const { return toolBar_; }
  // A menu or toolbar action by its object name ("MnuGridEditCopy", "TbGridCopy" ...).
  QAction* Action(const QString& name) const;
  // The grid's pop-up menu as it would open now.
  QMenu* BuildGridPopup(QWidget* parent);
  QMenu* BuildOutputPopup(QWidget* parent);

 signals:
  // New or Open replaced the sheet: selections and charts that refer to it are stale.
  void sheetReplaced();
  // The variable list was rebuilt.
  void variableListsChanged();
  void currentCellChanged(int record, int variable);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QAction* MakeAction(const QString& name, const QString& text, const QString& shortcut = QString());
  void BuildMenus();
  void BuildToolBar();
  void BuildTabs();
  void BuildStatusBar();

  void ReplaceSheet(DataSheet sheet);
  // Opening another program's file (GridForeignFiles.cpp): a statistics package's
  // file at once, a workbook through the "Open Spreadsheet" dialog. The new sheet
  // replaces the old one as one undoable step and counts as saved.
  void OpenForeignFile(const QString& path, const QString& title, DataFileKind kind);
  void RunWorkbookOpen(const WorkbookSettings& settings);
  void ReplaceSheetByOpen(ForeignReadResult& result, const QString& path, const QString& title);
  // A file chosen in the Open dialog or named on the command line, opened as what
  // its first bytes say it is.
  void OpenChosenFile(const QString& path, const QString& title);
  // The format a save writes, by the file's extension: .sav and .dta for other
  // programs, the data file otherwise.
  static DataFileKind SaveKindOf(const QString& path);
  // A save to an SPSS or Stata file; true when it was written.
  bool SaveForeignFile(const QString& path, DataFileKind kind, bool fromMenu);
  // The imported sheet takes the place of the current one: the one way an import
  // changes the sheet.
  void ReplaceSheetByImport(DataSheet sheet, const DataFileInfo& info);
  void ImportChosenFile(const QString& path, char delimiter);
  void RunImport(const DelimitedSettings& settings);
  QString WorkbookPath() const;
  void ShowBlankSheet();
  // Reads the data file at `path` into the sheet; `title` is the file title.
  void LoadDataFile(const QString& path, const QString& title);
  // Writes the sheet to `path`; the Notes panel says "Save Completed!" when
  // `reportDone`. True when it was written.
  bool WriteDataFile(const QString& path, bool reportDone);
  // After a save to `path`: the sheet is that file's (title, path, recent files,
  // captions) and unchanged since.
  void TakeSavedFile(const QString& path);
  void FillRecentMenu();
  void OpenRecent(const QString& path);
  // Asks the save-changes question before the sheet is replaced; true to go on.
  bool AskToSaveChanges();
  void SetCaptions(const QString& gridCaption);
  void ApplyCapacityState();
  void UpdateCommandStates();
  void SetPanelWidths();
  void UseCompactCaptions();
  void FitToolBar();
  void TabChanged(int tab);

  // Cell editing.
  bool GridKeyPress(QKeyEvent* event);
  bool EditBoxKeyPress(QKeyEvent* event);
  void StartTyping(const QString& text);
  void CellDoubleClicked(const QModelIndex& index);
  void OpenEditBox(const QString& text, bool typed);
  void PlaceEditBox();
  void CommitEdit();
  void DiscardEdit();
  // The one rule that keeps a typed cell: true when `event` is the user doing
  // something outside the cell edit box (see CellEditGuard in GridEditing.cpp).
  bool EndsCellEdit(QObject* watched, QEvent* event) const;
  void InstallCellEditGuard();
  // Writes the edit, then makes (record, variable) the current cell.
  void MoveTo(int record, int variable);
  void DeleteCurrentCell();
  bool IsEditing() const { return editing_; }

  // Output tab.
  std::string OutputBoxText() const;
  void SaveOutputText();
  void PrintOutputText();
  void ExportOutputToWord();

  // Redraws the grid after a step was undone or redone and moves to its place.
  void AfterHistoryStep();
  void UpdateUndoActions();
  // After records or variables were added or deleted: the undo actions, the grid,
  // the capacity state, the variable lists (when `variablesChanged`) and the
  // status panels.
  void AfterShapeEdit(bool variablesChanged);


  Services& services_;
  DataSheet sheet_;
  SheetHistory history_;
  DataFileInfo fileInfo_;
  QString filePath_;   // the data file Save writes to; empty: none
  QString saveName_;   // the name Save Data As proposes when there is no data file
  RecentFiles recent_;
  QMenu* recentMenu_ = nullptr;
  VariableList variableList_;
  QString commandLineFile_;

  QMenuBar* menuBar_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTableView* grid_ = nullptr;
  SheetTableModel* model_ = nullptr;
  QPlainTextEdit* editBox_ = nullptr;
  QPlainTextEdit* outputBox_ = nullptr;
  GridProcedures* procedures_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* notesPanel_ = nullptr;
  QString notesText_;  // the Notes panel's whole text, which the panel may show cut
  QLabel* recordsPanel_ = nullptr;
  QLabel* varsPanel_ = nullptr;
  QMenu* optionsMenu_ = nullptr;
  QHash<QString, QAction*> actions_;

  bool editing_ = false;
  bool loadingEditBox_ = false;
  // Commits the edit in progress before anything the user does elsewhere.
  QObject* cellEditGuard_ = nullptr;
  int editRecord_ = 1;
  int editVariable_ = 1;
  bool fractionPanelWidths_ = false;
  static constexpr qint64 kProgressDelayMs = 500;
  bool progressArmed_ = false;
  QElapsedTimer progressClock_;
  qint64 lastPaint_ = 0;

  DelimitDialog* delimit_ = nullptr;
  SpreadsheetDialog* spreadsheet_ = nullptr;
  QString captionBeforeImport_;
  // An import of exactly the capacity: every record shown, nothing editable.
  bool importLocked_ = false;
};

}  // namespace tarvelin
