// Multiple regression: qualifying records, the work file, the fit through the QR
// factorisation, the statistics and the report.
#include "core/procedures/MultipleRegression.h"

#include "core/datasheet/DataSheet.h"
#include "core/files/SafeFileWriter.h"
#include "core/procedures/ProcedureFigures.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/ShiftedValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/numeric/Distributions.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/ReportFigures.h"

namespace tarvelin {
namespace {

std::string F7(std::string_view text) { return RightFieldOrBlank(text, 7) + " "; }
std::string F8(std::string_view text) { return RightFieldOrBlank(text, 8) + " "; }
std::string F11(std::string_view text) { return RightFieldCut(text, 11) + " "; }

std::string Pattern(double value, std::string_view pattern) { return PatternText(Defined(value), pattern); }

// A number in an F11 field: its pattern text, or the exponent form that fits
// where that text is longer than the field (never a cut that changes its size).
std::string F11Number(double value, std::string_view pattern) {
  if (!std::isfinite(value)) return F11(kNotComputedText);
  return F11(PatternOrExponent(value, pattern, 11));
}

// F12: a text longer than 12 is replaced by the number's 7-digit exponent form
// ("1.841724E+08"), with fewer digits where even that is too long.
std::string F12Number(double value, std::string_view pattern) {
  const std::string text = std::isfinite(value) ? PatternOrExponent(value, pattern, 12, 7) : std::string(kNotComputedText);
  return RightField(text, 12) + " ";
}

// Appends " + " + term to `text`, wrapping as the model lines do: after a term,
// once the text passes the limit (65, then 130, ...) in characters, a line end and
// `indent` blanks come before the next " + ".
void AppendTerm(std::string& text, std::size_t& limit, std::size_t indent, const std::string& term) {
  if (TextWidth(text) > limit) {
    text += "\r\n" + Blanks(indent);
    limit += 65;
  }
  text += " + " + term;
}

long double RawSize(long double n, long double shift, long double sum, long double squares) {
  // The root of the sum of (shift + d)^2 over the column.
  const long double total = n * shift * shift + 2 * shift * sum + squares;
  return std::sqrt(total > 0 ? total : 0.0L);
}

}  // namespace

LeastSquaresRows::LeastSquaresRows(std::vector<long double> shifts)
    : shifts_(std::move(shifts)),
      sums_(shifts_.size(), 0.0L),
      squares_(shifts_.size(), 0.0L),
      qr_(static_cast<int>(shifts_.size()) - 1) {}

void LeastSquaresRows::Add(const long double* deviations) {
  const std::uint8_t one = 1;
  AddRows(deviations, &one, 1);
}

void LeastSquaresRows::AddRows(const long double* rows, const std::uint8_t* pass, int count) {
  const std::size_t width = shifts_.size();
  // Each column's sums over the rows in their order, on local copies.
  for (std::size_t j = 0; j < width; ++j) {
    long double sum = sums_[j], squares = squares_[j];
    for (int i = 0; i < count; ++i) {
      if (!pass[i]) continue;
      const long double d = rows[static_cast<std::size_t>(i) * width + j];
      sum += d;
      squares += d * d;
    }
    sums_[j] = sum;
    squares_[j] = squares;
  }
  for (int i = 0; i < count; ++i) {
    if (!pass[i]) continue;
    const long double* row = rows + static_cast<std::size_t>(i) * width;
    qr_.AddRow(row + 1, row[0]);
    rows_ += 1;
  }
}

LeastSquaresFit LeastSquaresRows::Finish() {
  const std::size_t p = shifts_.size() - 1;
  const long double n = rows_;
  std::vector<long double> size(p + 1);
  for (std::size_t j = 0; j <= p; ++j) size[j] = RawSize(n, shifts_[j], sums_[j], squares_[j]);
  const QrLeastSquares::Solution q = qr_.Finish(std::vector<long double>(size.begin() + 1, size.end()), kWorkingPrecision);

  LeastSquaresFit fit;
  fit.rank = q.rank;
  fit.interceptDeviation = q.b[0];
  fit.slopes.assign(q.b.begin() + 1, q.b.end());
  // The constant back in the data's own coordinates: shift of y + the intercept of
  // the deviations - the slopes times the shifts of the x.
  long double constant = shifts_[0] + q.b[0];
  for (std::size_t j = 1; j <= p; ++j) constant -= q.b[j] * shifts_[j];
  // The fit is exact when the residuals are within the rounding of the terms that
  // form them.
  long double terms = size[0] + std::fabs(constant) * std::sqrt(n);
  for (std::size_t j = 1; j <= p; ++j) terms += std::fabs(q.b[j]) * size[j];
  long double sse = q.sse;
  fit.perfect = q.sst > 0 && std::sqrt(sse) <= kWorkingPrecision * terms;
  if (fit.perfect) sse = 0;
  fit.sse = static_cast<double>(sse);
  fit.sst = static_cast<double>(q.sst);
  fit.ssr = static_cast<double>(fit.perfect ? q.sst : q.ssr);

  const long double mse = sse / (n - 1 - q.rank);
  fit.b.assign(1, static_cast<double>(constant));
  fit.collinear.assign(1, false);
  fit.se.assign(1, kNoValue);
  fit.beta.assign(1, kNoValue);
  std::vector<long double> c(p + 1, 0.0L);
  for (std::size_t j = 1; j <= p; ++j) {
    const bool collinear = q.dependent[j - 1];
    fit.collinear.push_back(collinear);
    fit.b.push_back(collinear ? kNoValue : static_cast<double>(q.b[j]));
    std::fill(c.begin(), c.end(), 0.0L);
    c[j] = 1;
    fit.se.push_back(collinear ? kNoValue : static_cast<double>(std::sqrt(mse * q.VarianceFactor(c))));
    fit.beta.push_back(collinear ? kNoValue : static_cast<double>(q.b[j] * std::sqrt(q.spread[j - 1] / q.sst)));
  }
  // The constant's variance is that of intercept - sum b shift.
  c[0] = 1;
  for (std::size_t j = 1; j <= p; ++j) c[j] = -shifts_[j];
  fit.se[0] = static_cast<double>(std::sqrt(mse * q.VarianceFactor(c)));
  return fit;
}

LeastSquaresFit FitLeastSquares(const std::vector<double>& y, const std::vector<std::vector<double>>& x) {
  // The first value as the shift of a column far from zero, else 0.
  auto shiftOf = [](const std::vector<double>& column) {
    if (column.empty()) return 0.0L;
    const auto [low, high] = std::minmax_element(column.begin(), column.end());
    return FarFromZero(*low, *high) ? static_cast<long double>(column.front()) : 0.0L;
  };
  std::vector<long double> shifts(1, shiftOf(y));
  for (const auto& column : x) shifts.push_back(shiftOf(column));
  LeastSquaresRows rows(shifts);
  std::vector<long double> d(shifts.size());
  for (std::size_t i = 0; i < y.size(); ++i) {
    d[0] = static_cast<long double>(y[i]) - shifts[0];
    for (std::size_t j = 0; j < x.size(); ++j) d[j + 1] = static_cast<long double>(x[j][i]) - shifts[j + 1];
    rows.Add(d.data());
  }
  return rows.Finish();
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

  // The qualifying records: every cell numeric and not missing, the control passed;
  // found a slice of records at a time for each pass below, nothing kept per record.
  const ColumnValues& columnY = context.columns.Column(context.dependent);
  std::vector<const ColumnValues*> all{&columnY};
  for (int column : xs) all.push_back(&context.columns.Column(column));
  const ControlTest control(context.columns, selection.cases);
  // A slice holds at most 65,536 values of the m variables (and at most a slice of
  // the sheet's numbers), so that its buffers stay small however many are chosen.
  const int step = std::clamp(65536 / m, 1, ColumnNumbers::kSlice);
  const std::size_t stride = static_cast<std::size_t>(step);
  const int records = sheet.Records();
  std::uint8_t pass[ColumnNumbers::kSlice];
  // Calls f(first, count) for records first + 1 .. first + count, pass[i] set for
  // the qualifying ones.
  auto forEachSlice = [&](auto&& f) {
    for (int first = 0; first < records; first += step) {
      const int count = std::min(step, records - first);
      std::fill(pass, pass + count, std::uint8_t{1});
      for (const ColumnValues* column : all) {
        const ColumnNumbers& numbers = column->Numbers();
        for (int i = 0; i < count; ++i)
          pass[i] &= (numbers.Flags(first + i) & (kCellMissing | kCellNumeric)) == kCellNumeric ? 1 : 0;
      }
      control.Mask(first, count, pass);
      f(first, count);
    }
  };
  // The count, the first qualifying record and each column's extremes.
  std::size_t n = 0;
  int firstRecord = 0;
  std::vector<double> low(all.size()), high(all.size());
  {
    std::uint8_t flagBuffer[ColumnNumbers::kSlice];
    double numberBuffer[ColumnNumbers::kSlice];
    forEachSlice([&](int first, int count) {
      int firstHere = -1;
      std::size_t passing = 0;
      for (int i = 0; i < count; ++i) {
        if (!pass[i]) continue;
        if (firstHere < 0) firstHere = i;
        ++passing;
      }
      if (passing == 0) return;
      for (std::size_t j = 0; j < all.size(); ++j) {
        const double* numbers = all[j]->Numbers().Read(first, count, flagBuffer, numberBuffer).numbers;
        double lowest = n == 0 ? numbers[firstHere] : low[j], highest = n == 0 ? numbers[firstHere] : high[j];
        for (int i = 0; i < count; ++i) {
          if (!pass[i]) continue;
          lowest = std::min(lowest, numbers[i]);
          highest = std::max(highest, numbers[i]);
        }
        low[j] = lowest;
        high[j] = highest;
      }
      if (n == 0) firstRecord = first + firstHere + 1;
      n += passing;
    });
  }
  if (n < 2) return out.Error(heading, "Two or more cases are required.");

  // The work file: a header of names, then one line of cells per qualifying record,
  // written a piece at a time.
  const std::filesystem::path folder = std::filesystem::path(RegressionDocumentsFolder()) / kRegressionWorkFolder;
  {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The lines go into a buffer without strings, each cell's text without its
    // commas; the buffer goes to the file whenever it holds a piece.
    constexpr std::size_t kPiece = 1 << 20;
    std::string header = nameY;
    for (int column : xs) header += "\t" + std::string(sheet.Name(column));
    header += "\r\n";
    std::string buffer(kPiece + header.size() + static_cast<std::size_t>(m) * 64, '\0');
    std::size_t used = header.copy(buffer.data(), header.size());
    std::vector<std::string_view> cells(static_cast<std::size_t>(m) * stride);
    const std::filesystem::path file = folder / kRegressionWorkFile;
    const WriteResult written = WriteFileReplacing(file.string(), [&](const ByteSink& sink) {
      bool ok = true;
      forEachSlice([&](int first, int count) {
        if (!ok) return;
        for (int c = 0; c < m; ++c)
          sheet.RecordTexts(c == 0 ? context.dependent : xs[static_cast<std::size_t>(c - 1)], first + 1,
                            cells.data() + static_cast<std::size_t>(c) * stride, static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
          if (!pass[i]) continue;
          std::size_t line = static_cast<std::size_t>(m) + 1;  // tabs and the line end
          for (int c = 0; c < m; ++c) line += cells[static_cast<std::size_t>(c) * stride + static_cast<std::size_t>(i)].size();
          if (used + line > buffer.size()) buffer.resize(2 * (used + line));
          char* const start = buffer.data() + used;
          char* out = start;
          bool comma = false;
          for (int c = 0; c < m; ++c) {
            if (c > 0) *out++ = '\t';
            const std::string_view cell = cells[static_cast<std::size_t>(c) * stride + static_cast<std::size_t>(i)];
            if (cell.empty()) continue;
            std::memcpy(out, cell.data(), cell.size());
            comma = comma || std::memchr(cell.data(), ',', cell.size()) != nullptr;
            out += cell.size();
          }
          if (comma) out = std::remove(start, out, ',');
          *out++ = '\r';
          *out++ = '\n';
          used = static_cast<std::size_t>(out - buffer.data());
        }
        if (used >= kPiece) {
          ok = sink(std::string_view(buffer.data(), used));
          used = 0;
        }
      });
      return ok && (used == 0 || sink(std::string_view(buffer.data(), used)));
    });
    if (!written)
      return out.Error(heading, "The work file " + std::string(kRegressionWorkFile) +
                                         " could not be written in the folder " + folder.string() + ".  " +
                                         WriteFailureText(written));
  }
  if (n <= static_cast<std::size_t>(m))
    return out.Error(heading,
                          "Regression requires that the number of observations be greater than the number of "
                          "variables used in the model.");

  // Every value read in extended precision, as its deviation from the first
  // qualifying record's where the column lies far from zero (from its whole number
  // where that is its text's exact value, else from its decimal text); the rows go
  // into the factorisation one at a time.
  std::vector<ShiftedColumn> shifted;
  for (std::size_t j = 0; j < all.size(); ++j)
    shifted.emplace_back(*all[j], firstRecord, FarFromZero(low[j], high[j]), true);
  std::vector<long double> shifts;
  for (const ShiftedColumn& c : shifted) shifts.push_back(c.Shift());
  // The deviations of a slice's qualifying records, a row of m per record.
  std::vector<long double> d(static_cast<std::size_t>(m) * stride);
  auto deviations = [&](int first, int count) {
    for (std::size_t j = 0; j < shifted.size(); ++j)
      shifted[j].Deviations(first, count, pass, d.data() + j, static_cast<std::size_t>(m));
  };
  LeastSquaresRows rows(shifts);
  forEachSlice([&](int first, int count) {
    deviations(first, count);
    rows.AddRows(d.data(), pass, count);
  });
  const LeastSquaresFit fit = rows.Finish();
  const double N = static_cast<double>(n);
  // A collinear variable is left out of the fit, and out of its degrees of freedom.
  const int rank = fit.rank;
  const double dfResidual = N - 1 - rank;
  const double sse = fit.sse, sst = fit.sst;
  const bool flat = sst == 0;
  const bool perfect = fit.perfect;
  const double ssr = fit.ssr;
  const double mse = sse / dfResidual;
  const double msr = ssr / rank;
  double f = kNoValue, pF = kNoValue, rSquare = kNoValue, r = kNoValue, adj = kNoValue;
  if (!flat) {
    rSquare = ssr / sst;
    r = std::sqrt(std::max(0.0, rSquare));
    adj = (rSquare - rank / (N - 1)) * (N - 1) / dfResidual;
  }
  if (!flat && !perfect && rank > 0) {
    f = msr / mse;
    if (std::isfinite(f)) pF = FTail(rank, dfResidual, f);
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
  for (int j = 1; j < m; ++j) AppendTerm(model, limit, 11 + TextWidth(nameY), names[j]);
  AppendTerm(model, limit, 11 + TextWidth(nameY), "e");
  t += model + "\r\n\r\n\r\n";
  t += "Model Fit Statistics\r\n\r\n";
  t += F11("Cases(n)") + F11("R") + "  " + F11("R Square") + "  " + F11("Adj Rsq") + "  " + F11("SE Est.") + "\r\n";
  t += dashes + "\r\n";
  t += F11Number(N, "0") + F11Number(r, "0.000") + "  " + F11Number(rSquare, "0.000") + "  " +
       F11Number(adj, "0.000") + "  " + F11Number(seEstimate, "0.000") + "\r\n\r\n\r\n";
  t += "ANOVA Statistics\r\n\r\n";
  t += F11("Regression") + "  " + RightField("Sum of Sqs", 12) + " " + "  " + F7("df") + "  " +
       RightField("Mean Sq", 12) + " " + "  " + F7("F") + "   " + F7("p < ") + "\r\n";
  t += dashes + "\r\n";
  t += F11("Regression") + "  " + F12Number(ssr, "0.000") + "  " + F7(FormatNumber(rank, "0")) + "  " +
       F12Number(msr, "0.000") + "  " + F7(Pattern(f, "0.000")) + "  " + F7(Pattern(pF, "0.000")) + "\r\n";
  t += F11("Residual") + "  " + F12Number(sse, "0.000") + "  " + F7(FormatNumber(dfResidual, "0")) + "  " +
       F12Number(mse, "0.000") + "\r\n";
  t += F11("Total") + "  " + F12Number(sst, "0.000") + "  " + F7(FormatNumber(N - 1, "0")) + "\r\n\r\n\r\n";
  t += "Coefficients\r\n\r\n";
  t += F11("Variable") + "  " + F11("b Coeff.") + "  " + F11("std. error") + "  " + F8("BetaWgt") + "  " + F8("t") +
       "  " + F8("p <") + "\r\n";
  t += dashes + "\r\n";
  for (int j = 0; j < m; ++j) {
    t += F11(names[j]) + "  " + F11Number(fit.b[j], "0.0000") + "  " + F11Number(fit.se[j], "0.0000") + "  ";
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
  const std::size_t indent = TextWidth(nameY) + 3 + Pattern(fit.b[0], ".000").size();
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
    // From the deviations again: y - fitted is their residual about the fit.
    forEachSlice([&](int first, int count) {
      deviations(first, count);
      for (int i = 0; i < count; ++i) {
        if (!pass[i]) continue;
        const long double* row = d.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(m);
        // The coefficients in extended precision: a residual far smaller than the
        // terms it is the difference of keeps its digits.
        long double residual = row[0] - fit.interceptDeviation;
        for (std::size_t j = 0; j < fit.slopes.size(); ++j) residual -= fit.slopes[j] * row[j + 1];
        if (fit.perfect) residual = 0;
        const double value = static_cast<double>(residual);
        if (std::isfinite(value)) column.Set(first + i + 1, std::string_view(text, NumberTextChars(value, text)));
      }
    });
    out.newColumn = std::move(column);
  }
  return out;
}

}  // namespace tarvelin
