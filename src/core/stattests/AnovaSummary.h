// The ANOVA tab: a one-way analysis of variance from the summary figures (cases,
// mean, standard deviation) of two to four independent groups.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/text/ReportFigures.h"

namespace tarvelin {

inline constexpr const char* kAnovaMinimumHeading = "Minimum of 10 cases required for each sample";

struct AnovaGroup {
  double n = 0, mean = 0, sd = 0;
};

struct AnovaSummary {
  enum class Outcome { NoOutput, TooFewCases, Report };
  Outcome outcome = Outcome::NoOutput;
  int groups = 0;
  double dfBetween = 0, dfWithin = 0;
  double ssBetween = 0, ssWithin = 0;
  Figure msBetween, msWithin;
  Figure f;  // rounded to 4 decimals
  Figure p;
  std::vector<std::string> notComputed;
};

// Groups 1 and 2 need cases; group 3 counts when it has cases, group 4 only
// together with group 3. Every group's cases and spread enter the sums.
AnovaSummary ComputeAnovaSummary(const std::array<AnovaGroup, 4>& groups);

std::string AnovaLogReport(const AnovaSummary& r, const std::array<AnovaGroup, 4>& groups,
                           const std::array<std::string, 4>& labels);
std::string AnovaScreenText(const AnovaSummary& r);
std::string AnovaTemplate();

// A count, mean or deviation of the log grid: 10 blanks for 0, otherwise the sign
// and the magnitude ("0   " for counts, "0.00" otherwise) after 5 to 0 blanks by
// the magnitude's size.
std::string AnovaGridValue(double value, bool count);

}  // namespace tarvelin
