// The chi-square test of independence and its reports.
#include "core/stattests/ChiSquareTest.h"

#include <cmath>

#include "core/numeric/Distributions.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// The rule for 5 columns, each 9 wide.
const std::string kTableRule = "          +---------+---------+---------+---------+---------+";

}  // namespace

ChiSquareResult ComputeChiSquare(const CountTable& counts) {
  ChiSquareResult r;
  // counts[i][j] is column i and row j, so i feeds the column totals and j the row totals.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      r.columnTotals[i] += counts[i][j];
      r.rowTotals[j] += counts[i][j];
      r.total += counts[i][j];
    }
  // An empty table sets only the flag and the heading; no figures or notes are produced.
  if (r.total == 0) {
    r.empty = true;
    r.heading = kChiSquareEmptyHeading;
    return r;
  }

  // Only rows and columns with counts enter df. A 3 x 2 table of non-empty margins gives df = 2 *
  // 1 = 2.
  int rows = 0, columns = 0;
  for (int k = 0; k < 5; ++k) {
    if (r.rowTotals[k] > 0) ++rows;
    if (r.columnTotals[k] > 0) ++columns;
  }
  double chi = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // Expected count is row total times column total over N: a row of 20, a column of 30 and N
      // of 100 give 6.
      const double e = r.rowTotals[j] * r.columnTotals[i] / r.total;
      r.expected[i][j] = e;
      // Cells in an empty row or column have e = 0 and are left out of the sum, so nothing divides
      // by zero.
      if (r.rowTotals[j] > 0 && r.columnTotals[i] > 0) chi += (counts[i][j] - e) * (counts[i][j] - e) / e;
      const Figure wholeRow = WholeNumber(r.rowTotals[j]);
      // A cell counts as small when its column has counts, its row total is not a whole 0, and e
      // is below 5.
      if (r.columnTotals[i] > 0 && (!wholeRow || *wholeRow != 0) && e < 5) ++r.smallCells;
    }
  r.df = (rows - 1) * (columns - 1);
  const Figure roundedChi = Rounded(chi, 3);
  // A chi square that cannot be rounded is stored as 0, and a note is added below.
  r.chiSquare = roundedChi.value_or(0);

  const int cells = rows * columns;
  // The share is over non-empty cells: 2 small cells of 6 give 33.3%, above 0.2, so the warning
  // heading is used.
  r.smallShare = cells > 0 ? static_cast<double>(r.smallCells) / cells : 0;
  r.smallCellsText = " " + std::to_string(r.smallCells) + " cells (" + FormatNumber(r.smallShare, "0.0%") +
                     ") have expected frequency < 5";
  r.heading = r.smallShare > 0.2 ? kChiSquareWarningHeading : kChiSquareHeading;

  if (!roundedChi) {
    r.notComputed.push_back("chi square and p");
  } else if (rows < 2 || columns < 2) {
    r.notComputed.push_back("p (two or more rows and columns with counts are needed)");
  } else if (r.chiSquare <= 0) {
    // No departure from the expected counts at all: the upper tail is the whole area.
    r.p = 1.0;
  } else {
    r.p = Rounded(ChiSquareTail(r.df, r.chiSquare), 3);
    if (!r.p) r.notComputed.push_back("p");
  }
  return r;
}

std::string ChiSquareCell(double value) {
  std::size_t pad;
  // Negative values get one blank less, leaving room for the sign. For example, 42 prints as 5
  // blanks then "42".
  if (value < 0) pad = 5;
  else if (value < 10) pad = 6;
  else if (value < 100) pad = 5;
  else if (value < 1000) pad = 4;
  else if (value < 10000) pad = 3;
  else if (value < 100000) pad = 2;
  else pad = 1;
  return Blanks(pad) + NumberText(value);
}

std::string ChiSquareLogReport(const ChiSquareResult& r, const CountTable& counts,
                               const std::array<std::string, 10>& labels) {
  std::string out = r.heading + "\r\n\r\n";
  out += "          |";
  for (int i = 0; i < 5; ++i) out += ReportLabel(labels[i], 9) + "|";
  out += "\r\n" + kTableRule + "\r\n";
  // Each printed row walks the columns i for a fixed j, so the table appears with labels 5..9 down
  // the side.
  for (int j = 0; j < 5; ++j) {
    out += ReportLabel(labels[5 + j], 9);
    for (int i = 0; i < 5; ++i) out += " | " + ChiSquareCell(counts[i][j]);
    out += " | \r\n" + kTableRule + "\r\n";
  }
  out += "\r\n";
  out += "            Chi square      df          p <        Cases (n)\r\n";
  out += Blanks(7) + S14(r.chiSquare) + "  " + I7(r.df) + S14(r.p) + Blanks(4) + I9(r.total) + "\r\n";
  const std::string note = NotComputedLine(r.notComputed);
  // The note line appears only when some figure is missing.
  if (!note.empty()) out += Blanks(9) + note + "\r\n";
  out += "\r\n\r\n";
  out += Blanks(9) + r.smallCellsText + "\r\n\r\n\r\n";
  return out;
}

std::string ChiSquareScreenText(const ChiSquareResult& r) {
  std::string out = r.heading + "\r\n\r\n";
  out += " Chi square      df          p <     Cases (n)\r\n";
  // The chi square is shown with 4 decimals in a 10-wide field.
  out += " " + PatternField(r.chiSquare, "0.0000", 10) + "  " + I7(r.df) + S14(r.p) + " " + I9(r.total) +
         "\r\n";
  const std::string note = NotComputedLine(r.notComputed);
  if (!note.empty()) out += " " + note + "\r\n";
  out += "\r\n";
  out += " " + r.smallCellsText;
  return out;
}

std::string ChiSquareTemplate() {
  return " Chi-Square Test of Independence\r\n\r\n"
         " Chi square      df          p <     Cases (n)\r\n"
         "     0.0000        0        0.0000         0\r\n\r\n"
         "  0 cells (0.0%) have expected frequency < 5\r\n";
}

}  // namespace tarvelin
