// The Chi-sq tab: the chi-square test of independence on a table of up to 5
// columns by 5 rows of counts, with expected counts from the margins, degrees of
// freedom from the non-empty rows and columns, and the rule that no more than 20%
// of the cells may have an expected count below 5.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/text/ReportFigures.h"

namespace tarvelin {

inline constexpr const char* kChiSquareHeading = " Chi-Square Test of Independence";
inline constexpr const char* kChiSquareWarningHeading = " Warning! Chi-Square Assumption Violated";
inline constexpr const char* kChiSquareEmptyHeading = "Error: No cases in table";
inline constexpr const char* kChiSquareClearedHeading = "Chi-Square Test of Independence";

// counts[i][j]: column i (0..4), row j (0..4).
using CountTable = std::array<std::array<double, 5>, 5>;

struct ChiSquareResult {
  bool empty = false;  // no cases: only the heading changes
  double total = 0;
  std::array<double, 5> columnTotals{}, rowTotals{};
  CountTable expected{};
  double chiSquare = 0;  // rounded to 3 decimals
  int df = 0;
  int smallCells = 0;   // cells with an expected count below 5
  double smallShare = 0;
  Figure p;             // rounded to 3 decimals
  std::string heading;  // kChiSquareHeading or the warning
  std::string smallCellsText;  // the caption under the table
  std::vector<std::string> notComputed;
};

ChiSquareResult ComputeChiSquare(const CountTable& counts);

// A cell of the log grid: the count's plain text after 6 to 1 blanks by its size.
std::string ChiSquareCell(double value);

// labels: columns 0..4, then rows 5..9.
std::string ChiSquareLogReport(const ChiSquareResult& r, const CountTable& counts,
                               const std::array<std::string, 10>& labels);
std::string ChiSquareScreenText(const ChiSquareResult& r);
std::string ChiSquareTemplate();

}  // namespace tarvelin
