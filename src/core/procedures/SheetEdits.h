// The changes the procedures make to the sheet, each as one function: a computed
// column appended (Save Z, Save Resid) and the records replaced by a subset.
//
// The grid window routes both through its undoable edit path (SheetHistory);
// these are the plain operations on a sheet.
#pragma once

#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

// A new variable: its name (header row 15; the other header rows stay empty) and
// one cell per record 1..R (an empty text leaves the cell empty).
struct ComputedColumn {
  std::string name;
  std::vector<std::string> cells;
};

// Appends the column as the new last variable; returns its column number.
int AddComputedColumn(DataSheet& sheet, const ComputedColumn& column);
// The column as a one-variable sheet of `records` records, the form the sheet's
// undoable edit path appends.
DataSheet ComputedColumnSheet(const ComputedColumn& column, int records);

// Replaces the sheet by `subset` (header rows and variables as before, the kept
// records only). The unsaved-changes flag is kept as it was.
void ReplaceRecords(DataSheet& sheet, DataSheet subset);

}  // namespace tarvelin
