// The analysis side of the data grid window: the "Stat Procedures" panels, the
// "Analysis Output" tab and the "Chart" tab, the chart data the procedures leave
// behind, and the Run command.
//
// The grid window creates one GridProcedures and puts its three widgets on its
// tabs; Run runs the core run loop (RunProcedures) over the window's sheet with
// this object as its host. The procedures change the sheet only through
// AddColumn (Save Z, Save Resid) and ReplaceRecords (a confirmed subset), each one
// small function, so that both go through the sheet's edit path.
#pragma once

#include <QObject>
#include <QPalette>

#include "core/procedures/ChartData.h"
#include "core/procedures/RunProcedures.h"

namespace tarvelin {

struct ListVariablesRequest;
class ChartTab;
class GridWindow;
class OutputTab;
class ProcedurePanels;
struct Services;

class GridProcedures : public QObject, public RunHost {
  Q_OBJECT
 public:
  GridProcedures(GridWindow& window, Services& services);

  ProcedurePanels* Panels() const { return panels_; }
  OutputTab* Output() const { return output_; }
  ChartTab* Chart() const { return chart_; }
  RunSelection& Selection();
  ChartData& Charts() { return charts_; }

  // Hooks the widgets to the window once its tabs exist.
  void Connect();
  // The Run command.
  void Run();
  // A click on the grid's chart: the "Charts" window with the enlarged chart.
  void ShowEnlargedChart();
  // ClearChartData, with both charts redrawn empty.
  void ClearCharts();
  // A listing of the transformation dialog under the panel's control condition, as
  // the panel shows it now (its value boxes are read afresh).
  ProcedureOutput ListVariables(const ListVariablesRequest& request);

  // RunHost.
  void Message(std::string_view title, std::string_view text) override;
  bool AskYesNo(std::string_view title, std::string_view text) override;
  void SetNotes(std::string_view text) override;
  void SetBusy(bool busy) override;
  void AddColumn(ComputedColumn column) override;
  void ProcedureDone(const ProcedureOutput& output) override;
  void SubsetStarted() override;
  void ReplaceRecords(DataSheet subset) override;
  void SubsetFailed() override;

 signals:
  // "List Variables" was chosen on the panel.
  void listVariablesChosen();

 private:
  void RefreshChartTab();
  // What a run has left so far reaches the screen: the held output notices and the
  // chart tab.
  void ShowRunState();

  GridWindow& window_;
  Services& services_;
  ProcedurePanels* panels_ = nullptr;
  OutputTab* output_ = nullptr;
  ChartTab* chart_ = nullptr;
  ChartData charts_;
  int busy_ = 0;
  bool chartStale_ = false;      // a procedure finished since the chart tab was drawn
  bool hideChartAfter_ = false;  // the last procedure brought the output tab to the front
  QPalette gridPalette_;
};

}  // namespace tarvelin
