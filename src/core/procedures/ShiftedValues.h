// An analysis variable's values as deviations from a shift taken from the data.
//
// Every sum of squares and products of the procedures is formed from deviations
// d = x - shift and a mean is shift + mean(d), the sums in extended precision.
// Where the values lie far from zero for their spread (the largest magnitude more
// than 2^10 times the spread), the shift is one of the values themselves (the
// first that enters) and d is read from the two cells' decimal texts, exactly up
// to its one rounding (DecimalDifference): the doubles have already lost digits
// the spread shows (1000000000000.4 reads as 1000000000000.40002...), and the
// deviations are as small as the spread. Where the values lie close to zero for
// their spread, zero is as good a shift (the values are already of the spread's
// size) and a far-away value would only swamp the small ones: d is the value
// itself, from its double, or from its text in extended precision where the
// caller asks for every digit (multiple regression).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/datasheet/ColumnValues.h"
#include "core/text/DecimalValue.h"

namespace tarvelin {

// True when values between `low` and `high` lie so far from zero for their spread
// that their doubles have lost digits the spread shows.
bool FarFromZero(double low, double high);

class ShiftedColumn {
 public:
  // `far`: the values lie far from zero (FarFromZero); the shift is then the value
  // of `shiftRecord` (which must be numeric). `extended`: where they do not, read
  // the values from their texts in extended precision rather than as doubles.
  ShiftedColumn(const ColumnValues& column, int shiftRecord, bool far, bool extended = false);

  // The shift in extended precision (0 unless the values lie far from zero).
  long double Shift() const { return shift_; }
  bool Far() const { return far_; }
  // The value of a numeric record less the shift.
  long double Deviation(int record) const;
  // The deviations of the records of a slice (index first + i for record
  // first + i + 1, count at most ColumnNumbers::kSlice) whose pass[i] is set, into
  // out[i * stride], each as Deviation(record) gives it. A cell in its normal form
  // in a column kept as whole numbers is read from its whole number, which is its
  // text's exact value, rather than from its text.
  void Deviations(int first, int count, const std::uint8_t* pass, long double* out, std::size_t stride) const;
  // The same as a double, given the record's value: the value itself where the
  // values lie close to zero and the caller reads doubles.
  double Deviation(int record, double value) const {
    return far_ || extended_ ? static_cast<double>(Deviation(record)) : value;
  }

 private:
  const ColumnValues* column_;
  bool far_;
  bool extended_;
  double shiftNumber_ = 0;
  long double shift_ = 0;
  std::optional<DecimalValue> decimal_;  // the shift's text, when the values lie far from zero
  bool shiftWhole_ = false;              // the shift is a normal cell of a column of whole numbers
  std::int32_t shiftNumber32_ = 0;       // its whole number
};

// The count of some deviations, their mean and their sum of squared deviations
// from that mean, in extended precision.
struct CentredMoments {
  double n = 0;
  long double meanDeviation = 0;
  long double ss = 0;
};
CentredMoments MomentsOf(std::span<const double> deviations);

// shift + mean deviation, rounded once to a double.
inline double ShiftedMean(long double shift, long double meanDeviation) {
  return static_cast<double>(shift + meanDeviation);
}

}  // namespace tarvelin
