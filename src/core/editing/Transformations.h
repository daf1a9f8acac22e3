// The transformations of the data grid that build a new variable from old ones:
// Recode, Compute (an operator, an exact duplicate or a log transformation),
// Combine Two Variables, Compare Dates and Trim Extreme Values.
//
// Each is a pure function of the sheet and the dialog's texts. The rule functions
// return the record cells 1..R of the target column, starting from `previous`:
// nothing for a new variable, or the target's present cells for a re-run into it,
// so that a record the rule does not select keeps what it held. A record whose source cell is
// missing (by the source variable's own definition) is skipped. Arithmetic that
// has no finite result leaves the record's cell empty; no cell ever holds "nan" or
// "inf". The checks of the dialog's boxes come first and name the message to show;
// they also refuse a variable that is no longer in the sheet.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editing/ColumnEdit.h"
#include "core/editing/DateReading.h"

namespace tarvelin {

class DataSheet;

inline constexpr std::string_view kEditAbortedTitle = "Procedure Aborted";
inline constexpr std::string_view kSelectVariableText = "You must select a variable from the list";
inline constexpr std::string_view kSelectOperatorText = "You must select an operator button.";
inline constexpr std::string_view kCompleteBoxesText = "All boxes must be completed.";
inline constexpr std::string_view kNumericWarningTitle = "Warning";
inline constexpr std::string_view kOnlyNumbersText = "Only numerical entries are allowed.";
inline constexpr std::string_view kNotADateText =
    "The value box does not hold a date. Enter a date such as 2024-03-01 or in the short date form of your "
    "regional settings.";

// A refusal: the message box to show instead of running.
struct Refusal {
  std::string_view title;
  std::string_view text;
};

// ---------------------------------------------------------------------------
// Recode

enum class Comparison { None, Less, Equal, Greater };

struct RecodeRule {
  int source = 0;
  Comparison comparison = Comparison::None;
  std::string oldValue;
  std::string newValue;
  std::string newVar;
  bool asDate = false;
};

std::optional<Refusal> CheckRecode(const DataSheet& sheet, const RecodeRule& rule, const DateReading& dates);
// "<" and ">" compare leading numbers, "=" compares texts exactly; as dates, both
// sides are read as dates and a cell that is no date is not recoded. A matching
// record's cell becomes the new value without surrounding blanks.
CellColumn ApplyRecode(const DataSheet& sheet, const RecodeRule& rule, const DateReading& dates,
                       const CellColumn& previous = {});

// ---------------------------------------------------------------------------
// Compute

enum class Operator { None, Plus, Minus, Times, Divide, Power };

struct ComputeRule {
  int source = 0;
  Operator op = Operator::None;
  std::string newVar;  // Text1
  std::string value;   // Text2
  bool duplicate = false;
  bool logarithm = false;
};

std::optional<Refusal> CheckCompute(const DataSheet& sheet, const ComputeRule& rule);
// c op v for every non-missing record, c the cell's and v the value's leading
// number; "/" gives 0 when c or v is 0; an undefined or overflowing result leaves
// the cell empty.
CellColumn ApplyCompute(const DataSheet& sheet, const ComputeRule& rule, const CellColumn& previous = {});
// The new variable of "Create exact duplicate": every header row and record of the
// source, under the new name.
ColumnEdit DuplicateVariable(const DataSheet& sheet, int source, std::string_view name);
// The new variable of "Create log transformation": the natural logarithm of every
// numeric, positive cell (missing values are not tested); other cells empty.
ColumnEdit LogVariable(const DataSheet& sheet, int source, std::string_view name);

// ---------------------------------------------------------------------------
// Combine Two Variables and Compare Dates

struct CombineRule {
  int var1 = 0;
  int var2 = 0;
  std::string date1;  // the boxes showing the two names
  std::string date2;
  std::string newVar;
  Operator op = Operator::None;  // Plus, Minus, Times or Divide
};

std::optional<Refusal> CheckCombine(const DataSheet& sheet, const CombineRule& rule);
// a op b in the pattern "0.00000" for every record where neither cell is missing;
// "/" with a or b 0 gives 0.00000.
ColumnEdit CombineVariables(const DataSheet& sheet, const CombineRule& rule);

std::optional<Refusal> CheckCompareDates(const DataSheet& sheet, const CombineRule& rule);
// The days from the Var1 date to the Var2 date, for every record where neither cell
// is missing and both are dates.
ColumnEdit CompareDates(const DataSheet& sheet, const CombineRule& rule, const DateReading& dates);

// ---------------------------------------------------------------------------
// Trim Extreme Values

struct TrimRule {
  int source = 0;
  std::string lower;   // Text4
  std::string upper;   // Text5
  std::string newVar;  // Text6
};

std::optional<Refusal> CheckTrim(const DataSheet& sheet, const TrimRule& rule);
// A copy of every non-missing cell whose leading number lies within the bounds,
// both included.
CellColumn ApplyTrim(const DataSheet& sheet, const TrimRule& rule, const CellColumn& previous = {});

// ---------------------------------------------------------------------------

// The name of a new variable: the box's text without surrounding blanks.
std::string NewVariableName(std::string_view box);
// A new variable of that name with these record cells.
ColumnEdit NewVariable(std::string_view name, CellColumn cells);
// Cells written back into an existing variable.
ColumnEdit RewriteVariable(int variable, CellColumn cells);

}  // namespace tarvelin
