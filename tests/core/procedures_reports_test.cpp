// Frequencies and Descriptives: report texts, charts, Save Z and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "core/output/OutputBuffers.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/RegressionResults.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "support/ComputedColumns.h"
#include "support/ReportLines.h"
#include "support/SheetBuilder.h"

namespace tarvelin {
namespace {

// Holds the sheet, selection, chart data and regression results across calls. Tests can therefore
// look at `charts` after a run, change the selection, and call again on the same state.
struct ProcRun {
  DataSheet sheet;
  RunSelection selection;
  ChartData charts;
  RegressionResults regression;

  // By default the single dependent is sheet column 1.
  explicit ProcRun(DataSheet s, std::vector<int> dependents = {1}) : sheet(std::move(s)) {
    selection.dependents = std::move(dependents);
  }
  // Each call builds a fresh RunColumns over the sheet and sets the current dependent, then passes
  // everything by reference in one ProcedureContext.
  ProcedureOutput Call(ProcedureOutput (*procedure)(ProcedureContext&), int dependent = 1) {
    RunColumns columns(sheet);
    selection.currentDependent = dependent;
    ProcedureContext context{sheet, selection, columns, charts, regression, dependent, 0};
    return procedure(context);
  }
};

// Expects exactly one Report block whose log text is the run text followed by three CRLF pairs.
// Returns the run text, or an empty string when no block came back.
std::string ReportOf(const ProcedureOutput& out) {
  EXPECT_EQ(out.blocks.size(), 1u);
  if (out.blocks.empty()) return {};
  EXPECT_EQ(out.blocks[0].kind, OutputBlock::Kind::Report);
  EXPECT_EQ(out.blocks[0].LogText(), out.blocks[0].runText + "\r\n\r\n\r\n");
  return out.blocks[0].runText;
}

// Same as ReportOf for an Error block, without the log-text check.
std::string ErrorOf(const ProcedureOutput& out) {
  EXPECT_EQ(out.blocks.size(), 1u);
  if (out.blocks.empty()) return {};
  EXPECT_EQ(out.blocks[0].kind, OutputBlock::Kind::Error);
  return out.blocks[0].runText;
}

// X: 2 4 4 4 5 5 7 9, then "abc", an empty cell and a declared-missing 99 (all
// three counted missing), then a record whose every cell is empty (not counted).
DataSheet DescriptivesSheet() {
  // The third field "99||||||" declares 99 missing for X. Y's empty last cell makes the final
  // record empty in every column.
  DataSheet sheet = MakeSheet({{"X", {"2", "4", "4", "4", "5", "5", "7", "9", "abc", "", "99", ""}, "99||||||"},
                               {"Y", {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", ""}}});
  // Sets column 1's label row, which the report prints after the variable name.
  sheet.SetCell(1, kLabelRow, "Age in years");
  return sheet;
}

// The eight usable values have mean 5 and squared deviations summing to 32. That gives population
// variance 4 and sample variance 32/7 = 4.5714. Std Error is 2.1381/√8 = 0.7559, and CV is
// 2.1381/5 = 0.4276. Five bins of width 1.4 over 2 to 9 hold 1, 3, 2, 1 and 1 values.
TEST(Descriptives, WholeReportOfTheExample) {
  ProcRun run(DescriptivesSheet());
  const ProcedureOutput out = run.Call(RunDescriptives);
  EXPECT_EQ(ReportOf(out),
            "Descriptive Statistics\r\n"
            "Variable: X     Age in years\r\n"
            "----------------------------------------\r\n"
            "Count                          8\r\n"
            "Sum                           40.0000\r\n"
            "Mean                           5.0000\r\n"
            "Median                         4.5000\r\n"
            "Min                            2.0000\r\n"
            "Max                            9.0000\r\n"
            "Range                          7.0000\r\n"
            "Pop Var                        4.0000\r\n"
            "Sam Var                        4.5714\r\n"
            "Pop Std                        2.0000\r\n"
            "Sam Std                        2.1381\r\n"
            "Std Error                      0.7559\r\n"
            "CV                             0.4276\r\n"
            "Skewness                       0.6563\r\n"
            "----------------------------------------\r\n"
            "\r\n"
            "Missing Cases    3\r\n"
            "\r\n"
            "\r\n"
            "\r\n"
            "                       Horizontal Bar Chart\r\n"
            "-----------------------------------------------------------------\r\n"
            "\r\n"
            "                  Bar Interval    Count\r\n"
            "        ----------------------   ------\r\n"
            "                  2.00 to 3.40        1  XXXXXX\r\n"
            "                  3.41 to 4.80        3  XXXXXXXXXXXXXXXXXXXX\r\n"
            "                  4.81 to 6.20        2  XXXXXXXXXXXXXX\r\n"
            "                  6.21 to 7.60        1  XXXXXX\r\n"
            "                  7.60 to 9.00        1  XXXXXX\r\n"
            "\r\n"
            "-----------------------------------------------------------------\r\n"
            "\r\n");
  // One dependent variable: the histogram, and the Charts window's text.
  const ChartPicture& chart = run.charts.gridChart;
  EXPECT_EQ(chart.kind, ChartPicture::Kind::Bars);
  EXPECT_EQ(chart.title, "Histogram");
  EXPECT_EQ(chart.yTitle, "Frequency");
  EXPECT_EQ(chart.xTitle, "X");
  std::vector<std::string> labels;
  std::vector<double> counts;
  for (const ChartBar& bar : run.charts.chartTable) labels.push_back(bar.label), counts.push_back(bar.count);
  // The chart labels use one decimal, unlike the report's two-decimal intervals.
  EXPECT_EQ(labels, (std::vector<std::string>{"2.0-3.4", "3.5-4.8", "4.9-6.2", "6.3-7.6", "7.7-9.0"}));
  EXPECT_EQ(counts, (std::vector<double>{1, 3, 2, 1, 1}));
  ASSERT_TRUE(out.chartWindowText);
  EXPECT_EQ(*out.chartWindowText,
            "Descriptive Statistics\r\nVariable: X\r\nLabel: Age in years\r\n\r\n"
            "Count                    8\r\n"
            "Mean                     5.0000\r\n"
            "Median                   4.5000\r\n"
            "Min                      2.0000\r\n"
            "Max                      9.0000\r\n"
            "Missing Cases    3\r\n"
            "\r\n----------------------------------\r\n"
            "Reference Scale Intervals\r\n\r\n"
            "A         2.00      to        3.40\r\n\r\n"
            "B         4.81      to        6.20\r\n\r\n"
            "C         7.60      to        9.00\r\n\r\n");
}

// Turns numbers into sheet texts through NumberText, the same formatting the report code uses.
std::vector<std::string> Texts(std::vector<double> values) {
  std::vector<std::string> out;
  for (double v : values) out.push_back(NumberText(v));
  return out;
}

// The bin count grows with n: 40 values give 5 bins, 41 and 100 give 7, and 101 gives 9.
TEST(Descriptives, BinCountsAndBounds) {
  const struct {
    int n;
    std::size_t bins;
  } sizes[] = {{40, 5}, {41, 7}, {100, 7}, {101, 9}};
  for (const auto& c : sizes) {
    std::vector<double> values;
    for (int i = 0; i < c.n; ++i) values.push_back(i);
    ProcRun run(MakeSheet({{"X", Texts(values)}}));
    ReportOf(run.Call(RunDescriptives));
    EXPECT_EQ(run.charts.chartTable.size(), c.bins) << c.n;
  }
  // 0..10 in 5 bins of width 2: a value exactly on an inner bound belongs to the
  // lower bin; the middle bin (3) is empty, so the reference scale says so.
  ProcRun run(MakeSheet({{"X", {"0", "2", "4", "8", "10"}}}));
  const ProcedureOutput out = run.Call(RunDescriptives);
  std::vector<double> counts;
  for (const ChartBar& bar : run.charts.chartTable) counts.push_back(bar.count);
  EXPECT_EQ(counts, (std::vector<double>{2, 1, 0, 1, 1}));
  // An empty bin's label is a single space.
  EXPECT_EQ(run.charts.chartTable[2].label, " ");
  ASSERT_TRUE(out.chartWindowText);
  EXPECT_NE(out.chartWindowText->find("B       < No data at midpoint >  \r\n"), std::string::npos);
}

TEST(Descriptives, MedianAcrossSignsMagnitudesAndTies) {
  // The median is found among the values near the middle only: each case puts the
  // middle values on either side of a sign, a power of two or a run of ties.
  const struct {
    std::vector<std::string> cells;
    std::string median;
  } cases[] = {
      {{"3", "1", "2"}, "2.0000"},
      {{"4", "1", "3", "2"}, "2.5000"},
      {{"-5", "-1", "-3", "-2"}, "-2.5000"},
      {{"-1", "1"}, "0.0000"},
      {{"-0.5", "7", "0.25", "-3"}, "-0.1250"},
      {{"1023", "1024", "1025", "1e6", "-1e6", "1024"}, "1024.0000"},
      {{"0.001", "1e-300", "5e-301", "2"}, "0.0005"},
      {{"7", "7", "7", "7", "7", "8"}, "7.0000"},
      {{"1e300", "-1e300", "3", "4.5"}, "3.7500"},
  };
  for (const auto& c : cases) {
    ProcRun run(MakeSheet({{"X", c.cells}}));
    const std::string report = ReportOf(run.Call(RunDescriptives));
    // Takes the Median line up to its CRLF. The figure is the text after the line's last space.
    const std::size_t at = report.find("Median       ");
    ASSERT_NE(at, std::string::npos);
    const std::string line = report.substr(at, report.find("\r\n", at) - at);
    EXPECT_EQ(line.substr(line.find_last_of(' ') + 1), c.median) << c.cells.front();
  }
}

TEST(Descriptives, RefusalsAndUncomputableFigures) {
  // One usable value: the error block, no report, no chart change.
  ProcRun one(MakeSheet({{"X", {"3", "abc", "", "1e400", "nan", "inf", "-", "1,5"}}}));
  // The caption is set beforehand so the test can see that a refused run leaves the chart data as
  // it was.
  one.charts.controlCaption = "kept";
  EXPECT_EQ(ErrorOf(one.Call(RunDescriptives)),
            "Descriptive Analysis: X\r\n\r\nThere are less than 2 observations, so procedure was aborted.\r\n\r\n");
  EXPECT_EQ(one.charts.controlCaption, "kept");
  // A variable whose every cell is missing, and a sheet of 0 records.
  EXPECT_EQ(ProcRun(MakeSheet({{"X", {"", ""}}, {"Y", {"1", "2"}}})).Call(RunDescriptives).blocks[0].kind,
            OutputBlock::Kind::Error);
  // A sheet with 0 records and 1 column.
  DataSheet empty(0, 1);
  EXPECT_EQ(ProcRun(empty).Call(RunDescriptives).blocks[0].kind, OutputBlock::Kind::Error);

  // No spread and a zero mean: n/a with the reason, never 0 or nan.
  ProcRun zero(MakeSheet({{"X", {"0", "0", "0"}}}));
  const std::string report = ReportOf(zero.Call(RunDescriptives));
  const auto lines = Lines(report);
  EXPECT_EQ(lines[15], "CV           " + std::string(21, ' ') + "n/a");
  EXPECT_EQ(lines[16], "Skewness     " + std::string(21, ' ') + "n/a");
  EXPECT_NE(report.find("Not computed (the mean is 0): CV.\r\n"), std::string::npos);
  EXPECT_NE(report.find("Not computed (the values do not vary): Skewness.\r\n"), std::string::npos);

  // Values whose sum passes the largest double: the sum is not computed, the mean
  // (formed in extended precision) is.
  ProcRun huge(MakeSheet({{"X", {"1e308", "1e308", "1e308"}}}));
  const std::string big = ReportOf(huge.Call(RunDescriptives));
  EXPECT_EQ(big.find("inf"), std::string::npos);
  EXPECT_EQ(big.find("nan"), std::string::npos);
  EXPECT_NE(big.find("Not computed (the values are too large): Sum.\r\n"), std::string::npos) << big;
  EXPECT_NE(big.find("Mean         1" + std::string(308, '0') + ".0000\r\n"), std::string::npos) << big;
}

TEST(Descriptives, TwoDependentsDrawNoHistogram) {
  // The same column is named twice as a dependent. frequencyTable is filled first so the test can
  // see that the run clears it.
  ProcRun run(DescriptivesSheet(), {1, 1});
  run.charts.frequencyTable = {{"a", 1}};
  const std::string report = ReportOf(run.Call(RunDescriptives));
  EXPECT_NE(report.find("Horizontal Bar Chart"), std::string::npos);
  EXPECT_EQ(run.charts.gridChart.kind, ChartPicture::Kind::Empty);
  EXPECT_TRUE(run.charts.chartTable.empty());
  EXPECT_TRUE(run.charts.frequencyTable.empty());
}

// With SEX = 1, only 2, 4 and 6 enter the statistics: mean 4 and sample standard deviation 2.
// Their z-scores are therefore -1, 0 and 1, and the fourth record's z cell stays empty.
TEST(Descriptives, SaveZ) {
  // AGE with a control: the excluded record's z cell stays empty.
  DataSheet sheet = MakeSheet({{"AGE", {"2", "4", "6", "100"}}, {"SEX", {"1", "1", "1", "2"}}});
  ProcRun run(sheet);
  run.selection.saveZ = true;
  run.selection.cases.controlVariable = 2;
  run.selection.cases.condition = Condition::Equal;
  run.selection.cases.valueTexts[2] = "1";
  ProcedureOutput out = run.Call(RunDescriptives);
  ASSERT_TRUE(out.newColumn);
  EXPECT_EQ(out.newColumn->name, "Z-AGE");
  EXPECT_EQ(ColumnTexts(*out.newColumn, 4), (std::vector<std::string>{"-1.00000", "0.00000", "1.00000", ""}));
  EXPECT_EQ(Lines(ReportOf(out))[0], "Controlling for SEX = 1");

  // An empty "=" box: z for every record that entered the statistics.
  run.selection.cases.valueTexts[2] = "";
  out = run.Call(RunDescriptives);
  // The fourth record now enters the statistics, so its z cell is filled.
  EXPECT_EQ(out.newColumn->Cell(4).empty(), false);

  // No spread: the column is made, its cells stay empty, one line says why.
  ProcRun flat(MakeSheet({{"W", {"5", "5", ""}}}));
  flat.selection.saveZ = true;
  out = flat.Call(RunDescriptives);
  ASSERT_TRUE(out.newColumn);
  EXPECT_EQ(ColumnTexts(*out.newColumn, 3), (std::vector<std::string>{"", "", ""}));
  EXPECT_NE(ReportOf(out).find("Z-scores not saved: the sample standard deviation is 0, so Z-W is empty.\r\nMissing Cases"),
            std::string::npos);
  // Without the box no column.
  flat.selection.saveZ = false;
  EXPECT_FALSE(flat.Call(RunDescriptives).newColumn);
}

TEST(Descriptives, CompensatedSumAndScoresFarFromZero) {
  // 1e16 + 1 rounds back to 1e16 in a plain sum of doubles; the compensated sum
  // keeps the 1.
  ProcRun apart(MakeSheet({{"X", {"1e16", "1", "-1e16"}}}));
  // The compensated sum is 1, and the mean is 1/3 = 0.3333.
  const std::string report = ReportOf(apart.Call(RunDescriptives));
  EXPECT_NE(report.find("Sum          " + RightField("1.0000", 24) + "\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Mean         " + RightField("0.3333", 24) + "\r\n"), std::string::npos) << report;

  // Values near 1e12 with a spread of 0.4: the doubles are off by up to 1e-4, the
  // deviations read from the texts are not, so the scores are exact.
  ProcRun far(MakeSheet({{"X", {"1000000000000.2", "1000000000000.4", "1000000000000.6"}}}));
  far.selection.saveZ = true;
  const ProcedureOutput out = far.Call(RunDescriptives);
  ASSERT_TRUE(out.newColumn);
  EXPECT_EQ(ColumnTexts(*out.newColumn, 3), (std::vector<std::string>{"-1.00000", "0.00000", "1.00000"}));
  EXPECT_NE(ReportOf(out).find("Median       " + RightField("1000000000000.4000", 24)), std::string::npos);
}

TEST(Descriptives, BarChartBoundsFarFromZeroAreNeverCut) {
  // In two decimals these intervals run to 36-38 characters; every bound printed
  // must still read as a number inside the data's range.
  const std::vector<std::vector<std::string>> cases = {
      {"1000000000000.2", "1000000000000.4", "1000000000000.6"},
      {"-1000000000000.6", "-1000000000000.2", "-1000000000000.4"},
      {"123456789012345", "123456789012346", "123456789012347"},
  };
  for (const auto& values : cases) {
    ProcRun run(MakeSheet({{"X", values}}));
    const std::string report = ReportOf(run.Call(RunDescriptives));
    // lo and hi start at the first value and widen over all values.
    double lo = std::strtod(values[0].c_str(), nullptr), hi = lo;
    for (const std::string& v : values) {
      lo = std::min(lo, std::strtod(v.c_str(), nullptr));
      hi = std::max(hi, std::strtod(v.c_str(), nullptr));
    }
    // The slack is one part in a million of the larger magnitude and only allows for the rounding
    // of the printed bounds.
    const double slack = 1e-6 * std::max(std::fabs(lo), std::fabs(hi));
    // Finds the header rule. Each following line is a bar, up to the first empty line.
    std::size_t at = report.find("  ------\r\n");
    ASSERT_NE(at, std::string::npos) << report;
    int bars = 0;
    for (std::size_t line = report.find("\r\n", at) + 2; report.compare(line, 2, "\r\n") != 0; line = report.find("\r\n", line) + 2) {
      // Each bar's interval text lies in the line's first 30 characters, in the form "<low> to
      // <high>".
      const std::string interval = report.substr(line, 30);
      const std::size_t to = interval.find(" to ");
      ASSERT_NE(to, std::string::npos) << interval;
      for (const std::string bound : {interval.substr(0, to), interval.substr(to + 4)}) {
        const double x = std::strtod(bound.c_str(), nullptr);
        EXPECT_GE(x, lo - slack) << bound << " in " << interval;
        EXPECT_LE(x, hi + slack) << bound << " in " << interval;
      }
      ++bars;
    }
    EXPECT_GT(bars, 0) << report;
  }
}

// The usable values 3, 1, 2, 10 and 2 give the 5 counted cases. The declared 9 and the empty cell
// are the 2 missing cases, and the all-empty record is ignored. Percentages are counts over 5, so
// a count of 1 is 20.00.
TEST(Frequencies, NumericOrderCountsAndMissing) {
  // 3 1 2 10 2, a declared-missing 9, an empty cell, and an all-empty record.
  DataSheet sheet = MakeSheet({{"N", {"3", "1", "2", "10", "2", "9", "", ""}, "9||||||"},
                               {"O", {"x", "x", "x", "x", "x", "x", "x", ""}}});
  ProcRun run(sheet);
  EXPECT_EQ(ReportOf(run.Call(RunFrequencies)),
            "Frequencies\r\n\r\n"
            "Variable: N     \r\n\r\n"
            "Value                       Count      Percent     Cumulative\r\n" +
                std::string(65, '-') + "\r\n" +
                "1                             1         20.00         20.00\r\n"
                "2                             2         40.00         60.00\r\n"
                "3                             1         20.00         80.00\r\n"
                "10                            1         20.00        100.00\r\n" +
                std::string(65, '-') + "\r\n" +
                "                  Total       5\r\n"
                "                Missing       2\r\n");
  EXPECT_EQ(run.charts.gridChart.kind, ChartPicture::Kind::Bars);
  EXPECT_EQ(run.charts.gridChart.title, "N");
  EXPECT_EQ(run.charts.gridChart.yTitle, "Frequency");
  EXPECT_EQ(run.charts.gridChart.xTitle, "");
  ASSERT_EQ(run.charts.frequencyTable.size(), 4u);
  EXPECT_EQ(run.charts.frequencyTable[1].count, 2);
}

// Collects the first 20 characters of each line between the first two 65-dash rules, which is the
// value column of the table rows.
std::vector<std::string> DisplayColumn(const std::string& report) {
  std::vector<std::string> out;
  const auto lines = Lines(report);
  bool in = false;
  for (const auto& line : lines) {
    if (line == std::string(65, '-')) {
      if (in) break;
      in = true;
      continue;
    }
    if (in) out.push_back(line.substr(0, 20));
  }
  return out;
}

TEST(Frequencies, OrderJustificationAndLabels) {
  const struct {
    std::vector<std::string> values;
    std::vector<std::string> display;
  } cases[] = {
      // Not all numeric: numeric texts padded to 20 sort first, "9" before "10".
      {{"b", "a", "10", "9"}, {"9", "10", "a", "b"}},
      // All numeric with a negative: width = last value's length + 1.
      {{"5", "-1", "10"}, {" -1", "  5", " 10"}},
      // Without a negative: width = length - 1, so shorter values move right.
      {{"100", "5", "20"}, {" 5", "20", "100"}},
      // Equal numbers written differently are separate rows, in numeric order
      // (width 3 - 1 = 2).
      {{"1.0", "1", "0.5"}, {"0.5", " 1", "1.0"}},
      // Text order of the cells as they stand; the display trims them.
      {{"  b", "a b", "Z"}, {"b", "Z", "a b"}},
  };
  for (const auto& c : cases) {
    ProcRun run(MakeSheet({{"V", c.values}}));
    std::vector<std::string> expected;
    for (const auto& d : c.display) expected.push_back(LeftField(d, 20));
    EXPECT_EQ(DisplayColumn(ReportOf(run.Call(RunFrequencies))), expected) << c.values[0];
  }
  // A value label replaces the value on every row, the first included.
  DataSheet sheet = MakeSheet({{"SEX", {"2", "1", "1"}}});
  sheet.SetCell(1, kFirstValueLabelRow, "1=Male");
  sheet.SetCell(1, kLabelRow, "Sex of respondent");
  ProcRun run(sheet);
  const std::string report = ReportOf(run.Call(RunFrequencies));
  EXPECT_EQ(DisplayColumn(report), (std::vector<std::string>{LeftField("Male", 20), LeftField("2", 20)}));
  EXPECT_EQ(Lines(report)[2], "Variable: SEX     Sex of respondent");
  EXPECT_EQ(run.charts.frequencyTable[0].label, LeftField("Male", 20));
}

TEST(Frequencies, RefusalsControlAndSeveralDependents) {
  // V has no usable value. W keeps the first record in the sheet, so the run reaches V and refuses
  // it.
  ProcRun none(MakeSheet({{"V", {"", ""}}, {"W", {"1", ""}}}));
  EXPECT_EQ(ErrorOf(none.Call(RunFrequencies)),
            "Frequency Analysis: V\r\n\r\nThere are no observations, so the procedure was aborted.\r\n\r\n");
  DataSheet empty(0, 1);
  // Unlike Descriptives, a sheet with no records gives no block at all.
  EXPECT_TRUE(ProcRun(empty).Call(RunFrequencies).blocks.empty());

  // Two dependents with a control on C > and no comparison text.
  ProcRun run(MakeSheet({{"V", {"a", "b", "c"}}, {"C", {"1", "2", "1"}}}), {1, 1});
  run.selection.cases.controlVariable = 2;
  run.selection.cases.condition = Condition::Greater;
  // A bar is placed in chartTable first so the test can see that the run clears it.
  run.charts.chartTable = {{"x", 1}};
  const std::string report = ReportOf(run.Call(RunFrequencies));
  EXPECT_EQ(Lines(report)[0], "Controlling for C > ");
  EXPECT_EQ(DisplayColumn(report).size(), 3u);  // an empty Text1 passes every record
  EXPECT_NE(report.find("Missing       0\r\n"), std::string::npos);
  EXPECT_TRUE(run.charts.chartTable.empty());  // several dependents clear the charts
  EXPECT_TRUE(run.charts.frequencyTable.empty());
}

TEST(Frequencies, ManyDistinctValuesStillReport) {
  std::vector<std::string> values;
  // 7 is invertible modulo 3001, so i × 7 mod 3001 for i below 3000 gives 3000 distinct values.
  for (int i = 0; i < 3000; ++i) values.push_back(std::to_string(i * 7 % 3001));
  ProcRun run(MakeSheet({{"V", values}}));
  const std::string report = ReportOf(run.Call(RunFrequencies));
  // 3000 value rows plus 10 heading, rule and total lines.
  EXPECT_EQ(Lines(report).size(), 3000u + 10);
  EXPECT_EQ(run.charts.frequencyTable.size(), 3000u);
  // Too many bars to draw: the chart carries a note instead.
  EXPECT_EQ(run.charts.gridChart.kind, ChartPicture::Kind::Empty);
  EXPECT_EQ(run.charts.gridChart.title, "V (3,000 values, too many to draw)");
}

// EnlargedChart picks its picture from the procedure: bars for Descriptives, a scatter for
// Correlation, and empty for Crosstabs or for several dependents.
TEST(ChartData, ClearAndEnlargement) {
  ChartData data;
  data.chartTable = {{"1-2", 3}};
  data.frequencyTable = {{"a", 1}};
  data.chartPoints = {{1, 2}};
  data.controlCaption = "Controlling for SEX = 1";
  data.dependentName = "Y";
  data.independentName = "X";
  RunSelection selection;
  selection.dependents = {1};
  selection.procedure = Procedure::Descriptives;
  ChartPicture picture = EnlargedChart(data, selection);
  EXPECT_EQ(picture.kind, ChartPicture::Kind::Bars);
  EXPECT_EQ(picture.footnote, "Controlling for SEX = 1");
  EXPECT_EQ(picture.xTitle, "Y");
  selection.procedure = Procedure::Correlation;
  selection.independents = {2};
  picture = EnlargedChart(data, selection);
  EXPECT_EQ(picture.kind, ChartPicture::Kind::Scatter);
  EXPECT_EQ(picture.title, "Y by X");
  selection.procedure = Procedure::Crosstabs;
  EXPECT_EQ(EnlargedChart(data, selection).kind, ChartPicture::Kind::Empty);
  selection.procedure = Procedure::Frequencies;
  selection.independents.clear();
  EXPECT_EQ(EnlargedChart(data, selection).title, "Y");
  selection.dependents = {1, 1};  // several dependents: an empty chart
  EXPECT_EQ(EnlargedChart(data, selection).kind, ChartPicture::Kind::Empty);

  // Clearing empties every table and the caption and leaves an empty grid chart without a title.
  ClearChartData(data);
  EXPECT_TRUE(data.chartTable.empty() && data.frequencyTable.empty() && data.chartPoints.empty());
  EXPECT_EQ(data.controlCaption, "");
  EXPECT_EQ(data.gridChart.kind, ChartPicture::Kind::Empty);
  EXPECT_EQ(data.gridChart.title, "");
}

}  // namespace
}  // namespace tarvelin
