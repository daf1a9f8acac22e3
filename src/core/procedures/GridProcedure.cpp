// Pieces shared by the data-grid analysis procedures.
#include "core/procedures/GridProcedure.h"

#include <cmath>

#include "core/stattests/TestFormats.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

std::string ResidualColumn::CellText(std::size_t index) const {
  // A record past the end of values, or one holding NaN, gets an empty cell rather than a number.
  if (index >= values.size() || !std::isfinite(values[index])) return {};
  return patternText ? FormatNumber(values[index], "0.00000") : NumberText(values[index]);
}

GridProcedureResult ProcedureError(std::string_view heading, std::string_view message) {
  GridProcedureResult result;
  result.kind = GridProcedureResult::Kind::Error;
  // An empty heading leaves just the message and its blank line.
  if (!heading.empty()) result.errorMessage = std::string(heading) + "\r\n\r\n";
  result.errorMessage += std::string(message) + "\r\n\r\n";
  return result;
}

ValueLabelLookup::ValueLabelLookup(const DataSheet& sheet, int variable) {
  // One slot per value-label row of the variable's column, read in row order, so LabelFor's first
  // match follows that order.
  for (int slot = 0; slot < kValueLabelCount; ++slot)
    slots_.push_back(ReadValueLabel(sheet.Cell(variable, kFirstValueLabelRow + slot)));
}

std::string ValueLabelLookup::LabelFor(std::string_view value) const {
  for (const ValueLabel& slot : slots_)
    if (slot.present && slot.value == value) return slot.label;
  // No present slot matches: the text is its own label.
  return std::string(value);
}

std::string MagnitudeField(double value, std::string_view pattern) {
  std::size_t blanks = 0;
  if (value < 0) {
    blanks = 10;
  } else if (value < 10) {
    blanks = 11;
  } else {
    double limit = 100;
    blanks = 10;
    // Each further power of ten takes one blank away: 250 passes 100 but not 1000, so it gets 9
    // blanks; values from 1e11 up get none.
    while (blanks > 0 && value >= limit) {
      --blanks;
      limit *= 10;
    }
  }
  return Blanks(blanks) + FormatNumber(value, pattern);
}

MissingValueTest MissingTestOf(const DataSheet& sheet, int variable) {
  return MissingValueTest(ReadMissingValues(sheet.Cell(variable, kMissingValueRow)));
}

std::optional<double> AnalysisNumber(std::string_view cell, const MissingValueTest& missing) {
  // The missing test runs on the raw cell before parsing, so a declared missing value never enters
  // even when it reads as a number.
  if (missing.IsMissing(cell)) return std::nullopt;
  const std::optional<double> value = ParseNumber(cell);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace tarvelin

namespace tarvelin {

double SafeMean(std::span<const double> values) {
  if (values.empty()) return kNoValue;
  const double n = static_cast<double>(values.size());
  double sum = 0;
  for (double v : values) sum += v;
  double mean = sum / n;
  // The plain sum overflowed; dividing each value by n first keeps the terms in range.
  if (!std::isfinite(mean)) {
    mean = 0;
    for (double v : values) mean += v / n;
  }
  // One correction pass: the mean of the deviations from the first mean takes
  // back the rounding of the plain sum, which matters when the values share
  // many leading digits.
  double correction = 0;
  for (double v : values) correction += v - mean;
  // A correction that overflows is dropped, leaving the first mean.
  if (std::isfinite(correction)) mean += correction / n;
  return mean;
}

bool NotComputedList::Check(double value, std::string_view name) {
  if (std::isfinite(value)) return true;
  Add(name);
  return false;
}

void NotComputedList::Add(std::string_view name) {
  // A name already listed is not added again, so the line keeps first-seen order.
  for (const std::string& n : names)
    if (n == name) return;
  names.emplace_back(name);
}

std::string NotComputedList::Line() const {
  // With no names, no line is printed even when a reason is set.
  if (names.empty()) return {};
  return NotComputedLine(names, reason) + "\r\n";
}

}  // namespace tarvelin
