// The Sum Data tab: statistics, report layout, list editing, chart side text.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/summary/DescriptiveSummary.h"
#include "core/summary/SumDataTab.h"
#include "core/summary/TabTexts.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

#include "support/ReportLines.h"

namespace tarvelin {
namespace {


// Builds a tab by appending each entry in turn, and marks the test failed, naming the entry, if
// any entry is not appended (for example refused as not numeric or because the list is full).
SumDataTab TabWith(std::initializer_list<const char*> entries) {
  SumDataTab tab;
  for (const char* e : entries) EXPECT_EQ(tab.AddEntry(e), SumDataTab::EntryResult::Appended) << e;
  return tab;
}

// Worked figures: the sum is 15 and the mean 3.75. The squared deviations add to 4.75, so the
// population variance is 4.75/4 = 1.1875 and the sample variance is 4.75/3 = 1.5833. The standard
// error is 1.2583/2 = 0.6292, and the CV is the sample standard deviation over the mean,
// 1.2583/3.75 = 0.3355.
TEST(SummaryReport, TwoFourFourFiveExactText) {
  SumDataTab tab = TabWith({"2", "4", "4", "5"});
  auto r = tab.ComputeSummary();
  ASSERT_TRUE(r);
  const std::string expected =
      " Descriptive Statistics\r\n\r\n"
      " Count                        4\r\n"
      " Sum                         15.0000\r\n"
      " Mean                         3.7500\r\n"
      " Median                       4.0000\r\n"
      " Minimum                      2.0000\r\n"
      " Maximum                      5.0000\r\n"
      " Range                        3.0000\r\n"
      " Pop. Variance                1.1875\r\n"
      " Sample Variance              1.5833\r\n"
      " Pop. Std Dev                 1.0897\r\n"
      " Sample Std Dev               1.2583\r\n"
      " Standard Error               0.6292\r\n"
      " CV                           0.3355\r\n";
  // The whole text is compared, so labels, padding, four decimals and the CRLF after every line,
  // including the last, all count.
  EXPECT_EQ(r->report, expected);
  // The count's last digit and the units digits share column 31 (1-based).
  const auto lines = Lines(r->report);
  EXPECT_EQ(lines[2].size(), 31u);
  EXPECT_EQ(lines[2][30], '4');
  EXPECT_EQ(lines[5].substr(30, 6), "4.0000");
  // ComputeSummary also stores its report as the latest one and sets the results flag.
  EXPECT_TRUE(tab.SummaryHasResults());
  EXPECT_EQ(tab.LatestReport(), expected);
  // Besides the report, the result carries single figures as text, with the count written without
  // decimals.
  EXPECT_EQ(r->count, "4");
  EXPECT_EQ(r->mean, "3.7500");
  EXPECT_EQ(r->sampleStdDev, "1.2583");
}

TEST(SummaryReport, OddCountOneValueEqualValuesAndNegativeMean) {
  struct Case {
    std::vector<double> values;
    const char* line;   // label as in the report
    const char* value;  // its field text, trimmed
  } cases[] = {
      {{5, 1, 3}, " Median           ", "3.0000"},
      {{5, 1, 3}, " Minimum          ", "1.0000"},
      {{5, 1, 3}, " Maximum          ", "5.0000"},
      // One value: the sample figures are 0.
      {{7}, " Sample Variance  ", "0.0000"},
      {{7}, " Sample Std Dev   ", "0.0000"},
      {{7}, " Standard Error   ", "0.0000"},
      // All equal: no spread at all.
      {{3, 3, 3}, " Range            ", "0.0000"},
      {{3, 3, 3}, " Pop. Variance    ", "0.0000"},
      {{3, 3, 3}, " Pop. Std Dev     ", "0.0000"},
      // A negative mean gives a negative CV with its sign inside the field.
      {{-1, -3}, " CV               ", "-0.7071"},
      // A mean of 0 leaves the CV not computed instead of dividing by zero.
      {{-1, 1}, " CV               ", "n/a"},
      {{0, 0}, " CV               ", "n/a"},
  };
  for (const auto& c : cases) {
    const std::string report = SummaryReport(kSummaryTitle, DescribeValues(c.values));
    // Each expected line is the 18-character label followed by the value right-aligned in an
    // 18-character field; for example, "3.0000" gets 12 leading spaces.
    const std::string expected = std::string(c.line) + std::string(18 - std::string(c.value).size(), ' ') + c.value;
    bool found = false;
    for (const auto& line : Lines(report)) found = found || line == expected;
    EXPECT_TRUE(found) << "missing [" << expected << "] in\n" << report;
  }
}

// Rejects text that shows a not-a-number or infinity spelling, in either of the listed cases.
bool HasNoBadNumber(const std::string& text) {
  for (const char* bad : {"NaN", "Infinity", "nan", "inf"})
    if (text.find(bad) != std::string::npos) return false;
  return true;
}

// Values near the double range: the mean is found without an overflowing sum, and
// every figure that is not a finite number is "n/a" with its reason.
TEST(SummaryReport, FiguresBeyondTheDoubleRangeAreNotComputed) {
  // The text of 1e308 in report format, expected wherever the mean, median or a standard deviation
  // comes out at exactly that size.
  const std::string big = FormatNumber(1e308, "0.0000");
  struct Case {
    std::vector<double> values;
    // Pairs of label and expected value text; the value is right-aligned the same way the report
    // does it.
    std::vector<std::pair<const char*, std::string>> lines;
    // Whole note lines that must appear after the figures, listing in report order the figures
    // left as "n/a".
    std::vector<std::string> notes;
  } cases[] = {
      {{1e308, 1e308},
       {{" Sum              ", "n/a"}, {" Mean             ", big}, {" Median           ", big},
        {" Range            ", "0.0000"}, {" Sample Std Dev   ", "0.0000"}, {" CV               ", "0.0000"}},
       {"Not computed (beyond the range of numbers): Sum."}},
      {{1e308, -1e308},
       {{" Sum              ", "0.0000"}, {" Mean             ", "0.0000"}, {" Median           ", "0.0000"},
        {" Range            ", "n/a"}, {" Pop. Variance    ", "n/a"}, {" Pop. Std Dev     ", big},
        {" Standard Error   ", big}, {" CV               ", "n/a"}},
       {"Not computed (beyond the range of numbers): Range, Pop. Variance, Sample Variance.",
        "Not computed (the mean is 0): CV."}},
      {{1.5e308, 1.7e308, 1.6e308},
       {{" Sum              ", "n/a"}, {" Mean             ", FormatNumber(1.6e308, "0.0000")},
        {" CV               ", "0.0625"}},
       {"Not computed (beyond the range of numbers): Sum, Pop. Variance, Sample Variance."}},
  };
  // Second case: the mean is 0, but the range 2e308 and the squared deviations overflow. The
  // population standard deviation is still 1e308, and the standard error is
  // (sqrt(2)*1e308)/sqrt(2) = 1e308. Third case: the sample standard deviation is 1e307, so the CV
  // is 1e307/1.6e308 = 0.0625.
  for (const Case& c : cases) {
    const SummaryStatistics stats = DescribeValues(c.values);
    const std::string report = SummaryReport(kSummaryTitle, stats);
    // The chart side text is built from the same statistics and must also show no bad number.
    const std::string side = ChartSideText(kSummaryTitle, c.values, stats);
    EXPECT_TRUE(HasNoBadNumber(report + side)) << report << side;
    const auto lines = Lines(report);
    for (const auto& [label, value] : c.lines) {
      const std::string expected = std::string(label) + RightField(value, 18);
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
          << "missing [" << expected << "] in\n" << report;
    }
    for (const std::string& note : c.notes)
      EXPECT_NE(std::find(lines.begin(), lines.end(), note), lines.end()) << note << " in\n" << report;
  }
  // Ordinary data carry no note.
  EXPECT_EQ(Lines(SummaryReport(kSummaryTitle, DescribeValues({2, 4, 4, 5}))).size(), 16u);
}

// Two zero layouts: the blank template keeps the report's leading space, labels and four decimals.
// The empty summary text has no leading space, shorter labels such as "Med" and three decimals.
TEST(SummaryReport, BlankTemplateAndEmptySummary) {
  const auto lines = Lines(SummaryBlankTemplate());
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], " Descriptive Statistics");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], " Count                        0");
  EXPECT_EQ(lines[3], " Sum                          0.0000");
  EXPECT_EQ(lines[14], " CV                           0.0000");
  EXPECT_EQ(lines[15], "");

  const std::string empty = EmptySummaryText();
  EXPECT_EQ(empty.substr(0, 26), "Descriptive Statistics\r\n\r\n");
  const auto e = Lines(empty);
  ASSERT_EQ(e.size(), 16u);
  EXPECT_EQ(e[2], "Count             0");
  EXPECT_EQ(e[3], "Sum               0.000");
  EXPECT_EQ(e[5], "Med               0.000");
  EXPECT_EQ(e[14], "CV                0.000");
  EXPECT_EQ(e[15], "");
}

// Leading and trailing spaces and line ends are stripped from each entry. CleanEntry also removes
// the ones inside, so " 1\r\n2 " becomes "12".
TEST(SumDataTab, EntriesKeepTheirOrderAndAreTrimmed) {
  SumDataTab tab;
  EXPECT_EQ(tab.AddEntry("  5 \r\n"), SumDataTab::EntryResult::Appended);
  EXPECT_EQ(tab.AddEntry("1"), SumDataTab::EntryResult::Appended);
  EXPECT_EQ(tab.AddEntry("3\n"), SumDataTab::EntryResult::Appended);
  EXPECT_EQ(tab.List().Values(), (std::vector<double>{5, 1, 3}));
  // After three appends the selection sits one past the last index, which is the place the next
  // append goes.
  EXPECT_EQ(tab.SelectedPosition(), 3);
  EXPECT_EQ(SumDataTab::CleanEntry(" 1\r\n2 "), "12");
}

TEST(SumDataTab, RefusesWhatIsNotANumber) {
  SumDataTab tab = TabWith({"4"});
  // An entry is refused when it is empty, only spaces, has letters, uses a comma as the decimal
  // mark, or is a lone sign or point; the count stays at 1.
  for (const char* text : {"", "   ", "abc", "12abc", "1,5", "-", "."})
    EXPECT_EQ(tab.AddEntry(text), SumDataTab::EntryResult::NotNumeric) << text;
  EXPECT_EQ(tab.List().Count(), 1);
}

TEST(SumDataTab, SelectEditsInPlaceAndDeleteKeepsOrder) {
  SumDataTab tab = TabWith({"5", "1", "3"});
  // SelectLine takes a 0-based index and returns the entry's text, so 2 gives the third value. It
  // also starts an edit.
  EXPECT_EQ(tab.SelectLine(2), "3");
  EXPECT_TRUE(tab.Editing());
  // While editing, a valid entry replaces the selected value rather than appending, then ends the
  // edit and moves the selection back to the end.
  EXPECT_EQ(tab.AddEntry("7"), SumDataTab::EntryResult::Replaced);
  EXPECT_EQ(tab.List().Values(), (std::vector<double>{5, 1, 7}));
  EXPECT_FALSE(tab.Editing());
  EXPECT_EQ(tab.SelectedPosition(), 3);

  // A refused entry while editing leaves the edit pending.
  tab.SelectLine(1);
  EXPECT_EQ(tab.AddEntry("x"), SumDataTab::EntryResult::NotNumeric);
  EXPECT_TRUE(tab.Editing());

  tab.SelectLine(0);
  // Deleting index 0 removes the 5, shifts the later values down and ends the edit.
  EXPECT_TRUE(tab.DeleteSelected());
  EXPECT_EQ(tab.List().Values(), (std::vector<double>{1, 7}));
  EXPECT_FALSE(tab.Editing());
  // The next entry is appended, not written over the deleted place.
  EXPECT_EQ(tab.AddEntry("9"), SumDataTab::EntryResult::Appended);
  EXPECT_EQ(tab.List().Values(), (std::vector<double>{1, 7, 9}));
}

TEST(SumDataTab, FullListRefusesAnotherValueButStillEdits) {
  SumDataTab tab;
  // Fills the list to its limit directly through Assign, without going through AddEntry.
  tab.List().Assign(std::vector<double>(kMaxSummaryValues, 1.0));
  EXPECT_EQ(tab.AddEntry("2"), SumDataTab::EntryResult::ListFull);
  EXPECT_EQ(tab.List().Count(), kMaxSummaryValues);
  tab.SelectLine(10);
  // Replacing a value does not grow the list, so an edit is still allowed when the list is full.
  EXPECT_EQ(tab.AddEntry("2"), SumDataTab::EntryResult::Replaced);
}

TEST(SumDataTab, EmptyListComputesNothingAndClearsTheFlag) {
  SumDataTab tab = TabWith({"1"});
  ASSERT_TRUE(tab.ComputeSummary());
  tab.SelectLine(0);
  tab.DeleteSelected();
  // With no values, ComputeSummary returns nothing and clears the results flag, so there is no log
  // block either.
  EXPECT_FALSE(tab.ComputeSummary());
  EXPECT_FALSE(tab.SummaryHasResults());
  EXPECT_FALSE(tab.LogBlock());
}

TEST(SumDataTab, LogBlockBeforeAndAfterClear) {
  SumDataTab tab = TabWith({"2", "4"});
  EXPECT_FALSE(tab.LogBlock()) << "nothing is logged before a summary";
  auto r = tab.ComputeSummary();
  ASSERT_TRUE(r);
  // The log block is the latest report followed by three CRLFs.
  EXPECT_EQ(*tab.LogBlock(), r->report + "\r\n\r\n\r\n");
  // Clear empties the latest report but leaves the flag: the entry is still made,
  // with an empty report part.
  tab.Reset();
  EXPECT_EQ(tab.List().Count(), 0);
  EXPECT_EQ(*tab.LogBlock(), "\r\n\r\n\r\n");
}

TEST(SumDataTab, ClearAfterSummaryEmptiesTheListOnce) {
  SumDataTab tab = TabWith({"2", "4"});
  // The custom title replaces the default first line of the report.
  tab.SetSummaryTitle("Variable: Age\r\n\r\n");
  tab.SetClearAfterSummary(true);
  auto r = tab.ComputeSummary();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->listCleared);
  EXPECT_EQ(Lines(r->report)[0], "Variable: Age");
  // The returned report's count line reads 0 here, not 2.
  EXPECT_EQ(Lines(r->report)[2], std::string(" Count            ") + "          0");
  EXPECT_EQ(tab.List().Count(), 0);
  // The option turns itself off after one use, so the next summary keeps the list.
  EXPECT_FALSE(tab.ClearAfterSummary());
}

std::vector<double> Ramp(int n) {
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

TEST(ChartSideText, FiveSevenOrNineBands) {
  struct Case { int n; const char* a; const char* b; const char* c; } cases[] = {
      // 1..20: range 19, five bands of 3.8; the middle band is the third.
      {20, "A         1.00      to        4.80", "B         8.60      to       12.40",
       "C        16.20      to       20.00"},
      // 1..21: seven bands of 20/7; the middle band is the fourth.
      {21, "A         1.00      to        3.86", "B         9.57      to       12.43",
       "C        18.14      to       21.00"},
      // 1..101: nine bands of 100/9; the middle band is the fifth.
      {101, "A         1.00      to       12.11", "B        45.44      to       56.56",
       "C        89.89      to      101.00"},
  };
  for (const auto& c : cases) {
    const auto values = Ramp(c.n);
    const std::string text = ChartSideText(kSummaryTitle, values, DescribeValues(values));
    const auto lines = Lines(text);
    // 18 lines: title and blank, five figures, blank, a 34-dash rule, a heading and blank, bands A
    // to C each followed by a line, a blank, and the empty piece after the last CRLF.
    ASSERT_EQ(lines.size(), 18u) << text;
    EXPECT_EQ(lines[0], " Descriptive Statistics");
    EXPECT_EQ(lines[2].substr(0, 6), " Count");
    EXPECT_EQ(lines[3].substr(0, 5), " Mean");
    EXPECT_EQ(lines[4].substr(0, 7), " Median");
    EXPECT_EQ(lines[5].substr(0, 8), " Minimum");
    EXPECT_EQ(lines[6].substr(0, 8), " Maximum");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], std::string(34, '-'));
    EXPECT_EQ(lines[9], "Reference Scale Intervals");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], c.a) << c.n;
    EXPECT_EQ(lines[13], c.b) << c.n;
    EXPECT_EQ(lines[15], c.c) << c.n;
    EXPECT_EQ(lines[16], "");
  }
}

// With a range of 0 every band collapses to 4.00; no middle band is shown, and C's first bound
// prints as 0.00.
TEST(ChartSideText, AllValuesEqualHasNoMidpointAndAZeroTopBound) {
  const std::vector<double> values{4, 4, 4};
  const auto lines = Lines(ChartSideText(kSummaryTitle, values, DescribeValues(values)));
  EXPECT_EQ(lines[11], "A         4.00      to        4.00");
  EXPECT_EQ(lines[13], "B       < No data at midpoint >  ");
  EXPECT_EQ(lines[15], "C         0.00      to        4.00");
}

TEST(ChartSideText, EmptyMiddleBandIsReported) {
  // 0 and 10 only: nothing falls between 4 and 6.
  const std::vector<double> values{0, 0, 10};
  const auto lines = Lines(ChartSideText(kSummaryTitle, values, DescribeValues(values)));
  EXPECT_EQ(lines[13], "B       < No data at midpoint >  ");
  EXPECT_EQ(lines[15], "C         8.00      to       10.00");
}

TEST(TabTexts, StoreTabResultWrapsInLineEnds) {
  TabTexts t;
  // A stored text gets a CRLF before and after it.
  t.StoreTabResult(4, "x");
  EXPECT_EQ(t.tabResultText[4], "\r\nx\r\n");
  // Indexes 9 and -1 are ignored, and slot 0 stays empty.
  t.StoreTabResult(9, "ignored");
  t.StoreTabResult(-1, "ignored");
  EXPECT_EQ(t.tabResultText[0], "");
}

}  // namespace
}  // namespace tarvelin
