// The z-tests of proportions and their reports.
#include "core/stattests/ProportionsTest.h"

#include <cmath>

#include "core/numeric/Distributions.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// Two-tailed normal p-value in "0.0000" from the lower-tail area.
std::string TwoTailedNormalText(double z) {
  // The area is doubled after the tail is chosen, so z = 1.96, with a lower area near 0.975, gives
  // an upper tail near 0.025 and the text 0.0500.
  double p = NormalTail(z);
  if (z > 0) p = 1 - p;
  return FormatNumber(2 * p, "0.0000");
}

// The p text shown as S14 of its number ("1.000" as 1.0000, ".0001" as 0.0001).
std::string PField(const std::string& pText) {
  // Reading the leading number turns "1.000" into 1 and ".0001" into 0.0001 for the fixed-width
  // field.
  if (pText == kNotComputedText) return S14(std::nullopt);
  return S14(LeadingNumber(pText));
}

// The figures of the one-sample block, the same on screen and in the log.
std::string OneSampleProportionLines(const OneSampleProportion& r) {
  std::string out;
  out += " Population Prop." + S14(r.pu) + "\r\n";
  out += " Sample Prop.    " + S14(r.ps) + "\r\n";
  out += " Sample Size (n) " + I9(r.n) + "\r\n";
  out += " Test statistic  " + S14(r.z) + "\r\n";
  out += "             p < " + PField(r.pText) + "\r\n";
  return NoteAsLastLine(std::move(out), r.notComputed);
}

}  // namespace

TwoSampleProportions ComputeTwoSampleProportions(double p1, double n1, double p2, double n2) {
  TwoSampleProportions r;
  r.p1 = p1, r.n1 = n1, r.p2 = p2, r.n2 = n2;
  r.pText = std::string(kNotComputedText);
  // A blank or zero count is caught before the case minimum, so empty two-sample fields never stop
  // the run.
  if (n1 == 0 || n2 == 0) {
    r.notComputed.push_back("the two-sample test (each sample needs its number of cases)");
    return r;
  }
  // Example: 7 and 7 cases give 12, which is too few; 7 and 8 give 13, which is enough.
  if (n1 + n2 - 2 < 13) {
    r.tooFewCases = true;
    return r;
  }
  double pooled = (n1 * p1 + n2 * p2) / (n1 + n2);
  // A pooled proportion of 0 would make the standard error 0, so 0.0001 is used instead.
  if (pooled == 0) pooled = 0.0001;
  // This equals sqrt(p(1-p)(1/n1 + 1/n2)). Example: 0.6 of 50 against 0.4 of 50 pools to 0.5, so
  // se = 0.5 × 0.2 = 0.1 and z = 2.000.
  const double se = std::sqrt(pooled * (1 - pooled)) * std::sqrt((n1 + n2) / (n1 * n2));
  r.z = Rounded((p1 - p2) / se, 3);
  // A z that cannot be rounded to a figure, which the message ties to the pooled proportion
  // leaving no variance, ends the test with no p.
  if (!r.z) {
    r.notComputed.push_back("z and p (the pooled proportion leaves no variance)");
    return r;
  }
  // Any z under 0.005 in size rounds to 0 in hundredths and is given the p text "1.000" directly.
  if (std::llround(std::fabs(*r.z * 100)) == 0) r.pText = "1.000";
  else r.pText = TwoTailedNormalText(*r.z);
  return r;
}

OneSampleProportion ComputeOneSampleProportion(double pu, double ps, double n) {
  OneSampleProportion r;
  r.pu = pu, r.ps = ps, r.n = n;
  r.pText = std::string(kNotComputedText);
  // The case minimum is checked before a missing count, so 5 cases raises the message while 0 or a
  // negative count does not.
  if (n > 0 && n < 13) {
    r.tooFewCases = true;
    r.notComputed.push_back("z and p (13 or more cases are required)");
    return r;
  }
  if (!(n > 0)) {
    r.notComputed.push_back("z and p (the number of cases is needed)");
    return r;
  }
  // Equal proportions give z = 0 with no standard error, which avoids dividing by 0 when both are
  // 0 or 1.
  if (pu != ps) {
    // A population proportion of 0 is taken as 0.0001 throughout the computation
    // (the report still shows the typed 0).
    const double p = pu == 0 ? 0.0001 : pu;
    // Example: a population proportion of 0.5, a sample proportion of 0.6 and 100 cases give se =
    // 0.05 and z = 2.000.
    const double se = std::sqrt(p * (1 - p) / n);
    r.z = Rounded((ps - p) / se, 3);
    if (!r.z) {
      r.notComputed.push_back("z and p (the population proportion leaves no variance)");
      return r;
    }
  } else {
    r.z = 0.0;
  }
  // k is |z| in hundredths, so any z above 4.59 in size is reported only as .0001.
  const double k = std::round(std::fabs(*r.z * 100));
  if (k == 0) r.pText = "1.000";
  else if (k > 459) r.pText = ".0001";
  else r.pText = TwoTailedNormalText(*r.z);
  return r;
}

// The screen and log blocks differ in the label indent (21 against 22 blanks) and the z-row
// prefix. On screen the note follows the last line; in the log it becomes the last line and blank
// lines are added.
std::string TwoSampleProportionsScreen(const TwoSampleProportions& r, std::string_view label1,
                                       std::string_view label2) {
  std::string out;
  out += " Two-Sample Difference of Proportions (2-tail)\r\n\r\n";
  out += Blanks(21) + ReportLabel(label1, 9) + Blanks(5) + ReportLabel(label2, 9) + "\r\n";
  out += " Sample Prop.    " + S14(r.p1) + S14(r.p2) + "\r\n";
  out += " Sample Size (n) " + I9(r.n1) + Blanks(5) + I9(r.n2) + "\r\n\r\n";
  out += "          Z-statistic          p < \r\n";
  out += Blanks(5) + S14(r.z) + "  " + PField(r.pText);
  return NoteAfterLastLine(std::move(out), r.notComputed);
}

std::string TwoSampleProportionsLog(const TwoSampleProportions& r, std::string_view label1,
                                    std::string_view label2) {
  std::string out;
  out += " Two-Sample Difference of Proportions (2-tail)\r\n\r\n";
  out += Blanks(22) + ReportLabel(label1, 9) + Blanks(5) + ReportLabel(label2, 9) + "\r\n";
  out += " Sample Prop.    " + S14(r.p1) + S14(r.p2) + "\r\n";
  out += " Sample Size (n) " + I9(r.n1) + Blanks(5) + I9(r.n2) + "\r\n\r\n";
  out += "                     Z-statistic          p < \r\n";
  out += " Significance   " + S14(r.z) + "  " + PField(r.pText) + "\r\n";
  return NoteAsLastLine(out, r.notComputed) + "\r\n\r\n";
}

std::string OneSampleProportionScreen(const OneSampleProportion& r) {
  return " One-Sample Difference of Proportions (2-tail)\r\n\r\n" + OneSampleProportionLines(r) + "\r\n";
}

std::string OneSampleProportionLog(const OneSampleProportion& r) {
  return " One-Sample Difference of Proportions (2-tail)\r\n\r\n \r\n" + OneSampleProportionLines(r) + "\r\n\r\n";
}

std::string ProportionsTestTemplate() {
  return " Two-Sample Difference of Proportions (2-tail)\r\n\r\n"
         "                       Sample 1      Sample 2\r\n"
         " Sample Prop.            0.0000        0.0000\r\n"
         " Sample Size (n)         0             0\r\n\r\n"
         "             Z-statistic         p <\r\n"
         "               0.0000          0.0000        \r\n";
}

ProportionsTestRun RunProportionsTest(const ProportionsTestFields& f) {
  ProportionsTestRun run;
  const double n1 = LeadingNumber(f.n1), n2 = LeadingNumber(f.n2);
  const double p1 = LeadingNumber(f.p1), p2 = LeadingNumber(f.p2);

  // The two-sample test runs first because its case minimum ends the run even when only the
  // one-sample block would be shown.
  const TwoSampleProportions two = ComputeTwoSampleProportions(p1, n1, p2, n2);
  if (two.tooFewCases) {
    // The whole run ends here: nothing is shown or logged.
    run.messages.push_back(kCaseMinimumMessage);
    run.stopped = true;
    return run;
  }
  const OneSampleProportion one = ComputeOneSampleProportion(
      LeadingNumber(f.popProp), LeadingNumber(f.sampleProp), LeadingNumber(f.cases));
  // Too few one-sample cases only add the message; the reports are still built.
  if (one.tooFewCases) run.messages.push_back(kCaseMinimumMessage);

  // The blocks depend on whether the fields hold text, not on whether figures were computed; the
  // one-sample block comes first.
  const bool showTwo = !f.n1.empty();
  const bool showOne = !f.sampleProp.empty();
  if (!showTwo && !showOne) return run;
  run.ran = true;
  if (showOne) {
    run.screenText += OneSampleProportionScreen(one);
    run.logText += OneSampleProportionLog(one);
  }
  if (showTwo) {
    run.screenText += TwoSampleProportionsScreen(two, f.label1, f.label2);
    run.logText += TwoSampleProportionsLog(two, f.label1, f.label2);
  }
  return run;
}

}  // namespace tarvelin
