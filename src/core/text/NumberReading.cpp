// Reading numbers from text: the leading-number reading and the numeric test.
#include "core/text/NumberReading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tarvelin {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Scan {
  std::size_t begin = 0;   // first character of the number (sign included)
  std::size_t end = 0;     // one past the last character that belongs to it
  bool hasDigits = false;  // at least one mantissa digit
};

// Finds the number that starts at position `pos` of `text`.
Scan ScanNumber(std::string_view text, std::size_t pos) {
  Scan s;
  s.begin = pos;
  std::size_t i = pos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && IsDigit(text[i])) { ++i; s.hasDigits = true; }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) { ++i; s.hasDigits = true; }
  }
  if (s.hasDigits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  s.end = i;
  return s;
}

// Converts the scanned characters; nothing when the value does not fit a double.
std::optional<double> Convert(std::string_view text, const Scan& s) {
  if (!s.hasDigits) return std::nullopt;
  std::string_view body = text.substr(s.begin, s.end - s.begin);
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value,
                                   std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Out of range is either an underflow (the value is as good as zero) or an
    // overflow; tell them apart by the decimal exponent of the first nonzero digit.
    // The exponent is read saturating, so that one with more digits than any
    // whole-number type holds is still on the right side.
    constexpr long long kCap = 1'000'000'000;
    std::size_t i = 0;
    long long intDigits = 0;
    bool seenNonZero = false;
    long long leadingFractionZeros = 0;
    while (i < body.size() && IsDigit(body[i])) {
      if (body[i] != '0') seenNonZero = true;
      if (seenNonZero && intDigits < kCap) ++intDigits;
      ++i;
    }
    if (i < body.size() && body[i] == '.') {
      ++i;
      while (!seenNonZero && i < body.size() && body[i] == '0') {
        if (leadingFractionZeros < kCap) ++leadingFractionZeros;
        ++i;
      }
    }
    long long exponent = 0;
    const auto epos = body.find_first_of("eE");
    if (epos != std::string_view::npos) {
      std::size_t j = epos + 1;
      bool negativeExponent = false;
      if (j < body.size() && (body[j] == '+' || body[j] == '-')) negativeExponent = body[j++] == '-';
      for (; j < body.size() && IsDigit(body[j]); ++j)
        exponent = std::min(kCap, exponent * 10 + (body[j] - '0'));
      if (negativeExponent) exponent = -exponent;
    }
    const long long magnitude = (intDigits > 0 ? intDigits : -leadingFractionZeros) + exponent;
    if (magnitude < 0) return negative ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (ec != std::errc() || ptr != body.data() + body.size()) return std::nullopt;
  return negative ? -value : value;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  Scan s = ScanNumber(text, i);
  return Convert(text, s).value_or(0.0);
}

std::optional<double> ParseNumber(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  if (b == e) return std::nullopt;
  std::string_view body = text.substr(b, e - b);
  Scan s = ScanNumber(body, 0);
  if (s.end != body.size()) return std::nullopt;
  return Convert(body, s);
}

bool IsNumeric(std::string_view text) { return ParseNumber(text).has_value(); }

namespace {

// Powers of ten held exactly by a double.
constexpr double kExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

double PlainDecimal::Value() const {
  // Both the mantissa (below 2^53) and the power of ten are exact doubles, so the one
  // correctly rounded division gives the correctly rounded value of the decimal.
  const double magnitude = static_cast<double>(mantissa) / kExactPowers[decimals];
  return negative ? -magnitude : magnitude;
}


}  // namespace tarvelin
