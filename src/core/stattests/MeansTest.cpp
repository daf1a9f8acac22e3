// The t-tests of the T-Test tab and their reports.
#include "core/stattests/MeansTest.h"

#include <cmath>

#include "core/numeric/Distributions.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {


// A two-sample p rounded to 3 decimals; one that rounds to 0.000 is shown as 0.0001.
std::string P14(const Figure& p) {
  if (p && *p == 0) return S14(0.0001);
  return S14(p);
}

Figure TwoTailedP(const Figure& df, const Figure& t) {
  // Either figure missing means no p.
  if (!df || !t) return std::nullopt;
  return Rounded(StudentTTail(*df, *t), 3);
}

std::string FText(const TwoSampleMeans& r) { return "F= " + PatternText(r.f, "0.00"); }

std::string DfText(const TwoSampleMeans& r) {
  // Before the test has run, both df read n/a.
  if (!r.computed) return "DF= (n/a, n/a)";
  return "DF= (" + NumberText(r.fDf1) + ", " + NumberText(r.fDf2) + ")";
}

std::string PFText(const TwoSampleMeans& r) { return "p < " + PatternText(r.pF, "0.000"); }

}  // namespace

TwoSampleMeans ComputeTwoSampleMeans(double x1, double s1, double n1, double x2, double s2, double n2) {
  TwoSampleMeans r;
  r.x1 = x1, r.s1 = s1, r.n1 = n1, r.x2 = x2, r.s2 = s2, r.n2 = n2;
  // A zero count stops the whole two-sample test. The inputs stay in r so the log still shows
  // them.
  if (n1 == 0 || n2 == 0) {
    r.notComputed.push_back("the two-sample test (each sample needs its number of cases)");
    return r;
  }
  r.computed = true;
  // df is n1 + n2 - 2; samples of 10 and 12 give 20.
  r.df = WholeNumber(n1 + n2 - 2);

  // Pooled (equal) variance.
  if (r.df) {
    // Pooled variance: with n1 = 10, s1 = 2, n2 = 12, s2 = 3, it is (9*4 + 11*9) / 20 = 6.75.
    const double pooled = ((n1 - 1) * s1 * s1 + (n2 - 1) * s2 * s2) / *r.df;
    const double se = std::sqrt(pooled) * std::sqrt((n1 + n2) / (n1 * n2));
    r.tEqual = Rounded((x1 - x2) / se, 3);
  }
  r.pEqual = TwoTailedP(r.df, r.tEqual);

  // Separate (unequal) variances with Welch's degrees of freedom.
  const double v1 = s1 * s1 / n1, v2 = s2 * s2 / n2;
  // Welch df with n + 1 in the denominators and 2 subtracted. Same data: v1 = 0.4, v2 = 0.75,
  // 1.3225 / 0.05781 - 2 = 20.9, rounded to 21.
  const double welch = (v1 + v2) * (v1 + v2) / (v1 * v1 / (n1 + 1) + v2 * v2 / (n2 + 1)) - 2;
  r.dfWelch = Rounded(welch, 0);
  r.tUnequal = Rounded((x1 - x2) / std::sqrt(v1 + v2), 3);
  // With Welch df under 5 the unequal-variance p is skipped, and the note gives the reason.
  const bool fewWelchDf = r.dfWelch && *r.dfWelch < 5;
  if (r.dfWelch && !fewWelchDf) r.pUnequal = TwoTailedP(r.dfWelch, r.tUnequal);

  // Homogeneity of variance: the larger variance over the smaller.
  double f;
  // The larger variance goes on top and its sample supplies the first df. s1 = 2 and s2 = 3 give F
  // = 2.25 with df (11, 9). Equal variances take the second branch.
  if (s1 * s1 > s2 * s2) {
    f = s1 * s1 / (s2 * s2);
    r.fDf1 = n1 - 1, r.fDf2 = n2 - 1;
  } else {
    f = s2 * s2 / (s1 * s1);
    r.fDf1 = n2 - 1, r.fDf2 = n1 - 1;
  }
  r.f = Defined(f);
  if (r.f) r.pF = Defined(FTail(r.fDf1, r.fDf2, *r.f));

  // Notes are added in the order the figures appear in the report.
  if (!r.df) r.notComputed.push_back("DF");
  if (!r.tEqual) r.notComputed.push_back("t (equal)");
  if (!r.pEqual) r.notComputed.push_back("p (equal)");
  if (!r.dfWelch) r.notComputed.push_back("DF (unequal)");
  if (!r.tUnequal) r.notComputed.push_back("t (unequal)");
  if (fewWelchDf) r.notComputed.push_back("p (unequal, DF below 5)");
  else if (!r.pUnequal) r.notComputed.push_back("p (unequal)");
  if (!r.f) r.notComputed.push_back("F");
  if (!r.pF) r.notComputed.push_back("p of F");
  return r;
}

OneSampleMean ComputeOneSampleMean(double mu, double mean, double sd, double n) {
  OneSampleMean r;
  r.mu = mu, r.mean = mean, r.sd = sd, r.n = n;
  // The negated test also stops a NaN count.
  if (!(n >= 5)) {
    // Too few cases: the test is not run, and t and p are "n/a" with the reason
    // (a 0 there would read as a highly significant result).
    r.notComputed = {"t", "p"};
    r.notComputedReason = "at least 5 cases are needed";
    return r;
  }
  r.computed = true;
  const Figure df = WholeNumber(n - 1);
  if (df) {
    // The standard error of the mean is s / square root of n (s, the sample
    // standard deviation, already carries the n - 1); df = n - 1 for the p.
    const double t = (mean - mu) / (sd / std::sqrt(n));
    // A zero standard deviation makes t infinite, so t and p stay empty and the note names the
    // cause.
    if (std::isfinite(t)) {
      r.t = Rounded(t, 3);
      // p uses the unrounded t, unlike the two-sample p, which is taken from the rounded t.
      r.p = Rounded(StudentTTail(*df, t), 3);
    }
  }
  if (!r.t) r.notComputed.push_back(sd == 0 ? "t (the standard deviation is 0)" : "t");
  if (!r.p) r.notComputed.push_back("p");
  return r;
}

std::string TwoSampleMeansScreen(const TwoSampleMeans& r) {
  std::string out;
  out += " Two-Sample Difference of Means (2-tail)\r\n\r\n";
  out += "             Homogeneity of Variance\r\n";
  out += Blanks(5) + FText(r) + Blanks(4) + DfText(r) + Blanks(5) + PFText(r) + "\r\n\r\n";
  out += "              T-statistic      DF          p < \r\n";
  // Each row shows t, df and p, with a p that rounds to 0 printed as 0.0001.
  out += " Equal   " + S14(r.tEqual) + " " + I9(r.df) + P14(r.pEqual) + "\r\n";
  out += " Unequal " + S14(r.tUnequal) + " " + I9(r.dfWelch) + P14(r.pUnequal);
  return NoteAfterLastLine(std::move(out), r.notComputed);
}

std::string TwoSampleMeansLog(const TwoSampleMeans& r, std::string_view label1, std::string_view label2) {
  std::string out;
  out += "Two-Sample Difference of Means (2-tail)\r\n\r\n";
  // Column labels are 9 wide and set over the two sample columns.
  out += Blanks(21) + ReportLabel(label1, 9) + Blanks(5) + ReportLabel(label2, 9) + "\r\n";
  out += "Sample Mean     " + S14(r.x1) + S14(r.x2) + "\r\n";
  out += "Std Deviation   " + S14(r.s1) + S14(r.s2) + "\r\n";
  out += "Sample Size (n) " + I9(r.n1) + Blanks(5) + I9(r.n2) + "\r\n\r\n\r\n";
  out += "              Homogeneity of Variance\r\n";
  out += Blanks(5) + FText(r) + Blanks(5) + DfText(r) + Blanks(5) + PFText(r) + "\r\n\r\n\r\n";
  out += "                    T-statistic         DF        p < (2-tailed)\r\n";
  out += "Equal Variance   " + S14(r.tEqual) + "  " + I9(r.df) + "  " + P14(r.pEqual) + "\r\n";
  out += "Unequal Variance " + S14(r.tUnequal) + "  " + I9(r.dfWelch) + "  " + P14(r.pUnequal) + "\r\n";
  out = NoteAsLastLine(std::move(out), r.notComputed);
  out += "\r\n\r\n";
  return out;
}

std::string OneSampleMeanScreen(const OneSampleMean& r) {
  std::string out;
  out += " One-Sample Difference of Means (2-tail)\r\n\r\n";
  // The screen lists the sample size first, while the log lists it after the deviation.
  out += "   Sample Size (n) " + I9(r.n) + "\r\n";
  out += "   Population Mean " + S14(r.mu) + "\r\n";
  out += "   Sample Mean     " + S14(r.mean) + "\r\n";
  out += "   Std Deviation   " + S14(r.sd) + "\r\n";
  out += "   Test statistic  " + S14(r.t) + "\r\n";
  out += "               p < " + S14(r.p);
  return NoteAfterLastLine(std::move(out), r.notComputed, r.notComputedReason);
}

std::string OneSampleMeanLog(const OneSampleMean& r) {
  std::string out;
  out += "One-Sample Difference of Means (2-tail)\r\n\r\n\r\n";
  out += "Population Mean " + S14(r.mu) + "\r\n";
  out += "Sample Mean     " + S14(r.mean) + "\r\n";
  out += "Std Deviation   " + S14(r.sd) + "\r\n";
  out += "Sample Size (n) " + I9(r.n) + "\r\n";
  out += "Test statistic  " + S14(r.t) + "\r\n";
  out += "            p < " + S14(r.p) + "\r\n";
  out = NoteAsLastLine(std::move(out), r.notComputed, r.notComputedReason);
  out += "\r\n\r\n";
  return out;
}

std::string MeansTestTemplate() {
  return " Two-Sample Difference of Means (2-tail)\r\n\r\n"
         "             Homogeneity of Variance\r\n"
         "     F= 0.00    DF= (0, 0)     p < 0.000\r\n\r\n"
         "              T-statistic      DF          p <\r\n"
         " Equal           0.0000         0        0.0000\r\n"
         " Unequal         0.0000         0        0.0000";
}

// Copies the fields, strips commas from the numeric ones so "1,234" reads as 1234, and returns the
// cleaned fields with the texts.
MeansTestRun RunMeansTest(const MeansTestFields& input) {
  MeansTestRun run;
  MeansTestFields& f = run.fields;
  f = input;
  for (std::string* field : {&f.mean1, &f.sd1, &f.n1, &f.mean2, &f.sd2, &f.n2, &f.popMean,
                             &f.sampleMean, &f.stdDev, &f.cases})
    *field = WithoutCommas(*field);

  // A filled first mean selects the two-sample test and a filled sample mean selects the
  // one-sample test; both can run.
  const bool two = !f.mean1.empty();
  const bool one = !f.sampleMean.empty();
  // With neither filled in, `ran` stays false and both texts are empty.
  if (!two && !one) return run;
  run.ran = true;

  std::string twoScreen, twoLog, oneScreen, oneLog;
  if (two) {
    const TwoSampleMeans r = ComputeTwoSampleMeans(LeadingNumber(f.mean1), LeadingNumber(f.sd1),
                                                   LeadingNumber(f.n1), LeadingNumber(f.mean2),
                                                   LeadingNumber(f.sd2), LeadingNumber(f.n2));
    twoScreen = TwoSampleMeansScreen(r);
    twoLog = TwoSampleMeansLog(r, f.label1, f.label2);
  }
  if (one) {
    const OneSampleMean r = ComputeOneSampleMean(LeadingNumber(f.popMean), LeadingNumber(f.sampleMean),
                                                 LeadingNumber(f.stdDev), LeadingNumber(f.cases));
    oneScreen = OneSampleMeanScreen(r);
    oneLog = OneSampleMeanLog(r);
  }
  if (one && two) {
    // When both tests run, the one-sample result comes first, then a blank line, then the
    // two-sample result.
    run.screenText = oneScreen + "\r\n\r\n" + twoScreen;
  } else {
    run.screenText = one ? oneScreen : twoScreen;
  }
  // The log takes the same order; an unrun part adds nothing.
  run.logText = oneLog + twoLog;
  return run;
}

}  // namespace tarvelin
