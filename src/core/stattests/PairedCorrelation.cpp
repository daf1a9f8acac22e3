// Correlation and simple regression from paired values, and the estimate of Y.
#include "core/stattests/PairedCorrelation.h"

#include <algorithm>
#include <cmath>

#include "core/numeric/CentredSums.h"
#include "core/numeric/Distributions.h"
#include "core/procedures/TextScattergram.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Line breaks go first, then leading and trailing blanks and tabs are cut; an entry of only blanks
// comes back as an empty string.
std::string Trimmed(std::string_view text) {
  std::string s = WithoutLineBreaks(text);
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace

// Example: with three Y values and one X, resize grows the X list to three with the missing marker
// in slots 1 and 2, then slot 2 takes the value, so slot 1 stays missing. If the X list already
// matches, resize does nothing and the latest X is overwritten. The target switches only when the
// value is taken.
PairEntryOutcome TakePairedEntry(PairedData& data, PairTarget& target, std::string_view text) {
  const std::optional<double> value = ParseNumber(Trimmed(text));
  if (!value) return PairEntryOutcome::NotNumeric;
  if (target == PairTarget::Y) {
    data.varY.push_back(*value);
    target = PairTarget::X;
  } else {
    // With no Y yet there is no pair to join, so the X is refused and the target stays on X.
    if (data.varY.empty()) return PairEntryOutcome::NoPairForX;
    data.varX.resize(data.varY.size(), PairedData::kMissing);
    data.varX.back() = *value;
    target = PairTarget::Y;
  }
  return PairEntryOutcome::Taken;
}

PairedCorrelation ComputePairedCorrelation(const PairedData& data) {
  PairedCorrelation c;
  // Right after a Y entry the X list is one short, so a run at that point reports unequal lists
  // rather than dropping the open pair.
  if (data.varY.size() != data.varX.size()) {
    c.outcome = PairedCorrelation::Outcome::UnequalLists;
    return c;
  }
  // Both lists empty: the outcome stays Empty and every figure keeps its default.
  if (data.varY.empty()) return c;
  c.outcome = PairedCorrelation::Outcome::Computed;

  std::vector<double> ys, xs;
  // A pair is dropped when either value is the missing marker; only the kept pairs reach the sums,
  // the scattergram and the points, stored as (x, y).
  for (std::size_t k = 0; k < data.varY.size(); ++k) {
    const double y = data.varY[k], x = data.varX[k];
    if (PairedData::IsMissing(y) || PairedData::IsMissing(x)) {
      ++c.missing;
      continue;
    }
    ys.push_back(y);
    xs.push_back(x);
    c.points.emplace_back(x, y);
  }
  const int n = static_cast<int>(ys.size());
  const double N = n;
  c.valid = n;

  // Means first, then the centred sums SSx, SSy and Sxy (in scaled units, so that
  // pairs near the limits of a double keep finite figures where they exist).
  const ScaledCentredSums sums = CentredSums(xs, ys);
  RegressionResults& res = c.results;
  res.validPairs = n;
  res.meanY = n > 0 ? sums.meanY : kNaN;
  res.meanX = n > 0 ? sums.meanX : kNaN;
  // A variable whose values are all equal has no spread, whatever rounding leaves
  // in its sums.
  const bool xFlat = n > 0 && std::all_of(xs.begin(), xs.end(), [&](double v) { return v == xs[0]; });
  const bool yFlat = n > 0 && std::all_of(ys.begin(), ys.end(), [&](double v) { return v == ys[0]; });

  double r = kNaN;
  // Rounding can push a finite r just past 1 in size; the clamp pulls it back to plus or minus 1,
  // while a NaN r is left as it is.
  if (n >= 2 && !xFlat && !yFlat) {
    r = sums.sxy / std::sqrt(sums.ssx * sums.ssy);
    if (std::isfinite(r)) r = std::clamp(r, -1.0, 1.0);
  }
  c.r = r;

  // The sums are in scaled units, so the square root is multiplied by the scale to return to the
  // data's units; N - 1 gives the sample deviation.
  res.sdY = n >= 2 ? std::sqrt(sums.ssy / (N - 1)) * sums.scaleY : kNaN;
  res.sdX = n >= 2 ? std::sqrt(sums.ssx / (N - 1)) * sums.scaleX : kNaN;
  if (n >= 2 && !xFlat) {
    // With spread in X but none in Y the slope is 0, so the intercept becomes the mean of Y.
    res.slope = yFlat ? 0.0 : sums.sxy / sums.ssx * (sums.scaleY / sums.scaleX);
    res.intercept = res.meanY - res.slope * res.meanX;
  } else {
    res.slope = kNaN;
    res.intercept = kNaN;
  }
  res.rSquared = r * r;
  // Above 29 pairs no small-sample factor is used; from 3 to 29 pairs the factor is
  // sqrt((N-1)/(N-2)), for N = 10 about 1.061; with fewer than 3 pairs the figure is not defined.
  if (n > 29) res.standardError = res.sdY * std::sqrt(1 - res.rSquared);
  else if (n > 2) res.standardError = res.sdY * std::sqrt(1 - res.rSquared) * std::sqrt((N - 1) / (N - 2));
  else res.standardError = kNaN;

  // r and its p.
  if (std::isnan(r)) {
    c.rText = "Error";
    c.pText = "Error";
  } else {
    // Example: r = 0.6 and N = 10 give sqrt(8 / 0.64) = 3.536 and t = 2.121. When r is plus or
    // minus 1 the division is by 0, so t is set to 0.
    double t = r * std::sqrt((N - 2) / (1 - r * r));
    if (!std::isfinite(t)) t = 0;
    c.rText = NumberText(RoundHalfAway(r, 3));
    // A perfect relation, positive or negative, has no t to test.
    if (std::fabs(LeadingNumber(NumberText(r))) == 1) {
      c.pText = ".";
    } else {
      const double p = StudentTTail(N - 2, t);
      c.pText = std::isnan(p) ? std::string(kNotComputedText) : FormatNumber(p, "0.000");
    }
  }

  // What could not be computed, and why.
  std::vector<std::string> missingNames;
  // Names go in this fixed order. The reason is the first case that holds, counts first, then
  // flatness. Example: two pairs with spread give a defined r but no standard error, so the reason
  // is "two valid pairs".
  if (std::isnan(r)) missingNames.push_back("r");
  if (c.pText == "Error" || c.pText == kNotComputedText) missingNames.push_back("p");
  if (!Defined(res.meanY)) missingNames.push_back("the means");
  if (!Defined(res.sdY)) missingNames.push_back("the standard deviations");
  if (!Defined(res.slope)) missingNames.push_back("slope (b)");
  if (!Defined(res.intercept)) missingNames.push_back("Y intercept (a)");
  if (!Defined(res.rSquared)) missingNames.push_back("r squared");
  if (!Defined(res.standardError)) missingNames.push_back("standard error of estimate");
  if (!missingNames.empty()) {
    std::string why;
    if (n == 0) why = "no valid pairs";
    else if (n == 1) why = "one valid pair";
    else if (xFlat && yFlat) why = "X and Y have no variation";
    else if (xFlat) why = "X has no variation";
    else if (yFlat) why = "Y has no variation";
    else if (n == 2) why = "two valid pairs";
    else why = "beyond the range of numbers";
    c.notComputed = missingNames;
    c.notComputedReason = why;
  }

  // The regression block.
  res.regressionBlock = FigureLine("Variable Y Mean     ", res.meanY) + FigureLine("Variable Y Std Dev  ", res.sdY) +
                        FigureLine("Variable X Mean     ", res.meanX) + FigureLine("Variable X Std Dev  ", res.sdX) +
                        FigureLine("R Squared           ", res.rSquared) +
                        FigureLine("Y Intercept (a)     ", res.intercept) +
                        FigureLine("Slope (b)           ", res.slope) +
                        FigureLine("Std Err of Estimate ", res.standardError);
  // The estimation block is filled only by EstimateY, so a new correlation clears any earlier one.
  res.estimationBlock.clear();

  // The scattergram text and the summary for the chart window.
  std::string scatter = data.nameY + "\r\n" + TextScattergram(ys, xs);
  scatter += Blanks(18) + data.nameX + "\r\n\r\n";
  scatter += "Number of cases: " + std::to_string(n) + "          Missing: " + std::to_string(c.missing) + "\r\n";
  scatter += "Pearson Correlation: " + c.rText + "\r\n";
  scatter += "p < (2-tailed signif.): " + c.pText;
  const std::string note = NotComputedLine(c.notComputed, c.notComputedReason);
  if (!note.empty()) scatter += "\r\n" + note;
  res.scattergramText = scatter;

  c.summaryText = "Y = " + data.nameY + "\r\nX = " + data.nameX + "\r\n\r\n";
  c.summaryText += "Number of cases: " + std::to_string(n) + "\r\nMissing: " + std::to_string(c.missing) + "\r\n\r\n";
  c.summaryText += "Pearson Correlation: " + c.rText + "\r\np < (2-tailed signif.): " + c.pText + "\r\n\r\n";

  // The log entry reuses the scattergram text, with its counts, r, p and any not-computed note.
  c.logEntry = "Pearson's Correlation\r\n\r\n" + scatter + "\r\n\r\n";
  return c;
}

// Degrees of freedom 1 to 29 index the table by their whole part, so 10 gives 2.228. Bands cover
// larger values, so 29.5 gives 2.042. Anything below 1, including the 0 or less left by fewer than
// 3 pairs, and anything above 120, gives 1.96.
double CriticalT95(double df) {
  static const double table[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                 2.201,  2.179, 2.16,  2.145, 2.131, 2.12,  2.11,  2.101, 2.093, 2.086,
                                 2.08,   2.074, 2.069, 2.064, 2.06,  2.056, 2.052, 2.048, 2.045};
  if (df >= 1 && df <= 29) return table[static_cast<int>(df) - 1];
  if (df > 29 && df < 40) return 2.042;
  if (df > 39 && df < 60) return 2.021;
  if (df > 59 && df < 90) return 2;
  if (df > 89 && df < 121) return 1.98;
  return 1.96;
}

// This relies on results from ComputePairedCorrelation. Example: a standard error of 1.5 with 12
// pairs uses df 10, giving a margin of 1.5 × 2.228 = 3.342. The log joins that run's scattergram
// and regression block with this block.
YEstimate EstimateY(const RegressionResults& res, double x) {
  YEstimate e;
  e.x = x;
  e.predicted = Defined(res.slope * x + res.intercept);
  e.margin = Defined(res.standardError * CriticalT95(res.validPairs - 2));
  e.predictedText = PatternText(e.predicted, "0.000");
  e.marginText = "+/- " + PatternText(e.margin, "0.000");
  e.estimationBlock = FigureLine("Variable X Score    ", x) +
                      FigureLine("Predicted Y given X ", e.predicted.value_or(kNaN)) +
                      FigureLine("Margin of error +/- ", e.margin ? RoundHalfAway(*e.margin, 3) : kNaN);
  e.logEntry = "Bivariate Regression Results\r\n\r\n\r\n" + res.scattergramText + "\r\n\r\n" +
               res.regressionBlock + e.estimationBlock + "\r\n\r\n";
  return e;
}

std::string ResultCaption(double value) { return PatternText(Defined(value), "0.000"); }

}  // namespace tarvelin
