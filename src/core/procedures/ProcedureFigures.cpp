// Figures and fields shared by the two-variable procedures.
#include "core/procedures/ProcedureFigures.h"

#include <cmath>

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/ReportFigures.h"

namespace tarvelin {

double SafeMean(std::span<const double> values) {
  if (values.empty()) return kNoValue;
  const double n = static_cast<double>(values.size());
  double sum = 0;
  for (double v : values) sum += v;
  double mean = sum / n;
  if (!std::isfinite(mean)) {
    mean = 0;
    for (double v : values) mean += v / n;
  }
  // One correction pass: the mean of the deviations from the first mean takes
  // back the rounding of the plain sum, which matters when the values share
  // many leading digits.
  double correction = 0;
  for (double v : values) correction += v - mean;
  if (std::isfinite(correction)) mean += correction / n;
  return mean;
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
    while (blanks > 0 && value >= limit) {
      --blanks;
      limit *= 10;
    }
  }
  return Blanks(blanks) + FormatNumber(value, pattern);
}

bool NotComputedList::Check(double value, std::string_view name) {
  if (std::isfinite(value)) return true;
  Add(name);
  return false;
}

void NotComputedList::Add(std::string_view name) {
  for (const std::string& n : names)
    if (n == name) return;
  names.emplace_back(name);
}

std::string NotComputedList::Line() const {
  if (names.empty()) return {};
  return NotComputedLine(names, reason) + "\r\n";
}

}  // namespace tarvelin
