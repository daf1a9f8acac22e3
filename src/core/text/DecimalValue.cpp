// Decimal values of texts and their exact differences.
#include "core/text/DecimalValue.h"

#include <algorithm>
#include <cmath>

namespace tarvelin {
namespace {

constexpr int kMaxDigits = 19;
// Exponents are read saturating here: far beyond any double, still on the right side.
constexpr int kExponentCap = 100000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// 10^k in extended precision: exact up to 10^27 (5^27 needs 63 bits).
long double PowerOfTen(int k) {
  static const auto table = [] {
    struct Table {
      long double p[28];
    } t{};
    t.p[0] = 1;
    for (int i = 1; i < 28; ++i) t.p[i] = t.p[i - 1] * 10;
    return t;
  }();
  if (k >= 0 && k < 28) return table.p[k];
  return std::pow(10.0L, static_cast<long double>(k));
}

int DigitCount(std::uint64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

long double Scaled(long double m, int exponent) {
  if (exponent >= 0) return m * PowerOfTen(exponent);
  if (exponent >= -27) return m / PowerOfTen(-exponent);
  return m * PowerOfTen(exponent);
}

}  // namespace

std::optional<DecimalValue> ReadDecimal(std::string_view text) {
  std::size_t i = 0, end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  DecimalValue v;
  if (i < end && (text[i] == '+' || text[i] == '-')) v.negative = text[i++] == '-';
  int kept = 0;          // significant digits kept in v.digits
  bool roundUp = false;  // the first digit dropped was 5 or more
  bool dropped = false;
  bool anyDigit = false;
  long long exponent = 0;
  auto take = [&](char c, bool fraction) {
    anyDigit = true;
    if (kept == 0 && c == '0') {
      if (fraction) --exponent;  // a leading zero of a fraction
      return;
    }
    if (kept < kMaxDigits) {
      v.digits = v.digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++kept;
      if (fraction) --exponent;
    } else {
      if (!dropped) roundUp = c >= '5';
      dropped = true;
      if (!fraction) ++exponent;
    }
  };
  while (i < end && IsDigit(text[i])) take(text[i++], false);
  if (i < end && text[i] == '.') {
    ++i;
    while (i < end && IsDigit(text[i])) take(text[i++], true);
  }
  if (!anyDigit) return std::nullopt;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == end || !IsDigit(text[i])) return std::nullopt;
    long long e = 0;
    while (i < end && IsDigit(text[i])) e = std::min<long long>(kExponentCap, e * 10 + (text[i++] - '0'));
    exponent += negative ? -e : e;
  }
  if (i != end) return std::nullopt;
  if (roundUp) ++v.digits;  // 19 nines plus one is still below 2^64
  if (v.digits == 0) exponent = 0;
  v.exponent = static_cast<int>(std::clamp<long long>(exponent, -kExponentCap, kExponentCap));
  return v;
}

long double ExtendedValue(const DecimalValue& value) {
  const long double m = Scaled(static_cast<long double>(value.digits), value.exponent);
  return value.negative ? -m : m;
}

long double DecimalDifference(const DecimalValue& a, const DecimalValue& b) {
  if (a.digits == 0) return -ExtendedValue(b);
  if (b.digits == 0) return ExtendedValue(a);
  const int low = std::min(a.exponent, b.exponent);
  const int shiftA = a.exponent - low, shiftB = b.exponent - low;
  // Each aligned value has its digits plus the shift; 37 digits keep both and their
  // difference below 2^127.
  if (DigitCount(a.digits) + shiftA > 37 || DigitCount(b.digits) + shiftB > 37)
    return ExtendedValue(a) - ExtendedValue(b);
  auto aligned = [](const DecimalValue& v, int shift) {
    __int128 m = static_cast<__int128>(v.digits);
    for (int k = 0; k < shift; ++k) m *= 10;
    return v.negative ? -m : m;
  };
  const __int128 difference = aligned(a, shiftA) - aligned(b, shiftB);
  return Scaled(static_cast<long double>(difference), low);
}

}  // namespace tarvelin
