// The data grid window's frame around the cells: the fresh sheet and status panels,
// the header tooltips, the output tab and the commands that follow the tab, the
// module menu with Exit, and the popup menus.
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/datasheet/GridWindow.h"
#include "support/FileBytes.h"
#include "support/GridWindowSteps.h"

using namespace tarvelin;
using namespace tarvelin::grid_window;

class GridWindowFrameTest : public QObject {
  Q_OBJECT
 private slots:
  void startsWithAFreshSheet();
  void headerTooltipIsTheLabel();
  void outputTabFollowsRunOutput();
  void outputTabSaveWordAndPrint();
  void commandsFollowTheTab();
  void moduleMenuAndExit();
  void popupMenus();
};

// A new window holds 100 records by 10 variables named V1 to V10. View indexes count from 0, so
// header section 9 is V10 and vertical section 0 shows record 1, while CurrentRecord and
// CurrentVariable count from 1.
void GridWindowFrameTest::startsWithAFreshSheet() {
  Grid g;
  QCOMPARE(g.w().PanelText("Notes"), QString("New Data File"));
  QCOMPARE(g.w().PanelText("Records"), QString("100 Records"));
  QCOMPARE(g.w().PanelText("Vars"), QString("10 Variables"));
  QCOMPARE(g.w().Grid()->model()->rowCount(), 100);
  QCOMPARE(g.w().Grid()->model()->columnCount(), 10);
  QCOMPARE(g.w().Grid()->model()->headerData(9, Qt::Horizontal).toString(), QString("V10"));
  QCOMPARE(g.w().Grid()->model()->headerData(0, Qt::Vertical).toInt(), 1);
  QCOMPARE(g.w().Grid()->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
           Qt::Alignment(Qt::AlignCenter));
  QCOMPARE(g.w().CurrentRecord(), 1);
  QCOMPARE(g.w().CurrentVariable(), 1);
  QVERIFY(!g.sheet().SheetChanged());
  // The window has four tabs, and the output tab sits at index 2 with two leading spaces kept in
  // its text.
  QCOMPARE(g.w().Tabs()->count(), 4);
  QCOMPARE(g.w().Tabs()->tabText(2), QString("  Analysis Output"));
  QVERIFY(g.w().FileTitle().isEmpty());
  QVERIFY(g.w().EditBox()->isHidden());
}

// Header section 1 is variable 2, so the label set on variable 2 becomes that section's tooltip.
// Variable 1 has no label and yields an invalid variant, and cells never carry a tooltip.
void GridWindowFrameTest::headerTooltipIsTheLabel() {
  Grid g;
  g.sheet().SetCell(2, kLabelRow, "Age in years");
  QAbstractItemModel* model = g.w().Grid()->model();
  QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Age in years"));
  QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
  QVERIFY(!model->data(model->index(0, 1), Qt::ToolTipRole).isValid());
}

void GridWindowFrameTest::outputTabFollowsRunOutput() {
  Grid g;
  // The box shows the run output with CRLF turned into LF and a page break marker after it.
  g.test.services.output.AppendToRunOutput("Report A\r\nline 2");
  QVERIFY(g.w().OutputBox()->toPlainText().startsWith("Report A\nline 2\n<Page Break>"));
  // Clearing the run output leaves the box text in place, and plain output does not switch tabs
  // away from the grid.
  g.test.services.output.ClearRunOutput();
  QVERIFY(g.w().OutputBox()->toPlainText().startsWith("Report A"));
  QCOMPARE(g.w().Tabs()->currentIndex(), 0);
  // An error box switches to the output tab while the showOutput option is on. Once it is set off
  // further down, the grid tab stays current.
  g.test.services.output.AppendErrorBox("Descriptive Analysis: V1");
  QCOMPARE(g.w().Tabs()->currentIndex(), 2);
  QVERIFY(g.w().OutputBox()->toPlainText().contains("-- Error --"));
  // New empties the output tab and shows the grid.
  g.w().NewSheet();
  QVERIFY(g.w().OutputBox()->toPlainText().isEmpty());
  QCOMPARE(g.w().Tabs()->currentIndex(), 0);
  g.test.services.options.showOutput = false;
  g.test.services.output.AppendErrorBox("again");
  QCOMPARE(g.w().Tabs()->currentIndex(), 0);
}

// Each save takes the next queued file name from the scripted dialogs. The written file uses CRLF
// line ends, and the page break is followed by three more.
void GridWindowFrameTest::outputTabSaveWordAndPrint() {
  QTemporaryDir dir;
  Grid g;
  g.test.services.output.AppendToRunOutput("Report A");
  g.w().ShowTab(GridWindow::kOutputTab);
  // Save on the output tab writes the output text, not the data.
  g.test.dialogs.fileNames.enqueue(dir.filePath("out.txt"));
  g.w().Action("TbGridSave")->trigger();
  QCOMPARE(g.test.dialogs.Last()->title, QString("Save As"));
  QCOMPARE(ReadBytes(dir.filePath("out.txt")), std::string("Report A\r\n<Page Break>\r\n\r\n\r\n"));
  // A non-breaking space (from a cell or a label) is saved as it stands.
  g.test.services.output.AppendToRunOutput("B\xC2\xA0" "C");
  g.test.dialogs.fileNames.enqueue(dir.filePath("nbsp.txt"));
  g.w().Action("TbGridSave")->trigger();
  QVERIFY(ReadBytes(dir.filePath("nbsp.txt")).find("B\xC2\xA0" "C\r\n") != std::string::npos);
  // A path under /proc/no cannot be created, so the export is refused with the
  // folder-does-not-exist text and no file is written.
  g.test.dialogs.fileNames.enqueue("/proc/no/out.txt");
  g.w().Action("TbGridSave")->trigger();
  QCOMPARE(g.test.dialogs.Messages().last(),
           QString("Export Aborted!|The export failed. Please make sure the file is not open in another program."
                   "\r\n\r\nThe folder does not exist.  No file was written."));

  // Word writes the output to a file and hands that file to the launcher. With succeed set to
  // false the launcher fails, and the window reports the path it wrote instead.
  g.w().Action("TbGridWord")->trigger();
  QCOMPARE(g.test.launcher.opened.size(), 1);
  QVERIFY(ReadBytes(g.test.launcher.opened.first()).find("Report A") != std::string::npos);
  g.test.launcher.succeed = false;
  g.w().Action("TbGridWord")->trigger();
  QVERIFY(g.test.dialogs.Messages().last().startsWith(
      "Print to Word|You need Microsoft Word (or a newer version) to use this function\n\nThe document was written to "));

  // The scripted print dialog prints to this PDF path, so a non-empty file shows that the output
  // was rendered.
  g.test.dialogs.printPdfPath = dir.filePath("out.pdf");
  g.w().Action("TbGridPrint")->trigger();
  QCOMPARE(g.test.dialogs.Last()->kind, QString("print"));
  QVERIFY(QFileInfo(dir.filePath("out.pdf")).size() > 0);
}

// Each tab sets its own commands. The procedure and output tabs turn off every grid edit in this
// list, and only the grid tab turns them all back on.
void GridWindowFrameTest::commandsFollowTheTab() {
  Grid g;
  const char* edits[] = {"MnuGridEditFind", "MnuGridEditReplace", "MnuGridEditSelectAll", "MnuGridEditCut", "MnuGridEditAddRows",
                         "MnuGridEditAddColumn", "MnuGridEditDeleteRows", "MnuGridEditDeleteColumns", "MnuGridFileImport",
                         "MnuGridFileExport"};
  g.w().ShowTab(GridWindow::kProcedureTab);
  for (const char* name : edits) QVERIFY2(!g.w().Action(name)->isEnabled(), name);
  QVERIFY(!g.w().Action("MnuGridEditCopy")->isEnabled());
  QVERIFY(g.w().Action("MnuGridFormatVariables")->isEnabled());
  QVERIFY(!g.w().Action("TbGridCopy")->isVisible());
  QVERIFY(g.w().Action("TbGridTrim")->isVisible());

  g.w().ShowTab(GridWindow::kOutputTab);
  for (const char* name : edits) QVERIFY2(!g.w().Action(name)->isEnabled(), name);
  QVERIFY(g.w().Action("MnuGridEditCopy")->isEnabled());
  QVERIFY(g.w().Action("MnuGridEditPaste")->isEnabled());
  QVERIFY(!g.w().Action("MnuGridFormatVariables")->isEnabled());
  QVERIFY(g.w().Action("TbGridWord")->isVisible());
  QVERIFY(g.w().Action("TbGridPrint")->isVisible());
  QCOMPARE(g.w().Action("TbGridSave")->toolTip(), QString("Save output"));
  // Copy and Paste act on the output text there.
  g.w().OutputBox()->setPlainText("alpha\nbeta");
  g.w().OutputBox()->selectAll();
  g.w().CopyCells();
  QCOMPARE(QApplication::clipboard()->text(), QString("alpha\r\nbeta"));

  g.w().ShowTab(GridWindow::kGridTab);
  for (const char* name : edits) QVERIFY2(g.w().Action(name)->isEnabled(), name);
  QVERIFY(!g.w().Action("TbGridWord")->isVisible());
  QCOMPARE(g.w().Action("TbGridSave")->toolTip(), QString("Save as Gridwell data"));
}

// The two triggers made before the callbacks are set check only that an unset showModule or
// exitProgram is tolerated.
void GridWindowFrameTest::moduleMenuAndExit() {
  Grid g;
  // Without the main window's routines nothing happens.
  g.w().Action("MnuGridModuleCalculator")->trigger();
  g.w().Action("MnuGridFileExit")->trigger();
  QList<int> shown;
  int exits = 0;
  g.test.services.showModule = [&](int n) { shown << n; };
  g.test.services.exitProgram = [&] { ++exits; };
  for (const char* name : {"MnuGridModuleCalculator", "MnuGridModuleSumStats", "MnuGridModuleGridwell", "MnuGridModuleOutputLog",
                           "MnuGridModuleRun", "MnuGridOutputView"})
    g.w().Action(name)->trigger();
  // Each module action passes its own number, and both the output log and the output view open
  // module 6.
  QCOMPARE(shown, (QList<int>{2, 3, 1, 6, 4, 6}));
  g.w().Action("MnuGridFileExit")->trigger();
  QCOMPARE(exits, 1);
  // The output options are the run's options.
  g.w().Action("MnuGridOutputNotes")->trigger();
  QVERIFY(!g.test.services.options.notesCaption);
  QVERIFY(!g.w().MenuBar()->actions().isEmpty());
  QCOMPARE(g.w().MenuBar()->actions().first()->text(), QString("&File"));
}

// The clipboard is cleared first so that Paste starts disabled. Each menu is built with no parent
// and owned by a unique_ptr, which deletes it.
void GridWindowFrameTest::popupMenus() {
  Grid g;
  QApplication::clipboard()->clear();
  std::unique_ptr<QMenu> menu(g.w().BuildGridPopup(nullptr));
  QStringList texts;
  QAction* paste = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    texts << a->text();
    if (a->text() == "Paste") paste = a;
  }
  QCOMPARE(texts.first(), QString("Find Cell Contents"));
  QVERIFY(texts.contains("Delete Selected Cells"));
  QVERIFY(texts.contains("Trim Extreme Values"));
  QVERIFY(paste && !paste->isEnabled());
  // The menu is rebuilt so that it picks up the text now on the clipboard.
  QApplication::clipboard()->setText("z");
  menu.reset(g.w().BuildGridPopup(nullptr));
  for (QAction* a : menu->actions())
    if (a->text() == "Paste") QVERIFY(a->isEnabled());
  // Add Column on the popup adds a variable just as the menu command does, giving 11.
  for (QAction* a : menu->actions())
    if (a->text() == "Add Column") a->trigger();
  QCOMPARE(g.sheet().Variables(), 11);

  std::unique_ptr<QMenu> output(g.w().BuildOutputPopup(nullptr));
  // The output popup holds exactly three actions.
  QCOMPARE(output->actions().size(), 3);
  QVERIFY(!output->actions().at(0)->isEnabled());  // Copy without a selection
  QVERIFY(output->actions().at(1)->isEnabled());   // Paste with text on the clipboard
}

QTEST_MAIN(GridWindowFrameTest)
#include "gridwindow_frame_test.moc"
