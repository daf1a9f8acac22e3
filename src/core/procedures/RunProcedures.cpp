// The run loop of the data grid's procedures.
#include "core/procedures/RunProcedures.h"

#include <algorithm>

#include "core/datasheet/DataSheet.h"
#include "core/output/OutputBuffers.h"
#include "core/procedures/Subset.h"

namespace tarvelin {

// Appends a Report block whose Output Log text is logText alone (logRepeatsRun stays false) and
// returns the output itself, so calls chain, as in out.Report(a, b).Error(h, s).
ProcedureOutput& ProcedureOutput::Report(std::string runText, std::string logText) {
  blocks.push_back({OutputBlock::Kind::Report, std::move(runText), std::move(logText)});
  return *this;
}

// The fourth initializer sets logRepeatsRun, so only the log's end is stored and the loop
// publishes runText followed by logEnd to the Output Log, holding the report once.
ProcedureOutput& ProcedureOutput::ReportEndingLog(std::string runText, std::string_view logEnd) {
  blocks.push_back({OutputBlock::Kind::Report, std::move(runText), std::string(logEnd), true});
  return *this;
}

// An error block keeps the formatted message in runText and an empty logText; RunOne sends it to
// AppendErrorBox and never to the Output Log.
ProcedureOutput& ProcedureOutput::Error(std::string_view heading, std::string_view sentence) {
  blocks.push_back({OutputBlock::Kind::Error, ProcedureErrorMessage(heading, sentence), {}});
  return *this;
}

// True when at least one block is a report; RunOne sets the chart caption and variable names only
// then.
bool ProcedureOutput::HasReport() const {
  return std::any_of(blocks.begin(), blocks.end(), [](const OutputBlock& b) { return b.kind == OutputBlock::Kind::Report; });
}

// For ("Run Procedure", "Not available.") the result is "Run Procedure\r\n\r\nNot
// available.\r\n\r\n".
std::string ProcedureErrorMessage(std::string_view heading, std::string_view sentence) {
  std::string out(heading);
  out += "\r\n\r\n";
  out += sentence;
  out += "\r\n\r\n";
  return out;
}

// Counts '\n' plus one, so an empty text is 1 line, "a\r\nb" is 2 and a text ending in a line
// break counts the empty line after it.
std::size_t CountLines(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1; }

namespace {

// One run of the Run command; columns_ is built from the sheet once, so every procedure of the run
// shares the cells it parses.
class Loop {
 public:
  Loop(const DataSheet& sheet, RunSelection& selection, RunTargets targets, RunHost& host)
      : sheet_(sheet), selection_(selection), targets_(targets), host_(host), columns_(sheet) {}

  void RunOne(const ProcedureFunction& function, int dependent, int independent) {
    // An empty table entry gives an error block and skips the busy pointer and ProcedureDone.
    if (!function) {
      targets_.output.AppendErrorBox(ProcedureErrorMessage("Run Procedure", "This procedure is not available."));
      return;
    }
    host_.SetBusy(true);
    // Cleared before the call, so a run that yields no report leaves no caption from an earlier
    // run.
    targets_.charts.controlCaption.clear();
    ProcedureContext context{sheet_, selection_, columns_, targets_.charts, targets_.regression, dependent, independent};
    ProcedureOutput out = function(context);
    // The new column reaches the host before any block is published.
    if (out.newColumn) host_.AddColumn(std::move(*out.newColumn));
    if (out.HasReport()) {
      targets_.charts.controlCaption = ControlCaption(sheet_, selection_.cases);
      targets_.charts.dependentName.assign(sheet_.Name(dependent));
      targets_.charts.independentName.assign(sheet_.Name(independent));
    }
    bool published = false;
    // A report is refused when its run text exceeds kMaxReportLines, or its log exceeds
    // kMaxReportLines + 3. With logRepeatsRun the log is runText joined to logText, so their
    // touching lines merge: a 3-line runText and "\r\n\r\n\r\n" (4 lines) give 6.
    for (const OutputBlock& block : out.blocks) {
      if (block.kind == OutputBlock::Kind::Error) {
        targets_.output.AppendErrorBox(block.runText);
      } else if (const std::size_t runLines = CountLines(block.runText);
                 runLines > kMaxReportLines ||
                 (block.logRepeatsRun ? runLines + CountLines(block.logText) - 1 : CountLines(block.logText)) > kMaxReportLines + 3) {
        // The refusal's heading is the dependent variable's name.
        targets_.output.AppendErrorBox(ProcedureErrorMessage(sheet_.Name(dependent), kReportTooLongText));
      } else {
        // PublishReport.
        targets_.output.AppendToRunOutput(block.runText);
        if (block.logRepeatsRun) targets_.output.AppendToOutputLog(block.runText, block.logText, block.logAfterSeparator);
        else targets_.output.AppendToOutputLog(block.logText, {}, block.logAfterSeparator);
        published = true;
      }
    }
    // Called for every procedure that ran, whether or not a block was published.
    host_.ProcedureDone(out);
    if (published && out.completedNotes) host_.SetNotes(kCompletedNotes);
    host_.SetBusy(false);
    // Setting the shared flag makes RunDependent and Run stop before the next pair or dependent.
    if (out.abortRun) selection_.abort = true;
  }

  // One entry of the dependent list with the selected procedure; false stops the run.
  bool RunDependent(int dependent, const ProcedureTable& table) {
    // A copy, so the pairs are those selected when this dependent started.
    const std::vector<int> independents = selection_.independents;
    // Runs each pair in order; returns false, stopping the whole run, when the abort flag is set
    // before a pair.
    auto pairs = [&](const ProcedureFunction& function) {
      for (int independent : independents) {
        if (selection_.abort) return false;
        selection_.currentIndependent = independent;
        RunOne(function, dependent, independent);
      }
      return true;
    };
    // Without an independent the run stops with a message and the aborted notes.
    auto needIndependent = [&] {
      if (!independents.empty()) return true;
      host_.Message(kProcedureAbortedTitle, kSelectIndependentText);
      host_.SetNotes(kAbortedNotes);
      return false;
    };
    switch (selection_.procedure) {
      // One-variable procedures run once with independent 0 and never stop the run themselves.
      case Procedure::Frequencies: RunOne(table.frequencies, dependent, 0); return true;
      case Procedure::Descriptives: RunOne(table.descriptives, dependent, 0); return true;
      case Procedure::Crosstabs: return needIndependent() && pairs(table.crosstabs);
      case Procedure::TTest: return needIndependent() && pairs(table.tTest);
      case Procedure::Anova: return needIndependent() && pairs(table.anova);
      case Procedure::Correlation: return needIndependent() && pairs(table.correlation);
      // With one independent, Regression is the correlation function on that pair; with two or
      // more, the charts are cleared and multiple regression runs once with independent 0.
      case Procedure::Regression:
        if (!needIndependent()) return false;
        if (independents.size() == 1) {
          if (selection_.abort) return false;
          selection_.currentIndependent = independents.front();
          RunOne(table.correlation, dependent, independents.front());
        } else {
          ClearChartData(targets_.charts);
          RunOne(table.multipleRegression, dependent, 0);
        }
        return true;
      // None and ListVariables land here: the abort flag makes Run return before its completion
      // steps, although true is returned.
      default:
        host_.Message(kTryAgainTitle, kSelectProcedureText);
        selection_.abort = true;
        return true;
    }
  }

  // The control variable may be 0 (none) up to the variable count; each dependent and independent
  // must lie in 1..count. With 5 variables, a dependent 6 fails. Empty lists pass.
  bool SelectionValid() const {
    const int v = sheet_.Variables();
    auto inSheet = [v](int c) { return c >= 1 && c <= v; };
    if (selection_.cases.controlVariable < 0 || selection_.cases.controlVariable > v) return false;
    return std::all_of(selection_.dependents.begin(), selection_.dependents.end(), inSheet) &&
           std::all_of(selection_.independents.begin(), selection_.independents.end(), inSheet);
  }

  void Subset() {
    // Answering No leaves everything unchanged.
    if (!host_.AskYesNo(kSubsetQuestionTitle, kSubsetQuestionText)) return;
    host_.SubsetStarted();
    host_.SetBusy(true);
    SubsetResult result = CreateSubset(sheet_, selection_.cases);
    // The busy pointer is reset before the failure message.
    if (!result.ok) {
      host_.SetBusy(false);
      host_.Message(kProcedureAbortedTitle, kSubsetFailedText);
      host_.SubsetFailed();
      return;
    }
    host_.ReplaceRecords(std::move(result.sheet));
    host_.SetBusy(false);
    host_.Message(kSubsetDoneTitle, kSubsetDoneText);
  }

  void Run(const ProcedureTable& table) {
    // Checked first, so no procedure runs on columns that no longer exist.
    if (!SelectionValid()) {
      targets_.output.AppendErrorBox(ProcedureErrorMessage("Run Procedure", kSelectionStaleText));
      host_.SetNotes(kAbortedNotes);
      return;
    }
    // A control variable with no variables chosen means the subset command, not a procedure.
    if (selection_.cases.HasControl() && selection_.dependents.empty() && selection_.independents.empty()) {
      Subset();
      return;
    }
    if (selection_.dependents.empty()) {
      host_.Message(kProcedureAbortedTitle, kSelectDependentText);
      return;
    }
    // Reset here so an abort from an earlier run does not stop this one.
    selection_.abort = false;
    const std::vector<int> dependents = selection_.dependents;
    for (std::size_t i = 0; i < dependents.size(); ++i) {
      if (selection_.abort) return;
      const int dependent = dependents[i];
      selection_.currentDependent = dependent;
      host_.SetNotes(kRunningNotes);
      // A false return leaves without clearing the run output or setting the complete notes.
      if (!RunDependent(dependent, table)) return;
      // A column no later pair needs is let go, so a long dependent list does not
      // hold every parsed column at once.
      const bool later = std::find(dependents.begin() + static_cast<std::ptrdiff_t>(i) + 1, dependents.end(), dependent) !=
                         dependents.end();
      const bool independent = std::find(selection_.independents.begin(), selection_.independents.end(), dependent) !=
                               selection_.independents.end();
      // With dependents {3, 4, 3}, column 3 is kept after the first pass because it comes again;
      // columns still used as an independent or as the control are never released.
      if (!later && !independent && dependent != selection_.cases.controlVariable) columns_.Release(dependent);
    }
    // Reached only when every dependent ran without an abort.
    targets_.output.ClearRunOutput();
    host_.SetNotes(kCompleteNotes);
  }

 private:
  const DataSheet& sheet_;
  RunSelection& selection_;
  RunTargets targets_;
  RunHost& host_;
  // Parsed columns cached for this run only.
  RunColumns columns_;
};

}  // namespace

// A new Loop each call, so the column cache never outlives one run.
void RunProcedures(const DataSheet& sheet, RunSelection& selection, RunTargets targets, RunHost& host,
                   const ProcedureTable& table) {
  Loop(sheet, selection, targets, host).Run(table);
}

}  // namespace tarvelin
