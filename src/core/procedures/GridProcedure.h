// What one data-grid analysis procedure receives and hands back.
//
// A procedure (t-test, ANOVA, crosstabs, correlation, multiple regression) is a
// pure function of the sheet and the selection: the variables of the pair being
// run, the control test every record must pass and the control line the report
// carries. It returns one of three outcomes: nothing (a sheet without records), an
// error block's message, or a report with the texts for the output tab and the
// Output Log, the chart data and, for regression, a residual column to add to the
// sheet. The window applies the outcome; the procedure never changes the sheet.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "core/datasheet/VariableFormat.h"

namespace tarvelin {

struct GridProcedureInput {
  const DataSheet* sheet = nullptr;
  int dependent = 0;    // column of the dependent variable, 0 = none chosen
  int independent = 0;  // column of the independent variable, 0 = none chosen
  std::vector<int> independents;  // multiple regression: every chosen X, in order
  // The control test of one record (counted from 1); empty when no control
  // variable is set.
  std::function<bool(int record)> passesControl;
  std::string controlLine;     // "Controlling for ..." with its line end and blank line, or empty
  std::string controlCaption;  // the same without line ends
  bool HasControl() const { return static_cast<bool>(passesControl); }
};

// The residuals a regression adds as a new variable: one value per record
// (index record - 1), NaN for a record that gets an empty cell.
struct ResidualColumn {
  std::string name;
  std::vector<double> values;
  // true: the cell holds the residual in the pattern "0.00000" (simple
  // regression); false: its plain text (multiple regression).
  bool patternText = true;
  std::string CellText(std::size_t index) const;
};

// The XY chart of the correlation procedure.
struct XYChartData {
  std::string title;   // "Y by X"
  std::string xTitle;
  std::string yTitle;
  std::vector<std::pair<double, double>> points;  // (x, y), at most 2000
};

struct GridProcedureResult {
  enum class Kind { Nothing, Report, Error };
  Kind kind = Kind::Nothing;

  std::string runText;   // the report for the output tab
  std::string logText;   // the report as the Output Log receives it
  std::string logAfter;  // appended to the Output Log after the page-break separator
  std::string errorMessage;  // for AppendErrorBox when kind is Error
  bool abortRun = false;     // stop the run loop (crosstabs with a variable missing)
  bool notesCompleted = true;  // the Notes panel reads "Analysis completed!"

  // Chart: the correlation procedure fills it; every other procedure clears it.
  bool hasChart = false;
  XYChartData chart;
  std::string chartText;  // the chart window's text box

  bool hasResiduals = false;
  ResidualColumn residuals;
};

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The error outcome: heading, a blank line, the message, a blank line (the
// heading is left out when empty).
GridProcedureResult ProcedureError(std::string_view heading, std::string_view message);

// The value labels of one variable, looked up as text: the label of the first
// slot whose value equals the text, else the text itself.
class ValueLabelLookup {
 public:
  ValueLabelLookup(const DataSheet& sheet, int variable);
  std::string LabelFor(std::string_view value) const;

 private:
  std::vector<ValueLabel> slots_;
};

// A value in `pattern`, preceded by blanks by its magnitude: 10 when negative, 11
// below 10, 10 below 100, 9 below 1000 ... 1 below 1e11, none above.
std::string MagnitudeField(double value, std::string_view pattern);

// The missing-value test of a variable as the record test uses it.
MissingValueTest MissingTestOf(const DataSheet& sheet, int variable);

// The numeric value of a cell that enters an analysis needing numbers: present
// when the cell is not missing and its whole text is a finite number.
std::optional<double> AnalysisNumber(std::string_view cell, const MissingValueTest& missing);

// Limits that keep any report and any table of counts to a size a user can read
// and the machine can hold.
inline constexpr long long kMaxTableCells = 250000;  // crosstab cells
inline constexpr int kMaxGroups = 400;               // ANOVA groups (k(k-1) comparison lines)

}  // namespace tarvelin

namespace tarvelin {

// The mean of values, safe from overflow of the plain sum near the double range
// and corrected by one pass over the deviations.
double SafeMean(std::span<const double> values);

// Names of the figures of a report that could not be computed, for its
// "Not computed (reason): ..." line.
struct NotComputedList {
  std::vector<std::string> names;
  std::string reason;
  // Adds `name` when `value` is not a finite number; returns whether it is one.
  bool Check(double value, std::string_view name);
  void Add(std::string_view name);
  // The line with its line end, or an empty text.
  std::string Line() const;
};

}  // namespace tarvelin
