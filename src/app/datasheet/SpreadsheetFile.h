// The data sheet written as a spreadsheet workbook (.xlsx) in the layout of
// core/datasheet/WorkbookLayout.h: record numbers in column A, names in row 1, one
// row per record, numbers as numbers, the worksheet named after the file title and
// columns fitted to their contents. Rows are streamed to disk as they are written,
// so memory stays small for any sheet. The workbook goes through the program's file
// writer (WriteFileReplacingByName), so a failed export leaves an existing file whole.
#pragma once

#include <string>
#include <string_view>

#include "core/datasheet/DataFile.h"

namespace tarvelin {

class DataSheet;

enum class SpreadsheetStatus { Ok, TooLarge, CannotWrite };

// `progress` is told (done, kSpreadsheetProgressTotal) throughout: writing the rows
// takes the first part of the scale, compressing the archive the rest (the longer
// part), so the bar moves until the file is complete.
inline constexpr long long kSpreadsheetProgressTotal = 1000;
SpreadsheetStatus WriteSpreadsheetFile(const DataSheet& sheet, const std::string& path, std::string_view title,
                                       const DataFileProgress& progress = {}, WriteResult* outcome = nullptr);

}  // namespace tarvelin
