// The ANOVA and Chi-sq tabs: computations and report texts.
#include <gtest/gtest.h>

#include <string>

#include "core/numeric/Distributions.h"
#include "core/stattests/AnovaSummary.h"
#include "core/stattests/ChiSquareTest.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// The log grid prints all four column headers, even when a group is empty.
const std::array<std::string, 4> kGroupLabels = {"Group(1)", "Group(2)", "Group(3)", "Group(4)"};

// Each group is {cases, mean, standard deviation}, and the all-zero fourth group is unused. The
// grand mean is 6, so SSB = 10 x (1 + 0 + 1) = 20 and SSW = 9 x 1 x 3 groups = 27. The degrees of
// freedom are 2 and 30 - 3 = 27, the mean squares 10 and 1, and F is 10.
TEST(StatTestsAnova, ThreeGroupExample) {
  const std::array<AnovaGroup, 4> g = {{{10, 5, 1}, {10, 6, 1}, {10, 7, 1}, {0, 0, 0}}};
  const AnovaSummary r = ComputeAnovaSummary(g);
  ASSERT_EQ(r.outcome, AnovaSummary::Outcome::Report);
  EXPECT_EQ(r.groups, 3);
  EXPECT_DOUBLE_EQ(r.ssBetween, 20);
  EXPECT_DOUBLE_EQ(r.ssWithin, 27);
  EXPECT_EQ(r.dfBetween, 2);
  EXPECT_EQ(r.dfWithin, 27);
  EXPECT_DOUBLE_EQ(*r.f, 10);
  EXPECT_DOUBLE_EQ(*r.p, FTail(2, 27, 10));
  // Unused group columns are left blank, not zero. F is printed to four decimals and p to three.
  EXPECT_EQ(AnovaLogReport(r, g, kGroupLabels),
            "Analysis of Variance (ANOVA)\r\n"
            "\r\n"
            "Groups    |Group(1)    |Group(2)    |Group(3)    |Group(4)    | \r\n"
            "          +------------+------------+------------+------------+\r\n"
            "     Mean |       5.00 |       6.00 |       7.00 |            | \r\n"
            "          +------------+------------+------------+------------+\r\n"
            " Std. Dev |       1.00 |       1.00 |       1.00 |            | \r\n"
            "          +------------+------------+------------+------------+\r\n"
            "    Cases |      10    |      10    |      10    |            | \r\n"
            "          +------------+------------+------------+------------+\r\n"
            "\r\n"
            "                     Sum of Squares            df            Mean Squares    \r\n"
            "                ------------------------     ------     ---------------------\r\n"
            "Between Groups                    20.00          2                     10.00\r\n"
            " Within Groups                    27.00         27                      1.00\r\n"
            "         Total                    47.00         29\r\n"
            "\r\n"
            "                   F Statistic          p <\r\n"
            "                 ---------------      -------\r\n"
            "                      10.0000          0.001\r\n"
            "\r\n"
            "\r\n");
  // The screen text prints F in its shortest form, "10", while the log pads it to 10.0000.
  EXPECT_EQ(AnovaScreenText(r),
            " Analysis of Variance (ANOVA)\r\n\r\n"
            "           Sum of Squares    df       Mean SQ\r\n"
            "          ----------------  ----  -------------\r\n"
            " Between             20.00     2          10.00\r\n"
            "  Within             27.00    27           1.00\r\n"
            "   Total             47.00    29\r\n\r\n"
            "       F Statistic = 10    p < 0.001");
}

// Means far from zero: the between-groups sum of squares is that of the means'
// deviations from the grand mean, whatever the offset.
TEST(StatTestsAnova, MeansFarFromZeroKeepTheirDigits) {
  // In the second set the grand mean is 2/3, and the deviations -5/12, 1/12 and 1/3 have squares
  // summing to 0.2917; times 30 this gives 8.75. SSW = 3 x 29 x 2.25 = 195.75 over df 87 is 2.25,
  // so F = 4.375 / 2.25 = 1.9444. Near 1e18, the square of a 1e9 offset, doubles are 128 apart, so
  // sums of squared means could not keep these figures.
  struct Case {
    double offset;
    std::array<double, 3> means;
    double sd, n;
    const char* ssb;
    const char* f;
  } cases[] = {
      {0, {1, 2, 3}, 1, 10, "20.00", "10"},
      {1e7, {1, 2, 3}, 1, 10, "20.00", "10"},
      {1e9, {1, 2, 3}, 1, 10, "20.00", "10"},
      {0, {0.25, 0.75, 1}, 1.5, 30, "8.75", "1.9444"},
      {1e7, {0.25, 0.75, 1}, 1.5, 30, "8.75", "1.9444"},
      {1e9, {0.25, 0.75, 1}, 1.5, 30, "8.75", "1.9444"},
  };
  for (const Case& c : cases) {
    const std::array<AnovaGroup, 4> g = {{{c.n, c.offset + c.means[0], c.sd},
                                          {c.n, c.offset + c.means[1], c.sd},
                                          {c.n, c.offset + c.means[2], c.sd},
                                          {0, 0, 0}}};
    const AnovaSummary r = ComputeAnovaSummary(g);
    ASSERT_EQ(r.outcome, AnovaSummary::Outcome::Report) << c.offset;
    EXPECT_EQ(FormatNumber(r.ssBetween, "0.00"), c.ssb) << c.offset;
    ASSERT_TRUE(r.f.has_value()) << c.offset;
    EXPECT_EQ(NumberText(*r.f), c.f) << c.offset;
    // p is compared at three decimals with the tail at F as read back from its printed text. This
    // ties the check to the F shown, not to its unrounded value.
    EXPECT_EQ(FormatNumber(*r.p, "0.000"), FormatNumber(FTail(2, r.dfWithin, LeadingNumber(c.f)), "0.000"))
        << c.offset;
  }
}

// An empty first or second group gives NoOutput with 0 groups, whatever follows. Two groups of 9
// give TooFewCases but still fill in the degrees of freedom; two groups of 10 report.
TEST(StatTestsAnova, GroupCountsAndTheCaseMinimum) {
  struct Case {
    std::array<AnovaGroup, 4> g;
    AnovaSummary::Outcome outcome;
    int groups;
    double dfWithin;
  } cases[] = {
      {{{{10, 5, 1}, {10, 6, 1}, {0, 0, 0}, {0, 0, 0}}}, AnovaSummary::Outcome::Report, 2, 18},
      {{{{9, 5, 1}, {9, 6, 1}, {0, 0, 0}, {0, 0, 0}}}, AnovaSummary::Outcome::TooFewCases, 2, 16},
      {{{{0, 5, 1}, {10, 6, 1}, {10, 7, 1}, {0, 0, 0}}}, AnovaSummary::Outcome::NoOutput, 0, 0},
      {{{{10, 5, 1}, {0, 6, 1}, {10, 7, 1}, {0, 0, 0}}}, AnovaSummary::Outcome::NoOutput, 0, 0},
      // Group 4 without group 3 counts two groups, but its cases enter N and SSW.
      {{{{10, 5, 1}, {10, 6, 1}, {0, 0, 0}, {10, 9, 2}}}, AnovaSummary::Outcome::Report, 2, 28},
      {{{{10, 5, 1}, {10, 6, 1}, {10, 7, 1}, {10, 9, 2}}}, AnovaSummary::Outcome::Report, 4, 36},
  };
  for (const Case& c : cases) {
    const AnovaSummary r = ComputeAnovaSummary(c.g);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.groups, c.groups);
    if (c.outcome != AnovaSummary::Outcome::NoOutput) EXPECT_EQ(r.dfWithin, c.dfWithin);
  }
  // Group 4 still adds its 10 cases with group 3 empty: N is 30, so df within is 30 - 2 = 28. SSW
  // = 9 x 1 + 9 x 1 + 9 x 4 = 54.
  const AnovaSummary withFourth = ComputeAnovaSummary({{{10, 5, 1}, {10, 6, 1}, {0, 0, 0}, {10, 9, 2}}});
  EXPECT_DOUBLE_EQ(withFourth.ssWithin, 9 + 9 + 36);
}

// Cells are ten wide and right-aligned. Zero is blank whether or not it is a count, and other
// values get two decimals. Counts are whole numbers followed by three blanks, so their units digit
// sits in the same seventh column as in "5.00".
TEST(StatTestsAnova, GridValuesLineUpTheirUnits) {
  struct Case {
    double value;
    bool count;
    const char* text;
  } cases[] = {
      {0, false, "          "}, {0, true, "          "},  {5, false, "      5.00"},
      {10, true, "     10   "}, {-2.5, false, "     -2.50"}, {12345.678, false, "  12345.68"},
      {150000, true, " 150000   "},
  };
  for (const Case& c : cases) EXPECT_EQ(AnovaGridValue(c.value, c.count), c.text) << c.value;
}

// Zero deviations make SSW and the within mean square 0, so F would divide by zero. The summary
// holds no F, and both texts say why.
TEST(StatTestsAnova, ZeroDeviationsLeaveFNotComputed) {
  const std::array<AnovaGroup, 4> g = {{{10, 5, 0}, {10, 6, 0}, {0, 0, 0}, {0, 0, 0}}};
  const AnovaSummary r = ComputeAnovaSummary(g);
  ASSERT_EQ(r.outcome, AnovaSummary::Outcome::Report);
  EXPECT_FALSE(r.f);
  const std::string screen = AnovaScreenText(r);
  EXPECT_NE(screen.find("F Statistic = n/a    p < n/a\r\nNot computed: F and p (the within-groups variation is 0)."),
            std::string::npos)
      << screen;
  const std::string log = AnovaLogReport(r, g, kGroupLabels);
  EXPECT_NE(log.find("Not computed: F and p"), std::string::npos);
  EXPECT_EQ(log.find("NaN"), std::string::npos);
  EXPECT_EQ(log.find("Infinity"), std::string::npos);
}

// The blank template prints F with four decimals and p with three.
TEST(StatTestsAnova, BlankTemplate) {
  EXPECT_EQ(AnovaTemplate(),
            " Analysis of Variance (ANOVA)\r\n\r\n"
            "           Sum of Squares    df       Mean SQ\r\n"
            "          ----------------  ----  -------------\r\n"
            " Between              0.00     0           0.00\r\n"
            "  Within              0.00     0           0.00\r\n"
            "   Total              0.00     0\r\n\r\n"
            "       F Statistic = 0.0000    p < 0.000");
}

// Each inner list is one column of the table, filled top row first; any cell not listed stays 0.
// The log shows t[i][j] in column i and row j, so Table({{10, 20}, {30, 40}}) has 10 above 20 in
// its first column.
CountTable Table(std::initializer_list<std::initializer_list<double>> columns) {
  CountTable t{};
  int i = 0;
  for (const auto& column : columns) {
    int j = 0;
    for (double v : column) t[i][j++] = v;
    ++i;
  }
  return t;
}

// Labels hold five column names, then five row names. The log cuts column names to nine characters
// and keeps a row name's leading blank. Chi-square and p are stored already rounded to three
// decimals and printed with four. In the 2x2 table the row totals are 40 and 60, the column totals
// 30 and 70, and N is 100; the squared differences of 4 over the expected 12, 18, 28 and 42 sum to
// 0.7937.
TEST(StatTestsChiSquare, ReportsOfTablesOfEverySize) {
  struct Case {
    const char* name;
    CountTable counts;
    std::array<std::string, 10> labels;
    double chiSquare;
    int df;
    double p;
    std::string log;
  } cases[] = {
      {"2x2", Table({{10, 20}, {30, 40}}),
       {"Smoker", "Non-smoker", "", "", "", " Male", "Female", "", "", ""}, 0.794, 1, 0.373,
      " Chi-Square Test of Independence\r\n"
      "\r\n"
      "          |Smoker   |Non-smoke|         |         |         |\r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      " Male     |      10 |      30 |       0 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "Female    |      20 |      40 |       0 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "          |       0 |       0 |       0 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "          |       0 |       0 |       0 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "          |       0 |       0 |       0 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "\r\n"
      "            Chi square      df          p <        Cases (n)\r\n"
      "               0.7940        1        0.3730          100\r\n"
      "\r\n"
      "\r\n"
      "          0 cells (0.0%) have expected frequency < 5\r\n"
      "\r\n"
      "\r\n"},
      {"3x4", Table({{12, 7, 9, 4}, {5, 14, 8, 10}, {9, 6, 15, 3}}),
       {"Low", "Medium", "High", "", "", "North", "South", "East", "West", ""}, 14.019, 6, 0.029,
      " Chi-Square Test of Independence\r\n"
      "\r\n"
      "          |Low      |Medium   |High     |         |         |\r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "North     |      12 |       5 |       9 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "South     |       7 |      14 |       6 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "East      |       9 |       8 |      15 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "West      |       4 |      10 |       3 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "          |       0 |       0 |       0 |       0 |       0 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "\r\n"
      "            Chi square      df          p <        Cases (n)\r\n"
      "              14.0190        6        0.0290          102\r\n"
      "\r\n"
      "\r\n"
      "          0 cells (0.0%) have expected frequency < 5\r\n"
      "\r\n"
      "\r\n"},
      {"5x5",
       Table({{1, 2, 3, 4, 5}, {6, 7, 1, 2, 3}, {4, 5, 6, 7, 1}, {2, 3, 4, 5, 6}, {7, 1, 2, 3, 4}}),
       {"A very long label", "B", "C", "D", "E", "r1", "r2", "r3", "r4", "r5"}, 22.865, 16, 0.117,
      " Warning! Chi-Square Assumption Violated\r\n"
      "\r\n"
      "          |A very lo|B        |C        |D        |E        |\r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "r1        |       1 |       6 |       4 |       2 |       7 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "r2        |       2 |       7 |       5 |       3 |       1 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "r3        |       3 |       1 |       6 |       4 |       2 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "r4        |       4 |       2 |       7 |       5 |       3 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "r5        |       5 |       3 |       1 |       6 |       4 | \r\n"
      "          +---------+---------+---------+---------+---------+\r\n"
      "\r\n"
      "            Chi square      df          p <        Cases (n)\r\n"
      "              22.8650       16        0.1170           94\r\n"
      "\r\n"
      "\r\n"
      "          24 cells (96.0%) have expected frequency < 5\r\n"
      "\r\n"
      "\r\n"},
  };
  // The 3x4 table has N 102 and df (3 - 1) x (4 - 1) = 6. In the 5x5 table 24 of 25 expected
  // counts fall below 5, which puts the warning in the log's heading line.
  for (const Case& c : cases) {
    const ChiSquareResult r = ComputeChiSquare(c.counts);
    EXPECT_DOUBLE_EQ(r.chiSquare, c.chiSquare) << c.name;
    EXPECT_EQ(r.df, c.df) << c.name;
    ASSERT_TRUE(r.p) << c.name;
    EXPECT_DOUBLE_EQ(*r.p, c.p) << c.name;
    // p equals the tail at the rounded chi-square, itself rounded half away from zero to three
    // decimals.
    EXPECT_DOUBLE_EQ(*r.p, RoundHalfAway(ChiSquareTail(c.df, c.chiSquare), 3)) << c.name;
    EXPECT_EQ(ChiSquareLogReport(r, c.counts, c.labels), c.log) << c.name;
  }
}

// Expected counts are indexed like the counts: expected[0][1] is the first column's second row, 60
// x 30 / 100 = 18.
TEST(StatTestsChiSquare, ExampleTableScreenText) {
  const ChiSquareResult r = ComputeChiSquare(Table({{10, 20}, {30, 40}}));
  EXPECT_DOUBLE_EQ(r.expected[0][0], 12);
  EXPECT_DOUBLE_EQ(r.expected[0][1], 18);
  EXPECT_DOUBLE_EQ(r.expected[1][0], 28);
  EXPECT_DOUBLE_EQ(r.expected[1][1], 42);
  EXPECT_EQ(r.heading, " Chi-Square Test of Independence");
  EXPECT_EQ(ChiSquareScreenText(r),
            " Chi-Square Test of Independence\r\n\r\n"
            " Chi square      df          p <     Cases (n)\r\n"
            "     0.7940        1        0.3730       100\r\n\r\n"
            "  0 cells (0.0%) have expected frequency < 5");
}

TEST(StatTestsChiSquare, SmallExpectedCountsAndTheTwentyPercentRule) {
  struct Case {
    CountTable counts;
    int small;
    const char* caption;
    bool warning;
  } cases[] = {
      {Table({{1, 2}, {3, 4}}), 4, " 4 cells (100.0%) have expected frequency < 5", true},
      // 2 of 10 cells: exactly 20% is not a violation.
      {Table({{100, 100, 100, 100, 2}, {100, 100, 100, 100, 3}}), 2,
       " 2 cells (20.0%) have expected frequency < 5", false},
      {Table({{100, 100, 100, 3, 2}, {100, 100, 100, 3, 3}}), 4,
       " 4 cells (40.0%) have expected frequency < 5", true},
  };
  for (const Case& c : cases) {
    const ChiSquareResult r = ComputeChiSquare(c.counts);
    EXPECT_EQ(r.smallCells, c.small);
    EXPECT_EQ(r.smallCellsText, c.caption);
    EXPECT_EQ(r.heading, c.warning ? " Warning! Chi-Square Assumption Violated" : " Chi-Square Test of Independence");
  }
}

// Only rows and columns holding counts enter the degrees of freedom, so 2 x 2 gives 1 even with
// the empty column between them. The log still prints that column as zeros, and with no labels its
// label cells are blank.
TEST(StatTestsChiSquare, EmptyRowsAndColumnsDoNotCountForTheDegreesOfFreedom) {
  // Columns 1 and 3 with column 2 empty, rows 1 and 2.
  const CountTable t = Table({{10, 20}, {0, 0}, {30, 15}});
  const ChiSquareResult r = ComputeChiSquare(t);
  EXPECT_EQ(r.df, 1);
  EXPECT_NE(ChiSquareLogReport(r, t, {}).find("          |      10 |       0 |      30 |       0 |       0 | "),
            std::string::npos);
}

// An all-zero table sets empty and replaces the test heading with the error text.
TEST(StatTestsChiSquare, EmptyAndDegenerateTables) {
  const ChiSquareResult empty = ComputeChiSquare(CountTable{});
  EXPECT_TRUE(empty.empty);
  EXPECT_EQ(empty.heading, "Error: No cases in table");

  // One non-empty row: no degrees of freedom, p is not computed and says so.
  const ChiSquareResult oneRow = ComputeChiSquare(Table({{5}, {7}, {9}}));
  EXPECT_EQ(oneRow.df, 0);
  EXPECT_FALSE(oneRow.p);
  const std::string screen = ChiSquareScreenText(oneRow);
  EXPECT_NE(screen.find("n/a"), std::string::npos);
  EXPECT_NE(screen.find("Not computed: p (two or more rows and columns with counts are needed)."),
            std::string::npos);

  // Counts exactly as expected: chi-square 0 has the whole area above it.
  const ChiSquareResult even = ComputeChiSquare(Table({{10, 10}, {10, 10}}));
  EXPECT_DOUBLE_EQ(even.chiSquare, 0);
  EXPECT_DOUBLE_EQ(*even.p, 1.0);
}

// Whole numbers are right-aligned in seven characters, and zero prints as 0, unlike the ANOVA
// grid. A fraction keeps the leading blanks of its whole part and runs two characters past that
// width.
TEST(StatTestsChiSquare, CellsAreRightAlignedBySize) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0, "      0"}, {7, "      7"}, {10, "     10"}, {999, "    999"}, {1000, "   1000"},
               {99999, "  99999"}, {100000, " 100000"}, {-3, "     -3"}, {2.5, "      2.5"}};
  for (const Case& c : cases) EXPECT_EQ(ChiSquareCell(c.value), c.text) << c.value;
}

// The blank template prints p with four decimals and the case count as 0.
TEST(StatTestsChiSquare, BlankTemplate) {
  EXPECT_EQ(ChiSquareTemplate(),
            " Chi-Square Test of Independence\r\n\r\n"
            " Chi square      df          p <     Cases (n)\r\n"
            "     0.0000        0        0.0000         0\r\n\r\n"
            "  0 cells (0.0%) have expected frequency < 5\r\n");
}

}  // namespace
}  // namespace tarvelin

namespace tarvelin {
namespace {

// Figures as large as a double holds overflow in the sums; no report may then
// print an infinity or NaN.
TEST(StatTestsOverflow, HugeFiguresNeverPrintInfinityOrNaN) {
  // 1e308 + 1e308 overflows the case total and 1e300 squared overflows as well. The count table's
  // totals overflow the same way. Every text must print n/a instead, and the search covers both
  // letter cases of inf and nan.
  const std::array<AnovaGroup, 4> groups = {{{1e308, 1e300, 1}, {1e308, 2, 1}, {0, 0, 0}, {0, 0, 0}}};
  const AnovaSummary anova = ComputeAnovaSummary(groups);
  CountTable counts{};
  counts[0][0] = 1e308, counts[0][1] = 1e308, counts[1][0] = 1e308, counts[1][1] = 1;
  const ChiSquareResult chi = ComputeChiSquare(counts);
  const std::array<std::string, 10> noLabels{};
  const std::string texts[] = {
      AnovaLogReport(anova, groups, kGroupLabels), AnovaScreenText(anova),
      ChiSquareLogReport(chi, counts, noLabels), ChiSquareScreenText(chi)};
  for (const std::string& text : texts) {
    for (const char* bad : {"inf", "Inf", "nan", "NaN"}) EXPECT_EQ(text.find(bad), std::string::npos) << text;
    EXPECT_NE(text.find("n/a"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace tarvelin
