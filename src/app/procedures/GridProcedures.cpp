// The analysis side of the data grid window.
#include "app/procedures/GridProcedures.h"

#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include "app/platform/QtHelpers.h"
#include "app/datasheet/GridWindow.h"
#include "app/procedures/ChartTab.h"
#include "app/procedures/ChartWindow.h"
#include "app/procedures/OutputTab.h"
#include "app/procedures/ProcedurePanels.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/SheetStatus.h"
#include "core/output/OutputBuffers.h"
#include "core/procedures/ListVariablesProcedure.h"
#include "core/procedures/MultipleRegression.h"
#include "core/procedures/ProcedureSheetChanges.h"
#include "core/procedures/Subset.h"

namespace tarvelin {
// The parent makes this object live and die with the grid window. The three widgets are created
// without a parent; the window places them on its tabs.
GridProcedures::GridProcedures(GridWindow& window, Services& services)
    : QObject(&window), window_(window), services_(services) {
  panels_ = new ProcedurePanels(services_);
  output_ = new OutputTab(services_);
  chart_ = new ChartTab;
}

RunSelection& GridProcedures::Selection() { return panels_->Selection(); }

void GridProcedures::Connect() {
  // The lambda captures the window's VariableList by reference, and SetVariables calls the follow
  // function before it returns. That function maps each chosen column to its new column, or to 0
  // when the column is gone, so the chosen variables can move with their columns.
  connect(&window_, &GridWindow::variableListsChanged, this, [this] {
    const VariableList& variables = window_.Variables();
    QStringList names;
    for (const auto& entry : variables.Entries()) names << QString::fromStdString(entry.name);
    panels_->SetVariables(names, [&variables](int column) { return variables.FollowedColumn(column); },
                          variables.NewSheet());
  });
  connect(&window_, &GridWindow::sheetReplaced, this, [this] {
    panels_->ResetVariablePanel();
    ClearCharts();
  });
  // Any tab change hides the chart first. Only arriving on the chart tab redraws it from the
  // current chart data.
  connect(window_.Tabs(), &QTabWidget::currentChanged, this, [this](int tab) {
    chart_->HideChart();
    if (tab == GridWindow::kChartTab) RefreshChartTab();
  });
  connect(chart_, &ChartTab::clicked, this, [this] { ShowEnlargedChart(); });
  connect(panels_, &ProcedurePanels::focusTabsRequested, this, [this] { window_.Tabs()->setFocus(); });
  connect(panels_, &ProcedurePanels::listVariablesChosen, this, &GridProcedures::listVariablesChosen);
  // The first fill passes no follow function. SetVariables therefore takes its plain path, which
  // checks the chosen columns against the name count.
  QStringList names;
  for (const auto& entry : window_.Variables().Entries()) names << QString::fromStdString(entry.name);
  panels_->SetVariables(names);
}

// ReadControls must come first so that the run sees the value boxes, the Save checkboxes and the
// group texts as they are now. The Hold object releases the notices even if RunProcedures throws.
void GridProcedures::Run() {
  panels_->ReadControls();
  // Multiple regression writes its work file under the user's documents folder.
  SetRegressionDocumentsFolder(FindSystemFolder().toStdString());
  {
    // Nothing is drawn while the run works, so the output tab and the Output Log
    // take all its reports at once, in one append each, when it ends (or before a
    // message box shows).
    struct Hold {
      OutputBuffers& output;
      explicit Hold(OutputBuffers& o) : output(o) { output.HoldNotices(); }
      ~Hold() { output.ReleaseNotices(); }
    } hold(services_.output);
    RunProcedures(window_.Sheet(), panels_->Selection(), {services_.output, charts_, services_.regressionResults}, *this);
  }
  // Any notices still held and a stale chart reach the screen here. The loop after it pops every
  // wait cursor that the run pushed through SetBusy and never popped.
  ShowRunState();
  while (busy_ > 0) SetBusy(false);
}

void GridProcedures::RefreshChartTab() { chart_->Show(charts_.gridChart, panels_->Selection().Kind()); }

void GridProcedures::ShowEnlargedChart() {
  ChartWindow::ShowFor(services_, EnlargedChart(charts_, panels_->Selection()), ChartWindow::Layout::Enlargement);
}

// The Charts window keeps its picture while it shows side text from another window. Only an
// enlargement is emptied.
void GridProcedures::ClearCharts() {
  ClearChartData(charts_);
  if (window_.Tabs()->currentIndex() == GridWindow::kChartTab) RefreshChartTab();
  else chart_->Show(charts_.gridChart, panels_->Selection().Kind());
  if (ChartWindow* w = ChartWindow::Existing(); w && !w->SideTextShown()) w->SetData(ChartPicture{});
}

// The value boxes are read afresh and the charts cleared before the listing. The context is built
// over the current sheet, just as a run would build it.
ProcedureOutput GridProcedures::ListVariables(const ListVariablesRequest& request) {
  panels_->ReadControls();
  ClearCharts();
  RunColumns columns(window_.Sheet());
  ProcedureContext context{window_.Sheet(), panels_->Selection(), columns, charts_, services_.regressionResults};
  return RunListVariables(context, request);
}

void GridProcedures::Message(std::string_view title, std::string_view text) {
  // Held notices and the chart tab reach the screen before the modal box hides the window behind
  // it.
  ShowRunState();
  services_.dialogs->Message(Q(title), Q(text));
}

bool GridProcedures::AskYesNo(std::string_view title, std::string_view text) {
  ShowRunState();
  return services_.dialogs->Message(Q(title), Q(text), Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

void GridProcedures::SetNotes(std::string_view text) { window_.SetNotes(Q(text)); }

// QApplication's override cursors form a stack, so busy_ counts the pushes. A false call with
// nothing pushed is ignored, which keeps the pops from outnumbering the pushes.
void GridProcedures::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busy_;
  } else if (busy_ > 0) {
    QApplication::restoreOverrideCursor();
    --busy_;
  }
}

// The one way a procedure adds a variable (Save Z, Save Resid): one undoable step.
void GridProcedures::AddColumn(ComputedColumn column) {
  // The new column is appended as its own one-column sheet with the sheet's record count. The
  // current cell then moves to row 1 of the last column, which is the new one, because Variables()
  // now counts it.
  window_.AppendVariables(ComputedColumnSheet(column, window_.Sheet().Records()));
  window_.SetCurrentCell(1, window_.Sheet().Variables());
}

// The window's side text is replaced whenever a procedure supplies some. The enlarged chart is
// emptied only when all four parts of the chart data are empty.
void GridProcedures::ProcedureDone(const ProcedureOutput& output) {
  if (output.chartWindowText) ChartWindow::ReplaceSideText(services_, *output.chartWindowText);
  const bool cleared = charts_.gridChart.kind == ChartPicture::Kind::Empty && charts_.chartTable.empty() &&
                       charts_.frequencyTable.empty() && charts_.chartPoints.empty();
  if (cleared) {
    if (ChartWindow* w = ChartWindow::Existing(); w && !w->SideTextShown()) w->SetData(ChartPicture{});
  }
  // The chart tab is drawn once the run ends (or a message box shows), not once per
  // procedure of a long dependent list.
  chartStale_ = true;
  hideChartAfter_ = false;
  if (output.HasReport() && services_.options.showOutput) {
    // The tab is compared before and after, because ShowTab may find the output tab already in
    // front.
    const int before = window_.Tabs()->currentIndex();
    window_.ShowTab(GridWindow::kOutputTab);
    // Leaving the chart's tab hides the chart; drawn later, it is hidden again.
    hideChartAfter_ = window_.Tabs()->currentIndex() != before;
  }
}

// chartStale_ makes several finished procedures cost one redraw. hideChartAfter_ repeats the hide
// that the tab change did before the chart was drawn.
void GridProcedures::ShowRunState() {
  services_.output.DeliverHeldNotices();
  if (chartStale_) {
    chartStale_ = false;
    RefreshChartTab();
    if (hideChartAfter_) chart_->HideChart();
  }
}

// The grid's palette is saved so that SubsetFailed can restore it. Meanwhile the grid's base takes
// the window colour.
void GridProcedures::SubsetStarted() {
  QTableView* grid = window_.Grid();
  gridPalette_ = grid->palette();
  QPalette palette = gridPalette_;
  palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Window));
  grid->setPalette(palette);
}

// The one way a subset replaces the sheet's records: one undoable step.
void GridProcedures::ReplaceRecords(DataSheet subset) {
  // The new records replace the sheet in one undoable step. The view then returns to its top-left
  // cell and the notes show the cells that remain.
  window_.ReplaceWholeSheet(std::move(subset));
  window_.SetCurrentCell(1, 1);
  window_.Grid()->scrollToTop();
  window_.Grid()->horizontalScrollBar()->setValue(0);
  window_.UpdateSheetStatus();
  const DataSheet& sheet = window_.Sheet();
  window_.SetNotes(Q(RemainingCellsText(sheet.Records(), sheet.Variables())));
  panels_->ResetVariablePanel();
  window_.setWindowTitle(Q(kSubsetCaption));
  // When the grid window sits inside another top-level window, that window's caption changes as
  // well.
  if (window_.window() != &window_) window_.window()->setWindowTitle(Q(kSubsetCaption));
  window_.ShowTab(GridWindow::kGridTab);
}

void GridProcedures::SubsetFailed() {
  window_.Grid()->setPalette(gridPalette_);
  panels_->ResetVariablePanel();
}

}  // namespace tarvelin
