// Paired entry, correlation and regression from paired data, the estimate of Y,
// and the text scattergram shared with the data grid's correlation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/numeric/Distributions.h"
#include "core/procedures/TextScattergram.h"
#include "core/stattests/PairedCorrelation.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// Takes the Y list first and the X list second, so Pairs({1, 2, 3}, {2, 4, 6}) means Y = 1, 2, 3
// against X = 2, 4, 6.
PairedData Pairs(std::vector<double> ys, std::vector<double> xs) {
  PairedData d;
  d.varY = std::move(ys);
  d.varX = std::move(xs);
  return d;
}

// The text must hold none of four spellings of non-finite values: "NaN" and "nan", "Infinity" and
// "inf".
bool HasNoBadNumber(const std::string& text) {
  return text.find("NaN") == std::string::npos && text.find("Infinity") == std::string::npos &&
         text.find("nan") == std::string::npos && text.find("inf") == std::string::npos;
}

// Labels carry one decimal in an 8-character field, which grows when the number is longer ("
// -12345.5" takes 9). The padding follows the value before rounding: 9.96 gets the five blanks of
// a one-digit number and prints as 10.0, one character wider than 10 itself. A small negative such
// as -0.01 prints as 0.0 with no minus sign.
TEST(StatTestsScattergram, AxisLabels) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {0, "     0.0"},     {9.96, "     10.0"},  {10, "    10.0"},    {123.45, "   123.5"},
      {9999.9, "  9999.9"}, {10000, " 10000.0"},  {100000, "100000.0"}, {-12.5, "   -12.5"},
      {-123.4, "  -123.4"}, {-1234.5, " -1234.5"}, {-12345.5, " -12345.5"}, {-0.01, "     0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatAxisLabel(c.x), c.text) << c.x;
}

// Each of the 10 rows is 41 characters: an 8-character label, a bar, 10 cells of 3 characters,
// then CRLF. Only the top, middle and bottom rows carry Y labels (max, middle, min). X = 4 is half
// the range, giving column 5, so 15 blanks precede its cell. X = 6 scales to 10 and is drawn in
// the last column, 9.
TEST(StatTestsScattergram, PlotRowsAxisAndLabels) {
  const std::string text = TextScattergram({1, 2, 3}, {2, 4, 6});
  const std::string blankCells(30, ' ');
  std::string expected;
  expected += "     3.0|" + std::string(27, ' ') + " * \r\n";
  for (int row = 1; row < 4; ++row) expected += "        |" + blankCells + "\r\n";
  expected += "     2.0|" + std::string(15, ' ') + " * " + std::string(12, ' ') + "\r\n";
  for (int row = 5; row < 9; ++row) expected += "        |" + blankCells + "\r\n";
  expected += "     1.0| * " + std::string(27, ' ') + "\r\n";
  // Under the plot, the axis line marks the middle and the end of the X range with '|'. The line
  // below it prints min, middle and max X.
  expected += "         ---------------|--------------|\r\n";
  expected += "        2.0            4.0           6.0\r\n";
  EXPECT_EQ(text, expected);
}

TEST(StatTestsScattergram, HalvesGoToTheEvenColumnAndFlatDataToTheMiddle) {
  // x = 0.25 of the range gives 2.5, drawn in column 2; 0.35 gives 3.5, column 4.
  const std::string rows = TextScattergram({0, 0, 0, 1}, {0, 0.25, 0.35, 1});
  // Row 9 is the bottom row, at offset 9 * 41. Skipping 9 characters passes its label and bar to
  // reach the 30 plot characters.
  const std::string bottom = rows.substr(9 * 41, 41);
  EXPECT_EQ(bottom.substr(9, 30), " *     *     *                ") << bottom;

  // All X equal: every point in the middle column, no division by zero.
  const std::string flat = TextScattergram({1, 2, 3}, {5, 5, 5});
  // Y = 3 is the maximum, so that point sits in row 0. Offset 9 + 15 is the start of column 5
  // there.
  EXPECT_EQ(flat.substr(0 * 41 + 9 + 15, 3), " * ");
  EXPECT_TRUE(HasNoBadNumber(flat));
  // Empty lists must still draw without a non-finite label.
  EXPECT_TRUE(HasNoBadNumber(TextScattergram({}, {})));
}

TEST(StatTestsScattergram, ColumnsAtTheCellBoundariesAreTenTimesTheShareRounded) {
  // Values a few units of rounding either side of each half-way point between two
  // columns, over ranges small and large: each lands in the column of
  // 10 * (x - min) / range rounded half to even (the middle one where that
  // overflows), as do the points at min and max, all on the middle row (Y flat).
  const std::pair<double, double> ranges[] = {
      {0, 1}, {-3.7, 12.9}, {1e15, 1e15 + 7}, {1e-300, 3e-300}, {-5e307, 5e307}, {-1e308, 1e308}, {2, 2.0000000000000004},
  };
  for (const auto& [low, high] : ranges) {
    const double range = high - low;
    for (int c = 0; c < 10; ++c) {
      // Starts at the boundary between columns c and c + 1 (scaled value c + 0.5) and moves three
      // representable doubles toward low. The six steps below then cross the boundary, testing
      // values just under, at and just over it.
      double v = low + range / 10 * (c + 0.5);
      for (int k = 0; k < 3; ++k) v = std::nextafter(v, low);
      for (int step = 0; step < 6; ++step, v = std::nextafter(v, high)) {
        // The stepping can push v outside [low, high], for example on the tiny ranges; such values
        // are skipped.
        if (!(v >= low && v <= high)) continue;
        auto cell = [&](double x) {
          // llrint rounds in the default mode, half to even, so 2.5 gives column 2 and 3.5 gives
          // 4. x = high scales to 10, which the clamp puts in column 9. A scaled value that is not
          // finite (the range overflowing) is expected in the middle column, 5.
          const double scaled = 10.0 * (x - low) / range;
          return std::isfinite(scaled) ? std::clamp(std::llrint(scaled), 0LL, 9LL) : 5LL;
        };
        std::string row(30, ' ');
        // A point is marked in the middle of its 3-character cell. Points sharing a cell write the
        // same '*'.
        for (const double x : {low, high, v}) row[static_cast<std::size_t>(cell(x)) * 3 + 1] = '*';
        const std::string text = TextScattergram({1, 1, 1}, {low, high, v});
        // With every Y equal to 1, all points fall on row 4, the middle row, which starts at 4 *
        // 41.
        EXPECT_EQ(text.substr(4 * 41 + 9, 30), row) << low << " " << high << " " << v;
      }
    }
  }
}

TEST(StatTestsPairs, EntriesAlternateBetweenTheLists) {
  PairedData d;
  PairTarget target = PairTarget::Y;
  // The target alternates Y, X, Y, X… after each accepted entry, so six entries make three pairs.
  // Blanks and a trailing CRLF around a number (" 2\r\n") are accepted.
  for (const char* text : {"1", "2", " 2\r\n", "4", "3", "6"})
    EXPECT_EQ(TakePairedEntry(d, target, text), PairEntryOutcome::Taken);
  EXPECT_EQ(d.varY, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(d.varX, (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(target, PairTarget::Y);

  // Text with letters after a number is refused as a whole, and a refused entry leaves the target
  // where it was.
  EXPECT_EQ(TakePairedEntry(d, target, "12abc"), PairEntryOutcome::NotNumeric);
  EXPECT_EQ(TakePairedEntry(d, target, ""), PairEntryOutcome::NotNumeric);
  EXPECT_EQ(target, PairTarget::Y);

  // An X typed while the target is X replaces the X of the latest pair, whichever
  // line was clicked.
  target = PairTarget::X;
  EXPECT_EQ(TakePairedEntry(d, target, "9"), PairEntryOutcome::Taken);
  EXPECT_EQ(d.varX, (std::vector<double>{2, 4, 9}));

  // Two Y values in a row: the first pair's X is marked missing when the X comes.
  PairedData e;
  target = PairTarget::X;
  // With no Y entered yet there is no pair to take an X, so nothing is stored.
  EXPECT_EQ(TakePairedEntry(e, target, "5"), PairEntryOutcome::NoPairForX);
  EXPECT_TRUE(e.varX.empty());
  target = PairTarget::Y;
  TakePairedEntry(e, target, "1");
  target = PairTarget::Y;
  // The second Y starts a new pair, so the first pair's X is filled with kMissing. The target then
  // moves to X, and "7" becomes the second pair's X.
  TakePairedEntry(e, target, "2");
  TakePairedEntry(e, target, "7");
  EXPECT_EQ(e.varX, (std::vector<double>{PairedData::kMissing, 7}));

  // RemovePair drops the same index from both lists, keeping them aligned.
  e.RemovePair(0);
  EXPECT_EQ(e.varY, (std::vector<double>{2}));
  EXPECT_EQ(e.varX, (std::vector<double>{7}));
}

// Y = X / 2 exactly, so the slope is 0.5 and the intercept 0. With r = 1, no t can be formed, and
// p prints as ".".
TEST(StatTestsPairs, PerfectRelationExample) {
  const PairedCorrelation c = ComputePairedCorrelation(Pairs({1, 2, 3}, {2, 4, 6}));
  ASSERT_EQ(c.outcome, PairedCorrelation::Outcome::Computed);
  EXPECT_EQ(c.valid, 3);
  EXPECT_EQ(c.rText, "1");
  EXPECT_EQ(c.pText, ".");
  EXPECT_DOUBLE_EQ(c.results.slope, 0.5);
  EXPECT_DOUBLE_EQ(c.results.intercept, 0);
  // The report is the "VarY" heading, the plot, and "VarX" after 18 blanks. The case counts
  // follow, then r and p. The log entry puts a title before this text and two CRLFs after it.
  EXPECT_EQ(c.results.scattergramText,
            "VarY\r\n" + TextScattergram({1, 2, 3}, {2, 4, 6}) + std::string(18, ' ') +
                "VarX\r\n\r\n"
                "Number of cases: 3          Missing: 0\r\n"
                "Pearson Correlation: 1\r\n"
                "p < (2-tailed signif.): .");
  EXPECT_EQ(c.logEntry, "Pearson's Correlation\r\n\r\n" + c.results.scattergramText + "\r\n\r\n");

  // A perfect negative relation has no t to test either.
  const PairedCorrelation neg = ComputePairedCorrelation(Pairs({3, 2, 1}, {2, 4, 6}));
  EXPECT_EQ(neg.rText, "-1");
  EXPECT_EQ(neg.pText, ".");
}

// Worked figures: means X 3 and Y 4, Sxy = 6, Sxx = 10, Syy = 6. So r = 6 / sqrt(60) = 0.775, R
// squared 0.6, slope 6 / 10 = 0.6 and intercept 4 - 0.6 * 3 = 2.2. Sample deviations are sqrt(6 /
// 4) = 1.2247 and sqrt(10 / 4) = 1.5811. Std Err is 1.2247 * sqrt(0.4) * sqrt(4 / 3) = 0.8944.
TEST(StatTestsPairs, RegressionBlockSummaryAndEstimate) {
  PairedData d = Pairs({2, 4, 5, 4, 5}, {1, 2, 3, 4, 5});
  d.nameY = "Score";
  d.nameX = "Hours";
  const PairedCorrelation c = ComputePairedCorrelation(d);
  EXPECT_EQ(c.rText, "0.775");
  // t = r * sqrt((n - 2) / (1 - r squared)) with n = 5, on 3 degrees of freedom.
  const double t = (6 / std::sqrt(60.0)) * std::sqrt(3 / 0.4);
  EXPECT_EQ(c.pText, FormatNumber(StudentTTail(3, t), "0.000"));
  EXPECT_EQ(c.pText, "0.124");
  EXPECT_EQ(c.results.regressionBlock,
            "Variable Y Mean                 4.0000\r\n"
            "Variable Y Std Dev              1.2247\r\n"
            "Variable X Mean                 3.0000\r\n"
            "Variable X Std Dev              1.5811\r\n"
            "R Squared                       0.6000\r\n"
            "Y Intercept (a)                 2.2000\r\n"
            "Slope (b)                       0.6000\r\n"
            "Std Err of Estimate             0.8944\r\n");
  EXPECT_EQ(c.summaryText,
            "Y = Score\r\nX = Hours\r\n\r\nNumber of cases: 5\r\nMissing: 0\r\n\r\n"
            "Pearson Correlation: 0.775\r\np < (2-tailed signif.): 0.124\r\n\r\n");

  // The predicted Y for X = 6 is 2.2 + 0.6 * 6 = 5.8.
  const YEstimate e = EstimateY(c.results, 6);
  EXPECT_EQ(e.predictedText, "5.800");
  EXPECT_EQ(e.marginText, "+/- 2.846");  // 0.894427 x 3.182 (df 3)
  EXPECT_EQ(e.estimationBlock,
            "Variable X Score                6.0000\r\n"
            "Predicted Y given X             5.8000\r\n"
            "Margin of error +/-             2.8460\r\n");
  // The regression log puts a title and three CRLFs first. Then come the scattergram text, the
  // regression block and the estimation block.
  EXPECT_EQ(e.logEntry, "Bivariate Regression Results\r\n\r\n\r\n" + c.results.scattergramText + "\r\n\r\n" +
                            c.results.regressionBlock + e.estimationBlock + "\r\n\r\n");
}

// A pair is dropped when either of its values is kMissing. Here the third pair lacks Y and the
// sixth lacks X, leaving 4 valid pairs and 2 missing.
TEST(StatTestsPairs, MissingPairsAreSkippedAndCounted) {
  const PairedCorrelation c =
      ComputePairedCorrelation(Pairs({2, 4, PairedData::kMissing, 5, 4, 5}, {1, 2, 7, 3, 4, PairedData::kMissing}));
  EXPECT_EQ(c.valid, 4);
  EXPECT_EQ(c.missing, 2);
  EXPECT_EQ(c.points.size(), 4u);
  EXPECT_NE(c.results.scattergramText.find("Number of cases: 4          Missing: 2\r\n"), std::string::npos);
}

// Below 30 cases the standard error sdY * sqrt(1 - R squared) is multiplied by sqrt((n - 1) / (n -
// 2)), sqrt(28 / 27) at n = 29. At 30 cases it is not. Y = i + (i % 3) - 1 keeps the data off a
// straight line, so R squared stays below 1.
TEST(StatTestsPairs, StandardErrorOfEstimateSmallSampleFactor) {
  for (int n : {29, 30}) {
    std::vector<double> ys, xs;
    for (int i = 0; i < n; ++i) {
      xs.push_back(i);
      ys.push_back(i + (i % 3) - 1);
    }
    const PairedCorrelation c = ComputePairedCorrelation(Pairs(ys, xs));
    const double base = c.results.sdY * std::sqrt(1 - c.results.rSquared);
    const double expected = n == 29 ? base * std::sqrt(28.0 / 27.0) : base;
    EXPECT_DOUBLE_EQ(c.results.standardError, expected) << n;
  }
}

// The table returns tabulated values with no interpolation. Degrees of freedom between tabulated
// rows take a neighbouring row's value, as 39 gives the 2.042 of 30, and above 120 the value is
// 1.96.
TEST(StatTestsPairs, CriticalValuesOfTheEstimate) {
  struct Case {
    double df;
    double t;
  } cases[] = {{1, 12.706}, {3, 3.182}, {29, 2.045}, {30, 2.042}, {39, 2.042}, {40, 2.021},
               {48, 2.021}, {60, 2},    {90, 1.98},  {120, 1.98}, {121, 1.96}, {198, 1.96}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CriticalT95(c.df), c.t) << c.df;
}

// Lists of different lengths are refused as UnequalLists. Two empty lists give Empty.
TEST(StatTestsPairs, UnequalAndEmptyLists) {
  EXPECT_EQ(ComputePairedCorrelation(Pairs({1, 2}, {1})).outcome, PairedCorrelation::Outcome::UnequalLists);
  EXPECT_EQ(ComputePairedCorrelation(Pairs({}, {})).outcome, PairedCorrelation::Outcome::Empty);
}

// Each degenerate case must print "Not computed (reason)" and no non-finite number. Two pairs
// still give r = 1 but have no degrees of freedom for t. Three copies of 0.1 are not exact in a
// double, so rounding can leave tiny deviations that must still count as no variation.
TEST(StatTestsPairs, DegenerateDataSaysWhatCouldNotBeComputed) {
  struct Case {
    const char* name;
    PairedData data;
    const char* rText;
    const char* reason;
  } cases[] = {
      {"all X equal", Pairs({1, 2, 3}, {5, 5, 5}), "Error", "X has no variation"},
      {"all Y equal", Pairs({4, 4, 4}, {1, 2, 3}), "Error", "Y has no variation"},
      {"one pair", Pairs({1}, {2}), "Error", "one valid pair"},
      {"two pairs", Pairs({1, 3}, {2, 5}), "1", "two valid pairs"},
      {"no valid pair", Pairs({PairedData::kMissing}, {2}), "Error", "no valid pairs"},
      {"all equal", Pairs({0.1, 0.1, 0.1}, {0.1, 0.1, 0.1}), "Error", "X and Y have no variation"},
  };
  for (const Case& c : cases) {
    const PairedCorrelation r = ComputePairedCorrelation(c.data);
    EXPECT_EQ(r.rText, c.rText) << c.name;
    const std::string all = r.results.scattergramText + r.results.regressionBlock + r.summaryText;
    EXPECT_TRUE(HasNoBadNumber(all)) << c.name << "\n" << all;
    EXPECT_NE(r.results.scattergramText.find(std::string("Not computed (") + c.reason + ")"), std::string::npos)
        << c.name << "\n" << r.results.scattergramText;
    // An estimate from failed results must still print without a non-finite number.
    const YEstimate e = EstimateY(r.results, 1);
    EXPECT_TRUE(HasNoBadNumber(e.logEntry + e.predictedText + e.marginText)) << c.name;
  }
  // With Y constant the line is flat at Y's mean.
  const PairedCorrelation flatY = ComputePairedCorrelation(Pairs({4, 4, 4}, {1, 2, 3}));
  // With Y constant the slope is 0, so the line is flat at Y's mean of 4.
  EXPECT_DOUBLE_EQ(flatY.results.slope, 0);
  EXPECT_DOUBLE_EQ(flatY.results.intercept, 4);
}


// Pairs far from zero with a spread of about 1: the figures are those of the data,
// worked out exactly (quarter steps, so every value is exact in a double), not those
// of "N sum XY - sum X sum Y", which loses every digit from an offset of about 1e6.
TEST(StatTestsPairs, PairsFarFromZeroKeepTheirDigits) {
  struct Case {
    double offset;
    const char* intercept;
  } cases[] = {
      {0, "0.0591"},          {1e5, "-96969.6379"},     {1e7, "-9696969.6379"},
      {1e8, "-96969696.9106"}, {1e9, "-969696969.6379"},
  };
  // Residuals in quarter units, added to Y = offset + 2X. They sum to 1 and make the slope exactly
  // 65 / 33 = 1.9697.
  const int e[] = {0, 1, -1, 2, 0, -2, 1, 0, -1, 1};
  for (const Case& c : cases) {
    std::vector<double> ys, xs;
    for (int k = 0; k < 10; ++k) {
      xs.push_back(c.offset + k / 4.0);
      ys.push_back(c.offset + 2 * (k / 4.0) + e[k] / 4.0);
    }
    const PairedCorrelation r = ComputePairedCorrelation(Pairs(ys, xs));
    EXPECT_EQ(r.rText, "0.981") << c.offset;
    EXPECT_EQ(r.pText, "0.000") << c.offset;
    // The mean and intercept lines are formatted from the expected number in an 18-character
    // field, as their width grows with the offset. The other lines do not depend on the offset.
    EXPECT_EQ(r.results.regressionBlock,
              "Variable Y Mean     " + PatternField(c.offset + 2.275, "0.0000", 18) + "\r\n" +
                  "Variable Y Std Dev              1.5205\r\n"
                  "Variable X Mean     " + PatternField(c.offset + 1.125, "0.0000", 18) + "\r\n" +
                  "Variable X Std Dev              0.7569\r\n"
                  "R Squared                       0.9615\r\n"
                  "Y Intercept (a)     " + PatternField(LeadingNumber(c.intercept), "0.0000", 18) + "\r\n" +
                  "Slope (b)                       1.9697\r\n"
                  "Std Err of Estimate             0.3165\r\n")
        << c.offset;
    const YEstimate est = EstimateY(r.results, c.offset + 1);
    EXPECT_EQ(est.marginText, "+/- 0.730") << c.offset;  // 0.3165 x 2.306 (df 8)
  }
}

// Values near the limits of a double: every figure that exists is printed, the
// others are "n/a" with their reason, and r and p are those of the same pairs
// scaled down.
TEST(StatTestsPairs, ExtremePairsPrintNumbersOrSayWhy) {
  // Values near the largest double: their sums and squares overflow. Divided by 1e300 the same
  // pairs are ordinary numbers.
  const std::vector<double> ys = {1e308, -1e308, 1.5e308, -0.5e308, 0, 1.7e308};
  const std::vector<double> xs = {1.7e308, -1.2e308, 1e308, -1e308, 0.25e308, 1.5e308};
  std::vector<double> smallY, smallX;
  for (double y : ys) smallY.push_back(y / 1e300);
  for (double x : xs) smallX.push_back(x / 1e300);
  const PairedCorrelation big = ComputePairedCorrelation(Pairs(ys, xs));
  const PairedCorrelation small = ComputePairedCorrelation(Pairs(smallY, smallX));
  // r and p do not depend on scale, so the large pairs must print the same r and p texts as the
  // copy scaled down.
  EXPECT_EQ(big.rText, small.rText);
  EXPECT_EQ(big.pText, small.pText);
  EXPECT_NE(big.rText, "Error");
  const std::string all = big.results.scattergramText + big.results.regressionBlock + big.summaryText;
  EXPECT_TRUE(HasNoBadNumber(all)) << all;
  EXPECT_NE(big.results.regressionBlock.find("R Squared                       " +
                                             FormatNumber(small.results.rSquared, "0.0000")),
            std::string::npos)
      << big.results.regressionBlock;
  // Any "n/a" in the output must come with a "Not computed (" line giving its reason.
  if (all.find("n/a") != std::string::npos)
    EXPECT_NE(big.results.scattergramText.find("Not computed ("), std::string::npos) << all;
  const YEstimate e = EstimateY(big.results, 1e308);
  EXPECT_TRUE(HasNoBadNumber(e.logEntry + e.predictedText + e.marginText)) << e.logEntry;
}

}  // namespace
}  // namespace tarvelin
