// Fixed-decimal number text into a buffer.
//
// The patterns round half away from zero on the value's decimal form. Scaled by
// 10^decimals, a value below 1E10 after scaling is the exact product to within 2E-6
// and its decimal form to within 1E-4, so where the scaled value's fraction lies
// further than 1E-3 from one half, rounding the binary value to the nearest whole
// number gives the pattern's digits; the whole number is then written digit by
// digit. Values near a half, large values and non-finite ones take FormatNumber.
#include "core/text/FixedDecimals.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr int kMaxQuickDecimals = 9;
constexpr double kQuickLimit = 1e10;
constexpr double kHalfGuard = 1e-3;

std::size_t General(double value, int decimals, char* out) {
  std::string pattern = "0";
  if (decimals > 0) pattern += "." + std::string(static_cast<std::size_t>(decimals), '0');
  const std::string text = FormatNumber(value, pattern);
  const std::size_t size = text.size() < kFixedDecimalMax ? text.size() : kFixedDecimalMax;
  std::memcpy(out, text.data(), size);
  return size;
}

}  // namespace

std::size_t FixedDecimalChars(double value, int decimals, char* out) {
  if (decimals < 0 || decimals > kMaxQuickDecimals || !std::isfinite(value)) return General(value, decimals, out);
  const double scaled = std::fabs(value) * kPowers[decimals];
  if (!(scaled < kQuickLimit)) return General(value, decimals, out);
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact below 2^52
  if (std::fabs(fraction - 0.5) <= kHalfGuard) return General(value, decimals, out);
  std::uint64_t q = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  // The digits from the last up, at least decimals + 1 of them.
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + q % 10);
    q /= 10;
  } while (q != 0 || n <= decimals);
  std::size_t size = 0;
  bool zero = true;
  for (int i = 0; i < n; ++i) zero = zero && digits[i] == '0';
  if (value < 0 && !zero) out[size++] = '-';
  for (int i = n - 1; i >= decimals; --i) out[size++] = digits[i];
  if (decimals > 0) {
    out[size++] = '.';
    for (int i = decimals - 1; i >= 0; --i) out[size++] = digits[i];
  }
  return size;
}

}  // namespace tarvelin
