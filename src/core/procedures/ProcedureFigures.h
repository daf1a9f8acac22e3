// Figures and fields shared by the two-variable procedures of the data grid
// (t-test, ANOVA, crosstabs, correlation, multiple regression): overflow-safe
// means, the magnitude-padded number field, the "Not computed (reason)" line and
// the size limits that keep a report readable.
#pragma once

#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The mean of values, safe from overflow of the plain sum near the double range
// and corrected by one pass over the deviations; NaN for no values.
double SafeMean(std::span<const double> values);

// A value in `pattern`, preceded by blanks by its magnitude: 10 when negative, 11
// below 10, 10 below 100, 9 below 1000 ... 1 below 1e11, none above.
std::string MagnitudeField(double value, std::string_view pattern);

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

// Limits that keep any report and any table of counts to a size a user can read
// and the machine can hold.
inline constexpr long long kMaxTableCells = 250000;  // crosstab cells
inline constexpr int kMaxGroups = 400;               // ANOVA groups (k(k-1) comparison lines)

}  // namespace tarvelin
