// The two-variable procedures that compare groups: the independent t-test, one-way
// ANOVA with Bonferroni comparisons and crosstabs, with where each procedure's
// report leaves the Output Log. Whole reports of small examples are pinned in
// tests/fixtures/reports; the tables below pin the decisions, the error blocks
// and data far from zero.
#include <gtest/gtest.h>

#include "core/output/OutputBuffers.h"
#include "core/procedures/IndependentTTest.h"
#include "core/text/Fields.h"
#include "support/ProcedureSheets.h"
#include "support/SheetBuilder.h"
#include "support/TwoVarReports.h"

namespace tarvelin {
namespace {

// ---- T-test -----------------------------------------------------------------

DataSheet TTestSheet() {
  // Group 1 holds scores 5 to 9 (mean 7, variance 2.5) and group 2 holds scores 1 to 6 (mean 3.5,
  // variance 3.5), so the two groups differ in size, five records against six.
  return MakeSheet({{"SCORE", {"5", "6", "7", "8", "9", "1", "2", "3", "4", "5", "6"}, ""},
                    {"SEX", {"1", "1", "1", "1", "1", "2", "2", "2", "2", "2", "2"}, ""}});
}

// Pins the whole labelled report against its fixture, and checks what the t-test adds to the
// Output Log and to the notes.
TEST(TTest, ExampleReport) {
  ProcedureRun run(TTestSheet());
  SetLabels(run.sheet, 1, "Test score", {});
  SetLabels(run.sheet, 2, "Sex of pupil", {"1=Male", "2=Female"});
  run.selection.procedure = Procedure::TTest;
  run.selection.groupA = "1";
  run.selection.groupB = "2";
  // Column 1 is the dependent and column 2 the grouping variable; groups are picked by the texts
  // in the two group boxes.
  const ProcedureOutput out = run.Run(RunIndependentTTest, 1, 2);
  ExpectReport(out, "ttest_example.txt");
  // The t-test's block puts nothing beyond its run text into the log, unlike multiple regression,
  // which appends three line ends.
  EXPECT_EQ(out.blocks[0].LogText(), out.blocks[0].runText);
  EXPECT_TRUE(out.completedNotes);
}

TEST(TTest, DataFarFromZero) {
  // The example's groups shifted by a billion: the same deviations, t and p.
  std::vector<std::string> scores;
  // Prefixing "100000000" to each one-digit score gives 1000000005 and so on: the example plus a
  // billion.
  for (const char* v : {"5", "6", "7", "8", "9", "1", "2", "3", "4", "5", "6"}) scores.push_back(std::string("100000000") + v);
  ProcedureRun run(MakeSheet({{"SCORE", scores, ""}, {"SEX", {"1", "1", "1", "1", "1", "2", "2", "2", "2", "2", "2"}, ""}}));
  run.selection.groupA = "1";
  run.selection.groupB = "2";
  const std::string report = OnlyText(run.Run(RunIndependentTTest, 1, 2));
  // The deviations are sqrt(2.5) and sqrt(3.5), unchanged by the shift, so the sums must be taken
  // about the means rather than about zero.
  EXPECT_TRUE(HasLine(report, "Std Deviation              1.5811           1.8708")) << report;
  // The pooled variance is (4*2.5 + 5*3.5)/9 = 3.0556, the standard error is sqrt(3.0556*(1/5 +
  // 1/6)) = 1.0585, and t = 3.5/1.0585 = 3.307 on 5 + 6 - 2 = 9 degrees of freedom.
  EXPECT_TRUE(HasLine(report, "Equal Variance           3.3070           9            0.0091")) << report;
  // The degrees of freedom are n - 1 of the six-record group with the larger variance, then n - 1
  // of the five-record group.
  EXPECT_TRUE(HasLine(report, "               F-ratio  1.46   DF (5, 4)  p < 0.368")) << report;
}

TEST(TTest, MeansNearATrillionKeepEveryDigitAndStayApart) {
  // Means of 1000000000001.2 and 1000000000002.53 with a spread of 0.1: the two
  // fields keep a blank between them, and the deviations keep their digits.
  std::vector<std::string> y, g;
  for (const char* v : {"1.0", "1.1", "1.2", "1.3", "1.4"}) {
    // "100000000000" + "1.0" reads as 1000000000001.0, so the first group runs from 1e12 + 1.0 to
    // 1e12 + 1.4.
    y.push_back(std::string("100000000000") + v);
    g.push_back("1");
  }
  for (const char* v : {"2.33", "2.43", "2.53", "2.63", "2.73"}) {
    y.push_back(std::string("100000000000") + v);
    g.push_back("2");
  }
  ProcedureRun run(MakeSheet({{"Y", y, ""}, {"G", g, ""}}));
  run.selection.groupA = "1";
  run.selection.groupB = "2";
  const std::string report = OnlyText(run.Run(RunIndependentTTest, 1, 2));
  EXPECT_TRUE(HasLine(report, "Sample Mean      1000000000001.2000 1000000000002.5300")) << report;
  EXPECT_TRUE(HasLine(report, "Std Deviation              0.1581           0.1581")) << report;
  // Both variances are 0.025, so the standard error is sqrt(0.025*(1/5 + 1/5)) = 0.1 and t = (1.2
  // - 2.53)/0.1 = -13.3 on 8 degrees of freedom.
  EXPECT_TRUE(HasLine(report, "Equal Variance         -13.3000           8            0.0001")) << report;
  EXPECT_TRUE(HasLine(report, "               F-ratio  1.00   DF (4, 4)  p < 0.500")) << report;
}

// Each case must produce an error block that opens with the heading and a blank line, followed by
// its one sentence.
TEST(TTest, ErrorBlocks) {
  struct Case {
    const char* name;
    std::vector<std::string> scores, groups;
    std::string groupA, groupB, sentence;
  };
  const std::vector<std::string> ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  const std::vector<std::string> split = {"1", "1", "1", "1", "1", "2", "2", "2", "2", "2"};
  const std::vector<Case> cases = {
      {"four in group A", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, {"1", "1", "1", "1", "2", "2", "2", "2", "2"},
       "1", "2", "Procedure was aborted. There are less than five observations in each group."},
      {"group box 1 does not match 1.0", ten, {"1.0", "1.0", "1.0", "1.0", "1.0", "2", "2", "2", "2", "2"}, "1", "2",
       "Procedure was aborted. There are less than five observations in each group."},
      {"no variance", {"3", "3", "3", "3", "3", "1", "2", "3", "4", "5"}, split, "1", "2",
       "There is no variance in one of the variables, so this procedure was aborted."},
      {"empty group box", ten, split, "1", "", "You must select two valid values."},
      {"text cells leave group A short", {"1", "2", "x", "4", "5", "6", "7", "8", "9", "10"}, split, "1", "2",
       "Procedure was aborted. There are less than five observations in each group."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcedureRun run(MakeSheet({{"SCORE", c.scores, ""}, {"SEX", c.groups, ""}}));
    run.selection.groupA = c.groupA;
    run.selection.groupB = c.groupB;
    const ProcedureOutput out = run.Run(RunIndependentTTest, 1, 2);
    ASSERT_TRUE(IsError(out));
    // An rfind anchored at 0 returning 0 is a prefix test: the heading must start the text.
    EXPECT_EQ(OnlyText(out).rfind("T-Test Comparison: SCORE by SEX\r\n\r\n" + c.sentence, 0), 0u) << OnlyText(out);
  }
}

TEST(TTest, SeparateVarianceDfBelowFiveShowsErr) {
  // Group a (0 to 400) has variance 25000 and group b (1,2,1,2,1) has variance 0.3, so the
  // separate-variance degrees of freedom come to about (5000 + 0.06)^2 / ((5000^2 + 0.06^2)/4),
  // which is about 4.
  ProcedureRun run(MakeSheet({{"Y", {"0", "100", "200", "300", "400", "1", "2", "1", "2", "1"}, ""},
                              {"G", {"a", "a", "a", "a", "a", "b", "b", "b", "b", "b"}, ""}}));
  run.selection.groupA = "a";
  run.selection.groupB = "b";
  const std::string report = OnlyText(run.Run(RunIndependentTTest, 1, 2));
  const std::vector<std::string> lines = Lines(report);
  const auto unequal = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Unequal", 0) == 0; });
  ASSERT_NE(unequal, lines.end());
  // t = (200 - 1.4)/sqrt(5000 + 0.06) = 2.809; the p field shows Err because the degrees of
  // freedom are below the minimum named on the following line.
  EXPECT_EQ(*unequal, "Unequal Variance " + SignedField(2.809, "0.0000", 14) + "  " + RightField("4", 10) + " " +
                          "   " + RightField("Err", 14));
  EXPECT_EQ(*(unequal + 1), kTTestMinimumDfLine);
  // The variance ratio's tiny p is shown as 0.0001.
  EXPECT_NE(report.find("DF (4, 4)  p < 0.0001"), std::string::npos) << report;
}

TEST(TTest, ControlAndUnmatchedGroupsStayOut) {
  // Records 11 and 12 match no box; record 6 fails the control SEL = 1.
  ProcedureRun run(MakeSheet({{"Y", {"5", "6", "7", "8", "9", "100", "1", "2", "3", "4", "5", "6"}, ""},
                              {"G", {"1", "1", "1", "1", "1", "1", "2", "2", "2", "2", "3", "3"}, ""},
                              {"SEL", {"1", "1", "1", "1", "1", "0", "1", "1", "1", "1", "1", "1"}, ""}}));
  run.selection.groupA = "1";
  run.selection.groupB = "2";
  run.selection.cases.controlVariable = 3;
  run.selection.cases.condition = Condition::Equal;
  run.selection.cases.valueTexts[2] = "1";
  const ProcedureOutput out = run.Run(RunIndependentTTest, 1, 2);
  // Group B keeps only records 7 to 10: record 6 is dropped by the control and records 11 and 12
  // belong to group 3.
  ASSERT_TRUE(IsError(out));  // group B has only four records left
  // Moving record 11 into group 2 gives group B scores 1 to 5 (mean 3); record 6's 100 must still
  // stay out for group A's mean to be 7.
  run.sheet.SetCell(2, RecordRow(11), "2");
  const std::string report = OnlyText(run.Run(RunIndependentTTest, 1, 2));
  // With a control variable set, the report opens with the control line ahead of the title.
  EXPECT_EQ(report.rfind("Controlling for SEL = 1\r\n\r\nTwo-Sample Difference of Means", 0), 0u) << report;
  EXPECT_TRUE(HasLine(report, "Sample Mean                7.0000           3.0000")) << report;
}

// The Output Log's text after a report's page-break separator, as the run loop
// leaves it: one more line end for the t-test, two for correlation and simple
// regression, none for the others.
TEST(TwoVariableProcedures, OutputLogEndings) {
  struct Case {
    Procedure procedure;
    std::string after;
  };
  // Every procedure runs on the same t-test sheet, so only the procedure choice differs between
  // cases.
  const Case cases[] = {{Procedure::TTest, "\r\n"},
                        {Procedure::Correlation, "\r\n\r\n"},
                        {Procedure::Regression, "\r\n\r\n"},
                        {Procedure::Anova, ""},
                        {Procedure::Crosstabs, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.procedure));
    const DataSheet sheet = TTestSheet();
    RunSelection selection;
    selection.procedure = c.procedure;
    selection.dependents = {1};
    selection.independents = {2};
    selection.groupA = "1";
    selection.groupB = "2";
    OutputBuffers output;
    ChartData charts;
    RegressionResults regression;
    QuietRunHost host;
    // This goes through the full run loop with a host that asks nothing, so the log's ending is
    // exactly what the loop writes after each report.
    RunProcedures(sheet, selection, {output, charts, regression}, host);
    const std::string log = output.OutputLog();
    const std::string ending = std::string(PageBreakSeparator) + c.after;
    // Guards the substr below, which would throw if the log were shorter than the expected ending.
    ASSERT_GE(log.size(), ending.size());
    EXPECT_EQ(log.substr(log.size() - ending.size()), ending);
  }
}

// ---- ANOVA ------------------------------------------------------------------

TEST(Anova, ExampleReportWithBonferroniBlock) {
  // Classes 1, 2 and 3 have means 2, 5 and 8, so the between-groups sum of squares is 3*(9 + 0 +
  // 9) = 54 and the within-groups sum is 2 + 2 + 2 = 6.
  ProcedureRun run(MakeSheet({{"SCORE", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, ""},
                              {"CLASS", {"1", "1", "1", "2", "2", "2", "3", "3", "3"}, ""}}));
  SetLabels(run.sheet, 1, "Test score", {});
  // Class 2 is left without a value label, so the report must cope with a partly labelled
  // variable.
  SetLabels(run.sheet, 2, "Class", {"1=Morning", "3=Evening"});
  ExpectReport(run.Run(RunOneWayAnova, 1, 2), "anova_example.txt");
}

TEST(Anova, GroupsInTextOrderAndExclusions) {
  // "10" sorts before "9"; the text dependent "x" and the declared-missing group
  // "99" stay out.
  ProcedureRun run(MakeSheet({{"Y", {"1", "2", "3", "4", "5", "6", "x", "50"}, ""},
                              {"G", {"9", "9", "9", "10", "10", "10", "10", "99"}, "99||||||"}}));
  const std::string report = OnlyText(run.Run(RunOneWayAnova, 1, 2));
  const std::vector<std::string> lines = Lines(report);
  // The group table follows a rule of 64 dashes; each row is the group text right-aligned in 20,
  // the count in 10, the mean and the deviation each in 15, then a blank.
  const auto table = std::find(lines.begin(), lines.end(), std::string(64, '-'));
  ASSERT_NE(table, lines.end());
  // Group "10" keeps Y 4, 5 and 6 (mean 5, deviation 1) after the text "x" is dropped.
  EXPECT_EQ(*(table + 1), RightField("10", 20) + " " + RightField("3", 10) + " " + RightField("5.000", 15) + " " +
                              RightField("1.000", 15) + " ");
  EXPECT_EQ(*(table + 2), RightField("9", 20) + " " + RightField("3", 10) + " " + RightField("2.000", 15) + " " +
                              RightField("1.000", 15) + " ");
  // A blank line must close the table straight after the two groups, proving that group 99 is
  // absent.
  EXPECT_EQ(*(table + 3), "");
}

TEST(Anova, GroupsByTextAcrossSlices) {
  // Texts of one number ("1", "1.0", "01") are different groups; the records run
  // over several slices of the parsed numbers.
  const char* texts[] = {"1", "1.0", "01", "b"};
  std::vector<std::string> y, g;
  for (int r = 1; r <= 2560; ++r) {
    // r % 4 picks both the group and a centre of 0, 10, 20 or 30, and the sign flips on every
    // other run of four records, so each group holds 320 values of centre + 1 and 320 of centre -
    // 1.
    y.push_back(std::to_string(10 * (r % 4) + (r % 8 < 4 ? 1 : -1)));
    g.push_back(texts[r % 4]);
  }
  ProcedureRun run(MakeSheet({{"Y", y, ""}, {"G", g, ""}}));
  const std::vector<std::string> lines = Lines(OnlyText(run.Run(RunOneWayAnova, 1, 2)));
  const auto table = std::find(lines.begin(), lines.end(), std::string(64, '-'));
  ASSERT_NE(table, lines.end());
  // Rows come in text order: "01" (centre 20), "1" (centre 0), "1.0" (centre 10), "b" (centre 30).
  const std::pair<const char*, const char*> rows[] = {{"01", "20.000"}, {"1", "0.000"}, {"1.0", "10.000"}, {"b", "30.000"}};
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(*(table + 1 + static_cast<std::ptrdiff_t>(i)),
              RightField(rows[i].first, 20) + " " + RightField("640", 10) + " " + RightField(rows[i].second, 15) + " " +
                  RightField("1.001", 15) + " ");
  EXPECT_EQ(*(table + 5), "");
}

TEST(Anova, GroupOfOneRecord) {
  // A one-record group has no deviation, but a comparison pools both groups' sums
  // with (n1 - 1) + (n2 - 1) degrees of freedom: defined once the pair has three
  // records. Only a pair of two one-record groups is not computed.
  ProcedureRun run(MakeSheet({{"Y", {"1", "2", "3", "4", "5", "6", "7"}, ""},
                              {"G", {"a", "a", "a", "b", "b", "b", "c"}, ""}}));
  // Groups a (1,2,3) and b (4,5,6) have means 2 and 5; group c is the single 7.
  const std::string report = OnlyText(run.Run(RunOneWayAnova, 1, 2));
  EXPECT_TRUE(HasLine(report, RightField("c", 20) + " " + RightField("1", 10) + " " + RightField("7.000", 15) + " " +
                                  RightField("n/a", 15) + " "))
      << report;
  EXPECT_NE(report.find("Not computed (a group of one record has no deviation): the deviation of a group of one "
                        "record.\r\n"),
            std::string::npos)
      << report;
  struct Case {
    std::vector<std::string> y, g;
    std::string first, second, diff, se, p;
  };
  // For a against c the pooled sum is 2 + 0 over 2 + 0 degrees of freedom, a variance of 1, so SE
  // = sqrt(1*(1/3 + 1)) = 1.155 and the difference is 2 - 7 = -5.
  const Case cases[] = {
      {{"1", "2", "3", "4", "5", "6", "7"}, {"a", "a", "a", "b", "b", "b", "c"}, "a", "c", "-5.000", "1.155", ".148"},
      {{"1", "2", "3", "4", "5", "6", "7"}, {"a", "a", "a", "b", "b", "b", "c"}, "a", "b", "-3.000", ".816", ".064"},
      {{"1", "2", "4", "6", "10"}, {"a", "a", "b", "b", "c"}, "a", "c", "-8.500", ".866", ".194"},
      {{"1", "2", "4", "6", "10"}, {"a", "a", "b", "b", "c"}, "c", "b", "5.000", "1.732", ".637"},
      {{"1", "2", "4", "10"}, {"a", "a", "b", "c"}, "b", "c", "-6.000", "n/a", "n/a"},
      {{"1", "2", "4", "10"}, {"a", "a", "b", "c"}, "a", "b", "-2.500", ".866", ".637"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + "-" + c.second + " of " + std::to_string(c.y.size()));
    ProcedureRun pair(MakeSheet({{"Y", c.y, ""}, {"G", c.g, ""}}));
    const std::string text = OnlyText(pair.Run(RunOneWayAnova, 1, 2));
    EXPECT_TRUE(HasLine(text, RightField(c.first, 20) + " " + RightField(c.second, 20) + " " + RightField(c.diff, 13) +
                                  " " + RightField(c.se, 11) + " " + RightField(c.p, 7) + " "))
        << text;
    std::map<std::string, int> sizes;
    for (const std::string& g : c.g) ++sizes[g];
    const auto singles = std::count_if(sizes.begin(), sizes.end(), [](const auto& e) { return e.second == 1; });
    // The note about two one-record groups appears exactly when more than one group has a single
    // record.
    EXPECT_EQ(text.find("the comparison of two groups of one record") != std::string::npos, singles > 1) << text;
  }
}

TEST(Anova, DataFarFromZeroKeepEveryDigit) {
  for (const char* offset : {"1000000", "1000000000"}) {
    SCOPED_TRACE(offset);
    std::vector<std::string> y;
    // Each value is offset + "." + k, for example 1000000.1, so the example's spread shrinks
    // tenfold and its sums of squares a hundredfold.
    for (int k = 1; k <= 9; ++k) y.push_back(std::string(offset) + "." + std::to_string(k));
    ProcedureRun run(MakeSheet({{"Y", y, ""}, {"G", {"1", "1", "1", "2", "2", "2", "3", "3", "3"}, ""}}));
    const std::string report = OnlyText(run.Run(RunOneWayAnova, 1, 2));
    // Spread 0.1 of the example: sums of squares a hundredth of 54 and 6.
    EXPECT_TRUE(HasLine(report, "Between Groups " + Blanks(5) + Blanks(11) + "0.54" + " " + " " + RightField("2", 8) +
                                    " " + "   " + " " + Blanks(11) + "0.27"))
        << report;
    // F = (0.54/2)/(0.06/6) = 27, the same as in the example.
    EXPECT_TRUE(HasLine(report, Blanks(15) + SignedField(27, "0.0000", 14) + Blanks(12) + "0.001")) << report;
  }
}

TEST(Anova, ErrorBlocks) {
  // Both Y cells are blank, so no record qualifies; the block is the heading and one sentence,
  // with nothing else.
  ProcedureRun empty(MakeSheet({{"Y", {"", ""}, ""}, {"G", {"1", "2"}, ""}}));
  EXPECT_EQ(OnlyText(empty.Run(RunOneWayAnova, 1, 2)),
            "Summary Comparison: Y by G\r\n\r\nThere are no observations.\r\n\r\n");
  // A group per record would list k(k-1) comparison lines: refused.
  std::vector<std::string> y, g;
  // A thousand distinct group texts, one record each, would give 999000 comparison lines.
  for (int k = 0; k < 1000; ++k) {
    y.push_back(std::to_string(k));
    g.push_back(std::to_string(k));
  }
  ProcedureRun many(MakeSheet({{"Y", y, ""}, {"G", g, ""}}));
  const ProcedureOutput out = many.Run(RunOneWayAnova, 1, 2);
  ASSERT_TRUE(IsError(out));
  EXPECT_NE(OnlyText(out).find("The table is too large"), std::string::npos);
}

// ---- Crosstabs --------------------------------------------------------------

DataSheet CrossSheet(const std::vector<std::vector<int>>& counts, const std::vector<std::string>& rowValues,
                     const std::vector<std::string>& colValues) {
  // Expands a table of counts into one record per observation. Row values must cover every row of
  // counts and column values every column; {{10, 20}, {30, 40}} gives 100 records.
  std::vector<std::string> r, c;
  for (std::size_t i = 0; i < counts.size(); ++i)
    for (std::size_t j = 0; j < counts[i].size(); ++j)
      for (int k = 0; k < counts[i][j]; ++k) {
        r.push_back(rowValues[i]);
        c.push_back(colValues[j]);
      }
  return MakeSheet({{"ROW", r, ""}, {"COL", c, ""}});
}

TEST(Crosstabs, TwoByTwoExampleReport) {
  ProcedureRun run(CrossSheet({{10, 20}, {30, 40}}, {"1", "2"}, {"1", "2"}));
  SetLabels(run.sheet, 1, "Smoker", {"1=Yes", "2=No"});
  // Only the first Illness value has a label.
  SetLabels(run.sheet, 2, "Illness", {"1=Asthmatic"});
  const ProcedureOutput out = run.Run(RunCrosstabs, 1, 2);
  ExpectReport(out, "crosstab_2x2.txt");
  // Crosstabs leaves completedNotes unset, unlike the t-test example.
  EXPECT_FALSE(out.completedNotes);
}

TEST(Crosstabs, ThreeByFourMeasures) {
  ProcedureRun run(CrossSheet({{12, 5, 3, 0}, {4, 10, 6, 2}, {1, 3, 9, 7}}, {"a", "b", "c"}, {"p", "q", "r", "s"}));
  const std::string report = OnlyText(run.Run(RunCrosstabs, 1, 2));
  // Chi-square sits in a field of 15, its degrees of freedom (3 - 1)*(4 - 1) = 6 in 11, and p in
  // 12.
  EXPECT_TRUE(HasLine(report, RightField("27.872", 15) + RightField("6", 11) + RightField("0.000", 12))) << report;
  // With N = 62 and the smaller side minus one equal to 2, Cramer's V = sqrt(27.872/124) = .474
  // and Pearson C = sqrt(27.872/(27.872 + 62)) = .557.
  for (const std::string line : {"      Cramer's V                  .474", "      Pearson C                   .557",
                                 "      Lambda Symmetric            .345", "      Lambda Dependent=Row        .400",
                                 "      Lambda Dependent=Column     .295",
                                 "    Note: 25.00% of the cells have an expected frequency <5 "})
    EXPECT_TRUE(HasLine(report, line)) << line << "\n" << report;
}

TEST(Crosstabs, CategoriesAndSingleRow) {
  ProcedureRun run(CrossSheet({{1, 2}, {3, 4}, {5, 6}}, {"1", "2", "10"}, {"x", "y"}));
  const std::string report = OnlyText(run.Run(RunCrosstabs, 1, 2));
  // Row labels are right-aligned in 13 before " |".
  const std::size_t one = report.find("\r\n            1 |"), ten = report.find("\r\n           10 |"),
                    two = report.find("\r\n            2 |");
  ASSERT_NE(ten, std::string::npos) << report;
  // Rows follow text order, so "10" falls between "1" and "2".
  EXPECT_LT(one, ten);
  EXPECT_LT(ten, two);

  ProcedureRun single(CrossSheet({{4, 6}}, {"1"}, {"x", "y"}));
  const std::string flat = OnlyText(single.Run(RunCrosstabs, 1, 2));
  // A single row gives chi-square 0 on 0 degrees of freedom, where p is undefined.
  EXPECT_TRUE(HasLine(flat, RightField("0.000", 15) + RightField("0", 11) + RightField("n/a", 12))) << flat;
  EXPECT_TRUE(HasLine(flat, "      Cramer's V                  n/a")) << flat;
  EXPECT_NE(flat.find("Not computed (a single row): p, Cramer's V"), std::string::npos) << flat;
}

// Each of the four cells is expected at 20*20/40 = 10.
TEST(Crosstabs, ChiSquareZeroHasPOne) {
  // Every cell at its expected count: chi-square 0, whose upper tail is 1.
  ProcedureRun run(CrossSheet({{10, 10}, {10, 10}}, {"1", "2"}, {"1", "2"}));
  const std::string report = OnlyText(run.Run(RunCrosstabs, 1, 2));
  EXPECT_TRUE(HasLine(report, RightField("0.000", 15) + RightField("1", 11) + RightField("1.000", 12))) << report;
  // Zero percent prints with a padded integer part, as 00.00%.
  EXPECT_TRUE(HasLine(report, "    Note: 00.00% of the cells have an expected frequency <5 ")) << report;
  EXPECT_TRUE(HasLine(report, "      Cramer's V                  .000")) << report;
  EXPECT_EQ(report.find("Not computed"), std::string::npos) << report;
}

TEST(Crosstabs, ErrorBlocksAndAbort) {
  ProcedureRun run(CrossSheet({{1, 2}}, {"1"}, {"x", "y"}));
  // An independent of 0 means no column was chosen, so the heading ends with an empty name.
  ProcedureOutput out = run.Run(RunCrosstabs, 1, 0);
  ASSERT_TRUE(IsError(out));
  // A missing variable stops the whole run, while the oversized table below does not.
  EXPECT_TRUE(out.abortRun);
  EXPECT_EQ(OnlyText(out),
            "Crosstab Comparison: ROW by \r\n\r\nYou must select an independent and dependent variable.\r\n\r\n");

  // Two continuous variables: every record its own row and column.
  std::vector<std::string> a, b;
  for (int k = 0; k < 2000; ++k) {
    // Each "k.5" and each multiple of 7 is distinct, so the table would be 2000 by 2000, that is
    // 4,000,000 cells.
    a.push_back(std::to_string(k) + ".5");
    b.push_back(std::to_string(k * 7));
  }
  ProcedureRun wide(MakeSheet({{"A", a, ""}, {"B", b, ""}}));
  out = wide.Run(RunCrosstabs, 1, 2);
  ASSERT_TRUE(IsError(out));
  EXPECT_FALSE(out.abortRun);
  EXPECT_NE(OnlyText(out).find("The table is too large: more than 250,000 cells."), std::string::npos);
}

}  // namespace
}  // namespace tarvelin
