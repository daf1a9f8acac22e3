// Writing numbers as text: plain text, number patterns and thousands separators.
#include "core/text/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarvelin {
namespace {

// A finite, non-negative magnitude written as whole digits and fraction digits,
// from its shortest round-trip or its 15-significant-digit decimal form.
struct DecimalText {
  std::string whole;     // at least "0"
  std::string fraction;  // may be empty
};

// Digits d1..d15 and exponent e with value = d1.d2...d15 x 10^e.
void SignificantDigits(double magnitude, std::string& digits, int& exponent) {
  // std::to_chars rounds correctly as printf's "%.14e" does, several times faster
  // (a Save Resid column formats a million numbers).
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific, 14);
  *result.ptr = '\0';
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Digits and exponent of the shortest decimal form that reads back as the same
// double (at most 17 significant digits).
void ShortestDigits(double magnitude, std::string& digits, int& exponent) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  digits.clear();
  const char* p = buf;
  for (; p != result.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  exponent = 0;
  if (p != result.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// The decimal text of a magnitude times 10^extraExponent, from its shortest
// round-trip digits (the patterns) or from its 15 significant digits (the plain
// text).
DecimalText ToDecimal(double magnitude, int extraExponent, bool shortest) {
  DecimalText d;
  if (magnitude == 0.0) {
    d.whole = "0";
    return d;
  }
  std::string digits;
  int e = 0;
  if (shortest) ShortestDigits(magnitude, digits, e);
  else SignificantDigits(magnitude, digits, e);
  e += extraExponent;
  if (e >= 0) {
    if (static_cast<int>(digits.size()) <= e + 1) {
      d.whole = digits;
      d.whole.append(e + 1 - digits.size(), '0');
    } else {
      d.whole = digits.substr(0, e + 1);
      d.fraction = digits.substr(e + 1);
    }
  } else {
    d.whole = "0";
    d.fraction.assign(-e - 1, '0');
    d.fraction.append(digits);
  }
  return d;
}

// Rounds the decimal text to `decimals` fraction digits, half away from zero.
void RoundDecimal(DecimalText& d, int decimals) {
  if (static_cast<int>(d.fraction.size()) <= decimals) {
    d.fraction.append(decimals - d.fraction.size(), '0');
    return;
  }
  bool up = d.fraction[decimals] >= '5';
  d.fraction.resize(decimals);
  if (!up) return;
  std::string all = d.whole + d.fraction;
  int i = static_cast<int>(all.size()) - 1;
  while (i >= 0) {
    if (all[i] == '9') {
      all[i] = '0';
      --i;
    } else {
      ++all[i];
      break;
    }
  }
  if (i < 0) all.insert(all.begin(), '1');
  d.whole = all.substr(0, all.size() - decimals);
  d.fraction = all.substr(all.size() - decimals);
}

bool AllZero(const std::string& s) {
  for (char c : s)
    if (c != '0') return false;
  return true;
}

// d1.d2d3...E+ee from significant digits and the exponent of the first.
std::string ExponentForm(const std::string& digits, int exponent) {
  std::string out = digits.substr(0, 1);
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  char text[16];
  std::snprintf(text, sizeof text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + text;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string NumberText(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0.0) return "0";
  const bool negative = value < 0;
  std::string digits;
  int e = 0;
  SignificantDigits(std::fabs(value), digits, e);
  // At the edge of the double range the 15-digit form can round past the largest
  // double and would not read back; write the shortest form that does.
  if (e >= 308) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%se%d", digits.c_str(), e - static_cast<int>(digits.size()) + 1);
    double back = 0;
    if (std::from_chars(buf, buf + std::strlen(buf), back).ec != std::errc()) ShortestDigits(std::fabs(value), digits, e);
  }
  std::string out = negative ? "-" : "";
  if (e >= -4 && e <= 14) {
    DecimalText d = ToDecimal(std::fabs(value), 0, false);
    out += d.whole;
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    if (!d.fraction.empty()) {
      out += '.';
      out += d.fraction;
    }
    return out;
  }
  return out + ExponentForm(digits, e);
}

std::size_t NumberTextChars(double value, char* out) {
  // The "%.15g" form with a capital E is the plain text for every finite value
  // below 1E+308 in size; the edge of the range takes the careful path above.
  if (std::isfinite(value) && std::fabs(value) < 1e308) {
    if (value == 0.0) {
      out[0] = '0';
      return 1;
    }
    const auto written = std::to_chars(out, out + kNumberTextMax, value, std::chars_format::general, 15);
    const auto size = static_cast<std::size_t>(written.ptr - out);
    for (std::size_t i = 0; i < size; ++i)
      if (out[i] == 'e') out[i] = 'E';
    return size;
  }
  const std::string text = NumberText(value);
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

// FormatNumber for a magnitude below 1E15 after the percent scaling: the same
// digits and rounding, worked in a small buffer instead of strings, for the
// columns of numbers the reports write. False when the value needs the general way.
bool FormatShort(double value, int minWhole, int decimals, bool point, int extraExponent, std::string& out) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1e15) || decimals > 20 || minWhole > 20) return false;
  char sig[24];
  int nd = 1;
  int e = 0;
  sig[0] = '0';
  if (magnitude != 0.0) {
    char buf[48];
    const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    nd = 0;
    const char* p = buf;
    for (; p != result.ptr && *p != 'e'; ++p)
      if (*p >= '0' && *p <= '9') sig[nd++] = *p;
    if (p == result.ptr) return false;
    ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::from_chars(p, result.ptr, e);
    if (negative) e = -e;
    while (nd > 1 && sig[nd - 1] == '0') --nd;
  }
  if (e + extraExponent >= 15) return false;
  e += extraExponent;
  // The digit of 10^power: whole digits from max(e, 0) down to 10^0, then the
  // fraction; digits past the shortest form's are 0.
  auto digitAt = [&](int power) {
    const int index = e - power;
    return index >= 0 && index < nd ? sig[index] : '0';
  };
  char all[64];
  char* const digits = all + 1;  // room for a carry into a new first digit
  const int top = std::max(e, 0);
  int n = 0;
  for (int power = top; power >= -decimals; --power) digits[n++] = digitAt(power);
  int wholeLength = top + 1;
  char* first = digits;
  if (digitAt(-decimals - 1) >= '5') {
    int i = n - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      *--first = '1';
      ++n;
      ++wholeLength;
    }
  }
  bool zero = true;
  for (int i = 0; i < n; ++i) zero = zero && first[i] == '0';
  int lead = 0;
  while (lead < wholeLength && first[lead] == '0') ++lead;
  const int wholeDigits = wholeLength - lead;
  out.clear();
  if (value < 0 && !zero) out += '-';
  if (wholeDigits < minWhole) out.append(static_cast<std::size_t>(minWhole - wholeDigits), '0');
  out.append(first + lead, static_cast<std::size_t>(wholeDigits));
  if (point && decimals > 0) {
    out += '.';
    out.append(first + wholeLength, static_cast<std::size_t>(decimals));
  }
  if (out.empty() || out == "-") out += "0";
  return true;
}

std::string FormatNumber(double value, std::string_view pattern) {
  if (!std::isfinite(value)) return NonFinite(value);
  std::size_t i = 0;
  int minWhole = 0;
  while (i < pattern.size() && pattern[i] == '0') { ++minWhole; ++i; }
  int decimals = 0;
  bool point = false;
  if (i < pattern.size() && pattern[i] == '.') {
    point = true;
    ++i;
    while (i < pattern.size() && pattern[i] == '0') { ++decimals; ++i; }
  }
  bool percent = false;
  if (i < pattern.size() && pattern[i] == '%') { percent = true; ++i; }
  std::string_view suffix = pattern.substr(i);

  std::string quick;
  if (FormatShort(value, minWhole, decimals, point, percent ? 2 : 0, quick)) {
    if (percent) quick += "%";
    quick += suffix;
    return quick;
  }

  DecimalText d = ToDecimal(std::fabs(value), percent ? 2 : 0, true);
  RoundDecimal(d, decimals);
  const bool zero = AllZero(d.whole) && AllZero(d.fraction);
  // Whole digits: strip leading zeros, then pad to the pattern's minimum.
  std::size_t nz = d.whole.find_first_not_of('0');
  std::string whole = nz == std::string::npos ? "" : d.whole.substr(nz);
  if (static_cast<int>(whole.size()) < minWhole) whole.insert(0, minWhole - whole.size(), '0');
  std::string out = (value < 0 && !zero) ? "-" : "";
  out += whole;
  if (point && decimals > 0) {
    out += '.';
    out += d.fraction;
  }
  if (out.empty() || out == "-") out += "0";  // "." patterns with no decimals
  if (percent) out += "%";
  out += suffix;
  return out;
}

std::string ExponentText(double value, int digits) {
  if (!std::isfinite(value)) return NonFinite(value);
  digits = std::clamp(digits, 1, 17);
  std::string d;
  int e = 0;
  if (value == 0.0) {
    d = "0";
  } else {
    ShortestDigits(std::fabs(value), d, e);
    if (static_cast<int>(d.size()) > digits) {
      const bool up = d[static_cast<std::size_t>(digits)] >= '5';
      d.resize(static_cast<std::size_t>(digits));
      if (up) {
        int i = digits - 1;
        while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') d[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
          ++d[static_cast<std::size_t>(i)];
        } else {
          d.insert(d.begin(), '1');
          d.pop_back();
          ++e;
        }
      }
    }
    while (d.size() > 1 && d.back() == '0') d.pop_back();
  }
  return (value < 0 && d != "0" ? "-" : "") + ExponentForm(d, e);
}

std::string PatternOrExponent(double value, std::string_view pattern, std::size_t width, int maxDigits) {
  std::string text = FormatNumber(value, pattern);
  if (text.size() <= width || !std::isfinite(value)) return text;
  for (int digits = std::clamp(maxDigits, 1, 17); digits > 1; --digits) {
    text = ExponentText(value, digits);
    if (text.size() <= width) return text;
  }
  return ExponentText(value, 1);
}

double RoundHalfAway(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  std::string pattern = decimals > 0 ? "0." + std::string(decimals, '0') : "0";
  const std::string text = FormatNumber(value, pattern);
  double out = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), out);  // locale-free
  return out;
}

long long RoundHalfEven(double value) { return std::llrint(value); }

std::string GroupThousands(long long count) {
  const unsigned long long magnitude =
      count < 0 ? 0ULL - static_cast<unsigned long long>(count) : static_cast<unsigned long long>(count);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  int n = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (n > 0 && n % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
    ++n;
  }
  return count < 0 ? "-" + out : out;
}

}  // namespace tarvelin
