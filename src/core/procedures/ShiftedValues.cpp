// Deviations from a shift, from doubles or from the cells' decimal texts.
#include "core/procedures/ShiftedValues.h"

#include <algorithm>
#include <cmath>

namespace tarvelin {

bool FarFromZero(double low, double high) {
  const double spread = high - low;
  if (!(spread > 0) || !std::isfinite(spread)) return false;
  return std::max(std::fabs(low), std::fabs(high)) > std::ldexp(spread, 10);
}

ShiftedColumn::ShiftedColumn(const ColumnValues& column, int shiftRecord, bool far, bool extended)
    : column_(&column), far_(far), extended_(extended) {
  if (!far) return;
  shiftNumber_ = column.Number(shiftRecord);
  shift_ = shiftNumber_;
  decimal_ = ReadDecimal(column.Text(shiftRecord));
  if (decimal_) shift_ = ExtendedValue(*decimal_);
  shiftWhole_ = decimal_ && (column.Flags(shiftRecord) & kCellNormal) != 0 &&
                column.Numbers().ReadWhole(shiftRecord - 1, 1, &shiftNumber32_);
}

void ShiftedColumn::Deviations(int first, int count, const std::uint8_t* pass, long double* out,
                               std::size_t stride) const {
  std::int32_t whole[ColumnNumbers::kSlice];
  const ColumnNumbers& numbers = column_->Numbers();
  if ((!far_ && !extended_) || (far_ && !shiftWhole_) || !numbers.ReadWhole(first, count, whole)) {
    for (int i = 0; i < count; ++i)
      if (pass[i]) out[static_cast<std::size_t>(i) * stride] = Deviation(first + i + 1);
    return;
  }
  // m / 10^k rounded once, as the text's decimal value is: both are the one
  // rounding of the same exact quotient (m and 10^k are exact in extended
  // precision), and as DecimalDifference forms a difference, the exact difference
  // of the whole numbers rounded once, and the negated shift for a zero value.
  const int places = numbers.DecimalPlaces();
  long double power = 1;
  for (int k = 0; k < places; ++k) power *= 10;
  auto quotient = [places, power](long long m) {
    return places == 0 ? static_cast<long double>(m) : static_cast<long double>(m) / power;
  };
  const long long shift = shiftNumber32_;
  for (int i = 0; i < count; ++i) {
    if (!pass[i]) continue;
    long double& d = out[static_cast<std::size_t>(i) * stride];
    if (!(numbers.Flags(first + i) & kCellNormal)) {
      d = Deviation(first + i + 1);
    } else if (!far_) {
      d = quotient(whole[i]);
    } else if (whole[i] == 0) {
      d = -quotient(shift);
    } else {
      d = quotient(shift == 0 ? whole[i] : whole[i] - shift);
    }
  }
}

long double ShiftedColumn::Deviation(int record) const {
  if (far_ || extended_) {
    if (const std::optional<DecimalValue> value = ReadDecimal(column_->Text(record)))
      return decimal_ ? DecimalDifference(*value, *decimal_) : ExtendedValue(*value);
  }
  return static_cast<long double>(column_->Number(record)) - shiftNumber_;
}

CentredMoments MomentsOf(std::span<const double> deviations) {
  CentredMoments m;
  m.n = static_cast<double>(deviations.size());
  if (deviations.empty()) return m;
  long double sum = 0;
  for (double d : deviations) sum += d;
  m.meanDeviation = sum / static_cast<long double>(deviations.size());
  long double ss = 0;
  for (double d : deviations) {
    const long double e = d - m.meanDeviation;
    ss += e * e;
  }
  m.ss = ss;
  return m;
}

}  // namespace tarvelin
