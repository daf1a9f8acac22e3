// Test helper: a data sheet built from named columns of record texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

struct TestColumn {
  std::string name;
  std::vector<std::string> records;
  std::string missing;  // the missing-value cell, e.g. "9||||||"
};

// Records = the longest column; shorter columns end in empty cells.
inline DataSheet MakeSheet(const std::vector<TestColumn>& columns) {
  std::size_t records = 0;
  for (const auto& c : columns) records = std::max(records, c.records.size());
  DataSheet sheet(static_cast<int>(records), static_cast<int>(columns.size()));
  for (std::size_t j = 0; j < columns.size(); ++j) {
    const int v = static_cast<int>(j) + 1;
    sheet.SetCell(v, kNameRow, columns[j].name);
    if (!columns[j].missing.empty()) sheet.SetCell(v, kMissingValueRow, columns[j].missing);
    for (std::size_t k = 0; k < columns[j].records.size(); ++k)
      sheet.SetCell(v, RecordRow(static_cast<int>(k) + 1), columns[j].records[k]);
  }
  return sheet;
}

}  // namespace tarvelin
