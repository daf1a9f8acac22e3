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

namespace tarvelin {

struct GroupMoments {
  double n = 0;
  double mean = 0;
  double ss = 0;  // sum of squared deviations from the group's mean
};

// The analysis of variance of groups of values, every sum taken about a mean
// (the between-groups sum as sum n (mean - grand mean)^2). Figures with a zero
// divisor are NaN.
struct AnovaSums {
  std::vector<GroupMoments> groups;
  double ssb = 0, ssw = 0, sst = 0;
  double dfB = 0, dfW = 0;
  double msb = 0, msw = 0, f = 0, p = 0;
};

AnovaSums ComputeAnovaSums(const std::vector<std::span<const double>>& groups);

}  // namespace tarvelin
