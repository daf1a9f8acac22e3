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

}  // namespace tarvelin
