// Crosstabulation of the data grid: the records counted by the text of the
// dependent variable (rows) and of the independent variable (columns), categories
// in ascending text order and shown by their value labels, with row, column and
// total percentages, the chi-square test of independence, Cramer's V, Pearson's
// contingency coefficient, Goodman and Kruskal's three lambdas and the share of
// cells with a small expected count. A table of more than kMaxTableCells cells is
// refused.
#include "core/datasheet/DataSheet.h"
#include "core/procedures/Categories.h"
#include "core/procedures/ProcedureFigures.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/ValueLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "core/numeric/Distributions.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/ReportFigures.h"

namespace tarvelin {
namespace {

// Counts by (row category, column category) as the categories are met: a table
// whose room doubles in the direction that runs out.
class GrowingTable {
 public:
  // Category ids count from 0. When either id falls outside the current room, the table grows to
  // hold at least row + 1 rows and col + 1 columns. For example, a 2×3 table given Add(2, 1) needs
  // 3 rows, so it grows to max(3, 4) = 4 rows and keeps its 3 columns.
  void Add(std::int32_t row, std::int32_t col) {
    if (static_cast<std::size_t>(row) >= rows_ || static_cast<std::size_t>(col) >= cols_)
      Grow(static_cast<std::size_t>(row) + 1, static_cast<std::size_t>(col) + 1);
    ++counts_[static_cast<std::size_t>(row) * cols_ + static_cast<std::size_t>(col)];
  }
  // A cell outside the grown room reads as 0, so pairs of categories that were never met together
  // count as empty cells.
  long long At(std::size_t row, std::size_t col) const {
    return row < rows_ && col < cols_ ? counts_[row * cols_ + col] : 0;
  }

 private:
  // Room doubles only in the direction that ran out, which keeps the copying linear overall. Each
  // old cell is copied to r * newCols + c because the row stride changes. From 0×0, the first
  // Add(0, 0) gives max(1, 0) = 1, a 1×1 table.
  void Grow(std::size_t rows, std::size_t cols) {
    const std::size_t newRows = rows > rows_ ? std::max(rows, rows_ * 2) : rows_;
    const std::size_t newCols = cols > cols_ ? std::max(cols, cols_ * 2) : cols_;
    std::vector<long long> counts(newRows * newCols, 0);
    for (std::size_t r = 0; r < rows_; ++r)
      for (std::size_t c = 0; c < cols_; ++c) counts[r * newCols + c] = counts_[r * cols_ + c];
    counts_ = std::move(counts);
    rows_ = newRows;
    cols_ = newCols;
  }

  std::size_t rows_ = 0, cols_ = 0;
  std::vector<long long> counts_;
};

// Each field is 8 characters, right-aligned, plus a space; with its "|" every cell takes 10
// characters, matching the rule's width of 10 * (nc + 2).
std::string LabelField(std::string_view text) { return RightField(CutText(text, 8), 8) + " "; }
std::string CountField(long long count) { return RightField(std::to_string(count), 8) + " "; }
// A share prints as a percentage with two decimals: 0.125 becomes 12.50.
std::string PercentField(double share) {
  return RightFieldOrBlank(PatternText(Defined(share * 100), "0.00"), 8) + " ";
}

}  // namespace

ProcedureOutput RunCrosstabs(ProcedureContext& context) {
  ProcedureOutput out;
  const DataSheet& sheet = context.sheet;
  const std::string depName(sheet.Name(context.dependent)), indName(sheet.Name(context.independent));
  const std::string heading = "Crosstab Comparison: " + depName + " by " + indName;
  // An empty sheet gives an empty output with no message.
  if (sheet.Records() == 0) return out;
  // Variable 0 means none was chosen. Only this error also sets abortRun.
  if (context.dependent == 0 || context.independent == 0) {
    out.Error(heading, "You must select an independent and dependent variable.");
    out.abortRun = true;
    return out;
  }
  // Crosstabs draws no chart, so the chart another procedure left behind is emptied.
  ClearChartData(context.charts);

  // One pass over the parsed numbers: each record's row and column category, counted.
  const RecordTest test(context.columns, context.selection.cases, context.dependent, context.independent, false);
  Categories rows(test.Dependent()), cols(*test.Independent());
  GrowingTable table;
  long long pairs = 0;
  bool tooLarge = false;
  // Per-slice category ids, one per record of the slice, filled by Categories::Slice.
  std::int32_t rowIds[ColumnNumbers::kSlice], colIds[ColumnNumbers::kSlice];
  test.ForEachSlice([&](const RecordSlice& slice) {
    // Once the table is too large, the remaining slices are skipped.
    if (tooLarge) return;
    rows.Slice(slice.first, slice.count, slice.pass, slice.dependentFlags, slice.dependent, rowIds);
    cols.Slice(slice.first, slice.count, slice.pass, slice.independentFlags, slice.independent, colIds);
    // Checked after each slice because categories are added as records are met. The product is
    // taken in long long so that it cannot overflow int before the comparison.
    if (static_cast<long long>(rows.Count()) * cols.Count() > kMaxTableCells) {
      tooLarge = true;
      return;
    }
    // Only passing records are counted, and pairs becomes N.
    for (int i = 0; i < slice.count; ++i) {
      if (!slice.pass[i]) continue;
      table.Add(rowIds[i], colIds[i]);
      ++pairs;
    }
  });
  if (tooLarge)
    return out.Error(heading, "The table is too large: more than " + GroupThousands(kMaxTableCells) +
                                  " cells. Choose variables with fewer categories.");
  if (pairs == 0) return out.Error(heading, "There are no observations.");

  // Categories in ascending text order.
  const std::vector<std::int32_t> rowOrder = rows.TextOrder(), colOrder = cols.TextOrder();
  const std::size_t nr = rowOrder.size(), nc = colOrder.size();
  std::vector<long long> count(nr * nc, 0), rowTotal(nr, 0), colTotal(nc, 0);
  // The counts are copied into a dense nr × nc table in text order, and the row and column totals
  // are summed on the way.
  for (std::size_t i = 0; i < nr; ++i)
    for (std::size_t j = 0; j < nc; ++j) {
      const long long c = table.At(static_cast<std::size_t>(rowOrder[i]), static_cast<std::size_t>(colOrder[j]));
      count[i * nc + j] = c;
      rowTotal[i] += c;
      colTotal[j] += c;
    }
  std::vector<std::string_view> rowTexts(nr), colTexts(nc);
  for (std::size_t i = 0; i < nr; ++i) rowTexts[i] = rows.Text(rowOrder[i]);
  for (std::size_t j = 0; j < nc; ++j) colTexts[j] = cols.Text(colOrder[j]);
  const double N = static_cast<double>(pairs);

  // Chi-square and the share of cells with an expected count below 5.
  double chi = 0;
  long long small = 0;
  for (std::size_t i = 0; i < nr; ++i)
    for (std::size_t j = 0; j < nc; ++j) {
      // The expected count is the row total times the column total over N. Row total 10, column
      // total 6 and N 20 give 3, which counts as small.
      const double e = static_cast<double>(rowTotal[i]) * static_cast<double>(colTotal[j]) / N;
      if (e < 5) ++small;
      // The guard keeps a zero expected count from dividing by zero.
      if (e != 0) {
        const double d = static_cast<double>(count[i * nc + j]) - e;
        chi += d * d / e;
      }
    }
  // A single row or column gives df 0, so p is kNoValue.
  const double df = static_cast<double>((nr - 1) * (nc - 1));
  // Every cell at its expected count gives chi-square 0, whose upper tail is the
  // whole distribution: p is 1 (the tail function itself takes the logarithm of 0).
  const double p = df > 0 ? (chi > 0 ? ChiSquareTail(df, chi) : 1.0) : kNoValue;
  // Cramer's V divides by N (m − 1) with m the smaller dimension, so it needs at least two rows
  // and two columns.
  const double m = static_cast<double>(nc > nr ? nr : nc);
  const double v = m > 1 ? std::sqrt(chi / (N * (m - 1))) : kNoValue;
  // N is positive here, so C is always defined.
  const double c = std::sqrt(chi / (chi + N));

  // Goodman and Kruskal's lambdas.
  double a = 0, b = 0, rmax = 0, cmax = 0;
  // a sums the largest cell of each column, and cmax is the largest column total. With counts
  // [[8,2],[3,7]], a = 8 + 7 = 15.
  for (std::size_t j = 0; j < nc; ++j) {
    long long best = 0;
    for (std::size_t i = 0; i < nr; ++i) best = std::max(best, count[i * nc + j]);
    a += static_cast<double>(best);
    cmax = std::max(cmax, static_cast<double>(colTotal[j]));
  }
  // b sums the largest cell of each row, and rmax is the largest row total. In the same example,
  // row totals of 10 and 10 give rmax = 10, so lambdaRow = (15 − 10) / (20 − 10) = 0.5.
  for (std::size_t i = 0; i < nr; ++i) {
    long long best = 0;
    for (std::size_t j = 0; j < nc; ++j) best = std::max(best, count[i * nc + j]);
    b += static_cast<double>(best);
    rmax = std::max(rmax, static_cast<double>(rowTotal[i]));
  }
  // A zero denominator arises when every record falls in one row or one column. The lambda is then
  // kNoValue rather than a division by zero.
  auto ratio = [](double num, double den) { return den != 0 ? num / den : kNoValue; };
  const double lambdaSym = ratio(a + b - rmax - cmax, 2 * N - rmax - cmax);
  const double lambdaRow = ratio(a - rmax, N - rmax);
  const double lambdaCol = ratio(b - cmax, N - cmax);
  const double smallShare = static_cast<double>(small) / static_cast<double>(nr * nc);

  NotComputedList notComputed;
  // Each figure that is not finite is named in the not-computed line.
  if (!std::isfinite(p)) notComputed.Add("p");
  if (!std::isfinite(v)) notComputed.Add("Cramer's V");
  if (!std::isfinite(lambdaSym)) notComputed.Add("Lambda Symmetric");
  if (!std::isfinite(lambdaRow)) notComputed.Add("Lambda Dependent=Row");
  if (!std::isfinite(lambdaCol)) notComputed.Add("Lambda Dependent=Column");
  // The reason follows the table's shape. With at least two rows and two columns, no row or column
  // total reaches N, so every lambda and V denominator is positive and only p can be missing.
  if (nr < 2 && nc < 2) notComputed.reason = "a single row and a single column";
  else if (nr < 2) notComputed.reason = "a single row";
  else if (nc < 2) notComputed.reason = "a single column";
  else notComputed.reason = "the chi-square tail could not be computed";

  const ValueLabels rowLabels = LoadValueLabels(sheet, context.dependent);
  const ValueLabels colLabels = LoadValueLabels(sheet, context.independent);
  const std::string rule = "    " + std::string(10 * (nc + 2), '-') + "\r\n";
  const std::string indent(5, ' '), gap(9, ' ');

  std::string r;
  // Each row takes four lines plus a rule, each about 10 characters per column plus the margins.
  r.reserve((nr * 4 + 12) * (10 * nc + 40) + 2000);
  r += ControlLine(sheet, context.selection.cases);
  r += "Crosstabulation: " + depName + " (Rows)" + "  by  " + indName + " (Columns)\r\n\r\n";
  r += "Column Variable Label: " + std::string(sheet.Label(context.independent)) + "\r\n";
  r += "Row Variable Label: " + std::string(sheet.Label(context.dependent)) + "\r\n\r\n";
  r += indent + "   Count " + "|\r\n";
  r += indent + "   Row % " + "|\r\n";
  r += indent + "   Col % " + "|\r\n";
  r += indent + " Total % " + "|";
  // Column headings show each category's value label, cut to 8 characters.
  for (std::size_t j = 0; j < nc; ++j) r += LabelField(colLabels.LabelForValue(colTexts[j])) + "|";
  r += "   Total \r\n";
  r += rule;
  // Each row block prints counts with the row total, then row %, then column % ending with the
  // row's share of N, then total %, followed by a rule.
  for (std::size_t i = 0; i < nr; ++i) {
    const double ri = static_cast<double>(rowTotal[i]);
    r += indent + LabelField(rowLabels.LabelForValue(rowTexts[i])) + "|";
    for (std::size_t j = 0; j < nc; ++j) r += CountField(count[i * nc + j]) + "|";
    r += CountField(rowTotal[i]) + "\r\n";
    r += indent + gap + "|";
    // ri is never 0, because a row category exists only once a record has been counted in it.
    for (std::size_t j = 0; j < nc; ++j) r += PercentField(static_cast<double>(count[i * nc + j]) / ri) + "|";
    r += "\r\n" + indent + gap + "|";
    for (std::size_t j = 0; j < nc; ++j)
      r += PercentField(static_cast<double>(count[i * nc + j]) / static_cast<double>(colTotal[j])) + "|";
    r += PercentField(ri / N) + "\r\n" + indent + gap + "|";
    for (std::size_t j = 0; j < nc; ++j) r += PercentField(static_cast<double>(count[i * nc + j]) / N) + "|";
    r += "\r\n" + rule;
  }
  r += indent + gap + "|";
  for (std::size_t j = 0; j < nc; ++j) r += CountField(colTotal[j]) + "|";
  // The grand total N is printed in the label field, after the column totals.
  r += LabelField(NumberText(N)) + "\r\n";
  r += indent + "   Total " + "|";
  for (std::size_t j = 0; j < nc; ++j) r += PercentField(static_cast<double>(colTotal[j]) / N) + "|";
  // The total column of the total row is always 100.00.
  r += PercentField(1) + "\r\n";
  r += indent + "\r\n" + indent + "\r\n\r\n";
  r += "      Chi-square        DF         p < \r\n";
  r += "    " + std::string(37, '-') + "\r\n";
  r += RightField(FormatNumber(chi, "0.000"), 15) + RightField(FormatNumber(df, "0"), 11) +
       RightField(PatternText(Defined(p), "0.000"), 12) + "\r\n\r\n\r\n";
  r += "      Measures of Association\r\n";
  r += "    " + std::string(37, '-') + "\r\n";
  const std::pair<const char*, double> measures[] = {{"Cramer's V             ", v},
                                                     {"Pearson C              ", c},
                                                     {"Lambda Symmetric       ", lambdaSym},
                                                     {"Lambda Dependent=Row   ", lambdaRow},
                                                     {"Lambda Dependent=Column", lambdaCol}};
  for (const auto& [label, value] : measures)
    r += Blanks(6) + label + Blanks(5) + PatternText(Defined(value), ".000") + "\r\n";
  r += "\r\n    Note: " + FormatNumber(smallShare, "00.00%") + " of the cells have an expected frequency <5 \r\n\r\n";
  r += notComputed.Line();
  r += "\r\n\r\n";

  out.Report(r, r);
  out.completedNotes = false;
  return out;
}

}  // namespace tarvelin
