// One variable's records as the procedures and the numeric transformations read them.
#include "core/datasheet/ColumnValues.h"

#include "core/datasheet/DataSheet.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

// Shares the sheet's parsed numbers of the variable rather than parsing them here, so every
// ColumnValues of one variable reads the same storage.
ColumnValues::ColumnValues(const DataSheet& sheet, int variable)
    : sheet_(&sheet), variable_(variable), numbers_(sheet.Numbers(variable)) {}

std::string_view ColumnValues::Text(int record) const { return sheet_->RecordCell(variable_, record); }

double ColumnValues::Leading(int record) const {
  // Only cells flagged leading-apart need their text read again; for all others the stored number
  // already equals the leading number.
  return (Flags(record) & kCellLeadingApart) ? LeadingNumber(Text(record)) : Number(record);
}

const ColumnValues& RunColumns::Column(int variable) {
  auto it = columns_.find(variable);
  // A column is built only on first request; later calls return the same object, valid until
  // Release or Clear erases it.
  if (it == columns_.end()) it = columns_.emplace(variable, std::make_unique<ColumnValues>(*sheet_, variable)).first;
  return *it->second;
}

int RunColumns::BlankRecords() { return sheet_->BlankRecords(); }

}  // namespace tarvelin
