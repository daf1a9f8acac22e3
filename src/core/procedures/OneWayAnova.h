// One-way analysis of variance of the data grid with Bonferroni comparisons: the
// records are grouped by the text of the independent variable (groups in
// ascending text order), and the report gives each group's size, mean and
// deviation, the ANOVA table with F and p, and every ordered pair of groups with
// the difference of means, its standard error and the Bonferroni-adjusted p.
// The procedure itself is RunOneWayAnova (Procedures.h).
#pragma once

#include <span>
#include <vector>

#include "core/procedures/ProcedureFigures.h"
#include "core/procedures/ShiftedValues.h"

namespace tarvelin {

// The analysis of variance of groups of values, given as deviations from one shift
// the groups share (ShiftedValues.h). Every sum is taken about a mean, the
// between-groups sum as sum n (mean - grand mean)^2 of the mean deviations, in
// extended precision. Figures with a zero divisor are NaN.
struct AnovaSums {
  std::vector<CentredMoments> groups;
  double ssb = 0, ssw = 0, sst = 0;
  double dfB = 0, dfW = 0;
  double msb = 0, msw = 0, f = 0, p = 0;
};

AnovaSums ComputeAnovaSums(const std::vector<std::span<const double>>& groups);
// The same from each group's count, mean deviation and sum of squares about it.
AnovaSums ComputeAnovaSums(std::vector<CentredMoments> groups);

}  // namespace tarvelin
