// Confidence intervals of a mean and of a proportion from summary figures.
#include "core/summary/MarginOfError.h"

#include <array>
#include <cmath>
#include <optional>

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// Student's t, two-sided, for df 1 to 29.
constexpr std::array<TCriticalValues, 29> kTRows = {{
    {6.314, 12.706, 63.657}, {2.92, 4.303, 9.925},   {2.353, 3.182, 5.841}, {2.132, 2.776, 4.604},
    {2.015, 2.571, 4.032},   {1.943, 2.447, 3.707},  {1.895, 2.365, 3.499}, {1.86, 2.306, 3.355},
    {1.833, 2.262, 3.25},    {1.812, 2.228, 3.169},  {1.796, 2.201, 3.106}, {1.782, 2.179, 3.055},
    {1.771, 2.16, 3.012},    {1.761, 2.145, 2.977},  {1.753, 2.131, 2.947}, {1.746, 2.12, 2.921},
    {1.74, 2.11, 2.898},     {1.734, 2.101, 2.878},  {1.729, 2.093, 2.861}, {1.725, 2.086, 2.845},
    {1.721, 2.08, 2.831},    {1.717, 2.074, 2.819},  {1.714, 2.069, 2.807}, {1.711, 2.064, 2.797},
    {1.708, 2.06, 2.787},    {1.706, 2.056, 2.779},  {1.703, 2.052, 2.771}, {1.701, 2.048, 2.763},
    {1.699, 2.045, 2.756},
}};

// Bands of larger df: (lower bound exclusive, upper bound exclusive, values).
struct TBand {
  // Both bounds are exclusive, so {29, 40} takes every df above 29 and below 40: whole values 30
  // to 39, and fractional ones such as 29.5 too.
  double above, below;
  TCriticalValues values;
};
// The bands are tried in order, so a df such as 39.5, which lies inside both the first and second
// band, takes the first band's values.
constexpr std::array<TBand, 4> kTBands = {{
    {29, 40, {1.697, 2.042, 2.75}},
    {39, 60, {1.684, 2.021, 2.704}},
    {59, 90, {1.671, 2.0, 2.66}},
    {89, 121, {1.658, 1.98, 2.617}},
}};
// These apply when no row or band matches: df of 121 or more, fractional df below 29, and df below
// 1.
constexpr TCriticalValues kNormalValues = {1.645, 1.96, 2.576};

std::string F4(double x) { return FormatNumber(x, "0.0000"); }
// The log's numbers are signed, right-aligned 14-character fields in four decimals, so the three
// columns line up.
std::string S14(double x) { return SignedField(x, "0.0000", 14); }

struct Interval {
  double margin, lower, upper;
};

// The index order 90, 95, 99 must match the crit arrays built by both interval functions.
const char* const kLevelNames[3] = {"90%", "95%", "99%"};

std::string OutputLevels(const std::array<Interval, 3>& intervals) {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    out += std::string(" ") + kLevelNames[i] + " Confidence Interval\r\n";
    out += " +/- " + F4(intervals[i].margin) + "  LL " + F4(intervals[i].lower) + "  UL " +
           F4(intervals[i].upper) + "\r\n\r\n";
  }
  out += "\r\n";
  return out;
}

std::string LogLevels(const std::array<Interval, 3>& intervals) {
  std::string out;
  for (int i = 0; i < 3; ++i)
    out += std::string("    ") + kLevelNames[i] + "    " + S14(intervals[i].margin) + "   " +
           S14(intervals[i].lower) + "   " + S14(intervals[i].upper) + "\r\n";
  out += "\r\n\r\n";
  return out;
}

std::string MeanOutput(const std::string& figures, const std::array<Interval, 3>& intervals) {
  return " Margin of Error for Means\r\n\r\n" + figures + "\r\n\r\n" + OutputLevels(intervals);
}

std::string ProportionOutput(const std::string& figures, const std::array<Interval, 3>& intervals) {
  return " Margin of Error for Proportions\r\n\r\n" + figures + "\r\n\r\n" + OutputLevels(intervals);
}

}  // namespace

TCriticalValues TCriticalValuesFor(double df) {
  // The floor test keeps fractional df out of the rows. For example, df = 9 picks kTRows[8] =
  // {1.833, 2.262, 3.25}.
  if (df >= 1 && df <= 29 && df == std::floor(df)) return kTRows[static_cast<int>(df) - 1];
  for (const TBand& band : kTBands)
    if (df > band.above && df < band.below) return band.values;
  return kNormalValues;
}

MarginResult MarginOfErrorForMeans(std::string_view nText, std::string_view meanText,
                                   std::string_view sdText) {
  MarginResult r;
  const auto n = ParseNumber(nText), mean = ParseNumber(meanText), sd = ParseNumber(sdText);
  // A field that is not a number ends the run before any range check.
  if (!n || !mean || !sd) {
    r.status = MarginResult::Status::NotNumeric;
    return r;
  }
  // df is worked out here but used only after the count check. The negated comparison also sends a
  // NaN count to OneObservation.
  const double df = *n - 1;
  // An interval needs at least two cases: with fewer the spread has no value, and
  // a zero-width interval would pass for a result.
  if (!(*n >= 2)) {
    r.status = MarginResult::Status::OneObservation;
    return r;
  }
  // Worked case N = 10, mean 50, SD 6: df = 9 gives t95 = 2.262, se = 6 / sqrt(10) ≈ 1.8974, the
  // 95% margin is ≈ 4.2919, and the interval runs from 45.7081 to 54.2919.
  const TCriticalValues t = TCriticalValuesFor(df);
  // The standard error of the mean, S / square root of N (S is the sample
  // standard deviation, which already carries the N - 1); df = N - 1 chooses t.
  double se = *sd / std::sqrt(*n);
  // A standard error that is not finite, such as one from an infinite SD, is set to 0. Every
  // margin is then 0.
  if (!std::isfinite(se)) se = 0;
  std::array<Interval, 3> intervals;
  const double crit[3] = {t.t90, t.t95, t.t99};
  for (int i = 0; i < 3; ++i) {
    const double m = se * crit[i];
    intervals[i] = {m, *mean - m, *mean + m};
  }
  r.outputText = MeanOutput(" N = " + NumberText(*n) + "   Mean = " + NumberText(*mean) +
                                "   StdDev = " + NumberText(*sd),
                            intervals);
  r.logReport = "Margin of Error for Means\r\n\r\n";
  r.logReport += "N = " + NumberText(*n) + "   Mean = " + NumberText(*mean) +
                 "   Standard deviation = " + NumberText(*sd) + "\r\n\r\n";
  // The 39 blanks place "Margin Limits" over the lower and upper columns. The proportions report
  // uses 41 because its header line has two more blanks.
  r.logReport += Blanks(39) + "Margin Limits\r\n";
  r.logReport += "Confidence      Error +/-         Lower            Upper\r\n";
  r.logReport += LogLevels(intervals);
  return r;
}

MarginResult MarginOfErrorForProportions(std::string_view nText, std::string_view pText) {
  MarginResult r;
  const auto n = ParseNumber(nText), p = ParseNumber(pText);
  if (!n || !p) {
    r.status = MarginResult::Status::NotNumeric;
    return r;
  }
  // The proportion's upper bound is checked before the count, so p = 2 with n = 0 reports
  // AboveOne. p = 1 and p = 0 both pass and give se = 0.
  if (*p > 1) {
    r.status = MarginResult::Status::AboveOne;
    return r;
  }
  if (*n <= 0) {
    r.status = MarginResult::Status::NoCases;
    return r;
  }
  if (*p < 0) {
    r.status = MarginResult::Status::Negative;
    return r;
  }
  // Worked case p = 0.4, n = 100: se = sqrt(0.24 / 100) ≈ 0.04899. The 95% margin is ≈ 0.0960,
  // with limits 0.3040 and 0.4960.
  const double se = std::sqrt(*p * (1 - *p) / *n);
  r.standardError = F4(se);
  std::array<Interval, 3> intervals;
  // These are two-place normal values, unlike the 1.645 and 2.576 of kNormalValues used for means.
  const double crit[3] = {1.65, 1.96, 2.58};
  for (int i = 0; i < 3; ++i) {
    const double m = crit[i] * se;
    // The report shows the figures as rounded to four places.
    intervals[i] = {RoundHalfAway(m, 4), RoundHalfAway(*p - m, 4), RoundHalfAway(*p + m, 4)};
  }
  r.outputText = ProportionOutput(" N = " + NumberText(*n) + "   Proportion = " + NumberText(*p) +
                                      "   SEp = " + F4(se),
                                  intervals);
  r.logReport = "Margin of Error for Proportions\r\n\r\n";
  r.logReport += "N = " + NumberText(*n) + "   Proportion = " + NumberText(*p) +
                 "   Standard error = " + F4(se) + "\r\n\r\n";
  r.logReport += Blanks(41) + "Margin Limits\r\n";
  r.logReport += "Confidence      Error +/-           Lower            Upper\r\n";
  r.logReport += LogLevels(intervals);
  return r;
}

std::string MeanMarginTemplate() {
  // The empty braces value-initialise the three intervals, so every margin and limit prints as
  // zero.
  return MeanOutput(" N = 0   Mean = 0.0   StdDev = 0.0", {});
}

std::string ProportionMarginTemplate() {
  return ProportionOutput(" N = 0   Proportion = 0.00   SEp = 0.0000", {});
}

}  // namespace tarvelin
