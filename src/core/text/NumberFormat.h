// Writing numbers as text.
//
// The plain text of a number is its shortest decimal form with at most 15
// significant digits ("0.5", "-0.75", "12"). Number patterns ("0", "0.00", ".000",
// "00000", "0.0%", "00.00%", "0   " ...) round half away from zero on the digits of
// the value's shortest decimal form that reads back as the same double (at most 17
// significant digits): 2.675 in "0.00" is 2.68 although the double is just below
// 2.675 (its shortest form is "2.675"), and 1000000000002.3125 in "0.0000" keeps
// its .3125. A value with more than 15 whole digits keeps the exact whole digits of
// the double (1000000000000003 in "0.00" is 1000000000000003.00). Counts in
// messages get thousands separators (99,000).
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

// The value in exponent form with at most `digits` significant digits, rounded
// half away from zero on its shortest form, without trailing zeros, the exponent
// with a sign and at least two digits: "-2.6665E+11", "1.841724E+08", "1E+40".
std::string ExponentText(double value, int digits);

// The value in `pattern` when that text has at most `width` characters; otherwise
// its exponent form with as many significant digits (at most `maxDigits`) as fit
// in `width`, so a field never shows a number cut to a wrong magnitude. Where not
// even one digit fits, the one-digit exponent form.
std::string PatternOrExponent(double value, std::string_view pattern, std::size_t width, int maxDigits = 17);

// The value rounded half away from zero to `decimals` places on its shortest
// decimal form (the rounding the patterns use), as a double.
double RoundHalfAway(double value, int decimals);

// Whole-number conversion that rounds halves to the even neighbour (2.5 -> 2).
long long RoundHalfEven(double value);

// A count with thousands separators: 99000 -> "99,000".
std::string GroupThousands(long long count);

}  // namespace tarvelin
