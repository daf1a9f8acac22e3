// Sample size estimation (the Power tab).
//
// From a significance level (zα), a power (zβ) and an expected effect, the total
// sample size of a two-sample comparison is estimated: for proportions p1 and p2
// (z-test)
//   Np = 2 (zα sqrt(2 pm (1 - pm)) + zβ sqrt(p1 (1 - p1) + p2 (1 - p2)))² / (p1 - p2)²
// with pm the mean proportion, and for a difference of means D with standard
// deviation SD (t-test)
//   Nm = 4 SD² (zα + zβ)² / D².
// The estimator keeps its inputs and totals between runs: a part whose fields are
// empty is skipped and reports what it last computed.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

inline constexpr std::string_view kProportionsTitle = "Entry Error!";
// Two equal proportions have no difference to detect, and proportions outside 0
// to 1 have no variance: neither gives a sample size.
inline constexpr std::string_view kEqualProportionsMessage =
    "The two proportions must differ to estimate a sample size.";
inline constexpr std::string_view kProportionRangeMessage =
    "Proportions must lie between 0 and 1.";
// Without a significance level and a power every total would be 0.
inline constexpr std::string_view kChooseLevelsMessage =
    "Choose a significance level (Alpha) and a power (1-Beta) to estimate a sample size.";

class SampleSizeEstimator {
 public:
  // The list items: ".01", ".05", ".10" and ".80", ".85", ".90", ".95".
  void ChooseAlpha(int item);
  void ChooseBeta(int item);

  struct RunResult {
    enum class Status {
      Reported,
      Stopped,             // zero difference or deviation: nothing shown or logged
      EqualProportions,    // refused with kEqualProportionsMessage, nothing changed
      ProportionOutOfRange,  // refused with kProportionRangeMessage, nothing changed
      NoLevels,            // alpha or power not chosen: kChooseLevelsMessage, nothing computed
    };
    Status status = Status::Reported;
    std::string outputText;
    std::string logReport;
  };
  RunResult Run(std::string_view p1Text, std::string_view p2Text, std::string_view diffText,
                std::string_view sdText);

  // Every input and total back to 0.
  void Reset() { *this = SampleSizeEstimator(); }

  double zAlpha = 0, zBeta = 0;
  double p1 = 0, p2 = 0, difference = 0, sd = 0;
  double np = 0, nm = 0;
};

// The output box text for two totals (the blank page shows 0 and 0).
std::string SampleSizeOutput(double np, double nm);

}  // namespace tarvelin
