// The procedures' changes of the sheet.
#include "core/procedures/SheetEdits.h"

#include <algorithm>

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

// The name is added first, so the new column is the last variable. Cells beyond the sheet's
// records are ignored; with 10 records and 8 cells, records 9 and 10 stay empty, as do empty
// texts.
int AddComputedColumn(DataSheet& sheet, const ComputedColumn& column) {
  sheet.AddVariable(column.name);
  const int variable = sheet.Variables();
  const int records = std::min<int>(sheet.Records(), static_cast<int>(column.cells.size()));
  for (int record = 1; record <= records; ++record) {
    const std::string& text = column.cells[static_cast<std::size_t>(record - 1)];
    if (!text.empty()) sheet.SetCell(variable, RecordRow(record), text);
  }
  return variable;
}

// The name goes to the name row; the records are filled as AddComputedColumn fills them.
DataSheet ComputedColumnSheet(const ComputedColumn& column, int records) {
  DataSheet out(records, 1);
  out.SetCell(1, kNameRow, column.name);
  const int filled = std::min<int>(records, static_cast<int>(column.cells.size()));
  for (int record = 1; record <= filled; ++record) {
    const std::string& text = column.cells[static_cast<std::size_t>(record - 1)];
    if (!text.empty()) out.SetCell(1, RecordRow(record), text);
  }
  return out;
}

void ReplaceRecords(DataSheet& sheet, DataSheet subset) {
  // Read before the move, because the subset brings its own flag.
  const bool changed = sheet.SheetChanged();
  sheet = std::move(subset);
  sheet.SetSheetChanged(changed);
}

}  // namespace tarvelin
