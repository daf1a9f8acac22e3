// The T-Test tab's computations and report texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/numeric/Distributions.h"
#include "core/stattests/MeansTest.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// Sets the six two-sample fields, mean, deviation and case count for each sample in turn. The
// one-sample fields stay empty.
MeansTestFields TwoSampleFields(std::string x1, std::string s1, std::string n1, std::string x2,
                                std::string s2, std::string n2) {
  MeansTestFields f;
  f.mean1 = x1, f.sd1 = s1, f.n1 = n1, f.mean2 = x2, f.sd2 = s2, f.n2 = n2;
  return f;
}

TEST(StatTestsMeans, TwoSampleExampleFiguresAndPValues) {
  // Pooled variance (9 * 4 + 11 * 9) / 20 = 6.75 gives t = 1 / sqrt(6.75 * (1/10 + 1/12)) = 0.899.
  // Unequal: t = 1 / sqrt(0.4 + 0.75) = 0.933. Welch's degrees of freedom, 1.15^2 / (0.4^2 / 11 +
  // 0.75^2 / 13) - 2 = 20.875, round to 21. F = 9 / 4 with the larger variance on top.
  const TwoSampleMeans r = ComputeTwoSampleMeans(5, 2, 10, 4, 3, 12);
  ASSERT_TRUE(r.computed);
  EXPECT_EQ(*r.df, 20);
  EXPECT_DOUBLE_EQ(*r.tEqual, 0.899);
  EXPECT_EQ(*r.dfWelch, 21);  // 20.875 before rounding
  EXPECT_DOUBLE_EQ(*r.tUnequal, 0.933);
  EXPECT_DOUBLE_EQ(*r.f, 2.25);
  EXPECT_EQ(r.fDf1, 11);  // the second sample has the larger variance
  EXPECT_EQ(r.fDf2, 9);
  // p-values come from the tail functions with the rounded t.
  EXPECT_DOUBLE_EQ(*r.pEqual, RoundHalfAway(StudentTTail(20, 0.899), 3));
  EXPECT_DOUBLE_EQ(*r.pEqual, 0.379);
  EXPECT_DOUBLE_EQ(*r.pUnequal, 0.361);
  EXPECT_DOUBLE_EQ(*r.pF, FTail(11, 9, 2.25));
  EXPECT_TRUE(r.notComputed.empty());
}

// On screen F has two decimals, p of F three, and t and p four. The log heads each sample column
// with its name in a fixed width: "Treatment group" shows as "Treatment" and "Ctl" is padded with
// blanks.
TEST(StatTestsMeans, TwoSampleScreenAndLogBlocks) {
  const TwoSampleMeans r = ComputeTwoSampleMeans(5, 2, 10, 4, 3, 12);
  EXPECT_EQ(TwoSampleMeansScreen(r),
            " Two-Sample Difference of Means (2-tail)\r\n\r\n"
            "             Homogeneity of Variance\r\n"
            "     F= 2.25    DF= (11, 9)     p < 0.117\r\n\r\n"
            "              T-statistic      DF          p < \r\n"
            " Equal           0.8990        20        0.3790\r\n"
            " Unequal         0.9330        21        0.3610");
  EXPECT_EQ(TwoSampleMeansLog(r, "Treatment group", "Ctl"),
            "Two-Sample Difference of Means (2-tail)\r\n\r\n"
            "                     Treatment     Ctl      \r\n"
            "Sample Mean             5.0000        4.0000\r\n"
            "Std Deviation           2.0000        3.0000\r\n"
            "Sample Size (n)        10            12\r\n\r\n\r\n"
            "              Homogeneity of Variance\r\n"
            "     F= 2.25     DF= (11, 9)     p < 0.117\r\n\r\n\r\n"
            "                    T-statistic         DF        p < (2-tailed)\r\n"
            "Equal Variance           0.8990         20          0.3790\r\n"
            "Unequal Variance         0.9330         21          0.3610\r\n\r\n\r\n");
}

TEST(StatTestsMeans, TwoSampleEdgeFigures) {
  // Equal deviations: F 1.00 with the second sample's degrees of freedom first.
  const TwoSampleMeans equal = ComputeTwoSampleMeans(5, 2, 10, 4, 2, 15);
  EXPECT_DOUBLE_EQ(*equal.f, 1.0);
  EXPECT_EQ(equal.fDf1, 14);
  EXPECT_EQ(equal.fDf2, 9);
  EXPECT_NE(TwoSampleMeansScreen(equal).find("F= 1.00    DF= (14, 9)"), std::string::npos);

  // A p that rounds to 0.000 shows as 0.0001 in the two-sample table, and a
  // negative t keeps its sign directly before the magnitude.
  const TwoSampleMeans far = ComputeTwoSampleMeans(0, 1, 100, 10, 1, 100);
  EXPECT_DOUBLE_EQ(*far.pEqual, 0.0);
  const std::string screen = TwoSampleMeansScreen(far);
  EXPECT_NE(screen.find(" Equal         -70.7110       198        0.0001"), std::string::npos) << screen;
}

TEST(StatTestsMeans, WelchDegreesOfFreedomBelowFiveLeaveThePNotComputed) {
  // Welch's degrees of freedom here are (26/3)^2 / ((1/9) / 4 + (625/9) / 4) - 2, about 2.3. Below
  // 5 the unequal p is left empty, printed as n/a with its reason, not as 0.0001.
  const TwoSampleMeans r = ComputeTwoSampleMeans(10, 1, 3, 8, 5, 3);
  ASSERT_TRUE(r.dfWelch);
  EXPECT_LT(*r.dfWelch, 5);
  EXPECT_FALSE(r.pUnequal);
  const std::string screen = TwoSampleMeansScreen(r);
  EXPECT_NE(screen.find("           n/a\r\nNot computed: p (unequal, DF below 5)."), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("0.0001"), std::string::npos);
}

TEST(StatTestsMeans, ZeroDeviationsAndMissingCasesAreNamedNotPrinted) {
  struct Case {
    double x1, s1, n1, x2, s2, n2;
    const char* note;
  } cases[] = {
      {5, 0, 10, 4, 0, 12, "Not computed: t (equal), p (equal), DF (unequal), t (unequal), p (unequal), F, p of F."},
      {5, 2, 10, 4, 0, 12, "Not computed: F, p of F."},
      {5, 2, 10, 4, 3, 0, "Not computed: the two-sample test (each sample needs its number of cases)."},
      {5, 2, 1, 4, 3, 1, "Not computed: t (equal), p (equal)"},
  };
  for (const Case& c : cases) {
    const TwoSampleMeans r = ComputeTwoSampleMeans(c.x1, c.s1, c.n1, c.x2, c.s2, c.n2);
    for (const std::string& text : {TwoSampleMeansScreen(r), TwoSampleMeansLog(r, "a", "b")}) {
      EXPECT_NE(text.find(c.note), std::string::npos) << text;
      EXPECT_EQ(text.find("nan"), std::string::npos) << text;
      EXPECT_EQ(text.find("NaN"), std::string::npos) << text;
      EXPECT_EQ(text.find("inf"), std::string::npos) << text;
      EXPECT_EQ(text.find("Inf"), std::string::npos) << text;
    }
  }
}

// The standard error is s / sqrt(n), not s / sqrt(n - 1). The test statistic and p are shown with
// four decimals.
TEST(StatTestsMeans, OneSampleUsesTheStandardErrorOfTheMeanAndNeedsFiveCases) {
  // SE = s / sqrt(n) = 2 / 5; t = 1 / SE = 2.5 with df 24.
  const OneSampleMean r = ComputeOneSampleMean(50, 51, 2, 25);
  ASSERT_TRUE(r.computed);
  EXPECT_DOUBLE_EQ(*r.t, 2.5);
  EXPECT_DOUBLE_EQ(*r.p, RoundHalfAway(StudentTTail(24, 2.5), 3));
  EXPECT_EQ(OneSampleMeanScreen(r),
            " One-Sample Difference of Means (2-tail)\r\n\r\n"
            "   Sample Size (n)        25\r\n"
            "   Population Mean        50.0000\r\n"
            "   Sample Mean            51.0000\r\n"
            "   Std Deviation           2.0000\r\n"
            "   Test statistic          2.5000\r\n"
            "               p <         0.0200");
  EXPECT_EQ(OneSampleMeanLog(r),
            "One-Sample Difference of Means (2-tail)\r\n\r\n\r\n"
            "Population Mean        50.0000\r\n"
            "Sample Mean            51.0000\r\n"
            "Std Deviation           2.0000\r\n"
            "Sample Size (n)        25\r\n"
            "Test statistic          2.5000\r\n"
            "            p <         0.0200\r\n\r\n\r\n");

  struct Case { double mu, mean, sd, n; const char* t; const char* p; } cases[] = {
      {50, 50.75, 2, 25, "1.8750", "0.0730"},   // not 1.837 and 0.079 (s / sqrt(n - 1))
      {100, 103, 10, 100, "3.0000", "0.0030"},
      {0, 1, 4, 5, "0.5590", "0.6060"},
      {0, 0.001, 1, 100000000, "10.0000", "0.0000"},  // df 99,999,999 at once
  };
  for (const Case& c : cases) {
    const OneSampleMean x = ComputeOneSampleMean(c.mu, c.mean, c.sd, c.n);
    const std::string screen = OneSampleMeanScreen(x);
    EXPECT_NE(screen.find(std::string("   Test statistic  ") + RightField(c.t, 14)), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::string("               p < ") + RightField(c.p, 14)), std::string::npos) << screen;
  }

  // Fewer than five cases: t and p are "n/a" with the reason, never 0.
  for (double n : {4.0, 1.0, 0.0}) {
    const OneSampleMean few = ComputeOneSampleMean(50, 51, 2, n);
    EXPECT_FALSE(few.computed);
    EXPECT_NE(OneSampleMeanScreen(few).find("   Test statistic             n/a\r\n"
                                            "               p <            n/a\r\n"
                                            "Not computed (at least 5 cases are needed): t, p."),
              std::string::npos)
        << OneSampleMeanScreen(few);
    EXPECT_NE(OneSampleMeanLog(few).find("Test statistic             n/a\r\n"
                                         "            p <            n/a\r\n"
                                         "Not computed (at least 5 cases are needed): t, p.\r\n"),
              std::string::npos)
        << OneSampleMeanLog(few);
  }

  // A zero deviation: t is not computed and the block says so.
  const OneSampleMean flat = ComputeOneSampleMean(50, 51, 0, 10);
  EXPECT_NE(OneSampleMeanScreen(flat).find("Not computed: t (the standard deviation is 0), p."),
            std::string::npos);
}

// The blocks follow the filled fields. With both sets the one-sample block comes first. On screen
// the blocks are joined by a blank line; in the log they follow directly, since each log block
// already ends with CRLFs. Unnamed samples are called "Sample(1)" and "Sample(2)". With no fields
// nothing runs and the log stays empty.
TEST(StatTestsMeans, RunChoosesBlocksByTheMeanFields) {
  MeansTestFields two = TwoSampleFields("5", "2", "10", "4", "3", "12");
  MeansTestFields one;
  one.popMean = "50", one.sampleMean = "51", one.stdDev = "2", one.cases = "25";
  MeansTestFields both = two;
  both.popMean = "50", both.sampleMean = "51", both.stdDev = "2", both.cases = "25";

  const MeansTestRun r2 = RunMeansTest(two);
  const MeansTestRun r1 = RunMeansTest(one);
  const MeansTestRun rb = RunMeansTest(both);
  const MeansTestRun none = RunMeansTest(MeansTestFields{});

  const TwoSampleMeans t2 = ComputeTwoSampleMeans(5, 2, 10, 4, 3, 12);
  const OneSampleMean t1 = ComputeOneSampleMean(50, 51, 2, 25);
  EXPECT_EQ(r2.screenText, TwoSampleMeansScreen(t2));
  EXPECT_EQ(r2.logText, TwoSampleMeansLog(t2, "Sample(1)", "Sample(2)"));
  EXPECT_EQ(r1.screenText, OneSampleMeanScreen(t1));
  EXPECT_EQ(r1.logText, OneSampleMeanLog(t1));
  EXPECT_EQ(rb.screenText, OneSampleMeanScreen(t1) + "\r\n\r\n" + TwoSampleMeansScreen(t2));
  EXPECT_EQ(rb.logText, OneSampleMeanLog(t1) + TwoSampleMeansLog(t2, "Sample(1)", "Sample(2)"));
  EXPECT_FALSE(none.ran);
  EXPECT_TRUE(none.logText.empty());
}

// Commas are removed and the cleaned text is written back into the fields. Each field reads as its
// leading number: "2abc" gives 2, and "abc" gives 0 while its text stays as typed.
TEST(StatTestsMeans, CommasAreRemovedAndTextReadsByItsLeadingNumber) {
  MeansTestFields f = TwoSampleFields("1,250", "2abc", "10", "abc", "3", "1,2");
  const MeansTestRun run = RunMeansTest(f);
  EXPECT_EQ(run.fields.mean1, "1250");
  EXPECT_EQ(run.fields.n2, "12");
  EXPECT_EQ(run.fields.mean2, "abc");
  const TwoSampleMeans expected = ComputeTwoSampleMeans(1250, 2, 10, 0, 3, 12);
  EXPECT_EQ(run.screenText, TwoSampleMeansScreen(expected));
}

// The blank template shows the two-sample table with every figure zero.
TEST(StatTestsMeans, BlankTemplate) {
  EXPECT_EQ(MeansTestTemplate(),
            " Two-Sample Difference of Means (2-tail)\r\n\r\n"
            "             Homogeneity of Variance\r\n"
            "     F= 0.00    DF= (0, 0)     p < 0.000\r\n\r\n"
            "              T-statistic      DF          p <\r\n"
            " Equal           0.0000         0        0.0000\r\n"
            " Unequal         0.0000         0        0.0000");
}

}  // namespace
}  // namespace tarvelin
