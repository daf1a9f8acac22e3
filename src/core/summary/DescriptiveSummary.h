// The descriptive summary of the Sum Data tab.
//
// A typed list of interval/ratio values is summarised by its count, sum, mean,
// median, extremes, range, population and sample variance and standard deviation,
// standard error and coefficient of variation. The report is fixed-column text: an
// 18-character label and the value right-aligned so that every units digit stands
// in column 31. The same figures give the side text of the Chart window, which
// cuts the range into reference bands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

struct SummaryStatistics {
  int count = 0;
  double sum = 0;
  double mean = 0;
  double median = 0;
  double minimum = 0;
  double maximum = 0;
  double range = 0;
  double populationVariance = 0;
  double sampleVariance = 0;
  double populationStdDev = 0;
  double sampleStdDev = 0;
  double standardError = 0;
  // Sample standard deviation over the mean; NaN for a mean of 0.
  double cv = 0;
};

// The statistics of a non-empty list (an empty list gives all zeros). A figure
// beyond the range of a double (the sum of values near it, say) is left
// infinite; the mean and the spread are found without forming such a sum.
SummaryStatistics DescribeValues(const std::vector<double>& values);

// The heading every summary starts with until a transfer names a variable.
inline constexpr std::string_view kSummaryTitle = " Descriptive Statistics\r\n\r\n";

// The report: the title (which carries its own two line ends), then thirteen lines.
// `countCleared` writes the count field as "          0" (the list was emptied
// right after this summary because a transfer had failed). A figure that is not a
// finite number prints "n/a", and a "Not computed (reason): ..." line follows the
// thirteen lines for each reason.
std::string SummaryReport(std::string_view title, const SummaryStatistics& stats,
                          bool countCleared = false);

// The report for all values 0 under " Descriptive Statistics": the tab's blank page.
std::string SummaryBlankTemplate();

// What the main window puts into an empty output box when it shows the window:
// "Descriptive Statistics", a blank line and 18-character labels with zero values.
std::string EmptySummaryText();

// The side text of the Chart window: title, the count, mean, median, minimum and
// maximum lines, then three reference bands of the range.
std::string ChartSideText(std::string_view title, const std::vector<double>& values,
                          const SummaryStatistics& stats, bool countCleared = false);

}  // namespace tarvelin
