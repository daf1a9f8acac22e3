// Multiple regression: qualifying records, the work file, the centred fit with
// refinement, the Jacobi inverse, the statistics and the report.
#include "core/procedures/MultipleRegression.h"

#include "core/datasheet/DataSheet.h"
#include "core/files/SafeFileWriter.h"
#include "core/procedures/ProcedureFigures.h"
#include "core/procedures/Procedures.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/numeric/Distributions.h"
#include "core/numeric/MatrixRoutines.h"
#include "core/stattests/TestFormats.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

constexpr int kMaxRefinementPasses = 100;
constexpr double kRefinementLimit = 1e-5;
// How far a diagonal element of S times its computed inverse may stray from 1
// before the variable counts as collinear with the others.
constexpr double kInverseTolerance = 1e-6;

// Solves s * x = rhs by conjugate gradients as the routine expects its arguments.
std::vector<double> Solve(const SquareMatrix& s, const std::vector<double>& rhs) {
  std::vector<double> r = rhs, p(rhs.size(), 0.0), x;
  double rr = 0;
  for (double v : rhs) rr += v * v;
  SolveConjugateGradient(s, r, p, x, rr);
  return x;
}

std::string F7(std::string_view text) { return RightFieldOrBlank(text, 7) + " "; }
std::string F8(std::string_view text) { return RightFieldOrBlank(text, 8) + " "; }
std::string F11(std::string_view text) { return RightFieldCut(text, 11) + " "; }

std::string Pattern(double value, std::string_view pattern) { return PatternText(Defined(value), pattern); }

std::string F12Number(double value, std::string_view pattern) {
  std::string text = Pattern(value, pattern);
  if (TextWidth(text) > 12) text = SinglePrecisionText(value);
  return RightField(text, 12) + " ";
}

// Appends " + " + term to `text`, wrapping as the model lines do: after a term,
// once the text passes the limit (65, then 130, ...), a line end and `indent`
// blanks come before the next " + ".
void AppendTerm(std::string& text, std::size_t& limit, std::size_t indent, const std::string& term) {
  if (text.size() > limit) {
    text += "\r\n" + Blanks(indent);
    limit += 65;
  }
  text += " + " + term;
}

}  // namespace

std::string SinglePrecisionText(double value) {
  if (!std::isfinite(value)) return std::string(kNotComputedText);
  const float single = static_cast<float>(value);
  char buffer[40];
  const double magnitude = std::fabs(static_cast<double>(single));
  if (magnitude != 0 && (magnitude >= 1e7 || magnitude < 1e-5)) {
    std::snprintf(buffer, sizeof buffer, "%.6E", static_cast<double>(single));
    std::string text = buffer;
    const std::size_t e = text.find('E');
    std::string mantissa = text.substr(0, e), exponent = text.substr(e + 1);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    const int power = std::stoi(exponent);
    std::snprintf(buffer, sizeof buffer, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
    return mantissa + buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(single));
  return NumberText(std::strtod(buffer, nullptr));
}

LeastSquaresFit FitLeastSquares(const std::vector<double>& y, const std::vector<std::vector<double>>& x) {
  LeastSquaresFit fit;
  const int p = static_cast<int>(x.size());
  const std::size_t n = y.size();
  const double N = static_cast<double>(n);

  const double meanY = SafeMean(y);
  std::vector<double> meanX(p);
  for (int j = 0; j < p; ++j) meanX[j] = SafeMean(x[j]);

  // Cross-products of deviations, and the deviations of y.
  std::vector<double> yc(n);
  for (std::size_t i = 0; i < n; ++i) yc[i] = y[i] - meanY;
  std::vector<std::vector<double>> xc(p, std::vector<double>(n));
  for (int j = 0; j < p; ++j)
    for (std::size_t i = 0; i < n; ++i) xc[j][i] = x[j][i] - meanX[j];
  SquareMatrix s(p);
  std::vector<double> g(p, 0.0);
  for (int j = 0; j < p; ++j) {
    for (int k = j; k < p; ++k) {
      double sum = 0;
      for (std::size_t i = 0; i < n; ++i) sum += xc[j][i] * xc[k][i];
      s(j, k) = sum;
      s(k, j) = sum;
    }
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += xc[j][i] * yc[i];
    g[j] = sum;
  }
  double sst = 0;
  for (double v : yc) sst += v * v;
  fit.sst = sst;

  // Conjugate gradients, then refinement on the residuals.
  std::vector<double> b = Solve(s, g), delta;
  std::vector<double> e(n), gradient(p);
  for (int pass = 1; pass <= kMaxRefinementPasses; ++pass) {
    fit.refinementPasses = pass;
    if (pass >= 2)
      for (int j = 0; j < p; ++j) b[j] += delta[j];
    double sse = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double fitted = 0;
      for (int j = 0; j < p; ++j) fitted += b[j] * xc[j][i];
      e[i] = yc[i] - fitted;
      sse += e[i] * e[i];
    }
    fit.sse = sse;
    for (int j = 0; j < p; ++j) {
      double sum = 0;
      for (std::size_t i = 0; i < n; ++i) sum += xc[j][i] * e[i];
      gradient[j] = sum;
    }
    delta = Solve(s, gradient);
    double size = 0;
    for (double d : delta) size += std::fabs(d);
    if (!std::isfinite(size)) break;
    if (pass >= 2 && size < kRefinementLimit) break;
  }

  // Standard errors from the inverse: the slopes' block is the inverse of the
  // centred matrix, the constant's element 1/n + m' S^-1 m.
  const SquareMatrix inverse = JacobiInverse(s);
  const double mse = fit.sse / (N - (p + 1));
  double c00 = 1 / N;
  for (int j = 0; j < p; ++j)
    for (int k = 0; k < p; ++k) c00 += meanX[j] * inverse(j, k) * meanX[k];
  std::vector<double> diagonal(p + 1);
  diagonal[0] = c00;
  for (int j = 0; j < p; ++j) diagonal[j + 1] = inverse(j, j);
  // A variable in an exact or near-exact linear relation with others: the Jacobi
  // inverse leaves out a zero eigenvalue (a pseudo-inverse), so S times it is not
  // the identity along that variable. Its standard error is then not defined,
  // nor is the constant's.
  fit.collinear.assign(p + 1, false);
  for (int j = 0; j < p; ++j) {
    double unit = 0;
    for (int k = 0; k < p; ++k) unit += s(j, k) * inverse(k, j);
    fit.worstInverseDeviation = std::max(fit.worstInverseDeviation, std::fabs(unit - 1));
    if (!(std::fabs(unit - 1) <= kInverseTolerance) || !(diagonal[j + 1] > 0)) {
      fit.collinear[j + 1] = true;
      fit.collinear[0] = true;
    }
  }
  if (!(diagonal[0] > 0)) fit.collinear[0] = true;

  double constant = meanY;
  for (int j = 0; j < p; ++j) constant -= b[j] * meanX[j];
  fit.b.assign(1, constant);
  fit.b.insert(fit.b.end(), b.begin(), b.end());
  fit.se.resize(p + 1);
  for (int j = 0; j <= p; ++j) fit.se[j] = fit.collinear[j] ? kNoValue : std::sqrt(mse * diagonal[j]);

  // Standardized weights: b times the deviation of X over the deviation of Y.
  const double sdY = std::sqrt(sst / (N - 1));
  fit.beta.assign(1, kNoValue);
  for (int j = 0; j < p; ++j) fit.beta.push_back(b[j] * std::sqrt(s(j, j) / (N - 1)) / sdY);
  return fit;
}

namespace {

std::string& DocumentsFolderSetting() {
  static std::string folder;
  return folder;
}

}  // namespace

void SetRegressionDocumentsFolder(std::string folder) { DocumentsFolderSetting() = std::move(folder); }

std::string RegressionDocumentsFolder() {
  if (!DocumentsFolderSetting().empty()) return DocumentsFolderSetting();
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/Documents";
}

ProcedureOutput RunMultipleRegression(ProcedureContext& context) {
  ProcedureOutput out;
  const DataSheet& sheet = context.sheet;
  const RunSelection& selection = context.selection;
  const std::string nameY(sheet.Name(context.dependent));
  const std::string heading = "Regression Comparison for Y = " + nameY;
  const std::vector<int>& xs = selection.independents;
  const int p = static_cast<int>(xs.size());
  const int m = p + 1;
  ClearChartData(context.charts);

  // The qualifying records: every cell numeric and not missing, the control passed.
  const ColumnValues& columnY = context.columns.Column(context.dependent);
  std::vector<const ColumnValues*> columnsX;
  for (int column : xs) columnsX.push_back(&context.columns.Column(column));
  const ControlTest control(context.columns, selection.cases);
  std::vector<double> y;
  std::vector<std::vector<double>> x(p);
  std::vector<int> records;
  for (int record = 1; record <= sheet.Records(); ++record) {
    if (!columnY.Usable(record, true)) continue;
    bool ok = true;
    for (int j = 0; j < p && ok; ++j) ok = columnsX[j]->Usable(record, true);
    if (!ok || !control.Passes(record)) continue;
    y.push_back(columnY.Number(record));
    for (int j = 0; j < p; ++j) x[j].push_back(columnsX[j]->Number(record));
    records.push_back(record);
  }
  const std::size_t n = y.size();
  if (n < 2) return out.Error(heading, "Two or more cases are required.");

  // The work file: a header of names, then one line of cells per qualifying record.
  const std::filesystem::path folder = std::filesystem::path(RegressionDocumentsFolder()) / kRegressionWorkFolder;
  {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string text = nameY;
    for (int column : xs) text += "\t" + std::string(sheet.Name(column));
    text += "\r\n";
    text.reserve(text.size() + n * (m * 10 + 2));
    for (int record : records) {
      text += WithoutCommas(sheet.RecordCell(context.dependent, record));
      for (int column : xs) {
        text += '\t';
        text += WithoutCommas(sheet.RecordCell(column, record));
      }
      text += "\r\n";
    }
    const std::filesystem::path file = folder / kRegressionWorkFile;
    const WriteResult written = WriteFileReplacing(file.string(), [&text](const ByteSink& sink) { return sink(text); });
    if (!written)
      return out.Error(heading, "The work file " + std::string(kRegressionWorkFile) +
                                         " could not be written in the folder " + folder.string() + ".  " +
                                         WriteFailureText(written));
  }
  if (n <= static_cast<std::size_t>(m))
    return out.Error(heading,
                          "Regression requires that the number of observations be greater than the number of "
                          "variables used in the model.");

  const LeastSquaresFit fit = FitLeastSquares(y, x);
  const double N = static_cast<double>(n);
  const double dfResidual = N - 1 - p;
  const double sse = fit.sse, sst = fit.sst;
  const bool flat = sst == 0;
  const bool perfect = !flat && !(sse > sst * 1e-24);
  const double ssr = sst - sse;
  const double mse = sse / (N - m);
  const double msr = ssr / p;
  double f = kNoValue, pF = kNoValue, rSquare = kNoValue, r = kNoValue, adj = kNoValue;
  if (!flat) {
    rSquare = ssr / sst;
    r = std::sqrt(std::max(0.0, rSquare));
    adj = (rSquare - p / (N - 1)) * (N - 1) / dfResidual;
  }
  if (!flat && !perfect) {
    f = msr / mse;
    if (std::isfinite(f)) pF = FTail(p, dfResidual, f);
  }
  const double seEstimate = std::sqrt(mse);

  NotComputedList notComputed;
  if (flat) {
    notComputed.reason = "Y has no variation";
    for (const char* name : {"R", "R Square", "Adj Rsq", "F", "p", "BetaWgt", "t"}) notComputed.Add(name);
  } else if (perfect) {
    notComputed.reason = "perfect fit";
    for (const char* name : {"F", "p", "t"}) notComputed.Add(name);
  } else {
    notComputed.reason = "the values are too large for the arithmetic";
    notComputed.Check(r, "R");
    notComputed.Check(f, "F");
    notComputed.Check(pF, "p");
  }

  std::vector<std::string> names(1, "Constant");
  for (int column : xs) names.emplace_back(sheet.Name(column));
  std::vector<std::string> collinear;
  for (int j = 0; j < m; ++j)
    if (fit.collinear[j]) collinear.push_back(names[j]);

  const std::string dashes(74, '-');
  std::string t = std::string(24, '-') + " Multiple OLS Regression " + std::string(25, '-') + "\r\n\r\n\r\n";
  t += selection.cases.HasControl() ? "Explanatory Model  (" + ControlCaption(sheet, selection.cases) + ")"
                                    : std::string("Explanatory Model");
  t += "\r\n\r\n";
  std::string model = nameY + " = Constant";
  std::size_t limit = 65;
  for (int j = 1; j < m; ++j) AppendTerm(model, limit, 11 + nameY.size(), names[j]);
  AppendTerm(model, limit, 11 + nameY.size(), "e");
  t += model + "\r\n\r\n\r\n";
  t += "Model Fit Statistics\r\n\r\n";
  t += F11("Cases(n)") + F11("R") + "  " + F11("R Square") + "  " + F11("Adj Rsq") + "  " + F11("SE Est.") + "\r\n";
  t += dashes + "\r\n";
  t += F11(FormatNumber(N, "0")) + F11(Pattern(r, "0.000")) + "  " + F11(Pattern(rSquare, "0.000")) + "  " +
       F11(Pattern(adj, "0.000")) + "  " + F11(Pattern(seEstimate, "0.000")) + "\r\n\r\n\r\n";
  t += "ANOVA Statistics\r\n\r\n";
  t += F11("Regression") + "  " + RightField("Sum of Sqs", 12) + " " + "  " + F7("df") + "  " +
       RightField("Mean Sq", 12) + " " + "  " + F7("F") + "   " + F7("p < ") + "\r\n";
  t += dashes + "\r\n";
  t += F11("Regression") + "  " + F12Number(ssr, "0.000") + "  " + F7(FormatNumber(p, "0")) + "  " +
       F12Number(msr, "0.000") + "  " + F7(Pattern(f, "0.000")) + "  " + F7(Pattern(pF, "0.000")) + "\r\n";
  t += F11("Residual") + "  " + F12Number(sse, "0.000") + "  " + F7(FormatNumber(dfResidual, "0")) + "  " +
       F12Number(mse, "0.000") + "\r\n";
  t += F11("Total") + "  " + F12Number(sst, "0.000") + "  " + F7(FormatNumber(N - 1, "0")) + "\r\n\r\n\r\n";
  t += "Coefficients\r\n\r\n";
  t += F11("Variable") + "  " + F11("b Coeff.") + "  " + F11("std. error") + "  " + F8("BetaWgt") + "  " + F8("t") +
       "  " + F8("p <") + "\r\n";
  t += dashes + "\r\n";
  for (int j = 0; j < m; ++j) {
    t += F11(names[j]) + "  " + F11(Pattern(fit.b[j], "0.0000")) + "  " + F11(Pattern(fit.se[j], "0.0000")) + "  ";
    t += j > 0 ? F8(Pattern(flat ? kNoValue : fit.beta[j], "0.0000")) : Blanks(9);
    t += "  ";
    if (fit.collinear[j]) {
      // no t and p for a collinear variable: the line below names it
    } else if (flat || perfect) {
      t += F8(kNotComputedText) + "  " + F8(kNotComputedText);
    } else if (fit.se[j] > 0) {
      const double tj = fit.b[j] / fit.se[j];
      const double pj = StudentTTail(dfResidual, tj);
      t += F8(Pattern(tj, "0.000")) + "  " + F8(Pattern(pj, "0.000"));
      notComputed.Check(tj, "t");
      notComputed.Check(pj, "p");
    }
    t += "\r\n";
  }
  t += "\r\n\r\nEstimated Model\r\n\r\n";
  std::string equation = nameY + " = " + Pattern(fit.b[0], ".000");
  limit = 65;
  const std::size_t indent = nameY.size() + 3 + Pattern(fit.b[0], ".000").size();
  for (int j = 1; j < m; ++j) AppendTerm(equation, limit, indent, Pattern(fit.b[j], ".000") + "(" + names[j] + ")");
  t += equation + "\r\n\r\n";
  t += notComputed.Line();
  if (!collinear.empty()) {
    t += "Not computed (collinear with other variables): ";
    for (std::size_t k = 0; k < collinear.size(); ++k) t += (k > 0 ? ", " : "") + collinear[k];
    t += "\r\n";
  }

  out.Report(t, t + "\r\n\r\n\r\n");
  out.completedNotes = false;
  if (selection.saveResid) {
    ComputedColumn column;
    column.name = "R-" + nameY;
    column.Reserve(sheet.Records(), 12);
    char text[kNumberTextMax];
    for (std::size_t i = 0; i < n; ++i) {
      double fitted = fit.b[0];
      for (int j = 0; j < p; ++j) fitted += fit.b[j + 1] * x[j][i];
      const double residual = y[i] - fitted;
      if (std::isfinite(residual)) column.Set(records[i], std::string_view(text, NumberTextChars(residual, text)));
    }
    out.newColumn = std::move(column);
  }
  return out;
}

}  // namespace tarvelin
