// The layout of the data sheet in a spreadsheet workbook: the grid's own picture
// with the record numbers in column A, the names in row 1 and one row per record
// (every record, not only those the grid shows). A cell whose whole text is a
// number goes in as that number, so formulas can use it; every other cell as its
// text. The worksheet is named after the file title and its columns are as wide
// as their longest text.
//
// A workbook holds at most 1,048,576 rows and 16,384 columns; a sheet that needs
// more is refused with a message and no file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

class DataSheet;

inline constexpr long long kWorkbookMaxRows = 1048576;
inline constexpr long long kWorkbookMaxColumns = 16384;
// The longest text a workbook cell holds, in characters.
inline constexpr std::size_t kWorkbookMaxCellText = 32767;

// Rows (names and records) and columns (record numbers and variables) fit.
bool FitsWorkbook(const DataSheet& sheet);
std::string WorkbookTooLargeText(long long records, long long variables);

// The worksheet name for a file title: at most 31 characters, none of []:*?/\ ,
// no apostrophe at either end; "Sheet1" when nothing is left.
std::string WorksheetName(std::string_view title);

// A cell's text as the workbook stores it: cut to the longest text a cell holds.
std::string WorkbookText(std::string_view cell);

// The width of column A and of each variable's column, in characters: the longest
// text of the column (names and records), a little wider for the margins.
std::vector<double> WorkbookColumnWidths(const DataSheet& sheet);

inline constexpr std::string_view kPrintToExcelTitle = "Print to Excel";
inline constexpr std::string_view kNeedSpreadsheetText =
    "You need Microsoft Excel (or a newer version) to use this function";

}  // namespace tarvelin
