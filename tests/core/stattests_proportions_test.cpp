// The Z-Test tab: z-tests of proportions and their reports.
#include <gtest/gtest.h>

#include <string>

#include "core/numeric/Distributions.h"
#include "core/stattests/ProportionsTest.h"

namespace tarvelin {
namespace {

TEST(StatTestsProportions, TwoSampleExample) {
  const TwoSampleProportions r = ComputeTwoSampleProportions(0.5, 50, 0.3, 50);
  EXPECT_DOUBLE_EQ(*r.z, 2.041);  // 0.2 / sqrt(0.0096), rounded to 3 decimals
  EXPECT_EQ(r.pText, "0.0413");
  // Screen and log carry the same figures but differ in layout: the log's label row is one blank
  // wider, its figures sit on a row headed "Significance", and it ends with three line breaks
  // where the screen text ends on the p figure.
  EXPECT_EQ(TwoSampleProportionsScreen(r, "Men", "Women"),
            " Two-Sample Difference of Proportions (2-tail)\r\n\r\n"
            "                     Men           Women    \r\n"
            " Sample Prop.            0.5000        0.3000\r\n"
            " Sample Size (n)        50            50\r\n\r\n"
            "          Z-statistic          p < \r\n"
            "             2.0410          0.0413");
  EXPECT_EQ(TwoSampleProportionsLog(r, "Men", "Women"),
            " Two-Sample Difference of Proportions (2-tail)\r\n\r\n"
            "                      Men           Women    \r\n"
            " Sample Prop.            0.5000        0.3000\r\n"
            " Sample Size (n)        50            50\r\n\r\n"
            "                     Z-statistic          p < \r\n"
            " Significance           2.0410          0.0413\r\n\r\n\r\n");
}

// z is (0.6 - 0.5) / sqrt(0.5 x 0.5 / 100) = 0.1 / 0.05 = 2 exactly. That holds only because the
// standard error comes from the population proportion; the sample's 0.6 x 0.4 would give about
// 2.04.
TEST(StatTestsProportions, OneSampleExampleAndCutOffs) {
  const OneSampleProportion r = ComputeOneSampleProportion(0.5, 0.6, 100);
  EXPECT_DOUBLE_EQ(*r.z, 2.0);
  EXPECT_EQ(r.pText, "0.0455");
  EXPECT_EQ(OneSampleProportionScreen(r),
            " One-Sample Difference of Proportions (2-tail)\r\n\r\n"
            " Population Prop.        0.5000\r\n"
            " Sample Prop.            0.6000\r\n"
            " Sample Size (n)       100\r\n"
            " Test statistic          2.0000\r\n"
            "             p <         0.0455\r\n\r\n");
  // The log adds a " \r\n" line after the heading and one more line break at the end; every other
  // line matches the screen text.
  EXPECT_EQ(OneSampleProportionLog(r),
            " One-Sample Difference of Proportions (2-tail)\r\n\r\n \r\n"
            " Population Prop.        0.5000\r\n"
            " Sample Prop.            0.6000\r\n"
            " Sample Size (n)       100\r\n"
            " Test statistic          2.0000\r\n"
            "             p <         0.0455\r\n\r\n\r\n");

  // Above |z| 4.59 the one-sample p is .0001 without the tail function; the
  // two-sample test has no such cut-off.
  const OneSampleProportion far = ComputeOneSampleProportion(0.5, 0.9, 100);
  // Here z is 0.4 / 0.05 = 8, past the cut-off, so pText takes the short form ".0001". The screen
  // text still prints it with four decimals.
  EXPECT_EQ(far.pText, ".0001");
  EXPECT_NE(OneSampleProportionScreen(far).find("p <         0.0001"), std::string::npos);
  const TwoSampleProportions farTwo = ComputeTwoSampleProportions(0.9, 100, 0.2, 100);
  // The pooled proportion is 0.55, so the standard error is sqrt(0.55 x 0.45 x 0.02), about
  // 0.0704, and z is about 9.95; the tail function prints 0.0000.
  EXPECT_GT(*farTwo.z, 4.59);
  EXPECT_EQ(farTwo.pText, "0.0000");

  // Equal proportions: z 0 and p 1.0000 in both tests.
  EXPECT_EQ(ComputeOneSampleProportion(0.4, 0.4, 50).pText, "1.000");
  // pText for equal proportions has three decimals ("1.000"), while the screen text pads it to
  // 1.0000.
  EXPECT_EQ(ComputeTwoSampleProportions(0.4, 50, 0.4, 50).pText, "1.000");
  EXPECT_NE(OneSampleProportionScreen(ComputeOneSampleProportion(0.4, 0.4, 50)).find("p <         1.0000"),
            std::string::npos);
}

TEST(StatTestsProportions, ZeroPopulationProportionIsReplacedThroughout) {
  // Pu = 0 is computed as 0.0001 in both the standard error and the difference:
  // (0.001 - 0.0001) / sqrt(0.0001 x 0.9999 / 100) = 0.900, not 1.000.
  const OneSampleProportion r = ComputeOneSampleProportion(0, 0.001, 100);
  ASSERT_TRUE(r.z);
  EXPECT_DOUBLE_EQ(*r.z, 0.9);
  // The report prints the population proportion as typed, 0.0000, not the 0.0001 used inside.
  EXPECT_NE(OneSampleProportionScreen(r).find(" Population Prop.        0.0000\r\n"), std::string::npos);
}

// Fields are strings as typed. The two-sample part needs N1 + N2 of at least 15 and the one-sample
// part a case count of at least 13, and both shortfalls use the same message. A two-sample
// shortfall leaves both texts empty and sets stopped; a one-sample shortfall only adds the
// message.
TEST(StatTestsProportions, CaseMinimum) {
  struct Case {
    const char* n1;
    const char* n2;
    const char* n;
    bool ran;
    int messages;
  } cases[] = {
      {"7", "7", "", false, 1},   // N1 + N2 = 14: the run ends before any output
      {"7", "8", "", true, 0},    // 15 runs
      {"", "", "13", true, 0},    // one sample of 13 runs
      {"", "", "12", true, 1},    // 12: message, the report still shows
      {"7", "7", "12", false, 1}, // the two-sample stop comes first
  };
  for (const Case& c : cases) {
    ProportionsTestFields f;
    f.n1 = c.n1, f.n2 = c.n2, f.p1 = "0.5", f.p2 = "0.4";
    // sampleProp stays empty when no case count is typed, so those rows give the one-sample part
    // no input at all. c.n[0] is false only for "".
    f.cases = c.n, f.popProp = "0.5", f.sampleProp = c.n[0] ? "0.6" : "";
    const ProportionsTestRun run = RunProportionsTest(f);
    EXPECT_EQ(run.ran, c.ran) << c.n1 << "/" << c.n2 << "/" << c.n;
    ASSERT_EQ(static_cast<int>(run.messages.size()), c.messages) << c.n1 << "/" << c.n2 << "/" << c.n;
    if (c.messages) EXPECT_EQ(run.messages[0], "Error: Tarvelin requires 13 case minimum");
    if (!c.ran) EXPECT_TRUE(run.screenText.empty() && run.logText.empty());
    // In all five cases, stopped is the opposite of ran.
    EXPECT_EQ(run.stopped, !c.ran);
  }
  // Computing directly with 12 cases still returns a result; its screen text names z and p as not
  // computed instead of printing them.
  const OneSampleProportion few = ComputeOneSampleProportion(0.5, 0.6, 12);
  EXPECT_NE(OneSampleProportionScreen(few).find("Not computed: z and p (13 or more cases are required)."),
            std::string::npos);
}

// With both parts filled in, each run text is the one-sample block followed by the two-sample
// block headed Sample(1) and Sample(2). Each block is exactly what the single-report functions
// build.
TEST(StatTestsProportions, RunOrderAndBlocks) {
  ProportionsTestFields f;
  f.n1 = "50", f.n2 = "50", f.p1 = "0.5", f.p2 = "0.3";
  f.popProp = "0.5", f.sampleProp = "0.6", f.cases = "100";
  const ProportionsTestRun both = RunProportionsTest(f);
  const TwoSampleProportions two = ComputeTwoSampleProportions(0.5, 50, 0.3, 50);
  const OneSampleProportion one = ComputeOneSampleProportion(0.5, 0.6, 100);
  EXPECT_EQ(both.screenText, OneSampleProportionScreen(one) + TwoSampleProportionsScreen(two, "Sample(1)", "Sample(2)"));
  EXPECT_EQ(both.logText, OneSampleProportionLog(one) + TwoSampleProportionsLog(two, "Sample(1)", "Sample(2)"));

  ProportionsTestFields empty;
  // Default fields are all empty, and with them nothing is run.
  EXPECT_FALSE(RunProportionsTest(empty).ran);
}

// Each text must name the missing figures with "Not computed" and print "n/a" in their place. A
// zero variance, or a division by zero cases, must not let a NaN or an infinity reach the output.
TEST(StatTestsProportions, UndefinedFiguresAreNamed) {
  // A population proportion of 1 leaves no variance; a pooled proportion of 1 too;
  // a one-sample proportion without cases.
  const std::string texts[] = {
      OneSampleProportionScreen(ComputeOneSampleProportion(1, 0.9, 50)),
      TwoSampleProportionsScreen(ComputeTwoSampleProportions(1, 50, 1, 50), "a", "b"),
      OneSampleProportionLog(ComputeOneSampleProportion(0.5, 0.6, 0)),
      TwoSampleProportionsScreen(ComputeTwoSampleProportions(0.5, 50, 0.4, 0), "a", "b"),
  };
  for (const std::string& text : texts) {
    EXPECT_NE(text.find("Not computed"), std::string::npos) << text;
    EXPECT_NE(text.find("n/a"), std::string::npos) << text;
    EXPECT_EQ(text.find("NaN"), std::string::npos) << text;
    EXPECT_EQ(text.find("Infinity"), std::string::npos) << text;
  }
}

// The template is the two-sample layout filled with zeros under the labels Sample 1 and Sample 2;
// its spacing differs from that of a computed screen text.
TEST(StatTestsProportions, BlankTemplate) {
  EXPECT_EQ(ProportionsTestTemplate(),
            " Two-Sample Difference of Proportions (2-tail)\r\n\r\n"
            "                       Sample 1      Sample 2\r\n"
            " Sample Prop.            0.0000        0.0000\r\n"
            " Sample Size (n)         0             0\r\n\r\n"
            "             Z-statistic         p <\r\n"
            "               0.0000          0.0000        \r\n");
}

}  // namespace
}  // namespace tarvelin
