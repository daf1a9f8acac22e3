// Reading the .ods kind of workbook: the names of the tables in its content, and
// one table's rows into the table builder.
#pragma once

#include <string>
#include <vector>

#include "core/datasheet/WorkbookArchive.h"
#include "core/datasheet/WorkbookTable.h"

namespace tarvelin::workbook {

// The names of the tables, in the workbook's order.
ForeignStatus OdsSheets(const ZipArchive& zip, std::vector<std::string>& names);

// Reads table `sheetIndex` into the builder.
ForeignStatus ReadOds(const ZipArchive& zip, int sheetIndex, TableBuilder& builder, const DataFileProgress& progress);

}  // namespace tarvelin::workbook
