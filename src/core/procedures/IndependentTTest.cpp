// The independent-samples t-test: collecting the two groups, the checks, the
// statistics and the report.
#include "core/procedures/IndependentTTest.h"

#include "core/datasheet/DataSheet.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/ProcedureFigures.h"
#include "core/procedures/ValueLabels.h"

#include <cmath>

#include "core/numeric/Distributions.h"
#include "core/stattests/TestFormats.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

constexpr const char* kCrLf2 = "\r\n";

struct Group {
  std::vector<double> values;
  double mean = 0;
  double ss = 0;  // sum of squared deviations from the mean
  double n() const { return static_cast<double>(values.size()); }
};

void Summarise(Group& g) {
  g.mean = SafeMean(g.values);
  double ss = 0;
  for (double v : g.values) ss += (v - g.mean) * (v - g.mean);
  g.ss = ss;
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
  if (p == 0.0001) return "0.0001";
  return PatternText(Defined(p), "0.000");
}

std::string MeanField(double value) {
  if (!std::isfinite(value)) return RightField(kNotComputedText, 15);
  return MagnitudeField(value, "0.0000");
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
  for (int record = 1; record <= sheet.Records(); ++record) {
    if (!test.Passes(record)) continue;
    const std::string_view group = groups.Text(record);
    if (group == groupA) a.values.push_back(test.Dependent().Number(record));
    else if (group == groupB) b.values.push_back(test.Dependent().Number(record));
  }

  const std::string verify =
      "\r\nVerify you have properly indicated the values (e.g.; 1 for male 2 for female)\r\n"
      "for the independent variable and that they match the data.";
  if (a.values.size() < 5 || b.values.size() < 5)
    return out.Error(heading, "Procedure was aborted. There are less than five observations in each group." + verify);
  Summarise(a);
  Summarise(b);
  if (a.ss == 0 || b.ss == 0)
    return out.Error(heading, "There is no variance in one of the variables, so this procedure was aborted." + verify);

  const double nA = a.n(), nB = b.n();
  const double sdA = std::sqrt(a.ss / (nA - 1)), sdB = std::sqrt(b.ss / (nB - 1));

  // Pooled variances.
  const double df = nA + nB - 2;
  const double sePooled = std::sqrt((nA + nB) / (nA * nB)) * std::sqrt((a.ss + b.ss) / df);
  const double tPooled = RoundHalfAway((a.mean - b.mean) / sePooled, 3);
  const double pPooled = ShownP(StudentTTail(df, tPooled));

  // Separate variances.
  const double va = (a.ss / nA) / (nA - 1), vb = (b.ss / nB) / (nB - 1);
  const double seSeparate = std::sqrt(va + vb);
  const double tSeparate = RoundHalfAway((a.mean - b.mean) / seSeparate, 3);
  const double dfs = RoundHalfAway((va + vb) * (va + vb) / (va * va / (nA + 1) + vb * vb / (nB + 1)) - 2, 2);
  const bool dfsTooSmall = std::isfinite(dfs) && dfs < 5;
  double pSeparate = kNoValue;
  if (std::isfinite(dfs) && !dfsTooSmall)
    pSeparate = ShownP(StudentTTail(static_cast<double>(RoundHalfEven(dfs)), tSeparate));

  // Homogeneity of variance: the larger population variance over the smaller.
  const double popA = a.ss / nA, popB = b.ss / nB;
  const bool aLarger = popA > popB;
  const double fRatio = aLarger ? popA / popB : popB / popA;
  const double df1 = aLarger ? nA - 1 : nB - 1, df2 = aLarger ? nB - 1 : nA - 1;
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
  if (!dfsTooSmall) notComputed.Check(pSeparate, "the unequal-variance p");

  const ValueLabels labels = LoadValueLabels(sheet, context.independent);
  const std::string labelA(labels.LabelForValue(groupA)), labelB(labels.LabelForValue(groupB));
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
  if (dfsTooSmall) r += std::string(kTTestMinimumDfLine) + kCrLf2;
  r += "\r\n\r\n";
  r += notComputed.Line();

  r += "\r\n\r\n\r\n";
  return out.Report(r, r);
}

}  // namespace tarvelin
