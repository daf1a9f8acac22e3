// The independent-samples t-test: collecting the two groups, the checks, the
// statistics and the report.
#include "core/procedures/IndependentTTest.h"

#include "core/datasheet/DataSheet.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/ProcedureFigures.h"
#include "core/procedures/ShiftedValues.h"
#include "core/procedures/ValueLabels.h"

#include <algorithm>
#include <cmath>

#include "core/numeric/Distributions.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/ReportFigures.h"

namespace tarvelin {
namespace {

constexpr const char* kCrLf2 = "\r\n";

struct Group {
  int first = 0;               // the group's first record
  std::vector<double> values;  // then their deviations from the shift both groups share
  CentredMoments moments;
  double mean = 0;
  double ss = 0;  // sum of squared deviations from the mean
  double n() const { return static_cast<double>(values.size()); }
};

// Must run after the values are final, so after any rewrite into deviations from cell texts: the
// mean is rebuilt from the shared shift plus the mean deviation, and ss comes straight from the
// moments.
void Summarise(Group& g, const ShiftedColumn& shifted) {
  g.moments = MomentsOf(g.values);
  g.mean = ShiftedMean(shifted.Shift(), g.moments.meanDeviation);
  g.ss = static_cast<double>(g.moments.ss);
}

// The sign and "0.0000" magnitude right-justified in 14, or "n/a".
std::string SignedOrNa(double value) { return S14(Defined(value)); }

// A p-value whose three-decimal text is 0.000 is shown as 0.0001.
double ShownP(double p) {
  if (std::isfinite(p) && FormatNumber(p, "0.000") == "0.000") return 0.0001;
  return p;
}

// The F test's p in "0.000"; 0.0001 where that text would read 0.000.
std::string PText(double p) {
  // The exact comparison holds because ShownP returns this literal constant whenever the
  // three-decimal text would read 0.000.
  if (p == 0.0001) return "0.0001";
  return PatternText(Defined(p), "0.000");
}

// The mean and deviation fields stand side by side: at least one blank before
// each, whatever the magnitude.
std::string MeanField(double value) {
  if (!std::isfinite(value)) return RightField(kNotComputedText, 15);
  const std::string field = MagnitudeField(value, "0.0000");
  return field.front() == ' ' ? field : " " + field;
}

}  // namespace

ProcedureOutput RunIndependentTTest(ProcedureContext& context) {
  ProcedureOutput out;
  const DataSheet& sheet = context.sheet;
  const RunSelection& selection = context.selection;
  const std::string& groupA = selection.groupA;
  const std::string& groupB = selection.groupB;
  const std::string heading = "T-Test Comparison: " + std::string(sheet.Name(context.dependent)) + " by " +
                              std::string(sheet.Name(context.independent));
  // An empty sheet returns an output with no report and no error, before the variable and group
  // checks.
  if (sheet.Records() == 0) return out;
  if (context.dependent == 0 || context.independent == 0)
    return out.Error(heading, "You must select an independent and dependent variable.");
  if (groupA.empty() || groupB.empty()) return out.Error(heading, "You must select two valid values.");
  ClearChartData(context.charts);

  // The independent variable's missing-value definition is not consulted: a
  // record enters by its group text alone.
  const RecordTest test(context.columns, selection.cases, context.dependent, 0, true);
  const ColumnValues& groups = context.columns.Column(context.independent);
  Group a, b;
  double low = 0, high = 0;
  // The record test runs before the group text is compared. Records whose text matches neither
  // value are skipped. If both typed values are equal, every match goes to group A, because that
  // comparison comes first.
  auto groupOf = [&](int record) -> Group* {
    if (!test.Passes(record)) return nullptr;
    const std::string_view group = groups.Text(record);
    return group == groupA ? &a : group == groupB ? &b : nullptr;
  };
  for (int record = 1; record <= sheet.Records(); ++record) {
    Group* g = groupOf(record);
    if (g == nullptr) continue;
    const double x = test.Dependent().Number(record);
    // The range starts from the first record of either group, so low and high cover both groups
    // together; this combined range decides whether the shared shift is far from zero.
    if (a.values.empty() && b.values.empty()) low = high = x;
    low = std::min(low, x);
    high = std::max(high, x);
    if (g->values.empty()) g->first = record;
    g->values.push_back(x);
  }

  const std::string verify =
      "\r\nVerify you have properly indicated the values (e.g.; 1 for male 2 for female)\r\n"
      "for the independent variable and that they match the data.";
  // Each group needs five values; for example, 12 records in A and 4 in B aborts the run.
  if (a.values.size() < 5 || b.values.size() < 5)
    return out.Error(heading, "Procedure was aborted. There are less than five observations in each group." + verify);
  // Both groups' values as deviations from one shift, so the difference of the
  // means is the difference of the mean deviations.
  const ShiftedColumn shifted(test.Dependent(), std::min(a.first, b.first), FarFromZero(low, high));
  if (shifted.Far()) {
    // The doubles have lost digits the spread shows: the deviations from the
    // cells' texts instead, in the same order.
    std::size_t nextA = 0, nextB = 0;
    // groupOf is called again over the same records in the same order, so nextA and nextB step
    // through each group's vector exactly as push_back filled it.
    for (int record = 1; record <= sheet.Records(); ++record)
      if (Group* g = groupOf(record)) g->values[g == &a ? nextA++ : nextB++] = static_cast<double>(shifted.Deviation(record));
  }
  Summarise(a, shifted);
  Summarise(b, shifted);
  const double difference = static_cast<double>(a.moments.meanDeviation - b.moments.meanDeviation);
  // A group whose values are all equal has ss 0, which would make the F ratio or t divide by zero,
  // so the run stops even when the means differ.
  if (a.ss == 0 || b.ss == 0)
    return out.Error(heading, "There is no variance in one of the variables, so this procedure was aborted." + verify);

  const double nA = a.n(), nB = b.n();
  // These are sample deviations with n - 1 in the divisor; the homogeneity test below uses ss / n
  // instead.
  const double sdA = std::sqrt(a.ss / (nA - 1)), sdB = std::sqrt(b.ss / (nB - 1));

  // Pooled variances.
  const double df = nA + nB - 2;
  // The pooled standard error for nA = nB = 5 is sqrt(10/25) * sqrt((ssA + ssB)/8), with df = 8.
  const double sePooled = std::sqrt((nA + nB) / (nA * nB)) * std::sqrt((a.ss + b.ss) / df);
  // t is rounded to three decimals before its p is taken, so the p belongs to the t the report
  // prints.
  const double tPooled = RoundHalfAway(difference / sePooled, 3);
  const double pPooled = ShownP(StudentTTail(df, tPooled));

  // Separate variances.
  const double va = (a.ss / nA) / (nA - 1), vb = (b.ss / nB) / (nB - 1);
  const double seSeparate = std::sqrt(va + vb);
  const double tSeparate = RoundHalfAway(difference / seSeparate, 3);
  // The unequal-variance degrees of freedom use n + 1 in the denominators and subtract 2. With nA
  // = nB = 5 and va = vb = 1, this gives 4 / (1/6 + 1/6) - 2 = 10.
  const double dfs = RoundHalfAway((va + vb) * (va + vb) / (va * va / (nA + 1) + vb * vb / (nB + 1)) - 2, 2);
  // A non-finite dfs does not count as too small; it is reported as not computed instead.
  const bool dfsTooSmall = std::isfinite(dfs) && dfs < 5;
  double pSeparate = kNoValue;
  if (std::isfinite(dfs) && !dfsTooSmall)
    pSeparate = ShownP(StudentTTail(static_cast<double>(RoundHalfEven(dfs)), tSeparate));

  // Homogeneity of variance: the larger population variance over the smaller.
  const double popA = a.ss / nA, popB = b.ss / nB;
  // When the two variances are equal, B is taken as the larger, giving a ratio of 1 with df1 = nB
  // - 1.
  const bool aLarger = popA > popB;
  const double fRatio = aLarger ? popA / popB : popB / popA;
  const double df1 = aLarger ? nA - 1 : nB - 1, df2 = aLarger ? nB - 1 : nA - 1;
  // ShownP is applied here so that PText can spot the 0.0001 substitute by exact equality.
  const double pF = ShownP(FTail(df1, df2, fRatio));

  NotComputedList notComputed;
  notComputed.reason = "the values are too large for the arithmetic";
  notComputed.Check(a.mean, "the mean of sample 1");
  notComputed.Check(b.mean, "the mean of sample 2");
  notComputed.Check(sdA, "the deviation of sample 1");
  notComputed.Check(sdB, "the deviation of sample 2");
  notComputed.Check(fRatio, "F-ratio");
  notComputed.Check(pF, "the p of the F-ratio");
  notComputed.Check(tPooled, "the equal-variance t");
  notComputed.Check(pPooled, "the equal-variance p");
  notComputed.Check(tSeparate, "the unequal-variance t");
  notComputed.Check(dfs, "the unequal-variance DF");
  // When dfs is below 5, pSeparate keeps kNoValue on purpose and the row prints Err, so that p is
  // not listed as not computed.
  if (!dfsTooSmall) notComputed.Check(pSeparate, "the unequal-variance p");

  const ValueLabels labels = LoadValueLabels(sheet, context.independent);
  const std::string labelA(labels.LabelForValue(groupA)), labelB(labels.LabelForValue(groupB));
  // Each label is cut to 8 characters and right-justified under its sample column.
  auto headingField = [](const std::string& label) { return RightField(CutText(label, 8), 8) + " "; };

  std::string r;
  r += ControlLine(sheet, selection.cases);
  r += "Two-Sample Difference of Means\r\n\r\n\r\n";
  r += "Independent Variable: " + std::string(sheet.Name(context.independent)) + "\t" +
       std::string(sheet.Label(context.independent)) + kCrLf2;
  r += "Dependent Variable: " + std::string(sheet.Name(context.dependent)) + "\t" +
       std::string(sheet.Label(context.dependent)) + "\r\n\r\n";
  r += "Sample One: " + groupA + " " + labelA + kCrLf2;
  r += "Sample Two: " + groupB + " " + labelB + "\r\n\r\n";
  r += "                         Sample 1         Sample 2\r\n";
  r += Blanks(25) + headingField(labelA) + Blanks(8) + headingField(labelB) + kCrLf2;
  r += "                        ----------       ----------\r\n";
  r += "Sample Mean     " + MeanField(a.mean) + MeanField(b.mean) + kCrLf2;
  r += "Std Deviation   " + MeanField(sdA) + MeanField(sdB) + kCrLf2;
  r += "Sample Size (n)       " + RightField(std::to_string(a.values.size()), 6) + Blanks(11) +
       RightField(std::to_string(b.values.size()), 6) + "\r\n\r\n";
  r += "\r\n" + Blanks(10) + "              Homogeneity of Variance\r\n";
  r += Blanks(7) + "     ---------------------------------------------\r\n";
  r += Blanks(10) + "     F-ratio  " + PatternText(Defined(fRatio), "0.00") + "   DF " + "(" +
       FormatNumber(df1, "0") + ", " + FormatNumber(df2, "0") + ")" + "  p < " + PText(pF) +
       "\r\n\r\n\r\n";
  r += "                    T-statistic          DF        p < (2-tailed)\r\n";
  r += "                   -------------      ------      ----------------\r\n";
  r += "Equal Variance   " + SignedOrNa(tPooled) + "  " + "  " + RightField(FormatNumber(df, "0"), 8) + " " + "   " +
       SignedOrNa(pPooled) + kCrLf2;
  r += "Unequal Variance " + SignedOrNa(tSeparate) + "  " +
       RightField(std::isfinite(dfs) ? NumberText(dfs) : std::string(kNotComputedText), 10) + " " + "   " +
       (dfsTooSmall ? RightField("Err", 14) : SignedOrNa(pSeparate)) + kCrLf2;
  // The minimum-DF line is printed only when the Err cell above it is shown.
  if (dfsTooSmall) r += std::string(kTTestMinimumDfLine) + kCrLf2;
  r += "\r\n\r\n";
  r += notComputed.Line();

  r += "\r\n\r\n\r\n";
  // The same text goes to both report destinations.
  out.Report(r, r);
  // The separator applies to the block that Report just added, which is the last one in blocks.
  out.blocks.back().logAfterSeparator = "\r\n";
  return out;
}

}  // namespace tarvelin
