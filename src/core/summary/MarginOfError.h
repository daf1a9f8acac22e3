// Margins of error of a mean and of a proportion (the Mean CI and Prop CI tabs).
//
// From summary figures the 90%, 95% and 99% confidence intervals are computed:
// for a mean with critical values of Student's t taken from a fixed table by the
// degrees of freedom N - 1, for a proportion with the fixed normal values 1.65,
// 1.96 and 2.58. Each run gives two texts: a short one for the window's output
// box and a tabular report for the Output Log.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

struct TCriticalValues {
  double t90, t95, t99;
};

// The two-sided critical values of t for 90%, 95% and 99% confidence. Whole df
// from 1 to 29 have their own row; larger df fall into bands (30-39, 40-59, 60-89,
// 90-120); anything else, fractional df below 29 included, gets the normal values.
TCriticalValues TCriticalValuesFor(double df);

inline constexpr std::string_view kNumbersOnlyTitle = "Entry Error!";
inline constexpr std::string_view kNumbersOnlyMessage = "Only numerical data can be entered.";
inline constexpr std::string_view kOneObservationTitle = "Error!";
inline constexpr std::string_view kOneObservationMessage = "You need more than one observation.";
inline constexpr std::string_view kProportionTitle = "Entry Error";
inline constexpr std::string_view kProportionAboveOneMessage =
    "You must enter a proportion (i.e., a number less than 1)";
// A proportion's standard error needs at least one case and a proportion of at
// least 0; without them the square root has no value.
inline constexpr std::string_view kProportionNoCasesMessage =
    "The number of cases must be greater than 0.";
inline constexpr std::string_view kProportionNegativeMessage = "A proportion cannot be negative.";

struct MarginResult {
  enum class Status { Ok, NotNumeric, OneObservation, AboveOne, NoCases, Negative };
  Status status = Status::Ok;
  std::string outputText;  // for the output box
  std::string logReport;   // the block for the Output Log
  std::string standardError;  // the proportions' SEp in "0.0000" (Label13)
};

MarginResult MarginOfErrorForMeans(std::string_view nText, std::string_view meanText,
                                   std::string_view sdText);
MarginResult MarginOfErrorForProportions(std::string_view nText, std::string_view pText);

// The blank pages of the two tabs.
std::string MeanMarginTemplate();
std::string ProportionMarginTemplate();

}  // namespace tarvelin
