// The grid procedures against certified results of public reference data sets:
// multiple regression on Longley, simple regression on Norris, one-way ANOVA on
// SiRstv and AtmWtAg. Both the computed figures (to the digits the prescribed
// solver reaches) and every printed digit are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/procedures/GridCorrelation.h"
#include "core/procedures/MultipleRegression.h"
#include "core/procedures/OneWayAnova.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "support/ProcedureSheets.h"
#include "support/SheetBuilder.h"
#include "support/ReportLines.h"

namespace tarvelin {
namespace {

// The report line that starts with `prefix`, or an empty text.
std::string LineStarting(const std::string& text, const std::string& prefix) {
  for (const std::string& line : Lines(text))
    if (line.rfind(prefix, 0) == 0) return line;
  return {};
}

TEST(CertifiedResults, LongleyCoefficientsAndStandardErrors) {
  const CertifiedData d = ReadCertified("longley.txt");
  std::vector<double> y;
  std::vector<std::vector<double>> x(6);
  for (const auto& r : d.records) {
    y.push_back(std::stod(r[0]));
    for (int j = 0; j < 6; ++j) x[j].push_back(std::stod(r[j + 1]));
  }
  const LeastSquaresFit fit = FitLeastSquares(y, x);
  const std::vector<double> b = d.Numbers("b"), se = d.Numbers("se");
  double worstB = 15, worstSe = 15;
  for (int j = 0; j < 7; ++j) {
    worstB = std::min(worstB, AgreeingDigits(fit.b[j], b[j]));
    worstSe = std::min(worstSe, AgreeingDigits(fit.se[j], se[j]));
  }
  RecordProperty("coefficient_digits", std::to_string(worstB));
  RecordProperty("standard_error_digits", std::to_string(worstSe));
  std::printf("Longley: coefficients agree to %.1f digits, standard errors to %.1f digits (inverse check %.1e)\n",
              worstB, worstSe, fit.worstInverseDeviation);
  EXPECT_GE(worstB, 7.0);
  EXPECT_GE(worstSe, 7.0);
  EXPECT_GE(AgreeingDigits(fit.sse, d.Number("sse")), 7.0);
  EXPECT_GE(AgreeingDigits(fit.sst - fit.sse, d.Number("ssr")), 9.0);

  // The printed report: every coefficient and standard error in "0.0000".
  std::vector<TestColumn> columns;
  for (std::size_t j = 0; j < 7; ++j) columns.push_back({d.keys.at("names")[j], d.Column(j), ""});
  ProcedureRun run(MakeSheet(columns));
  run.selection.procedure = Procedure::Regression;
  run.selection.dependents = {1};
  run.selection.independents = {2, 3, 4, 5, 6, 7};
  SetRegressionDocumentsFolder(::testing::TempDir());
  const ProcedureOutput out = run.Run(RunMultipleRegression, 1, 0);
  ASSERT_TRUE(IsReport(out)) << OnlyText(out);
  const std::string report = OnlyText(out);
  const std::vector<std::string> rowNames = {"Constant", "DEFLATOR", "GNP", "UNEMP", "ARMED", "POP", "YEAR"};
  for (int j = 0; j < 7; ++j) {
    const std::string line = LineStarting(report, RightField(rowNames[j], 11) + " ");
    ASSERT_FALSE(line.empty()) << rowNames[j];
    EXPECT_EQ(line.substr(12, 14), "  " + RightFieldCut(FormatNumber(b[j], "0.0000"), 11) + " ") << rowNames[j];
    EXPECT_EQ(line.substr(26, 14), "  " + RightFieldCut(FormatNumber(se[j], "0.0000"), 11) + " ") << rowNames[j];
  }
  const std::string fitLine = LineStarting(report, "         16 ");
  EXPECT_EQ(fitLine.substr(0, 24), RightField("16", 11) + " " + RightField("0.998", 11) + " ");
  EXPECT_EQ(LineStarting(report, " Regression   1"),
            // 184172401.944 has 13 characters: F12 shows it in single precision.
            std::string(" Regression ") + "  " + RightField("1.841724E+08", 12) + " " + "  " + RightField("6", 7) + " " + "  " +
                RightField("30695400.324", 12) + " " + "  " + RightField("330.285", 7) + " " + "  " +
                RightField("0.000", 7) + " ");
}

TEST(CertifiedResults, NorrisSimpleRegressionPrintsCertifiedDigits) {
  const CertifiedData d = ReadCertified("norris.txt");
  ProcedureRun run(MakeSheet({{"Y", d.Column(0), ""}, {"X", d.Column(1), ""}}));
  run.selection.procedure = Procedure::Regression;
  const ProcedureOutput out = run.Run(RunGridCorrelation, 1, 2);
  ASSERT_TRUE(IsReport(out));
  const std::string report = OnlyText(out);
  const std::vector<double> b = d.Numbers("b");
  EXPECT_EQ(LineStarting(report, "Slope (b)"),
            "Slope (b)          " + RightField(FormatNumber(b[1], "0.0000"), 18));
  EXPECT_EQ(LineStarting(report, "Y Intercept (a)"),
            "Y Intercept (a)    " + RightField(FormatNumber(b[0], "0.0000"), 18));
  EXPECT_EQ(LineStarting(report, "Std Error (b)"),
            "Std Error (b)      " + RightField(FormatNumber(d.Numbers("se")[1], "0.0000"), 18));
  const double r = std::sqrt(d.Number("rsquared"));
  EXPECT_EQ(LineStarting(report, "Pearson Correlation: "),
            "Pearson Correlation: " + NumberText(RoundHalfAway(r, 3)));
}

TEST(CertifiedResults, AnovaSumsOfSquaresAndF) {
  for (const char* name : {"sirstv.txt", "atmwtag.txt"}) {
    SCOPED_TRACE(name);
    const CertifiedData d = ReadCertified(name);
    std::map<std::string, std::vector<double>> byGroup;
    for (const auto& r : d.records) byGroup[r[0]].push_back(std::stod(r[1]));
    std::vector<std::span<const double>> groups;
    for (const auto& [key, values] : byGroup) groups.emplace_back(values);
    const AnovaSums sums = ComputeAnovaSums(groups);
    const double ssbDigits = AgreeingDigits(sums.ssb, d.Number("ssb"));
    const double sswDigits = AgreeingDigits(sums.ssw, d.Number("ssw"));
    const double fDigits = AgreeingDigits(sums.f, d.Number("f"));
    std::printf("%s: between %.1f, within %.1f, F %.1f digits\n", name, ssbDigits, sswDigits, fDigits);
    EXPECT_GE(ssbDigits, 9.0);
    EXPECT_GE(sswDigits, 9.0);
    EXPECT_GE(fDigits, 9.0);

    // Every printed digit of the report's ANOVA table and F.
    ProcedureRun run(MakeSheet({{"Value", d.Column(1), ""}, {"Group", d.Column(0), ""}}));
    const ProcedureOutput out = run.Run(RunOneWayAnova, 1, 2);
    ASSERT_TRUE(IsReport(out));
    const std::string report = OnlyText(out);
    EXPECT_NE(LineStarting(report, "Between Groups ").find(FormatNumber(d.Number("ssb"), "0.00")),
              std::string::npos);
    EXPECT_NE(LineStarting(report, " Within Groups ").find(FormatNumber(d.Number("ssw"), "0.00")),
              std::string::npos);
    const std::vector<std::string> lines = Lines(report);
    const auto fLine = std::find(lines.begin(), lines.end(), "                  -------------         ------");
    ASSERT_NE(fLine, lines.end());
    EXPECT_EQ((fLine + 1)->substr(15, 14), SignedField(d.Number("f"), "0.0000", 14));
  }
}

}  // namespace
}  // namespace tarvelin
