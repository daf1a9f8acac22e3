// The Correlation and Regression tabs: typing paired values, Pearson's r with its
// two-tailed p from the pairs, the regression of Y on X with its text scattergram,
// and the estimate of Y for a given X with a 95% margin of error.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/procedures/RegressionResults.h"
#include "core/stattests/PairedData.h"
#include "core/text/ReportFigures.h"

namespace tarvelin {

inline constexpr const char* kUnequalListsMessage = "The number of observations in VarY and VarX are not equal.";
inline constexpr const char* kNumbersOnlyMessage = "Only numerical data can be entered.";
inline constexpr const char* kXBeforeYMessage =
    "Enter the Y value of a pair first: an X value belongs to the latest pair.";

// Which list the next typed value goes to; it alternates after every entry.
enum class PairTarget { Y, X };

enum class PairEntryOutcome { Taken, NotNumeric, NoPairForX };

// Takes one typed value (blanks and line breaks removed). A Y value starts a new
// pair; an X value becomes the X of the latest pair, replacing any it had. Pairs
// before it that have no X yet get the missing marker. On success the target
// switches to the other list.
PairEntryOutcome TakePairedEntry(PairedData& data, PairTarget& target, std::string_view text);

struct PairedCorrelation {
  enum class Outcome { Empty, UnequalLists, Computed };
  Outcome outcome = Outcome::Empty;
  int valid = 0;    // N
  int missing = 0;  // pairs with the missing marker
  double r = 0;     // unrounded; NaN when not defined
  std::string rText;  // the rounded r as plain text, or "Error"
  std::string pText;  // p in "0.000", "." for a perfect relation, or "Error"
  std::vector<std::pair<double, double>> points;  // the valid pairs as (x, y)
  RegressionResults results;
  std::string summaryText;  // appended to the chart window's side text
  std::string logEntry;
  std::vector<std::string> notComputed;
  std::string notComputedReason;
};

PairedCorrelation ComputePairedCorrelation(const PairedData& data);

// The t value of the 95% margin by degrees of freedom N - 2.
double CriticalT95(double df);

struct YEstimate {
  double x = 0;
  Figure predicted;
  Figure margin;  // rounded to 3 decimals in the block
  std::string predictedText;  // "0.000"
  std::string marginText;     // "+/- " and "0.000"
  std::string estimationBlock;
  std::string logEntry;
};

YEstimate EstimateY(const RegressionResults& results, double x);

// Texts of the Regression tab's result captions, "0.000" each, "n/a" when not defined.
std::string ResultCaption(double value);

}  // namespace tarvelin
