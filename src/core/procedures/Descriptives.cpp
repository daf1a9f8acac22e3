// Descriptives: count, sum, mean, median, extremes, range, variances, standard
// deviations, standard error, coefficient of variation and skewness of one
// numeric variable, with its distribution as a text bar chart (and, for a single
// variable, a histogram and the reference scale of the Charts window), and the
// optional Save Z column of standardized scores.
//
// Every sum is taken over deviations from a shift (ShiftedValues.h):
// the mean is shift + mean deviation, the sums of powers are about it, and the
// Sum is n shift + the compensated sum of the deviations, so values far from zero
// keep their digits. The median comes from a selection (std::nth_element) over the
// deviations rather than a full sort; the extremes from one scan.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/datasheet/DataSheet.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/ShiftedValues.h"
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

// The bins of the distribution: k from n, width w = range / k.
struct Bins {
  int k = 5;
  double w = 0;
  std::vector<long long> counts;
  double midLo = 0, midHi = 0;  // the middle bin's bounds, set when a value falls in it
};

// A key per value whose unsigned order is the order of the values (for numbers;
// -0 before +0). Its top 16 bits sort values into buckets for the median.
constexpr int kBucketShift = 48;
std::uint64_t OrderKey(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

// The analysis values of one variable with what the first scan finds.
struct Gathered {
  std::vector<double> values;
  double min = 0, max = 0;

  void Add(double x) {
    if (values.empty()) min = max = x;
    values.push_back(x);
    min = std::min(min, x);
    max = std::max(max, x);
  }
};

// The values as deviations from the shift (in the values' order; the values
// themselves where the shift is 0), their compensated sum and the key buckets of
// the deviations for the median.
struct Deviations {
  std::vector<double> read;  // deviations read from the texts, when the values lie far from zero
  const std::vector<double>* d = nullptr;
  long double shift = 0;
  long double sum = 0;
  double min = 0, max = 0;
  std::vector<std::uint32_t> buckets = std::vector<std::uint32_t>(std::size_t{1} << 16, 0);  // deviations per key bucket
};

// Everything from the values in one more scan: the sums of squares and cubes about
// the mean, the bin counts and the median. The median takes the deviations of the
// key bucket that holds the middle (and the largest deviation below it) and
// selects among those few, so no scan orders the whole column.
Statistics Compute(const Gathered& g, const Deviations& dev, Bins& bins) {
  const std::vector<double>& values = g.values;
  Statistics s;
  s.n = static_cast<long long>(values.size());
  const double n = static_cast<double>(values.size());
  const long double meanDeviation = dev.sum / static_cast<long double>(values.size());
  s.sum = static_cast<double>(dev.shift * static_cast<long double>(values.size()) + dev.sum);
  s.mean = ShiftedMean(dev.shift, meanDeviation);
  s.min = g.min;
  s.max = g.max;
  s.range = static_cast<double>(static_cast<long double>(dev.max) - dev.min);

  const std::size_t h = values.size() / 2;  // the upper middle, counted from 0
  std::size_t below = 0;
  std::size_t bucket = 0;
  while (below + dev.buckets[bucket] <= h) below += dev.buckets[bucket++];

  // A value goes in the last bin j whose lower bound min + (j - 1) w it exceeds (bin
  // 1 when none): the bounds rise with j, so that is 1 + the bounds it exceeds.
  // Eight bounds always, the unused ones above every value.
  bins.k = s.n > 100 ? 9 : s.n > 40 ? 7 : 5;
  bins.w = s.range / bins.k;
  double bounds[8];
  for (int j = 2; j <= 9; ++j)
    bounds[j - 2] = j <= bins.k ? s.min + (j - 1) * bins.w : std::numeric_limits<double>::infinity();
  long long counts[9] = {};

  // Without branches where the tests go either way at random; the largest value
  // below the middle bucket is kept as its key.
  std::vector<double> middle(dev.buckets[bucket] + 1);
  double* const kept = middle.data();
  std::size_t m = 0;
  const std::uint64_t bucketStart = static_cast<std::uint64_t>(bucket) << kBucketShift;
  std::uint64_t maxKeyBelow = 0;
  const double mean = static_cast<double>(meanDeviation);
  const double* const deviations = dev.d->data();
  double ss = 0, s3 = 0;
#if defined(__SSE2__)
  const __m128d b01 = _mm_loadu_pd(bounds), b23 = _mm_loadu_pd(bounds + 2), b45 = _mm_loadu_pd(bounds + 4),
                b67 = _mm_loadu_pd(bounds + 6);
#endif
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double x = values[i], deviation = deviations[i];
    const double d = deviation - mean;
    const double d2 = d * d;
    ss += d2;
    s3 += d2 * d;
#if defined(__SSE2__)
    // Each comparison that holds is -1 in its lane.
    const __m128d vx = _mm_set1_pd(x);
    const __m128i sum = _mm_add_epi64(
        _mm_add_epi64(_mm_castpd_si128(_mm_cmpgt_pd(vx, b01)), _mm_castpd_si128(_mm_cmpgt_pd(vx, b23))),
        _mm_add_epi64(_mm_castpd_si128(_mm_cmpgt_pd(vx, b45)), _mm_castpd_si128(_mm_cmpgt_pd(vx, b67))));
    const auto above = static_cast<std::size_t>(-(_mm_cvtsi128_si64(sum) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum))));
#else
    std::size_t above = 0;
    for (int j = 0; j < 8; ++j) above += x > bounds[j] ? 1 : 0;
#endif
    ++counts[above];
    const std::uint64_t key = OrderKey(deviation);
    kept[m] = deviation;
    m += (key >> kBucketShift) == bucket ? 1 : 0;
    maxKeyBelow = std::max(maxKeyBelow, key < bucketStart ? key : std::uint64_t{0});
  }
  // The value back from its key.
  const std::uint64_t bitsBelow = (maxKeyBelow >> 63) ? maxKeyBelow & ~(std::uint64_t{1} << 63) : ~maxKeyBelow;
  double maxBelow;
  std::memcpy(&maxBelow, &bitsBelow, sizeof maxBelow);

  bins.counts.assign(counts, counts + bins.k);
  const int mid = bins.k / 2 + 1;
  if (bins.counts[static_cast<std::size_t>(mid - 1)] > 0) {
    bins.midLo = s.min + (mid - 1) * bins.w;
    bins.midHi = s.min + mid * bins.w;
  }

  const std::size_t k = h - below;
  std::nth_element(middle.begin(), middle.begin() + static_cast<std::ptrdiff_t>(k), middle.begin() + static_cast<std::ptrdiff_t>(m));
  const long double upper = middle[k];
  if (values.size() % 2 == 1) {
    s.median = ShiftedMean(dev.shift, upper);
  } else {
    const long double lower =
        k > 0 ? *std::max_element(middle.begin(), middle.begin() + static_cast<std::ptrdiff_t>(k)) : maxBelow;
    s.median = ShiftedMean(dev.shift, lower + (upper - lower) / 2);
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
  Gathered g;
  g.values.reserve(static_cast<std::size_t>(sheet.Records()));
  long long excluded = 0;
  for (int record = 1; record <= sheet.Records(); ++record) {
    if (!test.Passes(record)) {
      ++excluded;
      continue;
    }
    g.Add(column.Number(record));
  }
  if (g.values.size() < 2) return out.Error(heading, "There are less than 2 observations, so procedure was aborted.");
  const long long missing = excluded - context.columns.BlankRecords();

  Deviations dev;
  dev.d = &g.values;
  if (FarFromZero(g.min, g.max)) {
    // The doubles have lost digits the spread shows: read each deviation from the
    // first value from the cell's text.
    int first = 1;
    while (!test.Passes(first)) ++first;
    const ShiftedColumn shifted(column, first, true);
    dev.shift = shifted.Shift();
    dev.read.resize(g.values.size());
    std::size_t i = 0;
    for (int record = first; record <= sheet.Records(); ++record)
      if (test.Passes(record)) dev.read[i++] = static_cast<double>(shifted.Deviation(record));
    dev.d = &dev.read;
  }
  // The deviations' sum, compensated (Neumaier) on top of the extended precision,
  // their extremes and their key buckets.
  long double compensation = 0;
  dev.min = dev.max = dev.d->front();
  for (const double d : *dev.d) {
    const long double t = dev.sum + d;
    compensation += std::fabs(dev.sum) >= std::fabs(static_cast<long double>(d)) ? (dev.sum - t) + d : (d - t) + dev.sum;
    dev.sum = t;
    dev.min = std::min(dev.min, d);
    dev.max = std::max(dev.max, d);
    ++dev.buckets[OrderKey(d) >> kBucketShift];
  }
  dev.sum += compensation;

  Bins bins;
  Statistics s = Compute(g, dev, bins);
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
      // From the deviations, which keep the digits of values far from zero.
      const double meanDeviation = static_cast<double>(dev.sum / static_cast<long double>(dev.d->size()));
      std::size_t i = 0;
      for (int record = 1; record <= sheet.Records(); ++record)
        if (test.Passes(record))
          z.cells[static_cast<std::size_t>(record - 1)] = FormatNumber(((*dev.d)[i++] - meanDeviation) / s.samStd, "0.00000");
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

  out.ReportEndingLog(std::move(report), "\r\n\r\n\r\n");
  return out;
}

}  // namespace tarvelin
