// Fixed-decimal texts written into a buffer agree with the number patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/text/FixedDecimals.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

std::string Fixed(double value, int decimals) {
  char buffer[kFixedDecimalMax];
  return std::string(buffer, FixedDecimalChars(value, decimals, buffer));
}

std::string Pattern(int decimals) { return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0"; }

TEST(FixedDecimals, WritesThePatternText) {
  struct Case { double value; int decimals; const char* text; } cases[] = {
      {0, 5, "0.00000"}, {-0.0, 5, "0.00000"}, {1.5, 5, "1.50000"}, {-0.25, 5, "-0.25000"},
      {-0.000001, 5, "0.00000"},     // rounds to zero: no minus sign
      {-0.000006, 5, "-0.00001"},
      {0.000005, 5, "0.00001"},      // a half in its decimal form rounds away from zero
      {-0.000005, 5, "-0.00001"},
      {1.000005, 5, "1.00001"},
      {2.675, 2, "2.68"},            // likewise
      {0.5, 0, "1"}, {-2.5, 0, "-3"}, {999999.999996, 5, "1000000.00000"},
      {123456789.123456, 5, "123456789.12346"},  // too large for the quick path
      {1e20, 5, "100000000000000000000.00000"},
      {std::numeric_limits<double>::quiet_NaN(), 5, "NaN"},
      {std::numeric_limits<double>::infinity(), 5, "Infinity"},
      {-std::numeric_limits<double>::infinity(), 5, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(FixedDecimals, AgreesWithFormatNumberOverManyMagnitudes) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-8, 12);
  for (int i = 0; i < 200000; ++i) {
    const int decimals = i % 10;
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    // Every fourth value sits on a half of the last decimal, as typed data do.
    if (i % 4 == 0) value = (std::round(value * std::pow(10.0, decimals)) + 0.5) / std::pow(10.0, decimals);
    ASSERT_EQ(Fixed(value, decimals), FormatNumber(value, Pattern(decimals))) << value << " " << decimals;
  }
}

}  // namespace
}  // namespace tarvelin
