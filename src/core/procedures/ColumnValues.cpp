// One variable's records parsed once per run.
#include "core/procedures/ColumnValues.h"

#include <cmath>

#include "core/datasheet/DataSheet.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

ColumnValues::ColumnValues(const DataSheet& sheet, int variable) : sheet_(&sheet), variable_(variable) {
  const bool inSheet = variable >= 1 && variable <= sheet.Variables();
  if (inSheet) definition_ = ReadMissingValues(sheet.Cell(variable, kMissingValueRow));
  const int records = sheet.Records();
  flags_.assign(static_cast<std::size_t>(records), kMissing);
  numbers_.assign(static_cast<std::size_t>(records), 0.0);
  if (!inSheet) return;

  bool anyDiscrete = false;
  for (const auto& d : definition_.discrete) anyDiscrete = anyDiscrete || !d.empty();
  const bool hasLess = !definition_.lessThan.empty();
  const bool hasGreater = !definition_.greaterThan.empty();
  const double less = hasLess ? LeadingNumber(definition_.lessThan) : 0.0;
  const double greater = hasGreater ? LeadingNumber(definition_.greaterThan) : 0.0;

  for (int record = 1; record <= records; ++record) {
    const std::string_view text = sheet.RecordCell(variable, record);
    if (text.empty()) continue;  // missing, not numeric
    std::uint8_t f = 0;
    const std::optional<double> number = ParseNumber(text);
    if (number) {
      f |= kNumeric;
      numbers_[Index(record)] = *number;
    }
    bool missing = false;
    if (anyDiscrete) {
      for (const auto& d : definition_.discrete)
        if (!d.empty() && text == d) missing = true;
    }
    if (!missing && (hasLess || hasGreater)) {
      // The bounds compare the leading number, which for a numeric cell is its
      // value unless the text starts with a character the leading reading does not
      // skip (a carriage return).
      const double x = number && text.front() != '\r' ? *number : LeadingNumber(text);
      missing = (hasLess && x < less) || (hasGreater && x > greater);
    }
    if (missing) f |= kMissing;
    flags_[Index(record)] = f;
  }
}

std::string_view ColumnValues::Text(int record) const { return sheet_->RecordCell(variable_, record); }

const ColumnValues& RunColumns::Column(int variable) {
  auto it = columns_.find(variable);
  if (it == columns_.end()) it = columns_.emplace(variable, std::make_unique<ColumnValues>(*sheet_, variable)).first;
  return *it->second;
}

}  // namespace tarvelin
