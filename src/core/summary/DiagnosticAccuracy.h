// Diagnostic accuracy from a two-by-two table (the Sn/Sp tab).
//
// The counts a (true positives), b (false positives), c (false negatives) and d
// (true negatives) give sensitivity, specificity, the two predictive values and
// the two likelihood ratios. The log report draws the table with its totals in
// six-character count cells; a likelihood ratio that cannot be computed reads "unk".
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

inline constexpr std::string_view kCellsTitle = "Entry Error!";
inline constexpr std::string_view kCellsMessage = "Numerical data are required in all table cells.";
inline constexpr std::string_view kPositiveRatioMessage =
    "Sensitivity must be greater than 0 and specificity must be less than 1 to compute a "
    "positive likelihood ratio.";
inline constexpr std::string_view kNegativeRatioMessage =
    "Sensitivity must be less than 1 and specificity must be greater than 0 to compute a "
    "negative likelihood ratio.";

// A count cell of the table: plain text after as many blanks as make six
// characters for ordinary counts; 0 is six blanks.
std::string CountCell(double x);

struct DiagnosticAccuracyResult {
  bool ok = false;  // false: a cell is empty or not a number
  // The totals captions: a + c, b + d, a + b, c + d, a + b + c + d.
  std::string diseased, nonDiseased, testPositive, testNegative, total;
  bool positiveRatioUnknown = false;
  bool negativeRatioUnknown = false;
  std::string outputText;
  std::string logReport;
};

DiagnosticAccuracyResult DiagnosticAccuracy(std::string_view aText, std::string_view bText,
                                            std::string_view cText, std::string_view dText);

// The tab's blank page.
std::string DiagnosticAccuracyTemplate();

}  // namespace tarvelin
