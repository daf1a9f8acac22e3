// Reading the .xlsx kind of workbook: the sheets its workbook part lists, and one
// sheet's cells (shared strings, number formats that show dates and times) into
// the table builder.
#pragma once

#include <string>
#include <vector>

#include "core/datasheet/WorkbookArchive.h"
#include "core/datasheet/WorkbookTable.h"

namespace tarvelin::workbook {

struct XlsxSheet {
  std::string name;
  std::string target;
};

// The worksheets in the workbook's order (chart sheets left out) and whether the
// workbook counts dates from 1904.
ForeignStatus XlsxSheets(const ZipArchive& zip, std::vector<XlsxSheet>& sheets, bool& date1904);

// Reads sheet `sheetIndex` into the builder.
ForeignStatus ReadXlsx(const ZipArchive& zip, int sheetIndex, TableBuilder& builder, std::uint64_t memoryLimit,
                       const DataFileProgress& progress);

}  // namespace tarvelin::workbook
