// One variable's records parsed once per run.
#include "core/procedures/ColumnValues.h"

#include <cmath>

#include "core/datasheet/DataSheet.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// The common case of a cell that is a whole number of at most 15 digits, with an
// optional minus sign: its value is exact without the general reading. Anything
// else goes to ParseNumber.
std::optional<double> ReadNumber(std::string_view text) {
  std::size_t i = text.front() == '-' ? 1 : 0;
  const std::size_t digits = text.size() - i;
  if (digits >= 1 && digits <= 15) {
    long long whole = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') return ParseNumber(text);
      whole = whole * 10 + (c - '0');
    }
    const double value = static_cast<double>(whole);
    return text.front() == '-' ? -value : value;
  }
  return ParseNumber(text);
}

}  // namespace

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
    const std::optional<double> number = ReadNumber(text);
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

int RunColumns::BlankRecords() {
  if (blankRecords_ >= 0) return blankRecords_;
  const int variables = sheet_->Variables();
  int blank = 0;
  for (int record = 1; record <= sheet_->Records(); ++record) {
    bool empty = true;
    for (int v = 1; v <= variables && empty; ++v) empty = sheet_->RecordCell(v, record).empty();
    if (empty) ++blank;
  }
  blankRecords_ = blank;
  return blank;
}

}  // namespace tarvelin
