// One-way ANOVA: the group table, the analysis of variance in centred form, the
// Bonferroni block and the report.
#include "core/procedures/OneWayAnova.h"

#include "core/datasheet/ColumnNumbers.h"
#include "core/procedures/Categories.h"
#include "core/procedures/CaseTest.h"

#include "core/datasheet/DataSheet.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/ValueLabels.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <cstdint>
#include <utility>

#include "core/numeric/Distributions.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/ReportFigures.h"

namespace tarvelin {
namespace {

struct Group {
  std::string_view value;
  std::string label;
  long long count = 0;
  double mean = 0;
  double ss = 0;
  long double meanDeviation = 0;
  double n() const { return static_cast<double>(count); }
};

// One row of the group table. value is a view into the texts held by categories in RunOneWayAnova,
// so a Group must not outlive it. meanDeviation is the mean less the shared shift and is kept for
// the Bonferroni differences.
std::string LabelField(std::string_view text) { return RightFieldOrBlank(text, 20) + " "; }

// A NaN or infinite sum or mean square prints as the not-computed text in 15 columns. A finite one
// is padded by its magnitude so the decimal points line up.
std::string SumField(double value) {
  if (!std::isfinite(value)) return RightField(kNotComputedText, 15);
  return MagnitudeField(value, "0.00");
}

// Degrees of freedom print as a whole number in 8 columns, with one blank before and four after.
std::string DfField(double df) { return " " + RightField(FormatNumber(df, "0"), 8) + " " + "   "; }

// Prints with the ".000" pattern, which has no leading digit, in `width` columns plus a trailing
// blank.
std::string PointField(double value, std::size_t width) {
  return RightField(PatternText(Defined(value), ".000"), width) + " ";
}

}  // namespace

// Each span holds one group's deviations. MomentsOf reduces it to a count, a mean deviation and a
// centred sum of squares, and the other overload does the rest.
AnovaSums ComputeAnovaSums(const std::vector<std::span<const double>>& groups) {
  std::vector<CentredMoments> moments;
  moments.reserve(groups.size());
  for (std::span<const double> deviations : groups) moments.push_back(MomentsOf(deviations));
  return ComputeAnovaSums(std::move(moments));
}

// All sums are accumulated in long double. The total sum of squares is SSB + SSW rather than a
// third pass. Example: two groups of 2 with mean deviations 1 and 3 give a grand mean of 2 and SSB
// = 2·1 + 2·1 = 4.
AnovaSums ComputeAnovaSums(std::vector<CentredMoments> groups) {
  AnovaSums a;
  a.groups = std::move(groups);
  long double N = 0, sum = 0;
  for (const CentredMoments& g : a.groups) {
    N += g.n;
    sum += g.meanDeviation * g.n;
  }
  const long double grand = sum / N;
  long double ssb = 0, ssw = 0;
  for (const CentredMoments& g : a.groups) {
    ssb += g.n * (g.meanDeviation - grand) * (g.meanDeviation - grand);
    ssw += g.ss;
  }
  a.ssb = static_cast<double>(ssb);
  a.ssw = static_cast<double>(ssw);
  a.sst = static_cast<double>(ssb + ssw);
  // dfB is k - 1 and dfW is N - k. For example, 3 groups of 4 records give 2 and 9.
  a.dfB = static_cast<double>(a.groups.size()) - 1;
  a.dfW = static_cast<double>(N) - static_cast<double>(a.groups.size());
  // A zero degree of freedom leaves its mean square NaN. F needs msw > 0, and a NaN msw fails that
  // test too. p is only computed from a finite F.
  a.msb = a.dfB > 0 ? a.ssb / a.dfB : kNoValue;
  a.msw = a.dfW > 0 ? a.ssw / a.dfW : kNoValue;
  a.f = a.msw > 0 ? a.msb / a.msw : kNoValue;
  a.p = std::isfinite(a.f) ? FTail(a.dfB, a.dfW, a.f) : kNoValue;
  return a;
}

ProcedureOutput RunOneWayAnova(ProcedureContext& context) {
  ProcedureOutput out;
  const DataSheet& sheet = context.sheet;
  const std::string depName(sheet.Name(context.dependent)), indName(sheet.Name(context.independent));
  // Both a dependent and an independent variable must be chosen before anything is read.
  if (context.dependent == 0 || context.independent == 0)
    return out.Error("ANOVA Comparison: " + depName + " by " + indName,
                     "You must select a dependent and independent variable.");
  // An empty sheet returns an empty output with no report and no error.
  if (sheet.Records() == 0) return out;
  ClearChartData(context.charts);

  const RecordTest test(context.columns, context.selection.cases, context.dependent, context.independent, false);
  const std::string heading = "ANOVA Comparison: " + depName + " by " + indName;
  // First pass: each entering record's group (numbers by value, other texts by
  // hash), the groups' sums of values in record order, the extremes and the first
  // record. A dependent cell that is text, not a number, is left out like a
  // missing one. The group of every record is kept for the second pass.
  Categories categories(*test.Independent());
  // Holds the group id of each record, indexed from 0. It is sized to all records so that the
  // later passes can look a record up directly. -1 marks a record that did not enter.
  std::vector<std::int32_t> ids(static_cast<std::size_t>(sheet.Records()), -1);
  std::vector<long double> totals;
  std::vector<long long> counts;
  long long pairs = 0;
  int firstRecord = 0;
  double low = 0, high = 0;
  bool tooMany = false;
  // The lambda cannot stop the slice walk, so once there are too many groups, each later slice
  // returns at once.
  test.ForEachSlice([&](const RecordSlice& slice) {
    if (tooMany) return;
    std::uint8_t enter[ColumnNumbers::kSlice];
    bool any = false;
    for (int i = 0; i < slice.count; ++i) {
      // A record enters only if it passes the case test and its dependent cell is a finite number.
      // A text cell is therefore left out just like a missing one.
      enter[i] = slice.pass[i] && (slice.dependentFlags[i] & kCellNumeric) && std::isfinite(slice.dependent[i]);
      any = any || enter[i];
    }
    // A slice with no entering record never reaches categories.
    if (!any) return;
    std::int32_t* sliceIds = ids.data() + slice.first;
    categories.Slice(slice.first, slice.count, enter, slice.independentFlags, slice.independent, sliceIds);
    // The check runs after each slice, so the error comes as soon as a slice brings the distinct
    // values past kMaxGroups.
    if (categories.Count() > kMaxGroups) {
      tooMany = true;
      return;
    }
    // New groups found in this slice get zero totals and counts.
    totals.resize(static_cast<std::size_t>(categories.Count()), 0);
    counts.resize(static_cast<std::size_t>(categories.Count()), 0);
    for (int i = 0; i < slice.count; ++i) {
      if (!enter[i]) continue;
      const double value = slice.dependent[i];
      const auto g = static_cast<std::size_t>(sliceIds[i]);
      totals[g] += value;
      ++counts[g];
      // The first entering record gives the 1-based record number used for the shift, and it seeds
      // the low and high extremes.
      if (pairs == 0) {
        firstRecord = slice.first + i + 1;
        low = high = value;
      }
      low = std::min(low, value);
      high = std::max(high, value);
      ++pairs;
    }
  });
  if (tooMany)
    return out.Error(heading, "The table is too large: the independent variable has more than " +
                                  std::to_string(kMaxGroups) + " different values.");
  // When no record entered, the error carries the "Summary Comparison" heading.
  if (pairs < 1)
    return out.Error("Summary Comparison: " + depName + " by " + indName, "There are no observations.");

  // The deviations from the shift all groups share: the values themselves unless
  // they lie far from zero, when they are read from the texts and summed afresh.
  const ShiftedColumn shifted(test.Dependent(), firstRecord, FarFromZero(low, high));
  // Slices count records from 0, but Deviation takes the 1-based record number.
  const auto deviationOf = [&](int index, double value) { return shifted.Deviation(index + 1, value); };
  // The first pass summed the raw doubles. When the values lie far from zero, the totals are
  // summed again as deviations from the shift so the digits the sum would lose are kept.
  if (shifted.Far()) {
    std::fill(totals.begin(), totals.end(), 0.0L);
    test.Dependent().Numbers().ForEachSlice([&](int first, int count, const std::uint8_t*, const double* numbers) {
      for (int i = 0; i < count; ++i) {
        const std::int32_t g = ids[static_cast<std::size_t>(first + i)];
        if (g >= 0) totals[static_cast<std::size_t>(g)] += deviationOf(first + i, numbers[i]);
      }
    });
  }
  std::vector<CentredMoments> moments(totals.size());
  for (std::size_t g = 0; g < moments.size(); ++g) {
    moments[g].n = static_cast<double>(counts[g]);
    moments[g].meanDeviation = totals[g] / static_cast<long double>(counts[g]);
  }
  // Second pass: each group's sum of squared deviations about its mean.
  test.Dependent().Numbers().ForEachSlice([&](int first, int count, const std::uint8_t*, const double* numbers) {
    for (int i = 0; i < count; ++i) {
      const std::int32_t g = ids[static_cast<std::size_t>(first + i)];
      if (g < 0) continue;
      CentredMoments& m = moments[static_cast<std::size_t>(g)];
      const long double e = deviationOf(first + i, numbers[i]) - m.meanDeviation;
      m.ss += e * e;
    }
  });
  // Swapping with an empty vector frees the per-record ids before the report is built.
  std::vector<std::int32_t>().swap(ids);

  // Groups are reordered into the categories' text order. From here on, sums.groups[i], groups[i]
  // and order[i] all refer to the same group.
  const std::vector<std::int32_t> order = categories.TextOrder();
  std::vector<CentredMoments> ordered;
  ordered.reserve(order.size());
  for (std::int32_t id : order) ordered.push_back(moments[static_cast<std::size_t>(id)]);
  const AnovaSums sums = ComputeAnovaSums(std::move(ordered));

  const ValueLabels labels = LoadValueLabels(sheet, context.independent);
  std::vector<Group> groups(order.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    Group& g = groups[i];
    g.value = categories.Text(order[i]);
    g.label = labels.LabelForValue(g.value);
    g.count = counts[static_cast<std::size_t>(order[i])];
    g.meanDeviation = sums.groups[i].meanDeviation;
    // Adds the shift back, so the printed mean is in the sheet's own units.
    g.mean = ShiftedMean(shifted.Shift(), sums.groups[i].meanDeviation);
    g.ss = static_cast<double>(sums.groups[i].ss);
  }
  const double k = static_cast<double>(groups.size());
  const double ssb = sums.ssb, ssw = sums.ssw, sst = sums.sst, dfB = sums.dfB, dfW = sums.dfW;
  // dfT = dfB + dfW, which is N - 1.
  const double dfT = dfB + dfW, msb = sums.msb, msw = sums.msw, f = sums.f, p = sums.p;

  NotComputedList notComputed;
  if (!std::isfinite(msb)) notComputed.Add("the between-groups mean square");
  if (!std::isfinite(msw)) notComputed.Add("the within-groups mean square");
  if (!std::isfinite(f)) notComputed.Add("F");
  if (!std::isfinite(p)) notComputed.Add("p");
  int singleRecordGroups = 0;
  for (const Group& g : groups) singleRecordGroups += g.count < 2 ? 1 : 0;
  const bool singleRecordGroup = singleRecordGroups > 0;
  if (singleRecordGroup) notComputed.Add("the deviation of a group of one record");
  // A comparison pools the two groups' sums with (n1 - 1) + (n2 - 1) degrees of
  // freedom: it needs three records between them.
  if (singleRecordGroups > 1) notComputed.Add("the comparison of two groups of one record");
  std::string r;
  r += ControlLine(sheet, context.selection.cases);
  r += "Analysis of Variance (ANOVA) --- " + depName + " (Means)" + "  by  " + indName + " (Groups)\r\n\r\n";
  r += "Independent Variable Label: " + std::string(sheet.Label(context.independent)) + "\r\n";
  r += "Dependent Variable Label: " + std::string(sheet.Label(context.dependent)) + "\r\n\r\n\r\n";
  r += "Group Summary Statistics\r\n\r\n";
  r += LabelField("Group") + RightField("N", 10) + " " + RightField("Mean", 15) + " " + RightField("Std. Dev.", 15) +
       " \r\n";
  r += std::string(64, '-') + "\r\n";
  for (const Group& g : groups) {
    // A group's deviation uses the n - 1 divisor. A group of one record has none and stays NaN.
    const double sd = g.count > 1 ? std::sqrt(g.ss / (g.n() - 1)) : kNoValue;
    // A group of one record is only checked for a computable deviation here when it has more than
    // one record. The one-record case is covered by its own entry instead.
    if (g.count > 1) notComputed.Check(sd, "a group's deviation");
    notComputed.Check(g.mean, "a group's mean");
    r += LabelField(g.label) + RightField(FormatNumber(g.n(), "0"), 10) + " " +
         PatternField(Defined(g.mean), "0.000", 15) + " " + PatternField(Defined(sd), "0.000", 15) + " \r\n";
  }
  r += "\r\n\r\n\r\n\r\nAnalysis of Variance\r\n\r\n";
  r += "                     Sum of Squares        df        Mean Squares \r\n";
  r += "                 -------------------    ------   -----------------\r\n";
  r += "Between Groups " + Blanks(5) + SumField(ssb) + " " + DfField(dfB) + " " + SumField(msb) + "\r\n";
  r += " Within Groups " + Blanks(5) + SumField(ssw) + " " + DfField(dfW) + " " + SumField(msw) + "\r\n";
  r += "         Total " + Blanks(5) + SumField(sst) + " " + DfField(dfT) + "\r\n\r\n";
  r += "                   F Statistic            p <\r\n";
  r += "                  -------------         ------\r\n";
  r += Blanks(15) + S14(Defined(f)) + Blanks(12) + PatternText(Defined(p), "0.000") + "\r\n\r\n\r\n";

  r += "\r\n\r\nBonferroni Post Hoc Comparison of Means (Assume homogeneity of variance)\r\n\r\n";
  r += LabelField("Group 1") + LabelField("Group 2") + RightField("G1-G2", 13) + " " + RightField("SE", 11) + " " +
       RightField("p<", 7) + " \r\n";
  r += std::string(76, '-') + "\r\n";
  // Bonferroni multiplier: the number of unordered pairs, k(k-1)/2. For example, 4 groups give 6.
  // The loops below print each ordered pair, so there are k(k-1) lines.
  const double comparisons = k * (k - 1) / 2;
  bool flatPair = false;
  for (const Group& g1 : groups) {
    for (const Group& g2 : groups) {
      if (&g1 == &g2) continue;
      // The difference of mean deviations cancels the shift without ever adding it back, so more
      // digits survive than in subtracting the printed means.
      const double diff = static_cast<double>(g1.meanDeviation - g2.meanDeviation);
      double se = kNoValue, adjusted = kNoValue;
      // The pair's degrees of freedom are n1 + n2 - 2, which needs at least three records. For
      // example, counts of 1 and 2 give df 1. Two groups of one leave se and p NaN.
      if (g1.count + g2.count > 2) {
        const double df = (g1.n() - 1) + (g2.n() - 1);
        // The variance is pooled from the two groups' sums of squares only, not from msw. It is
        // then scaled by sqrt(1/n1 + 1/n2).
        se = std::sqrt((g1.ss + g2.ss) / df) * std::sqrt(1 / g1.n() + 1 / g2.n());
        const double t = diff / se;
        // The adjusted p is the tail times the number of comparisons, capped at 1. For example, 3
        // comparisons with a tail of 0.02 give 0.06.
        if (std::isfinite(t)) adjusted = std::min(1.0, comparisons * StudentTTail(df, t));
        else flatPair = true;
      }
      r += LabelField(g1.label) + LabelField(g2.label) + PointField(diff, 13) + PointField(se, 11) +
           PointField(adjusted, 7) + "\r\n";
    }
  }
  if (flatPair) notComputed.Add("the p of a comparison of two groups without variation");
  // The first matching case gives the reason, and the last one is the fallback. The reason only
  // shows when some figure was listed, because Line returns an empty text otherwise.
  if (dfB <= 0) notComputed.reason = "only one group";
  else if (dfW <= 0) notComputed.reason = "no more records than groups";
  else if (msw == 0 || flatPair) notComputed.reason = "no variation within the groups";
  else if (singleRecordGroup) notComputed.reason = "a group of one record has no deviation";
  else notComputed.reason = "the values are too large for the arithmetic";
  r += notComputed.Line();

  return out.Report(r, r);
}

}  // namespace tarvelin
