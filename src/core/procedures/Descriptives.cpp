// Descriptives: count, sum, mean, median, extremes, range, variances, standard
// deviations, standard error, coefficient of variation and skewness of one
// numeric variable, with its distribution as a text bar chart (and, for a single
// variable, a histogram and the reference scale of the Charts window), and the
// optional Save Z column of standardized scores.
//
// Sums of powers are taken about the mean. The work is linear in the records: two
// passes over the variable's parsed numbers a slice at a time, the first for the
// count, the compensated sum, extremes and a histogram of the values' leading
// bits, the second for the sums of powers, the bins and the values of the one
// histogram bucket that holds the middle; the median is selected
// (std::nth_element) among those few, so nothing sorts or copies the whole column.
//
// Values far from zero for their spread (ShiftedValues.h) have doubles that lost
// digits the spread shows: then every sum, the mean, the median and the range
// come from the deviations from the first value, read from the cells' texts, and
// the mean is that value + the mean deviation.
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
#include "core/text/Fields.h"
#include "core/text/FixedDecimals.h"
#include "core/text/NumberFormat.h"
#include "core/text/ReportFigures.h"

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
constexpr std::size_t kBuckets = std::size_t{1} << 16;
std::uint64_t OrderKey(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

// What the first pass finds: count, sum, extremes, values per key bucket.
struct FirstPass {
  long long n = 0;
  double sum = 0, min = 0, max = 0;
  double compensation = 0;  // the rounding errors of the sum's additions, summed
  std::uint32_t* buckets = nullptr;  // kBuckets counts
};

// Adds x to a compensated sum (Neumaier): what each addition rounds away is
// gathered in `compensation`, so sum + compensation is right to about one
// rounding whatever the order and sizes of the terms.
template <typename T>
inline void AddCompensated(T& sum, T& compensation, T x) {
  const T t = sum + x;
  compensation += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
  sum = t;
}

// The values as the second pass reads them: the values themselves, or where they
// lie far from zero their deviations from `shift` (one per passing record, in
// record order) with their own sum, extremes and key buckets.
struct Centre {
  bool shifted = false;
  long double shift = 0;
  std::vector<double> deviations;
  long double sum = 0;  // of the deviations, or of the values
  double min = 0, max = 0;
  const std::uint32_t* buckets = nullptr;
};

FirstPass First(const RecordTest& test, std::uint32_t* buckets) {
  FirstPass f;
  f.buckets = buckets;
  std::memset(buckets, 0, kBuckets * sizeof *buckets);
  double sum = 0, min = std::numeric_limits<double>::infinity(), max = -min;
  long long n = 0;
  test.ForEachSlice([&](const RecordSlice& slice) {
    // Locals, so the sums stay in registers through the slice.
    double sumL = sum, compL = f.compensation, minL = min, maxL = max;
    long long nL = n;
    for (int i = 0; i < slice.count; ++i) {
      if (!slice.pass[i]) continue;
      const double x = slice.dependent[i];
      AddCompensated(sumL, compL, x);
      minL = std::min(minL, x);
      maxL = std::max(maxL, x);
      ++buckets[OrderKey(x) >> kBucketShift];
      ++nL;
    }
    sum = sumL, f.compensation = compL, min = minL, max = maxL, n = nL;
  });
  f.n = n;
  f.sum = sum;
  f.min = min;
  f.max = max;
  return f;
}

// The compensated sum of the passing values in extended precision, whose range
// holds sums beyond the largest double (values near 1E308).
long double ExtendedSum(const RecordTest& test) {
  long double sum = 0, compensation = 0;
  test.ForEachSlice([&](const RecordSlice& slice) {
    for (int i = 0; i < slice.count; ++i)
      if (slice.pass[i]) AddCompensated<long double>(sum, compensation, slice.dependent[i]);
  });
  return sum + compensation;
}

// The deviations of the passing records from the first one's value, read from the
// cells' texts, with their compensated sum, extremes and key buckets (into
// `buckets`, which the first pass no longer needs).
Centre Deviations(const RecordTest& test, const FirstPass& f, std::uint32_t* buckets) {
  Centre c;
  c.shifted = true;
  int first = 1;
  while (!test.Passes(first)) ++first;
  const ShiftedColumn column(test.Dependent(), first, true);
  c.shift = column.Shift();
  c.deviations.reserve(static_cast<std::size_t>(f.n));
  std::memset(buckets, 0, kBuckets * sizeof *buckets);
  long double sum = 0, compensation = 0;
  test.ForEachSlice([&](const RecordSlice& slice) {
    for (int i = 0; i < slice.count; ++i) {
      if (!slice.pass[i]) continue;
      const double d = static_cast<double>(column.Deviation(slice.first + i + 1));
      c.deviations.push_back(d);
      AddCompensated<long double>(sum, compensation, d);
      ++buckets[OrderKey(d) >> kBucketShift];
    }
  });
  c.sum = sum + compensation;
  const auto [low, high] = std::minmax_element(c.deviations.begin(), c.deviations.end());
  c.min = *low;
  c.max = *high;
  c.buckets = buckets;
  return c;
}

// Everything else in the second pass: the sums of squares and cubes about the
// mean, the bin counts and the median. The median takes the values (or
// deviations) of the key bucket that holds the middle (and the largest below it)
// and selects among those few.
template <bool kShifted>
Statistics Second(const RecordTest& test, const FirstPass& f, const Centre& c, Bins& bins) {
  Statistics s;
  s.n = f.n;
  const double n = static_cast<double>(f.n);
  const long double meanDeviation = c.sum / static_cast<long double>(f.n);
  s.sum = static_cast<double>(c.shift * static_cast<long double>(f.n) + c.sum);
  s.mean = ShiftedMean(c.shift, meanDeviation);
  s.min = f.min;
  s.max = f.max;
  s.range = static_cast<double>(static_cast<long double>(c.max) - c.min);

  const std::size_t h = static_cast<std::size_t>(f.n) / 2;  // the upper middle, counted from 0
  std::size_t below = 0;
  std::size_t bucket = 0;
  while (below + c.buckets[bucket] <= h) below += c.buckets[bucket++];

  // A value goes in the last bin j whose lower bound min + (j - 1) w it exceeds (bin
  // 1 when none): the bounds rise with j, so that is 1 + the bounds it exceeds.
  // Eight bounds always, the unused ones above every value. The pass counts, per
  // bound, the values above it; bin j then holds those above bound j - 1 and not
  // above bound j.
  bins.k = s.n > 100 ? 9 : s.n > 40 ? 7 : 5;
  bins.w = s.range / bins.k;
  double bounds[8];
  for (int j = 2; j <= 9; ++j)
    bounds[j - 2] = j <= bins.k ? s.min + (j - 1) * bins.w : std::numeric_limits<double>::infinity();
  long long above[8] = {};

  // Without branches where the tests go either way at random; the largest value
  // below the middle bucket is kept as its key.
  std::vector<double> middle(c.buckets[bucket] + 1);
  std::size_t m = 0;
  std::size_t next = 0;  // the next deviation
  const std::uint64_t bucketStart = static_cast<std::uint64_t>(bucket) << kBucketShift;
  std::uint64_t maxKeyBelow = 0;
  double ss = 0, s3 = 0;
  test.ForEachSlice([&](const RecordSlice& slice) {
    // Everything the loop reads or sums in locals, so it stays in registers.
    const double mean = static_cast<double>(meanDeviation);
    const double* const deviations = c.deviations.data();
    const std::uint64_t middleBucket = bucket, middleStart = bucketStart;
    double* const kept = middle.data();
    double ssL = ss, s3L = s3;
    std::size_t mL = m, nextL = next;
    std::uint64_t maxKeyBelowL = maxKeyBelow;
#if defined(__SSE2__)
    // Each comparison that holds adds -1 in its lane.
    const __m128d b01 = _mm_loadu_pd(bounds), b23 = _mm_loadu_pd(bounds + 2), b45 = _mm_loadu_pd(bounds + 4),
                  b67 = _mm_loadu_pd(bounds + 6);
    __m128i a01 = _mm_setzero_si128(), a23 = a01, a45 = a01, a67 = a01;
#else
    long long aboveL[8] = {};
#endif
    for (int i = 0; i < slice.count; ++i) {
      if (!slice.pass[i]) continue;
      const double x = slice.dependent[i];
      const double v = kShifted ? deviations[nextL++] : x;  // what the mean and median are of
      const double d = v - mean;
      const double d2 = d * d;
      ssL += d2;
      s3L += d2 * d;
#if defined(__SSE2__)
      const __m128d vx = _mm_set1_pd(x);
      a01 = _mm_add_epi64(a01, _mm_castpd_si128(_mm_cmpgt_pd(vx, b01)));
      a23 = _mm_add_epi64(a23, _mm_castpd_si128(_mm_cmpgt_pd(vx, b23)));
      a45 = _mm_add_epi64(a45, _mm_castpd_si128(_mm_cmpgt_pd(vx, b45)));
      a67 = _mm_add_epi64(a67, _mm_castpd_si128(_mm_cmpgt_pd(vx, b67)));
#else
      for (int j = 0; j < 8; ++j) aboveL[j] += x > bounds[j] ? 1 : 0;
#endif
      const std::uint64_t key = OrderKey(v);
      kept[mL] = v;
      mL += (key >> kBucketShift) == middleBucket ? 1 : 0;
      maxKeyBelowL = std::max(maxKeyBelowL, key < middleStart ? key : std::uint64_t{0});
    }
#if defined(__SSE2__)
    long long lanes[8];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), a01);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 2), a23);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 4), a45);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 6), a67);
    for (int j = 0; j < 8; ++j) above[j] -= lanes[j];
#else
    for (int j = 0; j < 8; ++j) above[j] += aboveL[j];
#endif
    ss = ssL, s3 = s3L, m = mL, next = nextL, maxKeyBelow = maxKeyBelowL;
  });
  long long counts[9];
  counts[0] = f.n - above[0];
  for (int j = 1; j < 8; ++j) counts[j] = above[j - 1] - above[j];
  counts[8] = above[7];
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
  if (f.n % 2 == 1) {
    s.median = ShiftedMean(c.shift, upper);
  } else {
    const long double lower =
        k > 0 ? *std::max_element(middle.begin(), middle.begin() + static_cast<std::ptrdiff_t>(k)) : maxBelow;
    s.median = ShiftedMean(c.shift, lower + (upper - lower) / 2);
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
    // Bounds far from zero do not fit the 30 characters in two decimals; each
    // then takes an exponent form of at most 13, so no bound is cut to a wrong
    // magnitude.
    std::string interval = F2(lo) + " to " + F2(hi);
    if (interval.size() > 30) interval = PatternOrExponent(lo, "0.00", 13) + " to " + PatternOrExponent(hi, "0.00", 13);
    out += RightField(interval, 30) + " ";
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
  // The histogram of the first pass, kept for the next variable of the run.
  static thread_local std::vector<std::uint32_t> buckets(kBuckets);
  const FirstPass first = First(test, buckets.data());
  if (first.n < 2) return out.Error(heading, "There are less than 2 observations, so procedure was aborted.");
  const long long missing = sheet.Records() - first.n - context.columns.BlankRecords();

  Centre centre;
  if (FarFromZero(first.min, first.max)) {
    centre = Deviations(test, first, buckets.data());
  } else {
    centre.sum = static_cast<long double>(first.sum) + first.compensation;
    if (!std::isfinite(first.sum + first.compensation)) centre.sum = ExtendedSum(test);
    centre.min = first.min;
    centre.max = first.max;
    centre.buckets = buckets.data();
  }
  Bins bins;
  Statistics s = centre.shifted ? Second<true>(test, first, centre, bins) : Second<false>(test, first, centre, bins);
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
    if (s.samStd > 0 && std::isfinite(s.samStd) && std::isfinite(s.mean)) {
      // From the deviations where the values lie far from zero: they keep the
      // digits the doubles lost.
      const double meanDeviation = static_cast<double>(centre.sum / static_cast<long double>(s.n));
      std::size_t next = 0;
      z.Reserve(sheet.Records(), 8);
      char text[kFixedDecimalMax];
      test.ForEachSlice([&](const RecordSlice& slice) {
        for (int i = 0; i < slice.count; ++i)
          if (slice.pass[i]) {
            const double d = centre.shifted ? centre.deviations[next++] - meanDeviation : slice.dependent[i] - s.mean;
            z.Set(slice.first + i + 1, std::string_view(text, FixedDecimalChars(d / s.samStd, 5, text)));
          }
      });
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
