// One variable's records as a procedure run reads them.
#include "core/procedures/ColumnValues.h"

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

ColumnValues::ColumnValues(const DataSheet& sheet, int variable)
    : sheet_(&sheet), variable_(variable), numbers_(sheet.Numbers(variable)) {}

std::string_view ColumnValues::Text(int record) const { return sheet_->RecordCell(variable_, record); }

// Looks the column up and builds it only on first request, so a variable used in several pairs is
// read once. The unique_ptr keeps each ColumnValues at a fixed address, so the returned reference
// survives later insertions into the map until Release or Clear erases it.
const ColumnValues& RunColumns::Column(int variable) {
  auto it = columns_.find(variable);
  if (it == columns_.end()) it = columns_.emplace(variable, std::make_unique<ColumnValues>(*sheet_, variable)).first;
  return *it->second;
}

int RunColumns::BlankRecords() { return sheet_->BlankRecords(); }

}  // namespace tarvelin
