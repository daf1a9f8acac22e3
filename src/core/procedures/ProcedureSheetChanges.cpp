// The procedures' changes of the sheet.
#include "core/procedures/ProcedureSheetChanges.h"

#include <algorithm>

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

// Records must come in rising order. Any record skipped over gets an end equal to the current text
// size, which makes it empty. Example: after record 2, Set(5, "x") adds ends for records 3 and 4
// at the old size, then one for record 5.
void ComputedColumn::Set(int record, std::string_view text) {
  if (record <= Records()) return;
  ends_.resize(static_cast<std::size_t>(record - 1), text_.size());
  text_.append(text);
  ends_.push_back(text_.size());
}

void ComputedColumn::Reserve(int records, std::size_t bytes) {
  if (records <= 0) return;
  ends_.reserve(static_cast<std::size_t>(records));
  text_.reserve(static_cast<std::size_t>(records) * bytes);
}

// A record's text starts where the previous record's ends. The view points into text_, so it is
// invalidated by a later Set.
std::string_view ComputedColumn::Cell(int record) const {
  if (record < 1 || record > Records()) return {};
  const auto k = static_cast<std::size_t>(record - 1);
  const std::size_t start = k == 0 ? 0 : ends_[k - 1];
  return std::string_view(text_).substr(start, ends_[k] - start);
}

// AddVariable appends the column, so Variables() is then its number. Empty texts are not written,
// and records past the sheet's end are dropped.
int AddComputedColumn(DataSheet& sheet, const ComputedColumn& column) {
  sheet.AddVariable(column.name);
  const int variable = sheet.Variables();
  const int records = std::min(sheet.Records(), column.Records());
  for (int record = 1; record <= records; ++record) {
    const std::string_view text = column.Cell(record);
    if (!text.empty()) sheet.SetCell(variable, RecordRow(record), text);
  }
  return variable;
}

DataSheet ComputedColumnSheet(const ComputedColumn& column, int records) {
  DataSheet out(records, 1);
  out.SetCell(1, kNameRow, column.name);
  // One variable: the row-wise store takes a slice of records straight into the
  // column's arena.
  constexpr int kSlice = 1024;
  std::string_view texts[kSlice];
  // Records beyond the last one set stay unset in the new sheet.
  const int filled = std::min(records, column.Records());
  for (int first = 1; first <= filled; first += kSlice) {
    const int count = std::min(kSlice, filled - first + 1);
    for (int i = 0; i < count; ++i) texts[i] = column.Cell(first + i);
    out.SetRowsCells(RecordRow(first), static_cast<std::size_t>(count), texts, 1, 1);
  }
  return out;
}

// The move assignment would also copy the subset's unsaved-changes flag, so the old flag is saved
// first and restored afterwards.
void ReplaceRecords(DataSheet& sheet, DataSheet subset) {
  const bool changed = sheet.SheetChanged();
  sheet = std::move(subset);
  sheet.SetSheetChanged(changed);
}

}  // namespace tarvelin
