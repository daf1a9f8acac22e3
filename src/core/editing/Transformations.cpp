// Recode, Compute, Combine, Compare Dates and Trim as functions from the sheet and
// the dialog's texts to the cells of one column.
#include "core/editing/Transformations.h"

#include <cctype>
#include <cmath>

#include "core/datasheet/ColumnValues.h"
#include "core/datasheet/DataSheet.h"
#include "core/datasheet/VariableFormat.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// The checks return these as the message box to show in place of running the rule.
constexpr Refusal kNoVariable{kEditAbortedTitle, kSelectVariableText};
constexpr Refusal kNoOperator{kEditAbortedTitle, kSelectOperatorText};
constexpr Refusal kEmptyBox{kEditAbortedTitle, kCompleteBoxesText};
constexpr Refusal kNotNumeric{kNumericWarningTitle, kOnlyNumbersText};
constexpr Refusal kNotADate{kEditAbortedTitle, kNotADateText};

// Variables are numbered from 1, so 0 (the rules' default source) always fails this test.
bool InSheet(const DataSheet& sheet, int variable) { return variable >= 1 && variable <= sheet.Variables(); }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The test is built from the variable's missing-value header row, so each variable uses its own
// definition of missing.
MissingValueTest MissingTest(const DataSheet& sheet, int variable) {
  return MissingValueTest(ReadMissingValues(sheet.Cell(variable, kMissingValueRow)));
}

// Builds a column record by record: each record gets a new text or keeps the
// previous one.
class ColumnBuilder {
 public:
  ColumnBuilder(const DataSheet& sheet, const CellColumn& previous) : previous_(previous) {
    // Reserves room for one cell per record, since every rule fills exactly Records() cells.
    cells_.reserve(static_cast<std::size_t>(sheet.Records()), static_cast<std::size_t>(sheet.Records()) * 4);
  }
  void Set(std::string_view text) { cells_.push_back(text); }
  // Takes the previous cell at the same record position, so `previous` must hold a cell at every
  // index this reaches.
  void Keep() { cells_.push_back(previous_[cells_.size()]); }
  void Empty() { cells_.push_back({}); }
  void SetNumber(double value) {
    char buf[kNumberTextMax];
    // The digits live in `buf` only for the length of this call.
    cells_.push_back(std::string_view(buf, NumberTextChars(value, buf)));
  }
  // Records not reached keep their previous text.
  CellColumn Done(const DataSheet& sheet) {
    while (cells_.size() < static_cast<std::size_t>(sheet.Records())) Keep();
    // The cells are moved out, so the builder is spent after Done.
    return std::move(cells_);
  }

 private:
  // Held by reference: the caller's column must outlive the builder.
  const CellColumn& previous_;
  CellColumn cells_;
};

std::optional<double> Arithmetic(Operator op, double a, double b) {
  double r = 0;
  switch (op) {
    case Operator::Plus: r = a + b; break;
    case Operator::Minus: r = a - b; break;
    case Operator::Times: r = a * b; break;
    case Operator::Divide:
      // Division by zero, or of zero, gives 0 rather than inf or NaN: 5 / 0 and 0 / 5 both give 0.
      if (a == 0 || b == 0) return 0.0;
      r = a / b;
      break;
    case Operator::Power: r = std::pow(a, b); break;
    case Operator::None: return std::nullopt;
  }
  // Overflow or an undefined result gives no value, for example pow(10, 400) is inf and pow(-8,
  // 0.5) is NaN; callers leave the cell empty.
  if (!std::isfinite(r)) return std::nullopt;
  return r;
}

}  // namespace

std::string NewVariableName(std::string_view box) { return std::string(Trim(box)); }

ColumnEdit NewVariable(std::string_view name, CellColumn cells) {
  ColumnEdit edit;
  edit.kind = ColumnEdit::Kind::AddVariable;
  edit.name = NewVariableName(name);
  edit.records = std::move(cells);
  return edit;
}

ColumnEdit RewriteVariable(int variable, CellColumn cells) {
  ColumnEdit edit;
  edit.kind = ColumnEdit::Kind::ReplaceCells;
  edit.variable = variable;
  edit.records = std::move(cells);
  return edit;
}

// ---------------------------------------------------------------------------
// Recode

std::optional<Refusal> CheckRecode(const DataSheet& sheet, const RecodeRule& rule, const DateReading& dates) {
  if (!InSheet(sheet, rule.source)) return kNoVariable;
  if (rule.comparison == Comparison::None) return kNoOperator;
  if (rule.oldValue.empty() || rule.newValue.empty() || rule.newVar.empty()) return kEmptyBox;
  // A name of blanks only passes the test above but is empty once trimmed.
  if (NewVariableName(rule.newVar).empty()) return kEmptyBox;
  if (rule.asDate) {
    if (!ReadDate(rule.oldValue, dates)) return kNotADate;
  } else if (rule.comparison != Comparison::Equal && !IsNumeric(rule.oldValue)) {
    return kNotNumeric;
  }
  return std::nullopt;
}

CellColumn ApplyRecode(const DataSheet& sheet, const RecodeRule& rule, const DateReading& dates,
                       const CellColumn& previous) {
  ColumnBuilder out(sheet, previous);
  if (!InSheet(sheet, rule.source)) return out.Done(sheet);
  const ColumnValues source(sheet, rule.source);
  const std::string newValue(Trim(rule.newValue));
  const double number = LeadingNumber(rule.oldValue);
  const std::optional<long> day = rule.asDate ? ReadDate(rule.oldValue, dates) : std::nullopt;
  // When the old value is no date, no record is changed: Done keeps every previous cell.
  if (rule.asDate && !day) return out.Done(sheet);
  const long oldDay = day.value_or(0);
  for (int k = 1; k <= sheet.Records(); ++k) {
    if (source.Missing(k)) {
      out.Keep();
      continue;
    }
    bool match = false;
    if (rule.asDate) {
      const std::optional<long> d = ReadDate(sheet.RecordCell(rule.source, k), dates);
      if (!d) {
        out.Keep();  // a cell that is no date is not recoded
        continue;
      }
      // As dates, "=" compares day numbers, so two different spellings of the same day match.
      match = rule.comparison == Comparison::Less ? *d < oldDay : rule.comparison == Comparison::Greater ? *d > oldDay : *d == oldDay;
    } else if (rule.comparison == Comparison::Equal) {
      // Exact text with no trimming, so a cell "5.0" does not match an old value "5".
      match = sheet.RecordCell(rule.source, k) == rule.oldValue;
    } else {
      const double x = source.Leading(k);
      match = rule.comparison == Comparison::Less ? x < number : x > number;
    }
    if (match) out.Set(newValue);
    else out.Keep();
  }
  return out.Done(sheet);
}

// ---------------------------------------------------------------------------
// Compute

std::optional<Refusal> CheckCompute(const DataSheet& sheet, const ComputeRule& rule) {
  if (!InSheet(sheet, rule.source)) return kNoVariable;
  // Duplicate and log need only a name; the operator and value boxes are not looked at.
  if (rule.duplicate || rule.logarithm) {
    if (NewVariableName(rule.newVar).empty()) return kEmptyBox;
    return std::nullopt;
  }
  if (rule.op == Operator::None) return kNoOperator;
  if (NewVariableName(rule.newVar).empty() || rule.value.empty()) return kEmptyBox;
  if (!IsNumeric(rule.value)) return kNotNumeric;
  return std::nullopt;
}

CellColumn ApplyCompute(const DataSheet& sheet, const ComputeRule& rule, const CellColumn& previous) {
  ColumnBuilder out(sheet, previous);
  if (!InSheet(sheet, rule.source)) return out.Done(sheet);
  const ColumnValues source(sheet, rule.source);
  // CheckCompute has already required the value box to be numeric.
  const double v = LeadingNumber(rule.value);
  for (int k = 1; k <= sheet.Records(); ++k) {
    if (source.Missing(k)) {
      out.Keep();
      continue;
    }
    const std::optional<double> r = Arithmetic(rule.op, source.Leading(k), v);
    if (r) out.SetNumber(*r);
    else out.Empty();
  }
  return out.Done(sheet);
}

ColumnEdit DuplicateVariable(const DataSheet& sheet, int source, std::string_view name) {
  ColumnEdit edit = NewVariable(name, ColumnRecords(sheet, source));
  // Only rows before the name row are copied; the name row gets the trimmed new name.
  edit.header.emplace();
  // Row 0 is the file's own header line, not part of the variable's entry.
  for (int row = 1; row < kNameRow; ++row) (*edit.header)[static_cast<std::size_t>(row)].assign(sheet.Cell(source, row));
  (*edit.header)[kNameRow] = edit.name;
  return edit;
}

ColumnEdit LogVariable(const DataSheet& sheet, int source, std::string_view name) {
  // An empty previous column is enough here: every record is set or emptied, so Done never has to
  // keep a cell.
  const CellColumn none;
  ColumnBuilder out(sheet, none);
  for (int k = 1; k <= sheet.Records(); ++k) {
    const std::optional<double> x = ParseNumber(sheet.RecordCell(source, k));
    // Only positive numbers are logged: "1" gives 0, while "0", "-3" and a cell that is not a
    // number all give an empty cell.
    const double r = x && *x > 0 ? std::log(*x) : 0;
    if (x && *x > 0 && std::isfinite(r)) out.SetNumber(r);
    else out.Empty();
  }
  return NewVariable(name, out.Done(sheet));
}

// ---------------------------------------------------------------------------
// Combine Two Variables and Compare Dates

std::optional<Refusal> CheckCombine(const DataSheet& sheet, const CombineRule& rule) {
  // The boxes are checked first, then the operator, then the variables; Power is refused, which
  // leaves four operators.
  if (rule.date1.empty() || rule.date2.empty() || NewVariableName(rule.newVar).empty()) return kEmptyBox;
  if (rule.op == Operator::None || rule.op == Operator::Power) return kNoOperator;
  if (!InSheet(sheet, rule.var1) || !InSheet(sheet, rule.var2)) return kNoVariable;
  return std::nullopt;
}

ColumnEdit CombineVariables(const DataSheet& sheet, const CombineRule& rule) {
  const CellColumn none;
  ColumnBuilder out(sheet, none);
  if (InSheet(sheet, rule.var1) && InSheet(sheet, rule.var2)) {
    const ColumnValues var1(sheet, rule.var1);
    const ColumnValues var2(sheet, rule.var2);
    for (int k = 1; k <= sheet.Records(); ++k) {
      // If either cell is missing, the record gets no result and an empty cell.
      const std::optional<double> r = var1.Missing(k) || var2.Missing(k)
                                          ? std::nullopt
                                          : Arithmetic(rule.op, var1.Leading(k), var2.Leading(k));
      // Each result is written with five decimals, for example 7 / 2 as 3.50000.
      if (r) out.Set(FormatNumber(*r, "0.00000"));
      else out.Empty();
    }
  }
  return NewVariable(rule.newVar, out.Done(sheet));
}

std::optional<Refusal> CheckCompareDates(const DataSheet& sheet, const CombineRule& rule) {
  // Unlike Combine, no operator is required, since the result is always a difference of days.
  if (rule.date1.empty() || rule.date2.empty() || NewVariableName(rule.newVar).empty()) return kEmptyBox;
  if (!InSheet(sheet, rule.var1) || !InSheet(sheet, rule.var2)) return kNoVariable;
  return std::nullopt;
}

ColumnEdit CompareDates(const DataSheet& sheet, const CombineRule& rule, const DateReading& dates) {
  const CellColumn none;
  ColumnBuilder out(sheet, none);
  if (InSheet(sheet, rule.var1) && InSheet(sheet, rule.var2)) {
    const MissingValueTest missing1 = MissingTest(sheet, rule.var1);
    const MissingValueTest missing2 = MissingTest(sheet, rule.var2);
    for (int k = 1; k <= sheet.Records(); ++k) {
      const std::string_view a = sheet.RecordCell(rule.var1, k);
      const std::string_view b = sheet.RecordCell(rule.var2, k);
      // The missing test is applied to the raw cell text of each variable before any date reading.
      const bool valid = !missing1.IsMissing(a) && !missing2.IsMissing(b);
      const std::optional<long> d1 = valid ? ReadDate(a, dates) : std::nullopt;
      const std::optional<long> d2 = valid ? ReadDate(b, dates) : std::nullopt;
      // The difference is Var2 minus Var1 in days, for example day numbers 10 and 15 give "5"; it
      // is negative when Var2 is earlier.
      if (d1 && d2) out.Set(std::to_string(*d2 - *d1));
      else out.Empty();
    }
  }
  return NewVariable(rule.newVar, out.Done(sheet));
}

// ---------------------------------------------------------------------------
// Trim Extreme Values

std::optional<Refusal> CheckTrim(const DataSheet& sheet, const TrimRule& rule) {
  if (!InSheet(sheet, rule.source)) return kNoVariable;
  if (rule.lower.empty() || rule.upper.empty() || NewVariableName(rule.newVar).empty()) return kEmptyBox;
  if (!IsNumeric(rule.lower) || !IsNumeric(rule.upper)) return kNotNumeric;
  return std::nullopt;
}

CellColumn ApplyTrim(const DataSheet& sheet, const TrimRule& rule, const CellColumn& previous) {
  ColumnBuilder out(sheet, previous);
  if (!InSheet(sheet, rule.source)) return out.Done(sheet);
  const ColumnValues source(sheet, rule.source);
  const double lo = LeadingNumber(rule.lower);
  const double hi = LeadingNumber(rule.upper);
  for (int k = 1; k <= sheet.Records(); ++k) {
    const bool keep = !source.Missing(k);
    const double x = keep ? source.Leading(k) : 0;
    // Both bounds are included, and a selected cell is copied as text, unchanged; if the lower
    // bound exceeds the upper, nothing is selected.
    if (keep && lo <= x && x <= hi) out.Set(sheet.RecordCell(rule.source, k));
    else out.Keep();
  }
  return out.Done(sheet);
}

}  // namespace tarvelin
