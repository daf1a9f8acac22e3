// The run loop of the data grid's procedures, and the shape every procedure has.
//
// Adding a procedure
// ------------------
// A procedure is ONE function  ProcedureOutput Name(ProcedureContext& context)
// in its own file under core/procedures, declared in Procedures.h and entered in
// the table of ProcedureRegistry.cpp (one line). The loop calls it once per
// dependent variable (Frequencies, Descriptives) or once per (dependent,
// independent) pair (T-test, ANOVA, Crosstabs, Correlation/Regression), or once
// per dependent with all independents (multiple regression). For example:
//
//   ProcedureOutput RunCrosstabs(ProcedureContext& context) {
//     ProcedureOutput out;
//     const std::string heading = "Crosstabs: " + std::string(context.sheet.Name(context.dependent));
//     RecordTest test(context.columns, context.selection.cases, context.dependent,
//                     context.independent, /*needNumber=*/false);
//     for (int r = 1; r <= context.sheet.Records(); ++r) {
//       if (!test.Passes(r)) { ++excluded; continue; }
//       std::string_view row = test.Dependent().Text(r);      // the cell's text
//       double x = test.Independent()->Number(r);            // parsed once per run
//       ...
//     }
//     if (n < 1) return out.Error(heading, "There are no observations, ...");
//     ClearChartData(context.charts);             // when the procedure clears charts
//     out.ReportEndingLog(report, "\r\n\r\n\r\n");  // PublishReport's two texts
//     return out;
//   }
//
// What a procedure may do: read the sheet (never change it), read the selection,
// get each record's parsed cells from `columns`, replace the chart data it owns in
// `charts`, write `regression` (shared with the Statistical Tests window), and
// return its output blocks (reports and error blocks, in order), an optional new
// column (Save Z, Save Resid), an optional text for the Charts window's text box
// and the flags below. The loop publishes the blocks (PublishReport /
// AppendErrorBox), applies the new column through the host before publishing, and
// replaces a report of more than kMaxReportLines lines by an error block.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/procedures/CaseTest.h"
#include "core/procedures/ChartData.h"
#include "core/datasheet/ColumnValues.h"
#include "core/procedures/ProcedureSheetChanges.h"
#include "core/procedures/RunSelection.h"

namespace tarvelin {

class DataSheet;
class OutputBuffers;
struct RegressionResults;

// A report longer than this many lines is refused with an error block.
inline constexpr std::size_t kMaxReportLines = 200000;
inline constexpr std::string_view kReportTooLongText =
    "The report would have more than 200,000 lines, so the procedure was aborted.";

// One block of a procedure's output.
struct OutputBlock {
  enum class Kind { Report, Error };
  Kind kind = Kind::Report;
  std::string runText;  // Report: the output tab's text. Error: the message.
  std::string logText;  // Report: the Output Log's block, or only its end (below).
  // Report: the Output Log's block is runText followed by logText, so a long
  // report is held once rather than twice.
  bool logRepeatsRun = false;
  // Report: line ends the Output Log receives after the block's page-break
  // separator (the t-test's one, correlation's two).
  std::string logAfterSeparator = {};

  // The Output Log's block as a whole.
  std::string LogText() const { return logRepeatsRun ? runText + logText : logText; }
};

struct ProcedureOutput {
  std::vector<OutputBlock> blocks;
  // A new variable appended to the sheet before the report is published.
  std::optional<ComputedColumn> newColumn;
  // Replaces the Charts window's text box (Descriptives, Correlation).
  std::optional<std::string> chartWindowText;
  // PublishReport sets the Notes panel to "Analysis completed!" (not Crosstabs).
  bool completedNotes = true;
  // Stops the run loop after this procedure (Crosstabs on a missing variable).
  bool abortRun = false;

  // A finished report: runText for the output tab, logText for the Output Log.
  ProcedureOutput& Report(std::string runText, std::string logText);
  // The same when the Output Log's block is runText followed by `logEnd`.
  ProcedureOutput& ReportEndingLog(std::string runText, std::string_view logEnd);
  // An error block: heading, a blank line, the sentence, a blank line.
  ProcedureOutput& Error(std::string_view heading, std::string_view sentence);
  bool HasReport() const;
};

// The error message of a procedure: heading, blank line, sentence, blank line.
std::string ProcedureErrorMessage(std::string_view heading, std::string_view sentence);
// Line breaks + 1 of a text.
std::size_t CountLines(std::string_view text);

struct ProcedureContext {
  const DataSheet& sheet;
  const RunSelection& selection;  // currentDependent/currentIndependent are set
  RunColumns& columns;            // each record's cells, parsed once per run
  ChartData& charts;              // chart data kept between runs
  RegressionResults& regression;  // the last simple regression, shared with other windows
  int dependent = 0;              // the current dependent variable (column)
  int independent = 0;            // the current independent variable; 0 for one-variable
                                  // procedures and multiple regression (which reads
                                  // selection.independents)
};

using ProcedureFunction = std::function<ProcedureOutput(ProcedureContext&)>;

// The procedures by option button. An empty entry is a procedure not built yet.
struct ProcedureTable {
  ProcedureFunction frequencies;
  ProcedureFunction descriptives;
  ProcedureFunction tTest;
  ProcedureFunction anova;
  ProcedureFunction crosstabs;
  ProcedureFunction correlation;         // also Regression with one independent variable
  ProcedureFunction multipleRegression;  // Regression with two or more
};

// The one table of the program's procedures (ProcedureRegistry.cpp).
const ProcedureTable& RegisteredProcedures();

// What the run loop needs from the window it runs in.
class RunHost {
 public:
  virtual ~RunHost() = default;
  // A modal message box with an OK button.
  virtual void Message(std::string_view title, std::string_view text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(std::string_view title, std::string_view text) = 0;
  virtual void SetNotes(std::string_view text) = 0;
  // The hourglass while a procedure works (true) and the normal pointer (false).
  virtual void SetBusy(bool busy) = 0;
  // The one sheet change of a procedure (Save Z, Save Resid): appends the column
  // to the sheet and the grid. The default applies it with AddComputedColumn.
  virtual void AddColumn(ComputedColumn column) = 0;
  // A procedure's blocks have reached the output buffers and its chart data are
  // set: refresh the charts, and with a report show the output tab when the
  // show-output option is on.
  virtual void ProcedureDone(const ProcedureOutput& output) = 0;
  // CreateSubset: the grid's background takes the window colour (start), the
  // subset replaces the records and the window shows it (its caption, status,
  // data tab, reset variable panel), or the variable panel is reset after a
  // failure.
  virtual void SubsetStarted() = 0;
  virtual void ReplaceRecords(DataSheet subset) = 0;
  virtual void SubsetFailed() = 0;
};

struct RunTargets {
  OutputBuffers& output;
  ChartData& charts;
  RegressionResults& regression;
};

// The Run command of the grid window. `sheet` is the window's sheet, changed only
// through the host.
void RunProcedures(const DataSheet& sheet, RunSelection& selection, RunTargets targets, RunHost& host,
                   const ProcedureTable& table = RegisteredProcedures());

// Message texts of the run loop.
inline constexpr std::string_view kProcedureAbortedTitle = "Procedure Aborted";
inline constexpr std::string_view kSelectDependentText = "Please select a dependent variable.";
inline constexpr std::string_view kSelectIndependentText = "Please select an independent variable.";
inline constexpr std::string_view kTryAgainTitle = "Try Again!";
inline constexpr std::string_view kSelectProcedureText = "Please select a statistical procedure.";
inline constexpr std::string_view kRunningNotes = "Running procedure ...";
inline constexpr std::string_view kAbortedNotes = "Analysis aborted";
inline constexpr std::string_view kCompleteNotes = "Analysis Complete";
inline constexpr std::string_view kCompletedNotes = "Analysis completed!";
inline constexpr std::string_view kSelectionStaleText =
    "The chosen variables no longer match the data file. Please choose the variables again.";

}  // namespace tarvelin
