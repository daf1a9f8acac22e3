// One variable's records parsed once per run.
#include "core/procedures/ColumnValues.h"

#include <algorithm>
#include <cmath>

#include "core/datasheet/DataSheet.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// The common case of a cell that is a whole number of at most 15 digits, with an
// optional minus sign: its value is exact without the general reading. Anything
// else goes to ParseNumber.
// Returns through `value` rather than as an optional, which the compiler would
// pass through memory in pieces and read back whole, a stall on every cell.
bool ReadNumber(std::string_view text, double& value) {
  std::size_t i = text.front() == '-' ? 1 : 0;
  const std::size_t digits = text.size() - i;
  if (digits >= 1 && digits <= 15) {
    long long whole = 0;
    for (; i < text.size(); ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) break;
      whole = whole * 10 + digit;
    }
    if (i == text.size()) {
      const double number = static_cast<double>(whole);
      value = text.front() == '-' ? -number : number;
      return true;
    }
  }
  const std::optional<double> number = ParseNumber(text);
  if (number) value = *number;
  return number.has_value();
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

  // The column is read straight through its storage.
  sheet.ForEachRecordText(variable, [&](int record, std::string_view text) {
    if (text.empty()) return;  // missing, not numeric
    const std::size_t index = Index(record);
    std::uint8_t f = 0;
    double value = 0;
    const bool number = ReadNumber(text, value);
    if (number) {
      f |= kNumeric;
      numbers_[index] = value;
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
      const double x = number && text.front() != '\r' ? value : LeadingNumber(text);
      missing = (hasLess && x < less) || (hasGreater && x > greater);
    }
    if (missing) f |= kMissing;
    flags_[index] = f;
  });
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
