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
