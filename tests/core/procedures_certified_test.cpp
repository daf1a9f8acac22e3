// The grid procedures against certified results of public reference data sets:
// multiple regression on Longley, Pontius, Wampler1-5 and Filippelli, simple
// regression on Norris, one-way ANOVA on SiRstv, AtmWtAg and SmLs01-09, and the
// univariate NumAcc sets. Every figure the reports print is compared with the
// certified value written through the report's own field rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>

#include "core/numeric/Distributions.h"
#include "core/procedures/GridCorrelation.h"
#include "core/procedures/MultipleRegression.h"
#include "core/procedures/OneWayAnova.h"
#include "core/procedures/ProcedureFigures.h"
#include "core/procedures/Procedures.h"
#include "core/text/DecimalValue.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "support/ProcedureSheets.h"
#include "support/SheetBuilder.h"
#include "support/ReportLines.h"

namespace tarvelin {
namespace {

// The report's last line that starts with `prefix`, or an empty text.
std::string LineStarting(const std::string& text, const std::string& prefix) {
  std::string found;
  // Each matching line overwrites the previous one, so the last match wins. Calling rfind with
  // start 0 only tests position 0, so this is a prefix test, not a search through the line.
  for (const std::string& line : Lines(text))
    if (line.rfind(prefix, 0) == 0) found = line;
  return found;
}

// Fits Longley directly through FitLeastSquares, with no sheet or report, and measures how many
// digits each coefficient and standard error shares with the certified value.
TEST(CertifiedResults, LongleyCoefficientsAndStandardErrors) {
  const CertifiedData d = ReadCertified("longley.txt");
  std::vector<double> y;
  // Each record holds y in field 0 and the six predictors in fields 1 to 6. Each predictor gets
  // its own column vector.
  std::vector<std::vector<double>> x(6);
  for (const auto& r : d.records) {
    y.push_back(std::stod(r[0]));
    for (int j = 0; j < 6; ++j) x[j].push_back(std::stod(r[j + 1]));
  }
  // The fit returns seven coefficients and standard errors, the constant plus the six predictors,
  // which is why the loop below runs to 7.
  const LeastSquaresFit fit = FitLeastSquares(y, x);
  const std::vector<double> b = d.Numbers("b"), se = d.Numbers("se");
  // Starting both at 15 and taking the minimum leaves each figure as the poorest agreement over
  // all seven terms.
  double worstB = 15, worstSe = 15;
  for (int j = 0; j < 7; ++j) {
    worstB = std::min(worstB, AgreeingDigits(fit.b[j], b[j]));
    worstSe = std::min(worstSe, AgreeingDigits(fit.se[j], se[j]));
  }
  // RecordProperty puts the digit counts into gtest's result output, and the printf shows them on
  // the console whether the test passes or fails.
  RecordProperty("coefficient_digits", std::to_string(worstB));
  RecordProperty("standard_error_digits", std::to_string(worstSe));
  std::printf("Longley: coefficients agree to %.1f digits, standard errors to %.1f digits\n", worstB, worstSe);
  // Twelve agreeing digits is the bar for every coefficient, standard error and sum of squares
  // here.
  EXPECT_GE(worstB, 12.0);
  EXPECT_GE(worstSe, 12.0);
  EXPECT_GE(AgreeingDigits(fit.sse, d.Number("sse")), 12.0);
  EXPECT_GE(AgreeingDigits(fit.ssr, d.Number("ssr")), 12.0);
  EXPECT_FALSE(fit.perfect);
  EXPECT_EQ(fit.rank, 6);
}

// ---- Multiple regression: every printed figure ------------------------------

// x^k as the text of its value to 19 significant digits (extended precision), so
// the columns of a polynomial fit carry the digits of the exact powers.
std::string PowerText(const std::string& x, int k) {
  // The power is formed by repeated multiplication in long double. %.19Lg then prints up to 19
  // significant digits. For example, x "2" with k 3 gives "8", and k 0 gives "1".
  const long double v = std::strtold(x.c_str(), nullptr);
  long double power = 1;
  for (int i = 0; i < k; ++i) power *= v;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.19Lg", power);
  return buffer;
}

// Each helper builds one report column at the width in its name and appends the one space that
// separates it from the next column. F11 cuts over-long text, while F7 and F8 go through
// RightFieldOrBlank.
std::string F7(const std::string& text) { return RightFieldOrBlank(text, 7) + " "; }
std::string F8(const std::string& text) { return RightFieldOrBlank(text, 8) + " "; }
std::string F11(const std::string& text) { return RightFieldCut(text, 11) + " "; }
std::string F11Number(double v, const char* pattern) { return F11(PatternOrExponent(v, pattern, 11)); }
std::string F12Number(double v) { return RightField(PatternOrExponent(v, "0.000", 12, 7), 12) + " "; }

// Runs the full multiple regression procedure on each certified set and rebuilds every printed row
// from the certified values. Each row is then compared with the report line that starts the same
// way.
TEST(CertifiedResults, MultipleRegressionPrintsEveryCertifiedFigure) {
  for (const char* name : {"longley.txt", "pontius.txt", "wampler1.txt", "wampler2.txt", "wampler3.txt", "wampler4.txt",
                           "wampler5.txt", "filip.txt", "norris.txt"}) {
    SCOPED_TRACE(name);
    const CertifiedData d = ReadCertified(name);
    std::vector<TestColumn> columns;
    std::vector<std::string> names;
    // Polynomial sets carry a "degree" key and a single x column. The others list their column
    // names under "names", with y first.
    if (d.keys.count("degree")) {
      // y on x, x^2 ... x^degree.
      const int degree = static_cast<int>(d.Number("degree"));
      // For degree 2, this yields the columns Y, X and X2, with the powers written as text by
      // PowerText.
      columns.push_back({"Y", d.Column(0), ""});
      for (int k = 1; k <= degree; ++k) {
        std::vector<std::string> cells;
        for (const std::string& x : d.Column(1)) cells.push_back(PowerText(x, k));
        names.push_back(k == 1 ? "X" : "X" + std::to_string(k));
        columns.push_back({names.back(), cells, ""});
      }
    } else {
      // Index 0 of "names" is the dependent, so only j > 0 enters `names`, the list of predictor
      // row labels.
      for (std::size_t j = 0; j < d.keys.at("names").size(); ++j) {
        columns.push_back({d.keys.at("names")[j], d.Column(j), ""});
        if (j > 0) names.push_back(d.keys.at("names")[j]);
      }
    }
    const int p = static_cast<int>(names.size());
    ProcedureRun run(MakeSheet(columns));
    run.selection.procedure = Procedure::Regression;
    // Sheet columns count from 1: Y is column 1 and the predictors are columns 2 to p+1. For
    // example, p 3 gives independents {2, 3, 4}.
    run.selection.dependents = {1};
    for (int j = 0; j < p; ++j) run.selection.independents.push_back(j + 2);
    SetRegressionDocumentsFolder(::testing::TempDir());
    const ProcedureOutput out = run.Run(RunMultipleRegression, 1, 0);
    ASSERT_TRUE(IsReport(out)) << OnlyText(out);
    const std::string report = OnlyText(out);

    const double n = static_cast<double>(d.records.size());
    // For example, n 16 with p 6 leaves 9 residual degrees of freedom.
    const double dfResidual = n - 1 - p;
    const double rSquare = d.Number("rsquared"), ssr = d.Number("ssr"), sse = d.Number("sse");
    // A certified SSE of exactly zero marks a perfect fit. The report then prints n/a for t, F and
    // p, and the expectations below follow the same rule.
    const bool perfect = sse == 0;
    const std::vector<double> b = d.Numbers("b"), se = d.Numbers("se"), beta = d.Numbers("beta");
    // Row 0 is the constant and rows 1 to p are the predictors. `beta` has no entry for the
    // constant, so it is read at j-1, and the constant gets nine blanks, the width of F8 plus its
    // space.
    for (int j = 0; j <= p; ++j) {
      const std::string rowName = j == 0 ? "Constant" : names[static_cast<std::size_t>(j - 1)];
      std::string expected = F11(rowName) + "  " + F11Number(b[j], "0.0000") + "  " + F11Number(se[j], "0.0000") + "  ";
      expected += j > 0 ? F8(FormatNumber(beta[j - 1], "0.0000")) : Blanks(9);
      expected += "  ";
      if (perfect) {
        expected += F8("n/a") + "  " + F8("n/a");
      } else {
        // t is the coefficient over its standard error. Its p-value is the Student t tail at the
        // residual degrees of freedom.
        const double t = b[j] / se[j];
        expected += F8(FormatNumber(t, "0.000")) + "  " + F8(FormatNumber(StudentTTail(dfResidual, t), "0.000"));
      }
      EXPECT_EQ(LineStarting(report, F11(rowName) + "  "), expected) << report;
    }
    // This equals 1 - (1 - R²)(n - 1)/(n - 1 - p). For example, R² 0.9, n 11 and p 2 give (0.9 -
    // 0.2) × 10 / 8 = 0.875.
    const double adj = (rSquare - p / (n - 1)) * (n - 1) / dfResidual;
    // The summary line opens with n in an 11-wide field, followed by multiple R, the positive root
    // of R², then R², adjusted R² and the residual standard deviation.
    EXPECT_EQ(LineStarting(report, F11(FormatNumber(n, "0"))),
              F11(FormatNumber(n, "0")) + F11Number(std::sqrt(rSquare), "0.000") + "  " +
                  F11Number(rSquare, "0.000") + "  " + F11Number(adj, "0.000") + "  " +
                  F11Number(d.Number("residualsd"), "0.000"))
        << report;
    // F and its p-value print as n/a on a perfect fit, matching the coefficient rows.
    const std::string fText = perfect ? "n/a" : FormatNumber(d.Number("f"), "0.000");
    const std::string pText = perfect ? "n/a" : FormatNumber(FTail(p, dfResidual, d.Number("f")), "0.000");
    // The regression row holds SSR, df p, the mean square SSR/p, then F and its p-value.
    EXPECT_EQ(LineStarting(report, " Regression   "), F11("Regression") + "  " + F12Number(ssr) + "  " +
                                                        F7(FormatNumber(p, "0")) + "  " + F12Number(ssr / p) + "  " +
                                                        F7(fText) + "  " + F7(pText))
        << report;
    // The residual row stops after its mean square and prints no F or p-value.
    EXPECT_EQ(LineStarting(report, "   Residual  "), F11("Residual") + "  " + F12Number(sse) + "  " +
                                                       F7(FormatNumber(dfResidual, "0")) + "  " +
                                                       F12Number(sse / dfResidual))
        << report;
    // The total row holds SSR + SSE with n - 1 degrees of freedom and no mean square.
    EXPECT_EQ(LineStarting(report, "      Total  "),
              F11("Total") + "  " + F12Number(ssr + sse) + "  " + F7(FormatNumber(n - 1, "0")))
        << report;
    // One rule for exact fits, whatever the data's scale.
    EXPECT_EQ(report.find("Not computed (perfect fit): F, p, t.") != std::string::npos, perfect) << report;
    // None of these sets may produce any text containing "collinear".
    EXPECT_EQ(report.find("collinear"), std::string::npos) << report;
  }
}

// Norris goes through the grid correlation procedure in Regression mode, with Y in column 1 and X
// in column 2, rather than through the multiple regression procedure.
TEST(CertifiedResults, NorrisSimpleRegressionPrintsCertifiedDigits) {
  const CertifiedData d = ReadCertified("norris.txt");
  ProcedureRun run(MakeSheet({{"Y", d.Column(0), ""}, {"X", d.Column(1), ""}}));
  run.selection.procedure = Procedure::Regression;
  const ProcedureOutput out = run.Run(RunGridCorrelation, 1, 2);
  ASSERT_TRUE(IsReport(out));
  const std::string report = OnlyText(out);
  const std::vector<double> b = d.Numbers("b");
  // Each label is padded to 19 characters and its value is right-aligned in 18.
  EXPECT_EQ(LineStarting(report, "Slope (b)"),
            "Slope (b)          " + RightField(FormatNumber(b[1], "0.0000"), 18));
  EXPECT_EQ(LineStarting(report, "Y Intercept (a)"),
            "Y Intercept (a)    " + RightField(FormatNumber(b[0], "0.0000"), 18));
  EXPECT_EQ(LineStarting(report, "Std Error (b)"),
            "Std Error (b)      " + RightField(FormatNumber(d.Numbers("se")[1], "0.0000"), 18));
  // The positive root of the certified R² is compared, rounded half away from zero to 3 decimals.
  const double r = std::sqrt(d.Number("rsquared"));
  EXPECT_EQ(LineStarting(report, "Pearson Correlation: "),
            "Pearson Correlation: " + NumberText(RoundHalfAway(r, 3)));
}

// ---- One-way ANOVA ----------------------------------------------------------

// The ANOVA table's lines for certified between- and within-groups sums and F.
void ExpectAnovaTable(const std::string& report, double ssb, double ssw, double dfB, double dfW, double f) {
  // Sums and mean squares go through MagnitudeField with two decimals. Each degrees-of-freedom
  // cell is 13 characters: a space, an 8-wide field, then four blanks.
  auto sumField = [](double v) { return MagnitudeField(v, "0.00"); };
  auto dfField = [](double v) { return " " + RightField(FormatNumber(v, "0"), 8) + " " + "   "; };
  EXPECT_EQ(LineStarting(report, "Between Groups "),
            "Between Groups " + Blanks(5) + sumField(ssb) + " " + dfField(dfB) + " " + sumField(ssb / dfB))
      << report;
  EXPECT_EQ(LineStarting(report, " Within Groups "),
            " Within Groups " + Blanks(5) + sumField(ssw) + " " + dfField(dfW) + " " + sumField(ssw / dfW))
      << report;
  EXPECT_EQ(LineStarting(report, "         Total "),
            "         Total " + Blanks(5) + sumField(ssb + ssw) + " " + dfField(dfB + dfW))
      << report;
  // F has no label of its own. It sits on the line after the dashed rule, in the 14 characters
  // that follow the 15-character label column.
  const std::vector<std::string> lines = Lines(report);
  const auto fLine = std::find(lines.begin(), lines.end(), "                  -------------         ------");
  ASSERT_NE(fLine, lines.end());
  EXPECT_EQ((fLine + 1)->substr(15, 14), SignedField(f, "0.0000", 14));
}

// Checks the ANOVA sums directly against the certified figures, then checks the printed table
// built from the raw cell texts.
TEST(CertifiedResults, AnovaSumsOfSquaresAndF) {
  for (const char* name : {"sirstv.txt", "atmwtag.txt"}) {
    SCOPED_TRACE(name);
    const CertifiedData d = ReadCertified(name);
    // Deviations from the first value, read from the texts.
    const DecimalValue shift = *ReadDecimal(d.records.front()[1]);
    // The map orders groups by key text. ANOVA sums do not depend on group order.
    std::map<std::string, std::vector<double>> byGroup;
    for (const auto& r : d.records)
      byGroup[r[0]].push_back(static_cast<double>(DecimalDifference(*ReadDecimal(r[1]), shift)));
    std::vector<std::span<const double>> groups;
    // The spans view the vectors held in byGroup, so the map must stay alive while `groups` is
    // used.
    for (const auto& [key, values] : byGroup) groups.emplace_back(values);
    const AnovaSums sums = ComputeAnovaSums(groups);
    const double ssbDigits = AgreeingDigits(sums.ssb, d.Number("ssb"));
    const double sswDigits = AgreeingDigits(sums.ssw, d.Number("ssw"));
    const double fDigits = AgreeingDigits(sums.f, d.Number("f"));
    std::printf("%s: between %.1f, within %.1f, F %.1f digits\n", name, ssbDigits, sswDigits, fDigits);
    EXPECT_GE(ssbDigits, 12.0);
    EXPECT_GE(sswDigits, 12.0);
    EXPECT_GE(fDigits, 12.0);

    // The procedure reads the original texts, not the shifted values: Value is column 1 and Group
    // is column 2.
    ProcedureRun run(MakeSheet({{"Value", d.Column(1), ""}, {"Group", d.Column(0), ""}}));
    const ProcedureOutput out = run.Run(RunOneWayAnova, 1, 2);
    ASSERT_TRUE(IsReport(out));
    // Between-groups df is k - 1 and within-groups df is n - k.
    const double k = static_cast<double>(byGroup.size()), n = static_cast<double>(d.records.size());
    ExpectAnovaTable(OnlyText(out), d.Number("ssb"), d.Number("ssw"), k - 1, n - k, d.Number("f"));
  }
}

// SmLs01-09: nine groups of 21, 201 or 2001 values (a centre, then pairs 0.1 below
// and above it) on offsets 0, 1e6 and 1e12 with certified sums 1.68/1.8 (F 21),
// 16.08/18 (F 201) and 160.08/180 (F 2001).
TEST(CertifiedResults, AnovaSmLsOnEveryOffset) {
  struct Case {
    const char* name;
    const char* offset;
    int perGroup;
    double ssb, ssw, f;
  };
  const Case cases[] = {
      {"SmLs01", "", 21, 1.68, 1.8, 21},          {"SmLs02", "", 201, 16.08, 18, 201},
      {"SmLs03", "", 2001, 160.08, 180, 2001},    {"SmLs04", "1000000", 21, 1.68, 1.8, 21},
      {"SmLs05", "1000000", 201, 16.08, 18, 201}, {"SmLs06", "1000000", 2001, 160.08, 180, 2001},
      {"SmLs07", "1000000000000", 21, 1.68, 1.8, 21}, {"SmLs08", "1000000000000", 201, 16.08, 18, 201},
      {"SmLs09", "1000000000000", 2001, 160.08, 180, 2001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> values, groups;
    // Centres are in tenths: group 1 centres on .4, and the other groups alternate .3 and .5.
    const int centres[] = {4, 3, 5, 3, 5, 3, 5, 3, 5};  // tenths
    // An empty offset writes "1". For example, tenths 4 gives "1.4" for SmLs01 and "1000000.4" for
    // SmLs04.
    auto text = [&](int tenths) { return std::string(*c.offset ? c.offset : "1") + "." + std::to_string(tenths); };
    for (int g = 0; g < 9; ++g) {
      values.push_back(text(centres[g]));
      // (perGroup - 1)/2 pairs follow the centre. For example, 21 gives 10 pairs, so 21 values per
      // group.
      for (int k = 0; k < (c.perGroup - 1) / 2; ++k) {
        values.push_back(text(centres[g] - 1));
        values.push_back(text(centres[g] + 1));
      }
      // resize labels only the newly added cells, so every value of this group gets the label g+1.
      groups.resize(values.size(), std::to_string(g + 1));
    }
    ProcedureRun run(MakeSheet({{"Y", values, ""}, {"G", groups, ""}}));
    const ProcedureOutput out = run.Run(RunOneWayAnova, 1, 2);
    ASSERT_TRUE(IsReport(out));
    // Nine groups give 8 between-groups df. Within-groups df is 9 × perGroup - 9, for example 180
    // for 21 per group.
    ExpectAnovaTable(OnlyText(out), c.ssb, c.ssw, 8, 9.0 * c.perGroup - 9, c.f);
  }
}

// ---- Descriptives: NumAcc1-4 -------------------------------------------------

// NumAcc1: 10000001, 10000003, 10000002. NumAcc2-4: a centre, then 500 pairs 0.1
// below and above it, on 1, 1e6 and 1e7: certified mean the centre, standard
// deviation 0.1 (1 for NumAcc1); the sum is exact decimal arithmetic.
TEST(CertifiedResults, DescriptivesNumAccSetsKeepEveryDigit) {
  struct Case {
    const char* name;
    std::vector<std::string> values;
    double mean, sd;
    const char *sum, *min, *max;
  };
  // Builds whole.2 followed by 500 pairs of whole.1 and whole.3, 1001 texts in all, whose mean and
  // median are exactly whole.2.
  auto pairs = [](const std::string& whole) {
    std::vector<std::string> v{whole + ".2"};
    for (int k = 0; k < 500; ++k) {
      v.push_back(whole + ".1");
      v.push_back(whole + ".3");
    }
    return v;
  };
  const Case cases[] = {
      {"NumAcc1", {"10000001", "10000003", "10000002"}, 10000002, 1, "30000006.0000", "10000001.0000", "10000003.0000"},
      {"NumAcc2", pairs("1"), 1.2, 0.1, "1201.2000", "1.1000", "1.3000"},
      {"NumAcc3", pairs("1000000"), 1000000.2, 0.1, "1001000200.2000", "1000000.1000", "1000000.3000"},
      {"NumAcc4", pairs("10000000"), 10000000.2, 0.1, "10010000200.2000", "10000000.1000", "10000000.3000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcedureRun run(MakeSheet({{"X", c.values, ""}}));
    const std::string report = OnlyText(run.Run(RunDescriptives, 1, 0));
    const double n = static_cast<double>(c.values.size());
    // Each line is a 13-character label followed by the value right-aligned in 24.
    auto line = [](const char* label, const std::string& text) { return std::string(label) + RightField(text, 24); };
    EXPECT_EQ(LineStarting(report, "Sum "), line("Sum          ", c.sum)) << report;
    EXPECT_EQ(LineStarting(report, "Mean "), line("Mean         ", FormatNumber(c.mean, "0.0000"))) << report;
    // The data are symmetric about the centre, so the certified mean is also the median.
    EXPECT_EQ(LineStarting(report, "Median "), line("Median       ", FormatNumber(c.mean, "0.0000"))) << report;
    EXPECT_EQ(LineStarting(report, "Min "), line("Min          ", c.min)) << report;
    EXPECT_EQ(LineStarting(report, "Max "), line("Max          ", c.max)) << report;
    // NumAcc1 is the only case with 3 values, and its range is 2. The pair sets span 0.2.
    EXPECT_EQ(LineStarting(report, "Range "), line("Range        ", FormatNumber(n == 3 ? 2 : 0.2, "0.0000"))) << report;
    EXPECT_EQ(LineStarting(report, "Sam Std "), line("Sam Std      ", FormatNumber(c.sd, "0.0000"))) << report;
    EXPECT_EQ(LineStarting(report, "Sam Var "), line("Sam Var      ", FormatNumber(c.sd * c.sd, "0.0000"))) << report;
    // The population standard deviation rescales the sample one. For example, n 3 with sd 1 gives
    // sqrt(2/3), about 0.8165.
    EXPECT_EQ(LineStarting(report, "Pop Std "),
              line("Pop Std      ", FormatNumber(c.sd * std::sqrt((n - 1) / n), "0.0000")))
        << report;
    // Every set is symmetric about its mean, so the skewness must print as exactly 0.
    EXPECT_EQ(LineStarting(report, "Skewness "), line("Skewness     ", "0.0000")) << report;
  }
}

}  // namespace
}  // namespace tarvelin
