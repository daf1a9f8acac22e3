// The decimal value of a number's text, for differences finer than a double holds.
//
// A double keeps about 16 significant digits, so the text "1000000000000.4" reads
// as 1000000000000.4000244...: digits a spread of 0.1 depends on are gone before any
// sum is formed, and no care in the sums brings them back. Where those digits
// matter, a text is held as a whole number of up to 19 significant digits with a
// power of ten; two such values are aligned and subtracted exactly in 128-bit
// integers, and only the difference is rounded, to extended precision (long
// double, a 64-bit significand on x86-64).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvelin {

struct DecimalValue {
  std::uint64_t digits = 0;  // at most 19 significant digits (further digits rounded away)
  int exponent = 0;          // value = (negative ? -1 : 1) * digits * 10^exponent
  bool negative = false;
};

// The value of a text that is one number in ordinary decimal notation (optional
// sign, digits with at most one point, optional exponent; blanks, tabs and line
// breaks around it ignored), or nothing.
std::optional<DecimalValue> ReadDecimal(std::string_view text);

// The value rounded once to extended precision (to a power of ten computed in
// extended precision where the exponent is beyond 27 in size).
long double ExtendedValue(const DecimalValue& value);

// a - b, exact up to the one rounding of the result when the two values aligned
// to a common power of ten fit in 37 digits; otherwise the difference of their
// extended values.
long double DecimalDifference(const DecimalValue& a, const DecimalValue& b);

}  // namespace tarvelin
