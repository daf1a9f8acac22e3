// Descriptive statistics of a value list, their report and the chart side text.
#include "core/summary/DescriptiveSummary.h"

#include <algorithm>
#include <cmath>

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

constexpr std::size_t kLabelWidth = 18;
constexpr std::size_t kCountWidth = 13;
constexpr std::size_t kValueWidth = 18;

std::string ValueLine(std::string_view label, double value) {
  return std::string(label) + RightField(FormatNumber(value, "0.0000"), kValueWidth) + "\r\n";
}

std::string CountLine(int count, bool countCleared) {
  // A cleared count is the 11-character text the program has always written there.
  const std::string field =
      countCleared ? "          0" : RightField(FormatNumber(count, "0"), kCountWidth);
  return " Count            " + field + "\r\n";
}

std::string CvLine(const SummaryStatistics& s) {
  if (!s.cvDefined) return " CV               " + RightField("undefined", kValueWidth) + "\r\n";
  return ValueLine(" CV               ", s.cv);
}

// Reference band bounds: "0.00" right-aligned in 11 characters.
std::string Bound(double value) { return RightField(FormatNumber(value, "0.00"), 11); }

}  // namespace

SummaryStatistics DescribeValues(const std::vector<double>& values) {
  SummaryStatistics s;
  const std::size_t n = values.size();
  s.count = static_cast<int>(n);
  if (n == 0) return s;
  for (double x : values) s.sum += x;
  s.mean = s.sum / static_cast<double>(n);
  double ss = 0;
  for (double x : values) ss += (x - s.mean) * (x - s.mean);

  std::vector<double> sorted(values);
  std::sort(sorted.begin(), sorted.end());
  s.minimum = sorted.front();
  s.maximum = sorted.back();
  s.range = s.maximum - s.minimum;
  s.median = (n % 2 == 1) ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;

  s.populationVariance = ss / static_cast<double>(n);
  s.populationStdDev = std::sqrt(s.populationVariance);
  s.sampleVariance = n > 1 ? ss / static_cast<double>(n - 1) : 0.0;
  s.sampleStdDev = std::sqrt(s.sampleVariance);
  s.standardError = s.sampleStdDev / std::sqrt(static_cast<double>(n));
  if (s.mean != 0) {
    s.cv = s.sampleStdDev / s.mean;
  } else {
    s.cv = 0;
    s.cvDefined = false;
  }
  return s;
}

std::string SummaryReport(std::string_view title, const SummaryStatistics& s, bool countCleared) {
  std::string out(title);
  out += CountLine(s.count, countCleared);
  out += ValueLine(" Sum              ", s.sum);
  out += ValueLine(" Mean             ", s.mean);
  out += ValueLine(" Median           ", s.median);
  out += ValueLine(" Minimum          ", s.minimum);
  out += ValueLine(" Maximum          ", s.maximum);
  out += ValueLine(" Range            ", s.range);
  out += ValueLine(" Pop. Variance    ", s.populationVariance);
  out += ValueLine(" Sample Variance  ", s.sampleVariance);
  out += ValueLine(" Pop. Std Dev     ", s.populationStdDev);
  out += ValueLine(" Sample Std Dev   ", s.sampleStdDev);
  out += ValueLine(" Standard Error   ", s.standardError);
  out += CvLine(s);
  return out;
}

std::string SummaryBlankTemplate() {
  SummaryStatistics zero;  // all 0, and a CV of 0 rather than "undefined"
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
