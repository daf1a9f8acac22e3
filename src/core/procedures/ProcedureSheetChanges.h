// The changes the procedures make to the sheet, each as one function: a computed
// column appended (Save Z, Save Resid) and the records replaced by a subset.
//
// The grid window routes both through its undoable edit path (SheetHistory);
// these are the plain operations on a sheet.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

// A new variable: its name (header row 15; the other header rows stay empty) and
// the texts of its records. The texts lie one after another in one buffer, set in
// record order, so a column of a million numbers is a few allocations, not one
// string per record; records never set are empty.
class ComputedColumn {
 public:
  std::string name;

  // Sets the text of `record` (counted from 1). Records are set in rising order;
  // a record at or before the last one set is ignored.
  void Set(int record, std::string_view text);
  // Makes room for about `records` texts of `bytes` bytes each.
  void Reserve(int records, std::size_t bytes);
  // The text of a record (empty when it was not set).
  std::string_view Cell(int record) const;
  // The last record set (0 when none).
  int Records() const { return static_cast<int>(ends_.size()); }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;  // where record k's text ends in text_, at k - 1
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
