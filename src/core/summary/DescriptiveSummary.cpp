// Descriptive statistics of a value list, their report and the chart side text.
#include "core/summary/DescriptiveSummary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <iterator>
#include <utility>

#include "core/numeric/CentredSums.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/ReportFigures.h"

namespace tarvelin {
namespace {

constexpr std::size_t kLabelWidth = 18;
constexpr std::size_t kCountWidth = 13;
constexpr std::size_t kValueWidth = 18;

std::string ValueText(double value) {
  return std::isfinite(value) ? FormatNumber(value, "0.0000") : std::string(kNotComputedText);
}

std::string ValueLine(std::string_view label, double value) {
  return std::string(label) + RightField(ValueText(value), kValueWidth) + "\r\n";
}

std::string CountLine(int count, bool countCleared) {
  // A cleared count is the 11-character text the program has always written there.
  const std::string field =
      countCleared ? "          0" : RightField(FormatNumber(count, "0"), kCountWidth);
  return " Count            " + field + "\r\n";
}

// The label without its padding, as named in a not-computed line.
std::string FigureName(std::string_view label) {
  const auto first = label.find_first_not_of(' ');
  const auto last = label.find_last_not_of(' ');
  return std::string(label.substr(first, last - first + 1));
}

// Reference band bounds: "0.00" right-aligned in 11 characters.
std::string Bound(double value) {
  return RightField(std::isfinite(value) ? FormatNumber(value, "0.00") : std::string(kNotComputedText), 11);
}

}  // namespace

SummaryStatistics DescribeValues(const std::vector<double>& values) {
  SummaryStatistics s;
  const std::size_t n = values.size();
  s.count = static_cast<int>(n);
  if (n == 0) return s;
  for (double x : values) s.sum += x;
  // Means first, from values scaled by a power of two, so that a sum beyond the
  // double range does not take the mean and the spread with it.
  const ScaledCentredSums c = CentredSums(values, values);
  s.mean = c.meanX;
  const double ss = c.ssx;  // in units of scale^2
  const double scale = c.scaleX;

  std::vector<double> sorted(values);
  std::sort(sorted.begin(), sorted.end());
  s.minimum = sorted.front();
  s.maximum = sorted.back();
  s.range = s.maximum - s.minimum;
  if (n % 2 == 1) {
    s.median = sorted[n / 2];
  } else {
    s.median = (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    if (!std::isfinite(s.median)) s.median = sorted[n / 2 - 1] / 2 + sorted[n / 2] / 2;
  }

  s.populationVariance = ss / static_cast<double>(n) * scale * scale;
  s.populationStdDev = std::sqrt(ss / static_cast<double>(n)) * scale;
  s.sampleVariance = n > 1 ? ss / static_cast<double>(n - 1) * scale * scale : 0.0;
  s.sampleStdDev = n > 1 ? std::sqrt(ss / static_cast<double>(n - 1)) * scale : 0.0;
  s.standardError = s.sampleStdDev / std::sqrt(static_cast<double>(n));
  s.cv = s.mean != 0 ? s.sampleStdDev / s.mean : std::numeric_limits<double>::quiet_NaN();
  return s;
}

std::string SummaryReport(std::string_view title, const SummaryStatistics& s, bool countCleared) {
  const std::pair<const char*, double> figures[] = {
      {" Sum              ", s.sum},
      {" Mean             ", s.mean},
      {" Median           ", s.median},
      {" Minimum          ", s.minimum},
      {" Maximum          ", s.maximum},
      {" Range            ", s.range},
      {" Pop. Variance    ", s.populationVariance},
      {" Sample Variance  ", s.sampleVariance},
      {" Pop. Std Dev     ", s.populationStdDev},
      {" Sample Std Dev   ", s.sampleStdDev},
      {" Standard Error   ", s.standardError},
      {" CV               ", s.cv},
  };
  std::string out(title);
  out += CountLine(s.count, countCleared);
  std::vector<std::string> tooLarge;
  bool cvOfZeroMean = false;
  for (const auto& [label, value] : figures) {
    out += ValueLine(label, value);
    if (std::isfinite(value)) continue;
    if (&value == &figures[std::size(figures) - 1].second && s.mean == 0) cvOfZeroMean = true;
    else tooLarge.push_back(FigureName(label));
  }
  // What could not be computed, and why, each on a line of its own.
  if (!tooLarge.empty()) out += NotComputedLine(tooLarge, "beyond the range of numbers") + "\r\n";
  if (cvOfZeroMean) out += NotComputedLine({"CV"}, "the mean is 0") + "\r\n";
  return out;
}

std::string SummaryBlankTemplate() {
  SummaryStatistics zero;  // all 0, a CV of 0 included
  return SummaryReport(kSummaryTitle, zero);
}

std::string EmptySummaryText() {
  static const char* const kLabels[] = {"Sum", "Mean", "Med", "Min", "Max", "Range",
                                        "PVar", "SVar", "PStd", "SStd", "SE", "CV"};
  std::string out = "Descriptive Statistics\r\n\r\n";
  out += LeftField("Count", kLabelWidth) + "0\r\n";
  for (const char* label : kLabels) out += LeftField(label, kLabelWidth) + "0.000\r\n";
  return out;
}

std::string ChartSideText(std::string_view title, const std::vector<double>& values,
                          const SummaryStatistics& s, bool countCleared) {
  std::string out(title);
  out += CountLine(s.count, countCleared);
  out += ValueLine(" Mean             ", s.mean);
  out += ValueLine(" Median           ", s.median);
  out += ValueLine(" Minimum          ", s.minimum);
  out += ValueLine(" Maximum          ", s.maximum);
  out += "\r\n" + std::string(34, '-') + "\r\nReference Scale Intervals\r\n\r\n";

  const int n = s.count;
  const int k = n < 21 ? 5 : (n <= 100 ? 7 : 9);
  const double w = s.range / k;
  std::vector<int> inBand(k + 1, 0);  // bands 1..k
  for (double x : values) {
    int band = 1;
    for (int j = k; j >= 2; --j) {
      if (x > s.minimum + (j - 1) * w) {
        band = j;
        break;
      }
    }
    ++inBand[band];
  }
  const int m = (k + 1) / 2;

  out += "A  " + Bound(s.minimum) + "      to " + Bound(s.minimum + w) + "\r\n\r\n";
  if (inBand[m] > 0)
    out += "B  " + Bound(s.minimum + (m - 1) * w) + "      to " + Bound(s.minimum + m * w) + "\r\n\r\n";
  else
    out += "B       < No data at midpoint >  \r\n\r\n";
  // With every value equal nothing reaches the top band; its lower bound reads 0.
  const double topLower = inBand[k] > 0 ? s.minimum + (k - 1) * w : 0.0;
  out += "C  " + Bound(topLower) + "      to " + Bound(s.maximum) + "\r\n\r\n";
  return out;
}

}  // namespace tarvelin
