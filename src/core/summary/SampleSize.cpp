// Total sample sizes for two-sample comparisons of proportions and of means.
#include "core/summary/SampleSize.h"

#include <cmath>

#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// Each index follows the list items, so item 0 (".01") maps to 2.576 and item 2 (".10") to 1.645.
// The same index reads kAlphaLevel.
constexpr double kAlphaZ[3] = {2.576, 1.96, 1.645};
constexpr double kAlphaLevel[3] = {0.01, 0.05, 0.10};
constexpr double kBetaZ[4] = {0.842, 1.036, 1.282, 1.645};
constexpr double kBetaPower[4] = {0.80, 0.85, 0.90, 0.95};

// The level or power a critical value stands for; 0 when none was chosen.
template <std::size_t N>
double Named(double z, const double (&zs)[N], const double (&names)[N]) {
  // Exact comparison finds the values that ChooseAlpha and ChooseBeta copied from these same
  // tables.
  for (std::size_t i = 0; i < N; ++i)
    if (z == zs[i]) return names[i];
  return 0;
}

std::string F2(double x) { return FormatNumber(x, "0.00"); }
std::string Total(double x) { return FormatNumber(x, "0"); }

}  // namespace

void SampleSizeEstimator::ChooseAlpha(int item) {
  // An item outside the list leaves the previous choice in place.
  if (item >= 0 && item < 3) zAlpha = kAlphaZ[item];
}

void SampleSizeEstimator::ChooseBeta(int item) {
  if (item >= 0 && item < 4) zBeta = kBetaZ[item];
}

std::string SampleSizeOutput(double np, double nm) {
  return " Sample Size Estimator\r\n\r\n Proportions (two sample z-test)\r\n"
         " Estimated Total Sample Size   = " + Total(np) +
         "\r\n\r\n Means (two sample t-test)\r\n"
         " Estimated Total Sample Size   = " + Total(nm);
}

SampleSizeEstimator::RunResult SampleSizeEstimator::Run(std::string_view p1Text,
                                                        std::string_view p2Text,
                                                        std::string_view diffText,
                                                        std::string_view sdText) {
  RunResult r;
  if (zAlpha == 0 || zBeta == 0) {
    r.status = RunResult::Status::NoLevels;
    return r;
  }
  // If either proportion field is empty, this whole part is skipped, and np, p1 and p2 keep the
  // values of an earlier run.
  if (!p1Text.empty() && !p2Text.empty()) {
    const double a = LeadingNumber(p1Text);
    const double b = LeadingNumber(p2Text);
    // A proportion read as 0 skips the computation, but the values are still stored below. The log
    // then pairs the new proportions with the previous np.
    if (a != 0 && b != 0) {
      if (a < 0 || a > 1 || b < 0 || b > 1) {
        r.status = RunResult::Status::ProportionOutOfRange;
        return r;
      }
      if (a == b) {
        r.status = RunResult::Status::EqualProportions;
        return r;
      }
      const double pm = (a + b) / 2;
      const double term = zAlpha * std::sqrt(2 * pm * (1 - pm)) +
                          zBeta * std::sqrt(a * (1 - a) + b * (1 - b));
      // Worked case p1 = 0.3, p2 = 0.5, alpha .05 (1.96), power .80 (0.842): pm = 0.4, term ≈
      // 1.3579 + 0.5711 = 1.9290, so np ≈ 2 × 3.7210 / 0.04 ≈ 186.05.
      np = 2 * term * term / ((a - b) * (a - b));
    }
    p1 = a;
    p2 = b;
  }
  if (!diffText.empty() && !sdText.empty()) {
    difference = LeadingNumber(diffText);
    sd = LeadingNumber(sdText);
    // Stopped returns with empty texts, but difference, sd and any new np have already been stored
    // for later runs.
    if (sd == 0 || difference == 0) {
      r.status = RunResult::Status::Stopped;
      return r;
    }
    // Worked case SD = 10, D = 5 with 1.96 and 0.842: (2.802)² ≈ 7.851, so nm ≈ 4 × 100 × 7.851 /
    // 25 ≈ 125.6.
    nm = 4 * sd * sd * (zAlpha + zBeta) * (zAlpha + zBeta) / (difference * difference);
  }

  // A z set to something other than a table value would be written as a level of 0.00.
  const std::string level = F2(Named(zAlpha, kAlphaZ, kAlphaLevel));
  const std::string power = F2(Named(zBeta, kBetaZ, kBetaPower));
  const std::string levels = "    Statistical Significance (Alpha)   = " + level + "\r\n" +
                             "    Statistical Power (Beta)           = " + power + "\r\n";
  std::string& log = r.logReport;
  log = "Sample Size Estimator\r\n\r\n";
  log += "    Proportions (for two sample z-test)\r\n\r\n";
  log += levels;
  log += "    Estimated Proportion for Sample 1  = " + F2(p1) + "\r\n";
  log += "    Estimated Proportion for Sample 2  = " + F2(p2) + "\r\n";
  log += "    Estimated Total Sample Size        = " + Total(np) + "\r\n\r\n";
  log += "    Means (for two sample t-test)\r\n\r\n";
  log += levels;
  log += "    Estimated Difference Between Means = " + NumberText(difference) + "\r\n";
  log += "    Estimated Standard Deviation       = " + NumberText(sd) + "\r\n";
  log += "    Estimated Total Sample Size        = " + Total(nm) + "\r\n\r\n\r\n";
  // The output box shows only the two totals, while the log also records every input they came
  // from.
  r.outputText = SampleSizeOutput(np, nm);
  return r;
}

}  // namespace tarvelin
