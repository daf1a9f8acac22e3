// Descriptives: count, sum, mean, median, extremes, range, variances, standard
// deviations, standard error, coefficient of variation and skewness of one
// numeric variable, with its distribution as a text bar chart (and, for a single
// variable, a histogram and the reference scale of the Charts window), and the
// optional Save Z column of standardized scores.
//
// Sums of powers are taken about the mean. The median comes from a selection
// (std::nth_element) rather than a full sort; the extremes from one scan.
#include <algorithm>
#include <cmath>

#include "core/datasheet/DataSheet.h"
#include "core/procedures/Procedures.h"
#include "core/stattests/TestFormats.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

constexpr std::string_view kCrLf2 = "\r\n\r\n";

struct Statistics {
  long long n = 0;
  double sum = 0, mean = 0, median = 0, min = 0, max = 0, range = 0;
  double popVar = 0, samVar = 0, popStd = 0, samStd = 0, stdError = 0;
  Figure cv, skewness;
};

Statistics Compute(std::vector<double>& values, double sum) {
  Statistics s;
  s.n = static_cast<long long>(values.size());
  const double n = static_cast<double>(values.size());
  s.sum = sum;
  s.mean = sum / n;
  double ss = 0, s3 = 0;
  s.min = values.front();
  s.max = values.front();
  for (double x : values) {
    const double d = x - s.mean;
    ss += d * d;
    s3 += d * d * d;
    s.min = std::min(s.min, x);
    s.max = std::max(s.max, x);
  }
  s.range = s.max - s.min;
  const std::size_t h = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(h), values.end());
  const double upper = values[h];
  if (values.size() % 2 == 1) {
    s.median = upper;
  } else {
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(h));
    s.median = lower + (upper - lower) / 2;
  }
  s.popVar = ss / n;
  s.popStd = std::sqrt(s.popVar);
  s.samVar = ss / (n - 1);
  s.samStd = std::sqrt(s.samVar);
  s.stdError = s.samStd / std::sqrt(n);
  if (s.mean != 0) s.cv = Defined(s.samStd / s.mean);
  if (s.popStd != 0) s.skewness = Defined((s3 / n) / (s.popStd * s.popStd * s.popStd));
  return s;
}

// The bins of the distribution: k from n, width w = range / k.
struct Bins {
  int k = 5;
  double w = 0;
  std::vector<long long> counts;
  double midLo = 0, midHi = 0;  // the middle bin's bounds, set when a value falls in it
};

Bins Distribute(const std::vector<double>& values, const Statistics& s) {
  Bins b;
  b.k = s.n > 100 ? 9 : s.n > 40 ? 7 : 5;
  b.w = s.range / b.k;
  b.counts.assign(static_cast<std::size_t>(b.k), 0);
  const int middle = b.k / 2 + 1;
  for (double x : values) {
    int bin = 1;
    for (int j = b.k; j >= 2; --j) {
      if (x > s.min + (j - 1) * b.w) {
        bin = j;
        break;
      }
    }
    ++b.counts[static_cast<std::size_t>(bin - 1)];
    if (bin == middle) {
      b.midLo = s.min + (middle - 1) * b.w;
      b.midHi = s.min + middle * b.w;
    }
  }
  return b;
}

std::string F2(double x) { return FormatNumber(x, "0.00"); }

std::string TextBarChart(const Bins& b, const Statistics& s) {
  long long most = 0;
  for (long long c : b.counts) most = std::max(most, c);
  std::string out = "\r\n\r\n\r\n" + Blanks(23) + "Horizontal Bar Chart\r\n";
  out += std::string(65, '-') + "\r\n\r\n";
  out += RightField("Bar Interval", 30) + " " + "   Count\r\n";
  out += RightField(std::string(22, '-'), 30) + " " + "  ------\r\n";
  for (int j = 1; j <= b.k; ++j) {
    double lo, hi;
    if (j == 1) {
      lo = s.min;
      hi = s.min + b.w;
    } else if (j == b.k) {
      lo = s.max - b.w;
      hi = s.max;
    } else {
      lo = s.min + (j - 1) * b.w + 0.01;
      hi = s.min + j * b.w;
    }
    const long long c = b.counts[static_cast<std::size_t>(j - 1)];
    long long length = 2 * RoundHalfEven(10.0 * static_cast<double>(c) / static_cast<double>(most));
    if (c > 0 && length < 1) length = 1;
    out += RightFieldCut(F2(lo) + " to " + F2(hi), 30) + " ";
    out += RightFieldOrBlank(std::to_string(c), 8) + " ";
    out += " " + std::string(static_cast<std::size_t>(c > 0 ? length : 0), 'X') + "\r\n";
  }
  out += "\r\n" + std::string(65, '-') + kCrLf2.data();
  return out;
}

std::vector<ChartBar> HistogramBins(const Bins& b, const Statistics& s) {
  std::vector<ChartBar> out;
  for (int j = 1; j <= b.k; ++j) {
    const long long c = b.counts[static_cast<std::size_t>(j - 1)];
    double lo, hi;
    if (j == 1) {
      lo = s.min;
      hi = s.min + b.w;
    } else {
      lo = s.min + (j - 1) * b.w + 0.1;
      hi = j == b.k ? s.max : s.min + j * b.w;
    }
    out.push_back({c > 0 ? FormatNumber(lo, "0.0") + "-" + FormatNumber(hi, "0.0") : " ", static_cast<double>(c)});
  }
  return out;
}

std::string ReferenceScale(const Bins& b, const Statistics& s) {
  auto bound = [](double x) { return RightField(F2(x), 11); };
  std::string out = "\r\n" + std::string(34, '-') + "\r\n";
  out += "Reference Scale Intervals\r\n\r\n";
  out += "A  " + bound(s.min) + "      to " + bound(s.min + b.w) + "\r\n\r\n";
  if (b.midLo == 0 && b.midHi == 0)
    out += "B       < No data at midpoint >  ";
  else
    out += "B  " + bound(b.midLo + 0.01) + "      to " + bound(b.midHi);
  out += "\r\n\r\n";
  out += "C  " + bound(s.min + (b.k - 1) * b.w) + "      to " + bound(s.max) + "\r\n\r\n";
  return out;
}

}  // namespace

ProcedureOutput RunDescriptives(ProcedureContext& context) {
  ProcedureOutput out;
  const DataSheet& sheet = context.sheet;
  const std::string name(sheet.Name(context.dependent));
  const std::string heading = "Descriptive Analysis: " + name;
  if (context.dependent < 1) return out.Error(heading, "You must select a dependent variable.");

  RecordTest test(context.columns, context.selection.cases, context.dependent, 0, true);
  const ColumnValues& column = test.Dependent();
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(sheet.Records()));
  double sum = 0;
  long long excluded = 0;
  for (int record = 1; record <= sheet.Records(); ++record) {
    if (!test.Passes(record)) {
      ++excluded;
      continue;
    }
    const double x = column.Number(record);
    sum += x;
    values.push_back(x);
  }
  if (values.size() < 2) return out.Error(heading, "There are less than 2 observations, so procedure was aborted.");
  const long long missing = excluded - context.columns.BlankRecords();

  Statistics s = Compute(values, sum);
  // Figures too large for a double (values near 1E308) are not printed.
  std::vector<std::string> overflow;
  auto field = [&overflow](const char* label, double value) {
    if (!std::isfinite(value)) {
      std::string trimmed(label);
      trimmed.erase(trimmed.find_last_not_of(' ') + 1);
      overflow.push_back(trimmed);
    }
    return std::string(label) + RightField(std::isfinite(value) ? FormatNumber(value, "0.0000") : "n/a", 24) + "\r\n";
  };
  auto figure = [](const char* label, const Figure& value) {
    return std::string(label) + RightField(PatternText(value, "0.0000"), 24) + "\r\n";
  };

  // Save Z: the standardized score of every record that entered the statistics.
  std::string saveZNote;
  if (context.selection.saveZ) {
    ComputedColumn z;
    z.name = "Z-" + name;
    z.cells.resize(static_cast<std::size_t>(sheet.Records()));
    if (s.samStd > 0 && std::isfinite(s.samStd) && std::isfinite(s.mean)) {
      for (int record = 1; record <= sheet.Records(); ++record)
        if (test.Passes(record))
          z.cells[static_cast<std::size_t>(record - 1)] = FormatNumber((column.Number(record) - s.mean) / s.samStd, "0.00000");
    } else {
      saveZNote = "Z-scores not saved: the sample standard deviation is 0, so " + z.name + " is empty.\r\n";
    }
    out.newColumn = std::move(z);
  }

  std::string report = ControlLine(sheet, context.selection.cases);
  report += "Descriptive Statistics\r\n";
  report += "Variable: " + name + "     " + std::string(sheet.Label(context.dependent)) + "\r\n";
  report += std::string(40, '-') + "\r\n";
  report += "Count        " + RightField(std::to_string(s.n), 19) + "\r\n";
  report += field("Sum          ", s.sum);
  report += field("Mean         ", s.mean);
  report += field("Median       ", s.median);
  report += field("Min          ", s.min);
  report += field("Max          ", s.max);
  report += field("Range        ", s.range);
  report += field("Pop Var      ", s.popVar);
  report += field("Sam Var      ", s.samVar);
  report += field("Pop Std      ", s.popStd);
  report += field("Sam Std      ", s.samStd);
  report += field("Std Error    ", s.stdError);
  report += figure("CV           ", s.cv);
  report += figure("Skewness     ", s.skewness);
  report += std::string(40, '-') + kCrLf2.data();
  if (!overflow.empty()) report += NotComputedLine(overflow, "the values are too large") + "\r\n";
  if (!s.cv && overflow.empty()) report += NotComputedLine({"CV"}, s.mean == 0 ? "the mean is 0" : "the values are too large") + "\r\n";
  if (!s.skewness && overflow.empty())
    report += NotComputedLine({"Skewness"}, s.popStd == 0 ? "the values do not vary" : "the values are too large") + "\r\n";
  report += saveZNote;
  report += "Missing Cases    " + std::to_string(missing) + "\r\n";

  const bool drawable = overflow.empty() && std::isfinite(s.range / 5);
  const bool single = context.selection.dependents.size() < 2;
  if (drawable) {
    const Bins bins = Distribute(values, s);
    report += TextBarChart(bins, s);
    if (single) {
      ChartData& charts = context.charts;
      charts.chartTable = HistogramBins(bins, s);
      charts.gridChart = ChartPicture{};
      charts.gridChart.kind = ChartPicture::Kind::Bars;
      charts.gridChart.title = "Histogram";
      charts.gridChart.yTitle = "Frequency";
      charts.gridChart.xTitle = name;
      charts.gridChart.bars = charts.chartTable;
      charts.gridChart.barGap = 0.1;
      auto line = [](const char* label, double v) { return std::string(label) + RightField(FormatNumber(v, "0.0000"), 18) + "\r\n"; };
      std::string text = ControlLine(sheet, context.selection.cases);
      text += "Descriptive Statistics\r\nVariable: " + name + "\r\nLabel: " + std::string(sheet.Label(context.dependent)) +
              kCrLf2.data();
      text += "Count        " + RightField(std::to_string(s.n), 13) + "\r\n";
      text += line("Mean         ", s.mean) + line("Median       ", s.median) + line("Min          ", s.min) +
              line("Max          ", s.max);
      text += "Missing Cases    " + std::to_string(missing) + "\r\n";
      text += ReferenceScale(bins, s);
      out.chartWindowText = std::move(text);
    }
  }
  if (!single || !drawable) ClearChartData(context.charts);

  std::string log = report + "\r\n\r\n\r\n";
  out.Report(std::move(report), std::move(log));
  return out;
}

}  // namespace tarvelin
