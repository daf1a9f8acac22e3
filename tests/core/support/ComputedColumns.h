// The texts of a procedure's new column as the grid appends it.
#pragma once

#include <string>
#include <vector>

#include "core/procedures/ProcedureSheetChanges.h"

namespace tarvelin {

// Records 1..records of the column, read back from the one-variable sheet the
// grid's edit path appends.
inline std::vector<std::string> ColumnTexts(const ComputedColumn& column, int records) {
  const DataSheet sheet = ComputedColumnSheet(column, records);
  std::vector<std::string> texts;
  for (int record = 1; record <= records; ++record) texts.emplace_back(sheet.RecordCell(1, record));
  return texts;
}

}  // namespace tarvelin
