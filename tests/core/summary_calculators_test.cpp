// The Summary Stats calculators: margins of error, standardized scores,
// diagnostic accuracy and sample size estimation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/summary/DiagnosticAccuracy.h"
#include "core/summary/MarginOfError.h"
#include "core/summary/SampleSize.h"
#include "core/summary/StandardScore.h"
#include "core/text/Fields.h"

#include "support/ReportLines.h"

namespace tarvelin {
namespace {


// ---------------------------------------------------------------- t table

TEST(TCriticalValues, TableRowsAndBands) {
  // Values are compared with EXPECT_EQ, so each must be the exact literal. Up to 29 each df has
  // its own row. From 30 on, df falls into the bands 30-39, 40-59, 60-89 and 90-120, and 121 or
  // more takes the normal values. A fractional or negative df below 29 matches no row and gets the
  // normal values, while 29.5 falls into the 30-39 band.
  struct Case { double df; double t90, t95, t99; } cases[] = {
      {1, 6.314, 12.706, 63.657}, {2, 2.92, 4.303, 9.925},   {24, 1.711, 2.064, 2.797},
      {29, 1.699, 2.045, 2.756},  {30, 1.697, 2.042, 2.75},  {39, 1.697, 2.042, 2.75},
      {40, 1.684, 2.021, 2.704},  {59, 1.684, 2.021, 2.704}, {60, 1.671, 2, 2.66},
      {89, 1.671, 2, 2.66},       {90, 1.658, 1.98, 2.617},  {120, 1.658, 1.98, 2.617},
      {121, 1.645, 1.96, 2.576},  {1000, 1.645, 1.96, 2.576},
      // A fractional df below 29 falls to the last row; above it, into its band.
      {5.5, 1.645, 1.96, 2.576},  {29.5, 1.697, 2.042, 2.75}, {-1, 1.645, 1.96, 2.576},
  };
  for (const auto& c : cases) {
    const TCriticalValues t = TCriticalValuesFor(c.df);
    EXPECT_EQ(t.t90, c.t90) << c.df;
    EXPECT_EQ(t.t95, c.t95) << c.df;
    EXPECT_EQ(t.t99, c.t99) << c.df;
  }
}

// ---------------------------------------------------------------- Mean CI

TEST(MarginOfErrorForMeans, TwentyFiveCasesExactTexts) {
  const MarginResult r = MarginOfErrorForMeans("25", "50", "10");
  ASSERT_EQ(r.status, MarginResult::Status::Ok);
  // SE = S / sqrt(N) = 10 / 5 = 2; t 1.711, 2.064, 2.797 for df 24.
  EXPECT_EQ(r.outputText,
            " Margin of Error for Means\r\n\r\n"
            " N = 25   Mean = 50   StdDev = 10\r\n\r\n"
            " 90% Confidence Interval\r\n"
            " +/- 3.4220  LL 46.5780  UL 53.4220\r\n\r\n"
            " 95% Confidence Interval\r\n"
            " +/- 4.1280  LL 45.8720  UL 54.1280\r\n\r\n"
            " 99% Confidence Interval\r\n"
            " +/- 5.5940  LL 44.4060  UL 55.5940\r\n\r\n"
            "\r\n");
  // The log puts all three levels in one table under "Margin Limits" and spells out "Standard
  // deviation". The screen text gives each level its own block.
  EXPECT_EQ(r.logReport,
            "Margin of Error for Means\r\n\r\n"
            "N = 25   Mean = 50   Standard deviation = 10\r\n\r\n" +
                Blanks(39) + "Margin Limits\r\n" +
                "Confidence      Error +/-         Lower            Upper\r\n"
                "    90%            3.4220          46.5780          53.4220\r\n"
                "    95%            4.1280          45.8720          54.1280\r\n"
                "    99%            5.5940          44.4060          55.5940\r\n"
                "\r\n\r\n");
}

TEST(MarginOfErrorForMeans, BandsAndNormalValuesAreUsed) {
  // N = 31: df 30 takes 2.042; N = 122: df 121 takes 1.96. SD = sqrt(N) makes SE 1.
  const auto lines31 = Lines(MarginOfErrorForMeans("31", "0", "5.5677643628300219").outputText);
  EXPECT_EQ(lines31[8], " +/- 2.0420  LL -2.0420  UL 2.0420");
  const auto lines122 = Lines(MarginOfErrorForMeans("122", "0", "11.045361017187261").outputText);
  EXPECT_EQ(lines122[5], " +/- 1.6450  LL -1.6450  UL 1.6450");
  EXPECT_EQ(lines122[8], " +/- 1.9600  LL -1.9600  UL 1.9600");
  EXPECT_EQ(lines122[11], " +/- 2.5760  LL -2.5760  UL 2.5760");
}

TEST(MarginOfErrorForMeans, RefusalsAndNegativeLimits) {
  // An empty case count is NotNumeric; it is not read as 0 and sent to OneObservation.
  EXPECT_EQ(MarginOfErrorForMeans("", "5", "1").status, MarginResult::Status::NotNumeric);
  EXPECT_EQ(MarginOfErrorForMeans("10", "x", "1").status, MarginResult::Status::NotNumeric);
  // Fewer than two cases give no interval (not a zero-width one).
  for (const char* n : {"1", "0", "-3", "1.5", "0.5"})
    EXPECT_EQ(MarginOfErrorForMeans(n, "5", "1").status, MarginResult::Status::OneObservation) << n;
  // Two cases: df 1, 12.706 x 1.5 / sqrt(2).
  const auto two = Lines(MarginOfErrorForMeans("2", "0", "1.5").outputText);
  // 1.5 / sqrt(2) is about 1.0606602, and times 12.706 this is about 13.476748, printed as
  // 13.4767.
  EXPECT_EQ(two[8], " +/- 13.4767  LL -13.4767  UL 13.4767");
  // A negative limit carries its sign directly before the number in the log.
  const auto log = Lines(MarginOfErrorForMeans("25", "-1", "10").logReport);
  // A mean of -1 with the 95% margin 4.128 gives limits -5.128 and 3.128. Each is right-aligned in
  // its column, sign included.
  EXPECT_EQ(log[7], "    95%            4.1280          -5.1280           3.1280");
}

TEST(MarginOfErrorForMeans, BlankTemplate) {
  // The template prints the mean and deviation with one decimal and the interval figures with
  // four.
  EXPECT_EQ(MeanMarginTemplate(),
            " Margin of Error for Means\r\n\r\n"
            " N = 0   Mean = 0.0   StdDev = 0.0\r\n\r\n"
            " 90% Confidence Interval\r\n +/- 0.0000  LL 0.0000  UL 0.0000\r\n\r\n"
            " 95% Confidence Interval\r\n +/- 0.0000  LL 0.0000  UL 0.0000\r\n\r\n"
            " 99% Confidence Interval\r\n +/- 0.0000  LL 0.0000  UL 0.0000\r\n\r\n\r\n");
}

// ---------------------------------------------------------------- Prop CI

TEST(MarginOfErrorForProportions, HalfOfAHundred) {
  // SE = sqrt(0.5 x 0.5 / 100) = 0.05, and 0.0825 and 0.0980 are 1.645 and 1.96 times it. 0.1290
  // needs a multiplier of 2.58, since 2.576 would print 0.1288.
  const MarginResult r = MarginOfErrorForProportions("100", "0.5");
  ASSERT_EQ(r.status, MarginResult::Status::Ok);
  EXPECT_EQ(r.standardError, "0.0500");
  const auto out = Lines(r.outputText);
  EXPECT_EQ(out[2], " N = 100   Proportion = 0.5   SEp = 0.0500");
  EXPECT_EQ(out[5], " +/- 0.0825  LL 0.4175  UL 0.5825");
  EXPECT_EQ(out[8], " +/- 0.0980  LL 0.4020  UL 0.5980");
  EXPECT_EQ(out[11], " +/- 0.1290  LL 0.3710  UL 0.6290");
  const auto log = Lines(r.logReport);
  EXPECT_EQ(log[0], "Margin of Error for Proportions");
  EXPECT_EQ(log[2], "N = 100   Proportion = 0.5   Standard error = 0.0500");
  // Here the "Margin Limits" heading is indented 41 blanks, against 39 for means. The log ends
  // with three empty lines, making 12 lines in all.
  EXPECT_EQ(log[4], Blanks(41) + "Margin Limits");
  EXPECT_EQ(log[5], "Confidence      Error +/-           Lower            Upper");
  EXPECT_EQ(log[6], "    90%            0.0825           0.4175           0.5825");
  EXPECT_EQ(log[8], "    99%            0.1290           0.3710           0.6290");
  EXPECT_EQ(log[9], "");
  EXPECT_EQ(log[10], "");
  EXPECT_EQ(log[11], "");
  EXPECT_EQ(log.size(), 12u);
}

TEST(MarginOfErrorForProportions, ProportionOfOneAndRefusals) {
  // A proportion of 1 makes p(1 - p) zero. The result is an interval of width 0 at 1, not a
  // refusal.
  const MarginResult one = MarginOfErrorForProportions("40", "1");
  ASSERT_EQ(one.status, MarginResult::Status::Ok);
  EXPECT_EQ(one.standardError, "0.0000");
  EXPECT_NE(one.outputText.find(" +/- 0.0000  LL 1.0000  UL 1.0000"), std::string::npos);

  struct Case { const char* n; const char* p; MarginResult::Status status; } cases[] = {
      {"", "0.5", MarginResult::Status::NotNumeric},
      {"10", "half", MarginResult::Status::NotNumeric},
      {"10", "1.2", MarginResult::Status::AboveOne},
      // No cases, or a negative proportion: the standard error has no value.
      {"0", "0.5", MarginResult::Status::NoCases},
      {"-5", "0.5", MarginResult::Status::NoCases},
      {"10", "-0.1", MarginResult::Status::Negative},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MarginOfErrorForProportions(c.n, c.p).status, c.status) << c.n << " " << c.p;
}

TEST(MarginOfErrorForProportions, BlankTemplate) {
  const auto lines = Lines(ProportionMarginTemplate());
  EXPECT_EQ(lines[0], " Margin of Error for Proportions");
  // The proportion prints with two decimals here, where the means template uses one.
  EXPECT_EQ(lines[2], " N = 0   Proportion = 0.00   SEp = 0.0000");
  EXPECT_EQ(lines[5], " +/- 0.0000  LL 0.0000  UL 0.0000");
}

// ---------------------------------------------------------------- Z Score

TEST(StandardScore, ScoreOf130ExactReport) {
  // z = (130 - 100) / 15 = 2. Caption and marker offset are returned apart from the 23-line
  // report. The report holds four figures, an asterisk curve, an axis of 30 dashes, "|" and 10
  // dashes, and the label "2.00" starting one column before the "|".
  const ZScoreResult r = StandardScore("130", "100", "15");
  ASSERT_EQ(r.status, ZScoreResult::Status::Reported);
  EXPECT_EQ(r.caption, "2.0000");
  EXPECT_EQ(r.markerOffset, 990);
  const auto lines = Lines(r.report);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0], "Standardized Scores");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Individual Score           130.0000");
  EXPECT_EQ(lines[3], "Mean                       100.0000");
  EXPECT_EQ(lines[4], "Standard Deviation          15.0000");
  EXPECT_EQ(lines[5], "Standardized Z-Score         2.0000");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "                      * *                    ");
  EXPECT_EQ(lines[17], "   *                                       * ");
  EXPECT_EQ(lines[18], "   " + std::string(30, '-') + "|" + std::string(10, '-'));
  EXPECT_EQ(lines[19], Blanks(32) + "2.00" + Blanks(12));
  EXPECT_EQ(lines[20], "");
  EXPECT_EQ(lines[21], "");
}

// The expected offsets fit 700 x sqrt(|z|) with the sign of z: 700 x sqrt(0.5) is about 495 and
// 700 x sqrt(2) about 990. At |z| of 8 or more the offset is 1900. Yet 1900 is passed from |z| =
// (1900 / 700)^2, about 7.37, so 7.5 gives about 1917.
TEST(StandardScore, MarkerAndTextPicture) {
  struct Case {
    double z;
    int marker;     // rounded twips from the peak
    int left;       // dashes before "|"
    const char* label;
  } cases[] = {
      {-1, -700, 12, "-1.00"},
      {0.5, 495, 25, ".50"},
      {0, 0, 20, ".00"},
      {1, 700, 27, "1.00"},
      {-4, -1400, 5, "-4.00"},
      {9, 1900, 40, "9.00"},
      {-9, -1900, 0, "-9.00"},
      // |z| = 8 belongs to the far position.
      {8, 1900, 40, "8.00"},
      {-8, -1900, 0, "-8.00"},
      // Between -8 and about -7.37 the offset passes the edge: the "|" is held at it.
      {-7.5, -1917, 0, "-7.50"},
      {7.5, 1917, 40, "7.50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(std::lround(ZMarkerOffset(c.z))), c.marker) << c.z;
    const ZTextPicture p = ZPictureLines(c.z);
    // In every case the axis has three blanks, the left dashes, "|" and the rest of 40 dashes, 44
    // characters in all. The label starts at two blanks plus the left dashes, one column before
    // the "|".
    const int right = 40 - c.left;
    EXPECT_EQ(p.axisLine, "   " + std::string(c.left, '-') + "|" + std::string(right, '-')) << c.z;
    EXPECT_EQ(p.labelLine, Blanks(2 + c.left) + c.label + Blanks(2 + right)) << c.z;
    EXPECT_EQ(p.axisLine.size(), 44u);
  }
  // z = 0.5: the label covers the column of the "|".
  const ZTextPicture half = ZPictureLines(0.5);
  // With 25 left dashes the "|" is at index 28, and ".50" covers indices 27 to 29.
  EXPECT_EQ(half.axisLine.find('|'), 28u);
  EXPECT_EQ(half.labelLine.substr(27, 3), ".50");
}

TEST(StandardScore, WhatIsReportedForMissingFields) {
  struct Case {
    const char *x, *m, *s;
    ZScoreResult::Status status;
  } cases[] = {
      {"", "100", "15", ZScoreResult::Status::NoScore},
      {"abc", "100", "15", ZScoreResult::Status::NoScore},
      {"0", "100", "15", ZScoreResult::Status::Reported},  // a typed 0 is a score
      {" 0 ", "-3", "1.5", ZScoreResult::Status::Reported},
      {"130", "", "15", ZScoreResult::Status::CaptionOnly},
      {"130", "100", "0", ZScoreResult::Status::ZeroDeviation},
      {"130", "100", "", ZScoreResult::Status::ZeroDeviation},
      {"85", "100", "15", ZScoreResult::Status::Reported},
  };
  // An empty or non-numeric score gives NoScore and a missing mean gives CaptionOnly. A deviation
  // of 0, or a missing one, gives ZeroDeviation. Blanks around a typed value are ignored.
  for (const auto& c : cases)
    EXPECT_EQ(StandardScore(c.x, c.m, c.s).status, c.status) << c.x << "|" << c.m << "|" << c.s;
  // Score 0, mean 100, sd 15: z = -6.67.
  const ZScoreResult zero = StandardScore("0", "100", "15");
  // (0 - 100) / 15 = -6.6667.
  EXPECT_EQ(zero.caption, "-6.6667");
  EXPECT_NE(zero.report.find("Individual Score             0.0000\r\n"), std::string::npos) << zero.report;
  EXPECT_NE(zero.report.find("Standardized Z-Score        -6.6667\r\n"), std::string::npos) << zero.report;
  // A missing mean counts as 0 for the caption and the marker.
  const ZScoreResult partial = StandardScore("30", "", "15");
  // With the mean taken as 0, z = 30 / 15 = 2: the caption and marker match the 130 example, but
  // no report is written.
  EXPECT_EQ(partial.caption, "2.0000");
  EXPECT_EQ(partial.markerOffset, 990);
  EXPECT_TRUE(partial.report.empty());
}

// ---------------------------------------------------------------- Sn/Sp

TEST(DiagnosticAccuracy, EightyThirtyTwentySeventy) {
  // The cells are T+ D+ = 80, T+ D- = 30, T- D+ = 20 and T- D- = 70. Sensitivity is 80/100 and
  // specificity 70/100. PPV is 80/110 = 0.727 and NPV 70/90 = 0.778. LR+ is 0.8/0.3 = 2.667 and
  // LR- is 0.2/0.7 = 0.286. The surrounding blanks of " 70 " are ignored, and the totals come back
  // as text.
  const DiagnosticAccuracyResult r = DiagnosticAccuracy("80", "30", "20", " 70 ");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.diseased, "100");
  EXPECT_EQ(r.nonDiseased, "100");
  EXPECT_EQ(r.testPositive, "110");
  EXPECT_EQ(r.testNegative, "90");
  EXPECT_EQ(r.total, "200");
  EXPECT_FALSE(r.positiveRatioUnknown);
  EXPECT_FALSE(r.negativeRatioUnknown);
  const std::string ratios =
      " Sensitivity                   0.800\r\n"
      " Specificity                   0.700\r\n"
      " Positive Predictive Value     0.727\r\n"
      " Negative Predictive Value     0.778\r\n"
      " Positive Likelihood Ratio     2.667\r\n"
      " Negative Likelihood Ratio     0.286\r\n\r\n\r\n";
  // The screen text holds the heading and the ratios; the log puts the 2x2 table with its totals
  // between them.
  EXPECT_EQ(r.outputText, " Diagnostic Accuracy\r\n\r\n" + ratios);
  const std::string head = std::string(" Test Result |   ") + "  D+  " + " |   " + "  D-  " + " |   " + " Total";
  EXPECT_EQ(r.logReport,
            " Diagnostic Accuracy\r\n\r\n"
            "                   Known Status\r\n" +
                head + "\r\n" +
                "             +----------+----------+\r\n"
                "          T+ |       80 |       30 |      110\r\n"
                "             +----------+----------+\r\n"
                "          T- |       20 |       70 |       90\r\n"
                "             +----------+----------+----------\r\n"
                "       Total |      100 |      100 |      200\r\n\r\n\r\n\r\n" +
                ratios);
}

TEST(DiagnosticAccuracy, UnknownRatiosAndZeroDenominators) {
  // b = 0: Sp is 1, so LR+ is "unk" right after its short label; the b cell is blank.
  const DiagnosticAccuracyResult r = DiagnosticAccuracy("80", "0", "20", "70");
  // Specificity is 70/70 = 1, so LR+ would be 0.8 / 0 and is unknown. The zero cell prints blank
  // while the row total still shows 80.
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.positiveRatioUnknown);
  EXPECT_FALSE(r.negativeRatioUnknown);
  const auto lines = Lines(r.logReport);
  EXPECT_EQ(lines[5], "          T+ |       80 |          |       80");
  EXPECT_NE(r.logReport.find(" Specificity                   1.000\r\n"), std::string::npos);
  EXPECT_NE(r.logReport.find(" Positive Likelihood Ratio   unk\r\n"), std::string::npos);

  // Both ratios unknown; every denominator 0 gives 0.000.
  const DiagnosticAccuracyResult zeros = DiagnosticAccuracy("0", "0", "0", "0");
  // With every count 0, each ratio with a zero denominator prints 0.000, but the two likelihood
  // ratios print unk.
  ASSERT_TRUE(zeros.ok);
  EXPECT_TRUE(zeros.positiveRatioUnknown);
  EXPECT_TRUE(zeros.negativeRatioUnknown);
  EXPECT_NE(zeros.outputText.find(" Sensitivity                   0.000"), std::string::npos);
  EXPECT_NE(zeros.outputText.find(" Negative Likelihood Ratio     unk"), std::string::npos);

  // Six characters of LR+ get one blank; longer ones none.
  EXPECT_NE(DiagnosticAccuracy("99", "1", "1", "99").outputText.find(" Positive Likelihood Ratio    99.000"),
            std::string::npos);
}

TEST(DiagnosticAccuracy, RefusesEmptyOrNonNumericCells) {
  // Any empty or non-numeric cell sets ok to false.
  EXPECT_FALSE(DiagnosticAccuracy("80", "", "20", "70").ok);
  EXPECT_FALSE(DiagnosticAccuracy("80", "30", "x", "70").ok);
}

TEST(DiagnosticAccuracy, CountCells) {
  // Cells are six wide and right-aligned. Zero is blank, 100000 fills the width, and 2.5 runs two
  // characters past it.
  struct Case { double x; const char* cell; } cases[] = {
      {0, "      "}, {-5, "    -5"}, {7, "     7"}, {10, "    10"}, {999, "   999"},
      {1000, "  1000"}, {99999, " 99999"}, {100000, "100000"}, {2.5, "     2.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(CountCell(c.x), c.cell) << c.x;
}

TEST(DiagnosticAccuracy, BlankTemplate) {
  EXPECT_EQ(DiagnosticAccuracyTemplate(),
            " Diagnostic Accuracy\r\n\r\n"
            " Sensitivity                   0.000\r\n"
            " Specificity                   0.000\r\n"
            " Positive Predictive Value     0.000\r\n"
            " Negative Predictive Value     0.000\r\n"
            " Positive Likelihood Ratio     0.000\r\n"
            " Negative Likelihood Ratio     0.000\r\n\r\n\r\n");
}

// ---------------------------------------------------------------- Power

TEST(SampleSize, ProportionsAndMeansAtFivePercentAndEightyPercent) {
  // np and nm are fractional totals, between 774 and 775 and between 125 and 126. The texts print
  // them as the whole numbers 775 and 126.
  SampleSizeEstimator est;
  est.ChooseAlpha(1);  // .05
  est.ChooseBeta(0);   // .80
  const auto r = est.Run("0.5", "0.6", "5", "10");
  ASSERT_EQ(r.status, SampleSizeEstimator::RunResult::Status::Reported);
  EXPECT_LT(est.np, 775);
  EXPECT_GT(est.np, 774);
  EXPECT_GT(est.nm, 125);
  EXPECT_LT(est.nm, 126);
  EXPECT_EQ(r.outputText,
            " Sample Size Estimator\r\n\r\n"
            " Proportions (two sample z-test)\r\n"
            " Estimated Total Sample Size   = 775\r\n\r\n"
            " Means (two sample t-test)\r\n"
            " Estimated Total Sample Size   = 126");
  // The log repeats the chosen levels and the inputs for each part. It prints proportions with two
  // decimals and the means inputs in their shortest form.
  EXPECT_EQ(r.logReport,
            "Sample Size Estimator\r\n\r\n"
            "    Proportions (for two sample z-test)\r\n\r\n"
            "    Statistical Significance (Alpha)   = 0.05\r\n"
            "    Statistical Power (Beta)           = 0.80\r\n"
            "    Estimated Proportion for Sample 1  = 0.50\r\n"
            "    Estimated Proportion for Sample 2  = 0.60\r\n"
            "    Estimated Total Sample Size        = 775\r\n\r\n"
            "    Means (for two sample t-test)\r\n\r\n"
            "    Statistical Significance (Alpha)   = 0.05\r\n"
            "    Statistical Power (Beta)           = 0.80\r\n"
            "    Estimated Difference Between Means = 5\r\n"
            "    Estimated Standard Deviation       = 10\r\n"
            "    Estimated Total Sample Size        = 126\r\n\r\n\r\n");
}

// Without both a significance level and a power every total would be 0: the run
// asks for them and computes nothing.
TEST(SampleSize, AlphaAndPowerMustBothBeChosen) {
  // An index of -1 leaves a level unchosen, and each case leaves at least one level unchosen.
  struct Case { int alpha, beta; } cases[] = {{-1, -1}, {1, -1}, {-1, 0}};
  for (const Case& c : cases) {
    SampleSizeEstimator est;
    est.ChooseAlpha(c.alpha);
    est.ChooseBeta(c.beta);
    const auto r = est.Run("0.5", "0.6", "5", "10");
    EXPECT_EQ(r.status, SampleSizeEstimator::RunResult::Status::NoLevels) << c.alpha << " " << c.beta;
    EXPECT_TRUE(r.outputText.empty() && r.logReport.empty());
    EXPECT_EQ(est.np, 0);
    EXPECT_EQ(est.nm, 0);
    EXPECT_EQ(est.p1, 0);
  }
}

// p1, p2 and np stay on the estimator between runs. A part whose inputs are empty keeps its
// figures, and the log repeats them.
TEST(SampleSize, SkippedPartsKeepTheirLastFigures) {
  SampleSizeEstimator est;
  est.ChooseAlpha(1);
  est.ChooseBeta(0);
  // Means only: the proportions part repeats 0.00, 0.00 and 0.
  auto r = est.Run("", "", "5", "10");
  ASSERT_EQ(r.status, SampleSizeEstimator::RunResult::Status::Reported);
  EXPECT_NE(r.logReport.find("Sample 1  = 0.00\r\n"), std::string::npos);
  EXPECT_NE(r.logReport.find("Sample Size        = 0\r\n\r\n    Means"), std::string::npos);
  // Proportions, then means only again: the proportions stay.
  est.Run("0.5", "0.6", "", "");
  // An empty p1 skips the proportions part even though p2 is given, so 0.60 and 775 from the
  // earlier run stay.
  r = est.Run("", "0.9", "5", "10");
  EXPECT_NE(r.logReport.find("Sample 2  = 0.60\r\n"), std::string::npos);
  EXPECT_NE(r.logReport.find("Sample Size        = 775\r\n"), std::string::npos);
}

TEST(SampleSize, StopsAndRefusals) {
  SampleSizeEstimator est;
  est.ChooseAlpha(0);
  est.ChooseBeta(3);
  // A zero difference of means ends the run; the proportions computed stay.
  auto r = est.Run("0.5", "0.6", "0", "10");
  EXPECT_EQ(r.status, SampleSizeEstimator::RunResult::Status::Stopped);
  EXPECT_GT(est.np, 0);
  const double np = est.np;
  // Equal proportions have no sample size: refused, nothing changes.
  r = est.Run("0.3", "0.3", "5", "10");
  EXPECT_EQ(r.status, SampleSizeEstimator::RunResult::Status::EqualProportions);
  EXPECT_EQ(est.np, np);
  EXPECT_EQ(est.p1, 0.5);
  // A proportion above 1 is refused before anything is computed.
  r = est.Run("1.5", "0.3", "5", "10");
  EXPECT_EQ(r.status, SampleSizeEstimator::RunResult::Status::ProportionOutOfRange);
  // A proportion reading 0 skips the total but is kept as typed.
  r = est.Run("abc", "0.3", "", "");
  EXPECT_EQ(r.status, SampleSizeEstimator::RunResult::Status::Reported);
  EXPECT_EQ(est.np, np);
  EXPECT_EQ(est.p1, 0.0);
  // Reset clears the chosen levels along with the stored totals.
  est.Reset();
  EXPECT_EQ(est.zAlpha, 0);
  EXPECT_EQ(est.np, 0);
}

}  // namespace
}  // namespace tarvelin
