// Reading numbers from text.
//
// Two readings are used throughout the program. The leading-number reading takes
// whatever number a text starts with (blanks, tabs and line feeds skipped first)
// and gives 0 when there is none: "12abc" is 12, "abc" is 0. The numeric test asks
// whether the whole text, blanks around it ignored, is one ordinary decimal number.
// Both are independent of the user's locale: the decimal mark is always ".".
#pragma once

#include <optional>
#include <string_view>

namespace tarvelin {

// The leading number of a text: optional sign, digits with at most one decimal
// point, optional exponent ("e" or "E", optional sign, digits). Reading stops at the
// first character that cannot continue the number. A text without a leading number
// reads as 0, and so does one whose number is too large for a double.
double LeadingNumber(std::string_view text);

// True when the whole text (surrounding blanks, tabs and line breaks ignored) is a
// number in ordinary decimal notation with an optional sign and exponent, and that
// number fits in a double. An empty text is not numeric; thousands separators are
// not accepted.
bool IsNumeric(std::string_view text);

// The value of a numeric text, or nothing when IsNumeric is false.
std::optional<double> ParseNumber(std::string_view text);

// A text in the plain decimal form of the common cell: an optional minus sign,
// digits with at most one decimal point, at least one digit and at most 15 in all,
// nothing else (no blanks, plus sign or exponent). Its value is mantissa / 10^decimals
// with the sign, exactly the double ParseNumber gives, and is found without the
// general reading.
struct PlainDecimal {
  long long mantissa = 0;  // the digits as a whole number, below 10^15
  int decimals = 0;        // digits after the point
  bool negative = false;
  // The text is the one normal form of its number: no leading zero before a whole
  // digit, no trailing zero after the point, no point without digits after it, no
  // "-0". Two different normal texts never read as the same double (both have at
  // most 15 significant digits), so equal numbers in this form are equal texts.
  bool normal = false;
  double Value() const;
};
// The plain decimal form of a text, or false when the text has another form (it
// may still be numeric: ask ParseNumber). Inline: it reads every cell of a column.
inline bool ReadPlainDecimal(std::string_view text, PlainDecimal& out) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  // The common cell first: 1 to 9 digits and nothing else.
  if (n >= 1 && n <= 9) {
    long long whole = 0;
    for (; i < n; ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) break;
      whole = whole * 10 + digit;
    }
    if (i == n) {
      out.mantissa = whole;
      out.decimals = 0;
      out.negative = false;
      out.normal = n == 1 || text[0] != '0';
      return true;
    }
    i = 0;
  }
  const bool negative = n > 0 && text[0] == '-';
  if (negative) ++i;
  const std::size_t wholeStart = i;
  long long mantissa = 0;
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) break;
    mantissa = mantissa * 10 + digit;
    if (i - wholeStart >= 15) return false;  // a 16th digit
  }
  const std::size_t wholeDigits = i - wholeStart;
  std::size_t fractionDigits = 0;
  bool point = false;
  if (i < n && text[i] == '.') {
    point = true;
    const std::size_t fractionStart = ++i;
    for (; i < n; ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) break;
      if (wholeDigits + (i - fractionStart) >= 15) return false;
      mantissa = mantissa * 10 + digit;
    }
    fractionDigits = i - fractionStart;
  }
  if (i != n || wholeDigits + fractionDigits == 0) return false;
  out.mantissa = mantissa;
  out.decimals = static_cast<int>(fractionDigits);
  out.negative = negative;
  out.normal = wholeDigits > 0 && (wholeDigits == 1 || text[wholeStart] != '0') &&
               (!point || (fractionDigits > 0 && text[n - 1] != '0')) && !(negative && mantissa == 0);
  return true;
}

}  // namespace tarvelin
