// Writing numbers as text.
//
// The plain text of a number is its shortest decimal form with at most 15
// significant digits ("0.5", "-0.75", "12"). Number patterns ("0", "0.00", ".000",
// "00000", "0.0%", "00.00%", "0   " ...) round half away from zero on the digits the
// user sees: the value is first written with 15 significant digits, then that
// decimal text is rounded, so 2.675 in "0.00" is 2.68 although the double is just
// below 2.675. Digits before the point are never changed by that first step: a
// value with more than 15 whole digits keeps the exact whole digits of the double
// (1000000000000003 in "0.00" is 1000000000000003.00). Counts in messages get
// thousands separators (99,000).
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

// Shortest decimal form with up to 15 significant digits; numbers below 1E-4 or
// from 1E+15 in size are written in exponent form ("1E-05", "1.5E+20"). Where the
// 15-digit form would round past the largest double (and so read back as no
// number), the shortest form that reads back is written instead
// ("1.7976931348623157E+308").
std::string NumberText(double value);
// The same written into `out`, which has room for kNumberTextMax characters; the
// number of characters written. For writing many numbers without a string each.
inline constexpr std::size_t kNumberTextMax = 64;
std::size_t NumberTextChars(double value, char* out);

// Formats a value with a number pattern: zeros before the point give the least
// number of whole digits (none for a pattern that starts with "."), zeros after it
// the exact number of decimals, a trailing "%" multiplies by 100 and appends "%",
// and trailing blanks are copied. A value that rounds to zero carries no minus sign.
std::string FormatNumber(double value, std::string_view pattern);

// The value rounded half away from zero to `decimals` places on its 15-digit
// decimal form (the rounding the patterns use), as a double.
double RoundHalfAway(double value, int decimals);

// Whole-number conversion that rounds halves to the even neighbour (2.5 -> 2).
long long RoundHalfEven(double value);

// A count with thousands separators: 99000 -> "99,000".
std::string GroupThousands(long long count);

}  // namespace tarvelin
