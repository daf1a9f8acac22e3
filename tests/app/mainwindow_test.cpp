// The main window: module switching and menus, the Run command, the sound option,
// start-up size and the shutdown questions.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "TestServices.h"
#include "app/calculator/CalcPad.h"
#include "app/datasheet/GridWindow.h"
#include "app/mainwindow/MainWindow.h"
#include "app/output/OutputLogWindow.h"
#include "app/platform/Twips.h"
#include "app/shell/WindowPlacement.h"
#include "app/summary/SummaryStatsWindow.h"
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace tarvelin;

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void menusFollowTheShownModule() {
    TestServices t;
    MDIForm1 w(t.services);
    // An empty start-up argument opens on the Summary Stats module.
    w.StartUp(QString());
    QVERIFY(w.IsModuleShown(MDIForm1::kSummaryStats));
    QCOMPARE(w.windowTitle(), QString("Tarvelin"));
    QVERIFY(!w.Menu("MnuEdit")->menuAction()->isVisible());
    QVERIFY(!w.Action("MnuFileOpen")->isEnabled());
    QCOMPARE(w.Action("MnuFilePrint")->text(), QString("Print Screen"));

    w.ShowModule(MDIForm1::kOutputLog);
    QVERIFY(w.IsModuleShown(MDIForm1::kOutputLog));
    // Only one module is shown at a time; each listed number must be hidden.
    for (int n : {1, 2, 3, 5}) QVERIFY(!w.IsModuleShown(n));
    QVERIFY(w.Menu("MnuEdit")->menuAction()->isVisible());
    for (const char* name : {"MnuFileOpen", "MnuFileSaveAs", "MnuFileExport", "MnuFilePrint"})
      QVERIFY2(w.Action(name)->isEnabled(), name);
    QCOMPARE(w.Action("MnuFilePrint")->text(), QString("Print"));
    QVERIFY(!w.Menu("MnuRun")->menuAction()->isVisible());

    w.ShowModule(MDIForm1::kHelp);
    // In Help, Print is hidden outright rather than just disabled.
    QVERIFY(!w.Action("MnuFilePrint")->isVisible());
    QVERIFY(!w.Menu("MnuEdit")->menuAction()->isVisible());

    w.ShowModule(MDIForm1::kDataGrid);
    // For the data grid, the title gains " - ", here with nothing after it.
    QCOMPARE(w.windowTitle(), QString("Tarvelin - "));
    QVERIFY(!w.menuBar()->isVisible());  // the grid's own menu bar stands in
    w.ShowModule(MDIForm1::kStatTests);
    QVERIFY(w.menuBar()->isVisible());
    QCOMPARE(w.windowTitle(), QString("Tarvelin"));
  }

  void moduleWindowsCarryTheirNames() {
    TestServices t;
    MDIForm1 w(t.services);
    // These object names are how other tests and lookups find each module window; "Gridwell" is
    // looked up again below.
    const struct { const char* name; int module; } cases[] = {
        {"Form1", MDIForm1::kSummaryStats}, {"Form3", MDIForm1::kStatTests}, {"Gridwell", MDIForm1::kDataGrid},
        {"Form4", MDIForm1::kOutputLog},    {"Form2", MDIForm1::kHelp},
    };
    for (const auto& c : cases) {
      QWidget* window = w.findChild<QWidget*>(c.name);
      QVERIFY2(window, c.name);
      w.ShowModule(c.module);
      // isVisibleTo checks visibility relative to the main window, so the main window never needs
      // to be shown.
      QVERIFY2(window->isVisibleTo(&w), c.name);
    }
  }

  void showCalculatorFromEveryModule() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    for (int module : {MDIForm1::kSummaryStats, MDIForm1::kDataGrid, MDIForm1::kOutputLog, MDIForm1::kHelp}) {
      w.ShowModule(module);
      // The pad may not exist yet, so it is hidden only when present. Hiding it first makes each
      // pass prove that showCalculator shows it again.
      if (w.SummaryStats()->Pad()) w.SummaryStats()->Pad()->hide();
      t.services.showCalculator();
      QVERIFY2(w.SummaryStats()->Pad() && w.SummaryStats()->Pad()->isVisible(), QByteArray::number(module));
    }
  }

  void panelLabelsSwitchModulesAndTheRunButton() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    // Each panel label switches to its module. Run is disabled only for the Output Log and Help.
    const struct { int label; int module; bool run; } cases[] = {
        {3, MDIForm1::kOutputLog, false}, {4, MDIForm1::kHelp, false}, {2, MDIForm1::kDataGrid, true},
        {1, MDIForm1::kStatTests, true},  {0, MDIForm1::kSummaryStats, true},
    };
    for (const auto& c : cases) {
      QTest::mouseClick(w.PanelLabel(c.label), Qt::LeftButton);
      QVERIFY(w.IsModuleShown(c.module));
      QCOMPARE(w.RunButton()->isEnabled(), c.run);
      const char* pictures[] = {"Image3", "Image4", "Image5", "Image6", "Image1"};
      for (int i = 0; i < 5; ++i)
        QCOMPARE(w.findChild<QLabel*>(pictures[i])->isVisibleTo(&w), i == c.label);
    }
  }

  void hoverPlaysOncePerLabelEntered() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w.PanelLabel(1), &enter);
    // A second Enter on the same label plays nothing more: one sound per label entered.
    QApplication::sendEvent(w.PanelLabel(1), &enter);
    QCOMPARE(t.sounds.played, QStringList{"clickerx.wav"});
    t.services.options.soundEffects = false;
    // With sound effects off, entering a new label plays nothing.
    QApplication::sendEvent(w.PanelLabel(2), &enter);
    QCOMPARE(t.sounds.played, QStringList{"clickerx.wav"});
  }

  void runCommandDoesNothingOnTheOutputLog() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    w.ShowModule(MDIForm1::kOutputLog);
    const std::string before = t.services.output.OutputLog();
    w.Action("MnuRunRun")->trigger();
    w.ShowModule(MDIForm1::kHelp);
    // RunCommand, called directly while Help is shown, must also leave the log unchanged and open
    // no dialog.
    w.RunCommand();
    QCOMPARE(t.services.output.OutputLog(), before);
    QVERIFY(t.dialogs.records.isEmpty());
  }

  void runReachesTheShownCalculatorWindowOnly() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    SummaryStatsWindow* form1 = w.SummaryStats();
    form1->SelectTab(SummaryStatsWindow::kMeanCi);
    // Inputs for the means margin of error: n = 25, mean 50, standard deviation 10.
    form1->findChild<QLineEdit*>("ConfN")->setText("25");
    form1->findChild<QLineEdit*>("ConfMean")->setText("50");
    form1->findChild<QLineEdit*>("ConfSTD")->setText("10");
    w.Action("MnuRunRun")->trigger();
    const std::string afterRun = t.services.output.OutputLog();
    QVERIFY(afterRun.find("Margin of Error for Means") != std::string::npos);

    w.ShowModule(MDIForm1::kOutputLog);  // Ctrl+R on the Output Log does nothing
    // The log window, hidden during the run, shows its output once opened.
    const QString shown = w.OutputLog()->findChild<QPlainTextEdit*>("Output")->toPlainText();
    QVERIFY(shown.contains("Margin of Error for Means"));
    // Neither the shortcut nor the menu action may add output on this module.
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    w.Action("MnuRunRun")->trigger();
    QCOMPARE(t.services.output.OutputLog(), afterRun);

    QTest::mouseClick(w.RunButton(), Qt::LeftButton);  // disabled on the Output Log
    QCOMPARE(t.services.output.OutputLog(), afterRun);
  }

  // The Run Procedure button with a value still in the cell edit box: the run finds
  // it in the sheet.
  void runWithATypedCellFindsItInTheSheet() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    w.ShowModule(MDIForm1::kDataGrid);
    auto* grid = w.findChild<GridWindow*>("Gridwell");
    QTableView* view = grid->Grid();
    // Clicking cell (0,0) selects it, and typing then opens the cell edit box with "7".
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QTest::keyClicks(view, "7");
    QVERIFY(grid->EditBox()->isVisible());
    QTest::mouseClick(w.RunButton(), Qt::LeftButton);
    // Sheet records and columns count from 1, so view index (0,0) is cell (1,1). The run committed
    // the typed value before running.
    QCOMPARE(grid->Sheet().RecordCell(1, 1), std::string_view("7"));
    QVERIFY(!grid->EditBox()->isVisible());
    // Depending on the procedure, a run writes either output or a dialog, so either one proves the
    // run took place.
    QVERIFY(!t.services.output.OutputLog().empty() || !t.dialogs.records.isEmpty());  // the run happened
  }

  void switchingBackKeepsTheSummaryOutput() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    auto* box = w.SummaryStats()->findChild<QPlainTextEdit*>("T1");
    // The summary box already holds its Count heading before any value is entered.
    QVERIFY(box->toPlainText().contains("Count"));
    auto* entry = w.SummaryStats()->findChild<QLineEdit*>("ContText1");
    for (const char* v : {"2", "4", "4", "5"}) {
      entry->setText(v);
      // Return enters each value. 2 + 4 + 4 + 5 = 15, shown with four decimals as 15.0000.
      QTest::keyClick(entry, Qt::Key_Return);
    }
    const QString shown = box->toPlainText();
    QVERIFY(shown.contains("15.0000"));
    w.ShowModule(MDIForm1::kStatTests);
    w.ShowModule(MDIForm1::kSummaryStats);
    // Switching away and back must neither clear nor recompute the summary box.
    QCOMPARE(box->toPlainText(), shown);
  }

  void soundOptionIsStored() {
    // Only a stored "1" turns sound off. A missing value, "0" or "2" all leave it on.
    struct Case { const char* stored; bool soundOn; } cases[] = {{nullptr, true}, {"0", true}, {"2", true}, {"1", false}};
    for (const auto& c : cases) {
      TestServices t;
      if (c.stored) t.settings.values["Options/Op3"] = c.stored;
      MDIForm1 w(t.services);
      w.StartUp(QString());
      QCOMPARE(t.services.options.soundEffects, c.soundOn);
      // The menu item is checked when sound is off, the opposite of soundEffects.
      QCOMPARE(w.Action("MnuOptionsSound")->isChecked(), !c.soundOn);
    }
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    w.Action("MnuOptionsSound")->trigger();
    // Turning sound off stores "1" under Options/Op3.
    QCOMPARE(t.settings.values["Options/Op3"], QString("1"));
    QVERIFY(!t.services.options.soundEffects);
    t.settings.writable = false;  // a store that cannot be written still changes the run
    w.Action("MnuOptionsSound")->trigger();
    QVERIFY(t.services.options.soundEffects);
  }

  void notesAndDateOptionsToggle() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    w.Action("MnuOptionsNotes")->trigger();
    w.Action("MnuOptionsDate")->trigger();
    QVERIFY(!t.services.options.notesCaption);
    QVERIFY(!t.services.options.datePrint);

    // The grid window's menu toggles the same options: the main menu shows their
    // state when it opens, and its next toggle starts from there.
    const struct { const char* action; bool RunOptions::*option; } cases[] = {
        {"MnuOptionsNotes", &RunOptions::notesCaption}, {"MnuOptionsDate", &RunOptions::datePrint}};
    for (const auto& c : cases) {
      t.services.options.*c.option = true;  // switched back on elsewhere
      // Emitting aboutToShow stands in for opening the menu, which is when it reads the current
      // option state.
      emit w.Menu("MnuOptions")->aboutToShow();
      QVERIFY2(w.Action(c.action)->isChecked(), c.action);
      w.Action(c.action)->trigger();
      // The toggle starts from the state the menu showed, so it turns the option off rather than
      // on.
      QVERIFY2(!(t.services.options.*c.option), c.action);
      QVERIFY2(!w.Action(c.action)->isChecked(), c.action);
    }
  }

  void resetReturnsToTheStartupSize() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    w.showMaximized();
    w.Action("MnuOptionsReset")->trigger();
    QVERIFY(!w.isMaximized());
    // The start-up size: 7620 x 6925 twips, grown where a module window needs it
    // (windowplacement_test checks what it shows).
    QCOMPARE(w.size(), w.StartupSize(AvailableAreaFor(w.frameGeometry())));
    // TwipsSize converts the 7620 x 6925 twips base to pixels. The window may be larger, but never
    // smaller.
    QVERIFY(w.width() >= TwipsSize(7620, 6925).width() && w.height() >= TwipsSize(7620, 6925).height());
  }

  // Enlarged, the fixed-size windows keep their size in the middle of the client
  // area and follow it; the full-size ones fill it.
  void fixedSizeWindowsStayCentredFullSizeOnesFill() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    // Growing by 600x400 leaves room, so the fixed-size windows are smaller than the client area.
    w.resize(w.size() + QSize(600, 400));
    QApplication::processEvents();
    const QSize area = w.ClientArea()->viewport()->size();
    for (int module : {MDIForm1::kSummaryStats, MDIForm1::kStatTests}) {
      w.ShowModule(module);
      QApplication::processEvents();
      QMdiSubWindow* sub = w.ClientArea()->activeSubWindow();
      QVERIFY(sub);
      const QSize fixed = sub->size();
      QVERIFY(fixed.width() < area.width() && fixed.height() < area.height());
      auto centred = [&] {
        const QPoint off = sub->geometry().center() - w.ClientArea()->viewport()->rect().center();
        // One pixel of slack allows for an odd leftover. Example: 101 spare pixels split as 50 and
        // 51.
        return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
      };
      QVERIFY(centred());
      w.resize(w.size() + QSize(100, 60));
      QApplication::processEvents();
      QCOMPARE(sub->size(), fixed);
      QVERIFY(centred());
      // Shrinking back restores the size, so the next module starts from the same client area.
      w.resize(w.size() - QSize(100, 60));
      QApplication::processEvents();
    }
    w.ShowModule(MDIForm1::kOutputLog);
    QApplication::processEvents();
    // Only the visible sub-window must fill the client area; hidden modules keep their own size.
    for (QMdiSubWindow* sub : w.ClientArea()->subWindowList())
      if (sub->isVisible()) QCOMPARE(sub->size(), w.ClientArea()->viewport()->size());
  }

  // At the start-up size every caption of the data grid window is whole: no menu
  // or toolbar button folded behind "»", no tab behind scroll arrows, each status
  // panel as wide as its text; shrunk to its minimum, Notes still shows its text.
  void gridCaptionsAreWholeAtTheStartupSize() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    w.ShowModule(MDIForm1::kDataGrid);
    auto* grid = w.findChild<GridWindow*>("Gridwell");
    QVERIFY(grid);
    grid->SetNotes("There are 99,850 data cells remaining.");
    QApplication::processEvents();
    // Qt shows these extension buttons when menu or toolbar items do not fit. Any visible one
    // means a caption is folded away.
    for (const char* extension : {"qt_menubar_ext_button", "qt_toolbar_ext_button"})
      for (QWidget* button : grid->findChildren<QWidget*>(extension)) QVERIFY2(!button->isVisible(), extension);
    QTabBar* tabs = grid->findChild<QTabWidget*>("SSTab1")->tabBar();
    // If the last tab ends inside the bar, no tab is hidden behind scroll arrows.
    QVERIFY(tabs->tabRect(tabs->count() - 1).right() < tabs->width());
    auto panelsWhole = [&] {
      for (const char* key : {"Notes", "Records", "Vars"}) {
        auto* panel = grid->findChild<QLabel*>(key);
        // A panel is whole when its contents width is at least the pixel width of its text.
        if (panel->contentsRect().width() < panel->fontMetrics().horizontalAdvance(panel->text())) return false;
      }
      return true;
    };
    QVERIFY(panelsWhole());
    // Shrinking to the minimum size hint shows that the panels' minimum widths still fit their
    // text.
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    QVERIFY(panelsWhole());
  }

  // Ctrl+R runs the shown calculator window's tab, but in the data grid it is the
  // grid's Replace Cell Contents (its own menu stands in for the main menus there),
  // as the help pages say.
  void ctrlRInTheGridIsReplace() {
    TestServices t;
    MDIForm1 w(t.services);
    w.StartUp(QString());
    w.activateWindow();
    // Shortcuts reach the grid only while the main window is active, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ShowModule(MDIForm1::kDataGrid);
    QApplication::processEvents();
    QTest::keyClick(w.Grid()->Grid(), Qt::Key_R, Qt::ControlModifier);
    QWidget* dialog = w.Grid()->findChild<QWidget*>("DataRecode");
    // Ctrl+R opened the grid's Find and Replace dialog instead of running a procedure.
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Find and Replace"));
    // Empty run output confirms that no procedure ran.
    QVERIFY(t.services.output.RunOutput().empty());
    dialog->close();
  }

  void shutdownQuestions() {
    TestServices t;
    {
      MDIForm1 w(t.services);
      w.StartUp(QString());
      QVERIFY(w.QueryShutdown());  // empty log: nothing asked
      QVERIFY(t.dialogs.records.isEmpty());

      t.services.output.AppendToOutputLog("A");
      // Marking the current log text as saved leaves nothing unsaved.
      t.services.output.MarkSaved(t.services.output.OutputLog());
      QVERIFY(w.QueryShutdown());  // just saved: nothing asked
      QVERIFY(t.dialogs.records.isEmpty());

      t.services.output.AppendToOutputLog("B");
      // Cancel keeps the program open.
      t.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
      QVERIFY(!w.QueryShutdown());
      QCOMPARE(t.dialogs.Messages().last(), QString("Warning!|Do you wish to save the contents of the Output Viewer?"));
      QCOMPARE(t.dialogs.Last()->buttons, Dialogs::Buttons::YesNoCancel);

      t.dialogs.answers.enqueue(Dialogs::Answer::Yes);  // Yes: stop, show the log, Save As
      QVERIFY(!w.QueryShutdown());
      // Yes also keeps the program open: it switches to the Output Log and opens a save dialog.
      QVERIFY(w.IsModuleShown(MDIForm1::kOutputLog));
      QCOMPARE(t.dialogs.Last()->kind, QString("save"));

      t.dialogs.answers.enqueue(Dialogs::Answer::No);
      // No lets shutdown go ahead without saving.
      QVERIFY(w.QueryShutdown());
    }
  }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
