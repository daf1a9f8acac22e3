// The two-variable procedures that fit lines: correlation with simple regression
// and multiple regression (its work file and residuals included), and bad input
// through every two-variable procedure. Whole reports of small examples are pinned
// in tests/fixtures/reports; the tables below pin the decisions, the error blocks,
// data far from zero and bad input.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/procedures/GridCorrelation.h"
#include "core/procedures/IndependentTTest.h"
#include "core/procedures/MultipleRegression.h"
#include "core/text/Fields.h"
#include "core/text/NumberReading.h"
#include "support/ComputedColumns.h"
#include "support/ProcedureSheets.h"
#include "support/SheetBuilder.h"
#include "support/TwoVarReports.h"

namespace tarvelin {
namespace {

namespace fs = std::filesystem;

using ProcedureFn = ProcedureOutput (*)(ProcedureContext&);

// Nothing in a text reads like a failed computation.
void ExpectNoNonFinite(const std::string& text) {
  // Both the lower-case and the capitalised spellings that a printf-style format might produce are
  // checked.
  for (const char* bad : {"nan", "NaN", "inf", "Inf", "INF", "NAN"}) EXPECT_EQ(text.find(bad), std::string::npos) << text;
}

// ---- Correlation and simple regression --------------------------------------

DataSheet CorrelationSheet() {
  // Record 6 has a blank Y, record 10 a text Y; record 11 is empty and is not
  // counted as missing.
  return MakeSheet({{"Y", {"1", "3", "2", "5", "4", "", "6", "8", "7", "abc", ""}, ""},
                    {"X", {"1", "2", "3", "4", "5", "3", "6", "7", "8", "2", ""}, ""}});
}

// Records 1 to 5 and 7 to 9 qualify, with X 1 to 8 and Y 1,3,2,5,4,6,8,7; both means are 4.5, Sxy
// = 39 and Sxx = 42, so b = 39/42 = 0.9286 and a = 4.5 - 0.9286*4.5 = 0.3214.
TEST(Correlation, RegressionReportScattergramChartAndResiduals) {
  ProcedureRun run(CorrelationSheet());
  SetLabels(run.sheet, 1, "Sales", {});
  SetLabels(run.sheet, 2, "Advertising", {});
  run.selection.procedure = Procedure::Regression;
  run.selection.saveResid = true;
  // The run must leave this value untouched: the correlation procedure does not write into the
  // regression results.
  run.regression.slope = 42;  // the Statistical Tests window's own result
  const ProcedureOutput out = run.Run(RunGridCorrelation, 1, 2);
  ExpectReport(out, "regression_simple.txt");
  EXPECT_EQ(run.regression.slope, 42);

  ASSERT_TRUE(out.newColumn.has_value());
  EXPECT_EQ(out.newColumn->name, "R-Y");
  // Record 11 is empty in both columns, so the residual column need not reach it.
  ASSERT_LE(out.newColumn->Records(), 11);
  const std::vector<std::string> residuals = ColumnTexts(*out.newColumn, 11);
  EXPECT_EQ(residuals[0], "-0.25000");  // 1 - (0.9286 * 1 + 0.3214)
  EXPECT_EQ(residuals[5], "");          // blank Y
  EXPECT_EQ(residuals[9], "");          // text Y
  EXPECT_FALSE(out.completedNotes);

  EXPECT_EQ(run.charts.gridChart.kind, ChartPicture::Kind::Scatter);
  EXPECT_EQ(run.charts.gridChart.title, "Y by X");
  // One point for each of the 8 qualifying cases, in record order, so index 3 is record 4, (4, 5).
  ASSERT_EQ(run.charts.chartPoints.size(), 8u);
  EXPECT_EQ(run.charts.chartPoints[3].x, 4);
  EXPECT_EQ(run.charts.chartPoints[3].y, 5);
  ASSERT_TRUE(out.chartWindowText.has_value());
  // The window text counts 8 cases and 2 missing: the blank and the text Y, but not the wholly
  // empty record 11.
  EXPECT_EQ(out.chartWindowText->rfind("Simple Regression\r\n\r\nY = Y:   Sales\r\nX = X:   Advertising\r\n\r\n"
                                       "Number of cases: 8\r\nMissing: 2\r\n",
                                       0),
            0u)
      << *out.chartWindowText;
}

TEST(Correlation, DecisionsOnUndefinedFigures) {
  struct Case {
    const char* name;
    std::vector<std::string> y, x;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"r = -1", {"5", "4", "3", "2", "1"}, {"1", "2", "3", "4", "5"},
       {"Pearson Correlation: -1", "p < (2-tailed signif.): ."}},
      {"r = 1", {"2", "4", "6", "8"}, {"1", "2", "3", "4"}, {"Pearson Correlation: 1", "p < (2-tailed signif.): ."}},
      {"X without variation", {"1", "2", "3"}, {"4", "4", "4"},
       {"Pearson Correlation: n/a", "p < (2-tailed signif.): n/a",
        "Slope (b)          " + RightField("n/a", 18),
        "Not computed (X has no variation): r, p, R Squared, Y Intercept (a), Std Err of Estimate, Slope (b), Std "
        "Error (b)."}},
      {"two cases", {"1", "3"}, {"1", "2"},
       {"Pearson Correlation: 1", "Std Err of Estimate" + RightField("n/a", 18),
        "Slope (b)          " + RightField("2.0000", 18),
        "Not computed (two cases): Std Err of Estimate, Std Error (b)."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcedureRun run(MakeSheet({{"Y", c.y, ""}, {"X", c.x, ""}}));
    run.selection.procedure = Procedure::Regression;
    const std::string report = OnlyText(run.Run(RunGridCorrelation, 1, 2));
    for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(report, line)) << line << "\n" << report;
    ExpectNoNonFinite(report);
  }
  // Only record 1 has both values, so the run stops with one sentence.
  ProcedureRun one(MakeSheet({{"Y", {"1", ""}, ""}, {"X", {"1", "2"}, ""}}));
  EXPECT_EQ(OnlyText(one.Run(RunGridCorrelation, 1, 2)),
            "Correlation Comparison: Y by X\r\n\r\nTwo or more cases are required.\r\n\r\n");
}

TEST(Correlation, ChartOnlyForOnePairAndThinnedToTwoThousand) {
  ProcedureRun run(CorrelationSheet());
  run.selection.procedure = Procedure::Correlation;
  // Two dependents make more than one pair, so no scatter chart is drawn.
  run.selection.dependents = {1, 2};
  run.selection.independents = {2};
  run.Run(RunGridCorrelation, 1, 2);
  EXPECT_EQ(run.charts.gridChart.kind, ChartPicture::Kind::Empty);
  EXPECT_TRUE(run.charts.chartPoints.empty());

  std::vector<ChartPoint> points(4000);
  for (std::size_t k = 0; k < points.size(); ++k) points[k] = {static_cast<double>(k), 0};
  // 4000 points thin with step 2, so the second sample is x = 2.
  std::vector<ChartPoint> sample = ChartSample(points);
  ASSERT_EQ(sample.size(), 2000u);
  EXPECT_EQ(sample[1].x, 2);
  points.resize(2500);  // k = 1.25 rounds to 1: the first 2000
  sample = ChartSample(points);
  ASSERT_EQ(sample.size(), 2000u);
  EXPECT_EQ(sample.back().x, 1999);
}

TEST(Correlation, DataFarFromZero) {
  // The same pairs shifted by a million and by a billion give the same r, slope
  // and deviations; only the means and the intercept move.
  const std::vector<std::string> y = {"1", "3", "2", "5", "4", "6", "8", "7"};
  const std::vector<std::string> x = {"1", "2", "3", "4", "5", "6", "7", "8"};
  for (const char* offset : {"1000000", "1000000000"}) {
    SCOPED_TRACE(offset);
    std::vector<std::string> ys, xs;
    for (std::size_t k = 0; k < y.size(); ++k) {
      // The values become offset + y/10, for example 1000000.1, scaling both columns by 0.1: r and
      // b stay put and Y's deviation drops from sqrt(42/7) = 2.449 to 0.2449.
      ys.push_back(std::string(offset) + y[k].substr(0, 0) + "." + y[k]);
      xs.push_back(std::string(offset) + "." + x[k]);
    }
    ProcedureRun run(MakeSheet({{"Y", ys, ""}, {"X", xs, ""}}));
    run.selection.procedure = Procedure::Regression;
    const std::string report = OnlyText(run.Run(RunGridCorrelation, 1, 2));
    EXPECT_TRUE(HasLine(report, "Pearson Correlation: 0.929")) << report;
    EXPECT_TRUE(HasLine(report, "Slope (b)          " + RightField("0.9286", 18))) << report;
    EXPECT_TRUE(HasLine(report, "Variable Y Std Dev " + RightField("0.2449", 18))) << report;
  }
}

TEST(Correlation, RegressionNearATrillion) {
  // X = 1e12 + 0.1 ... 0.6 and Y = 1e12 + 0.12 ... 0.58: the slope is exactly
  // 0.94, the intercept 60000000000.029333..., the means 1e12 + 0.35 and
  // 1e12 + 0.358333...
  std::vector<std::string> ys, xs;
  const char* y[] = {"0.12", "0.21", "0.33", "0.39", "0.52", "0.58"};
  for (int k = 0; k < 6; ++k) {
    // Skipping the first character of "0.12" leaves ".12", so the cell reads 1000000000000.12.
    ys.push_back(std::string("1000000000000") + (y[k] + 1));
    xs.push_back("1000000000000." + std::to_string(k + 1));
  }
  ProcedureRun run(MakeSheet({{"Y", ys, ""}, {"X", xs, ""}}));
  run.selection.procedure = Procedure::Regression;
  const std::string report = OnlyText(run.Run(RunGridCorrelation, 1, 2));
  for (const std::string line : std::vector<std::string>{"Variable Y Mean    1000000000000.3583", "Variable Y Std Dev " + RightField("0.1766", 18),
                                 "Variable X Mean    1000000000000.3500", "Variable X Std Dev " + RightField("0.1871", 18),
                                 "Y Intercept (a)    " + RightField("60000000000.0293", 18),
                                 "Slope (b)          " + RightField("0.9400", 18),
                                 "Std Error (b)      " + RightField("0.0423", 18), std::string("Pearson Correlation: 0.996")})
    EXPECT_TRUE(HasLine(report, line)) << line << "\n" << report;
}

// ---- Multiple regression ----------------------------------------------------

class MultipleRegressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per process keeps parallel runs from sharing the work file, and it is cleared first
    // so that nothing from an earlier run is read back.
    folder_ = fs::path(::testing::TempDir()) / ("mreg-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    SetRegressionDocumentsFolder(folder_.string());
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are restored before removal because ErrorBlocks makes the folder read-only; the
    // error_code overloads keep teardown from throwing.
    fs::permissions(folder_, fs::perms::owner_all, ec);
    fs::remove_all(folder_, ec);
  }
  ProcedureOutput Run(ProcedureRun& run, std::vector<int> xs) {
    run.selection.procedure = Procedure::Regression;
    run.selection.dependents = {1};
    run.selection.independents = std::move(xs);
    // Passing 0 as the independent leaves the independents list as the only source of explanatory
    // columns.
    return run.Run(RunMultipleRegression, 1, 0);
  }
  fs::path folder_;
};

DataSheet RegressionSheet() {
  // Record 9 has a blank Y and record 10 a text X1, so both drop out of the fit and of the work
  // file.
  return MakeSheet({{"Y", {"3", "5", "4", "8", "9", "7", "11", "12", "", "4"}, ""},
                    {"X1", {"1", "2", "2", "4", "5", "4", "6", "7", "3", "abc"}, ""},
                    {"X2", {"2", "1", "3", "2", "4", "5", "3", "4", "1", "1"}, ""}});
}

TEST_F(MultipleRegressionTest, WholeReportWorkFileAndResiduals) {
  ProcedureRun run(RegressionSheet());
  run.sheet.SetCell(3, RecordRow(2), "1");
  run.selection.saveResid = true;
  const ProcedureOutput out = Run(run, {2, 3});
  ExpectReport(out, "regression_multiple.txt");
  // Multiple regression's log text is its run text plus three line ends.
  EXPECT_EQ(out.blocks[0].LogText(), out.blocks[0].runText + "\r\n\r\n\r\n");
  EXPECT_FALSE(out.completedNotes);
  // The work file sits in "Tarvelin Data" under the documents folder; it holds a tab-separated
  // header of names, then only the 8 qualifying records, each ending in CRLF.
  EXPECT_EQ(ReadFile(folder_ / "Tarvelin Data" / "RegTemp.txt"),
            "Y\tX1\tX2\r\n3\t1\t2\r\n5\t2\t1\r\n4\t2\t3\r\n8\t4\t2\r\n9\t5\t4\r\n7\t4\t5\r\n11\t6\t3\r\n12\t7\t4\r\n");
  ASSERT_TRUE(out.newColumn.has_value());
  EXPECT_EQ(out.newColumn->name, "R-Y");
  const std::vector<std::string> residuals = ColumnTexts(*out.newColumn, 10);
  EXPECT_NE(residuals[0], "");
  EXPECT_EQ(residuals[8], "");
  EXPECT_EQ(residuals[9], "");
  double sum = 0;
  for (int k = 0; k < 8; ++k) sum += std::stod(residuals[k]);
  EXPECT_NEAR(sum, 0, 1e-9);  // least-squares residuals with a constant sum to 0
}

TEST_F(MultipleRegressionTest, WorkFileHoldsEveryQualifyingRecordsCellsAsTyped) {
  // Cells short and long, in other forms than the normal one, over more records
  // than one piece of the file holds; records with an empty cell are left out.
  const std::vector<std::string> texts = {"7",    "-12",       "1e3",       "0.5",        " 42 ",
                                          "12.50", "1234.5678", "-1234567.125", "123456.7890123456789",
                                          "007",  "-2000000",  "98765432.5", "-0.000000000012345678"};
  // Every form must read as a number so that no record drops out for its text; the file must still
  // carry the text exactly as typed, blanks and leading zeros included.
  for (const std::string& text : texts) ASSERT_TRUE(IsNumeric(text)) << text;
  std::vector<TestColumn> columns = {{"Y", {}, ""}, {"X1", {}, ""}, {"X2", {}, ""}};
  std::string expected = "Y\tX1\tX2\r\n";
  for (int r = 0; r < 40000; ++r) {
    std::string line;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // The index mixes the record and column numbers, so the columns cycle through the thirteen
      // texts out of step with each other.
      const std::string& text = texts[(static_cast<std::size_t>(r) * (c + 5) + c * c) % texts.size()];
      // X1 is blanked every 97th record, and the expected file skips exactly those records.
      columns[c].records.push_back(r % 97 == 3 && c == 1 ? "" : text);
      line += (c > 0 ? "\t" : "") + text;
    }
    if (r % 97 != 3) expected += line + "\r\n";
  }
  ProcedureRun run(MakeSheet(columns));
  Run(run, {2, 3});
  const std::string written = ReadFile(folder_ / "Tarvelin Data" / "RegTemp.txt");
  // Over a mebibyte, so the file has to be written in more than one piece.
  ASSERT_GT(written.size(), std::size_t{1} << 20);
  // A plain comparison avoids printing megabytes on failure; only the first 200 characters are
  // shown.
  EXPECT_TRUE(written == expected) << written.substr(0, 200);
}

TEST_F(MultipleRegressionTest, ControlLineInModelHeading) {
  ProcedureRun run(RegressionSheet());
  run.selection.cases.controlVariable = 3;
  run.selection.cases.condition = Condition::Greater;
  run.selection.cases.valueTexts[0] = "1";
  const std::string report = OnlyText(Run(run, {2, 3}));
  // Record 2's X2 of 1 fails > 1, and the control appears in the model heading.
  EXPECT_TRUE(HasLine(report, "Explanatory Model  (Controlling for X2 > 1)")) << report;
  // Records 2, 9 (blank Y) and 10 (text X1) stay out.
  EXPECT_EQ(report.find("\r\n          7       0.999 "), report.find("\r\n          7 ")) << report;
  EXPECT_NE(report.find("\r\n          7 "), std::string::npos) << report;
}

TEST_F(MultipleRegressionTest, LongNamesWrapUnderTheFirstPlus) {
  ProcedureRun run(MakeSheet({{"INCOME", {"3", "5", "4", "8", "9", "7", "11", "12"}, ""},
                              {"YEARS_OF_SCHOOLING_COMPLETED", {"1", "2", "2", "4", "5", "4", "6", "7"}, ""},
                              {"HOURS_WORKED_PER_WEEK_AVERAGE", {"2", "1", "3", "2", "4", "5", "3", "4"}, ""},
                              {"AGE", {"30", "41", "25", "33", "52", "47", "38", "29"}, ""}}));
  const std::string report = OnlyText(Run(run, {2, 3, 4}));
  // "INCOME = Constant" is 17 characters, so the continuation line starts with 17 blanks and its "
  // + " sits under the first plus.
  EXPECT_NE(report.find("INCOME = Constant + YEARS_OF_SCHOOLING_COMPLETED + HOURS_WORKED_PER_WEEK_AVERAGE\r\n" +
                        Blanks(17) + " + AGE + e\r\n"),
            std::string::npos)
      << report;
}

TEST_F(MultipleRegressionTest, WrapCountsCharactersNotBytes) {
  // Y's name has 8 characters (13 bytes): after the second name the model line has
  // 68 characters, so the third and " + e" go on a second line, under the first
  // " + " (11 + 8 blanks). Counted in bytes the wrap would come a name later with
  // 24 blanks, and " + e" would need a third line.
  const std::string y = "T\xC3\x84HTI\xC3\x84\xC3\x96\xC3\x9C";
  const std::string a = "P\xC3\x84\xC3\x84OMATULOT_VUODESSA", b = "K\xC3\x96YH\xC3\x84LISTYNEET_AIKUISET",
                    c = "S\xC3\x84\xC3\x84ST\xC3\x96T_TALOUDESSA_NYT";
  // TextWidth counts characters, not bytes; these widths fix where the wrap falls.
  ASSERT_EQ(TextWidth(a), 20u);
  ASSERT_EQ(TextWidth(b), 23u);
  ASSERT_EQ(TextWidth(c), 22u);
  ProcedureRun run(MakeSheet({{y, {"3", "5", "4", "8", "9", "7", "11", "12"}, ""},
                              {a, {"1", "2", "2", "4", "5", "4", "6", "7"}, ""},
                              {b, {"2", "1", "3", "2", "4", "5", "3", "4"}, ""},
                              {c, {"30", "41", "25", "33", "52", "47", "38", "29"}, ""}}));
  const std::string report = OnlyText(Run(run, {2, 3, 4}));
  EXPECT_NE(report.find("\r\n" + y + " = Constant + " + a + " + " + b + "\r\n" + Blanks(19) + " + " + c + " + e\r\n"),
            std::string::npos)
      << report;
}

TEST_F(MultipleRegressionTest, LongFiguresInExponentFormNeverCut) {
  // Y = c + X1 + X2 + e with e orthogonal to the design and c = -266651042830.268:
  // the constant's "0.0000" text has 18 characters, so it prints as the exponent
  // form that fits 11, not as its first 11 characters.
  const std::vector<std::string> y = {"-266651042826.268", "-266651042828.268", "-266651042824.268",
                                      "-266651042822.268", "-266651042820.268"};
  // X1 and X2 are the same design as the comment describes; only Y is far from zero.
  ProcedureRun run(MakeSheet({{"Y", y, ""}, {"X1", {"1", "2", "3", "4", "5"}, ""}, {"X2", {"2", "1", "4", "3", "5"}, ""}}));
  const std::string report = OnlyText(Run(run, {2, 3}));
  // t is -172122508021.745: too long for its field of 8, which stays empty.
  EXPECT_TRUE(HasLine(report, "   Constant   -2.6665E+11   " + RightField("1.5492", 11) + " " + "  " + Blanks(9) + "  " +
                                  Blanks(8) + " " + "  " + RightField("0.000", 8) + " "))
      << report;
  EXPECT_NE(report.find("         X1        1.0000 "), std::string::npos) << report;

  // Values near 1e20: sums of squares near 1e40 print in exponent form, nothing
  // ends the run.
  ProcedureRun huge(MakeSheet({{"V1", {"1e20", "2e20", "3e20", "5e20"}, ""},
                               {"V2", {"1", "2", "3", "4"}, ""},
                               {"V3", {"2", "1", "4", "3"}, ""}}));
  const std::string big = OnlyText(Run(huge, {2, 3}));
  ExpectNoNonFinite(big);
  // Y's deviations from 2.75e20 are -1.75, -0.75, 0.25 and 2.25 times 1e20, whose squares sum to
  // 8.75e40 on 3 degrees of freedom.
  EXPECT_TRUE(HasLine(big, "      Total   " + RightField("8.75E+40", 12) + " " + "  " + RightField("3", 7) + " ")) << big;
}

TEST_F(MultipleRegressionTest, ErrorBlocks) {
  // Three records against Y plus two explanatory columns is not more observations than variables.
  ProcedureRun three(MakeSheet({{"Y", {"1", "2", "4"}, ""}, {"A", {"1", "3", "2"}, ""}, {"B", {"5", "3", "2"}, ""}}));
  EXPECT_EQ(OnlyText(Run(three, {2, 3})),
            "Regression Comparison for Y = Y\r\n\r\nRegression requires that the number of observations be greater "
            "than the number of variables used in the model.\r\n\r\n");
  ProcedureRun one(MakeSheet({{"Y", {"1", ""}, ""}, {"A", {"1", "3"}, ""}, {"B", {"5", "3"}, ""}}));
  EXPECT_EQ(OnlyText(Run(one, {2, 3})), "Regression Comparison for Y = Y\r\n\r\nTwo or more cases are required.\r\n\r\n");

  // A documents folder that cannot be written: an error block naming it.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  // Read and execute without write, so the work folder cannot be created inside.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  // Root ignores the permission bits, so a plain file takes the work folder's name to block it.
  if (::geteuid() == 0) {
    // root writes anyway: make the work folder a file instead.
    fs::permissions(folder_, fs::perms::owner_all);
    std::ofstream(folder_ / "Tarvelin Data") << "a file";
  }
  ProcedureRun run(RegressionSheet());
  const ProcedureOutput out = Run(run, {2, 3});
  ASSERT_TRUE(IsError(out));
  EXPECT_NE(OnlyText(out).find("could not be written in the folder " + (folder_ / "Tarvelin Data").string()),
            std::string::npos)
      << OnlyText(out);
}

TEST_F(MultipleRegressionTest, UndefinedFigures) {
  struct Case {
    const char* name;
    std::vector<std::string> y, a, b;
    std::string note;
  };
  const std::vector<Case> cases = {
      {"Y without variation", {"4", "4", "4", "4", "4"}, {"1", "2", "3", "4", "6"}, {"2", "1", "4", "3", "5"},
       "Not computed (Y has no variation): R, R Square, Adj Rsq, F, p, BetaWgt, t."},
      {"perfect fit", {"9", "8", "19", "18", "28"}, {"1", "2", "3", "4", "6"}, {"2", "1", "4", "3", "5"},
       "Not computed (perfect fit): F, p, t."},
      {"perfect fit shows n/a for t and p", {"9", "8", "19", "18", "28"}, {"1", "2", "3", "4", "6"},
       {"2", "1", "4", "3", "5"}, "     n/a        n/a \r\n"},
      {"X2 twice X1", {"3", "1", "4", "1", "5", "9"}, {"1", "2", "3", "4", "5", "6"}, {"2", "4", "6", "8", "10", "12"},
       "Not computed (collinear with other variables): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcedureRun run(MakeSheet({{"Y", c.y, ""}, {"A", c.a, ""}, {"B", c.b, ""}}));
    const ProcedureOutput out = Run(run, {2, 3});
    // These cases must still produce full reports, not error blocks.
    ASSERT_TRUE(IsReport(out)) << OnlyText(out);
    EXPECT_NE(OnlyText(out).find(c.note), std::string::npos) << OnlyText(out);
    ExpectNoNonFinite(OnlyText(out));
  }
}

TEST_F(MultipleRegressionTest, CollinearOnlyWhenDependentToWorkingPrecision) {
  struct Case {
    const char* name;
    std::vector<std::string> b;
    bool collinear;
  };
  const std::vector<std::string> y = {"3", "1", "4", "1", "5", "9"}, a = {"1", "2", "3", "4", "5", "6"};
  const std::vector<Case> cases = {
      {"B twice A", {"2", "4", "6", "8", "10", "12"}, true},
      {"B a third of A to 15 digits",
       {"0.333333333333333", "0.666666666666667", "1", "1.33333333333333", "1.66666666666667", "2"}, true},
      {"B within a billionth of A", {"1.000000001", "1.999999999", "3", "4.000000001", "5", "5.999999999"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcedureRun run(MakeSheet({{"Y", y, ""}, {"A", a, ""}, {"B", c.b, ""}}));
    const std::string report = OnlyText(Run(run, {2, 3}));
    ExpectNoNonFinite(report);
    EXPECT_EQ(report.find("Not computed (collinear with other variables): B") != std::string::npos, c.collinear)
        << report;
    // A collinear variable is out of the fit: its row shows n/a, the degrees of
    // freedom count only the variables in it.
    EXPECT_EQ(HasLine(report, RightField("B", 11) + " " + "  " + RightField("n/a", 11) + " " + "  " +
                                  RightField("n/a", 11) + " " + "  " + RightField("n/a", 8) + " " + "  "),
              c.collinear)
        << report;
    std::string regressionRow;
    for (const std::string& line : Lines(report))
      if (line.rfind(" Regression  ", 0) == 0) regressionRow = line;
    // Columns 29 to 35 of the Regression row hold its degrees of freedom: 1 when B is dropped, 2
    // when both columns fit.
    EXPECT_EQ(regressionRow.substr(29, 7), RightField(c.collinear ? "1" : "2", 7)) << report;
  }
}

TEST_F(MultipleRegressionTest, DataFarFromZero) {
  // Shifting every X by a billion changes only the constant.
  ProcedureRun near(RegressionSheet());
  const std::string small = OnlyText(Run(near, {2, 3}));
  DataSheet shifted = RegressionSheet();
  for (int v = 2; v <= 3; ++v)
    for (int r = 1; r <= 8; ++r)
      shifted.SetCell(v, RecordRow(r), std::to_string(1000000000 + std::stoi(std::string(shifted.RecordCell(v, r)))));
  ProcedureRun far(std::move(shifted));
  const std::string big = OnlyText(Run(far, {2, 3}));
  // The slope rows and residual row 8 must match character for character between the two runs.
  for (const std::string prefix : {"         X1  ", "         X2  ", "          8 "}) {
    const auto line = [&](const std::string& text) {
      for (const std::string& l : Lines(text))
        if (l.rfind(prefix, 0) == 0) return l;
      return std::string();
    };
    EXPECT_FALSE(line(small).empty()) << prefix;
    EXPECT_EQ(line(big), line(small)) << big;
  }
}

TEST_F(MultipleRegressionTest, DependentNearATrillionKeepsEveryDigit) {
  // Y = 1e12 + (1.3, 2.1, 2.9, 4.4, 4.8, 6.1, 7.1, 7.9) on X1 and X2 near zero: the
  // exact fit is Y = 1000000000000.255 + 1.03 X1 - 0.07 X2 with SSE 0.211 and
  // SSR 39.284, so F = 465.4502..., t(X2) = -0.9406 and the residuals are the
  // decimals below. The doubles of Y hold only the first 4 digits after the point.
  const char* tails[] = {"1.3", "2.1", "2.9", "4.4", "4.8", "6.1", "7.1", "7.9"};
  std::vector<std::string> y;
  // "100000000000" + "1.3" reads as 1000000000001.3.
  for (const char* tail : tails) y.push_back(std::string("100000000000") + tail);
  ProcedureRun run(MakeSheet({{"Y", y, ""},
                              {"X1", {"1", "2", "3", "4", "5", "6", "7", "8"}, ""},
                              {"X2", {"2", "1", "4", "3", "6", "5", "8", "7"}, ""}}));
  run.selection.saveResid = true;
  const ProcedureOutput out = Run(run, {2, 3});
  const std::string report = OnlyText(out);
  for (const std::string& line :
       {" Regression         39.284         2         19.642   465.450     0.000 ",
        "         X1        1.0300        0.0744     1.0622     13.840      0.000 ",
        "         X2       -0.0700        0.0744    -0.0722     -0.941      0.390 ",
        "Y = 1000000000000.255 + 1.030(X1) + -.070(X2)"})
    EXPECT_TRUE(HasLine(report, line)) << line << "\n" << report;
  ASSERT_TRUE(out.newColumn.has_value());
  // The residuals are the exact tails minus the fitted line, shown to three decimals.
  EXPECT_EQ(ColumnTexts(*out.newColumn, 8), (std::vector<std::string>{"0.155", "-0.145", "-0.165", "0.235", "-0.185",
                                                                     "0.015", "0.195", "-0.105"}));
}

// ---- Bad input, every procedure ---------------------------------------------

TEST(TwoVariableProcedures, BadInputNeverPrintsNonFiniteFigures) {
  const std::vector<std::vector<std::string>> columns = {
      {"1e300", "-1e300", "1.7e308", "-1.7e308", "abc", "", "5", "6", "1e300", "7", "1e-320", "8"},
      {"1", "1", "1", "1", "1", "1", "2", "2", "2", "2", "2", "2"},
      {"1e308", "1e308", "-1e308", "3", "4", "5", "1e308", "7", "8", "9", "10", "11"},
  };
  const std::vector<std::pair<const char*, ProcedureFn>> procedures = {
      {"t-test", RunIndependentTTest}, {"anova", RunOneWayAnova},         {"crosstabs", RunCrosstabs},
      {"correlation", RunGridCorrelation}, {"regression", RunMultipleRegression}};
  // Multiple regression writes its work file even here, so it needs a folder it can write to.
  SetRegressionDocumentsFolder(::testing::TempDir());
  for (const auto& [name, procedure] : procedures) {
    for (int dependent : {1, 3}) {
      for (int independent : {1, 2, 3}) {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(dependent) + " by " + std::to_string(independent));
        ProcedureRun run(MakeSheet({{"A", columns[0], ""}, {"G", columns[1], ""}, {"C", columns[2], ""}}));
        run.selection.groupA = "1";
        run.selection.groupB = "2";
        // Regression is set so that the correlation runs take the regression path; the group boxes
        // serve the t-test.
        run.selection.procedure = Procedure::Regression;
        run.selection.dependents = {dependent};
        // The second independent always differs from the first, so regression gets two distinct
        // columns; a dependent may equal the first.
        run.selection.independents = {independent, independent == 3 ? 2 : 3};
        const ProcedureOutput out = run.Run(procedure, dependent, independent);
        // Whether report or error, each run yields exactly one block, and every text in it is
        // checked.
        ASSERT_EQ(out.blocks.size(), 1u);
        ExpectNoNonFinite(out.blocks[0].runText);
        ExpectNoNonFinite(out.blocks[0].LogText());
        if (out.chartWindowText) ExpectNoNonFinite(*out.chartWindowText);
      }
    }
  }
}

}  // namespace
}  // namespace tarvelin
