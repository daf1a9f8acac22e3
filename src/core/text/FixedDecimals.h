// A number with a fixed count of decimals written into a caller's buffer: the text
// FormatNumber gives for the pattern "0.000..." (`decimals` zeros after the point),
// made without strings for the columns a procedure writes a value per record into
// (Save Z, Save Resid).
#pragma once

#include <cstddef>

namespace tarvelin {

// Room FixedDecimalChars needs at most.
inline constexpr std::size_t kFixedDecimalMax = 400;

// Writes the text of `value` with `decimals` decimals (0..20) to `out`; returns its
// length. The same text as FormatNumber(value, "0." + decimals zeros), non-finite
// values included.
std::size_t FixedDecimalChars(double value, int decimals, char* out);

}  // namespace tarvelin
