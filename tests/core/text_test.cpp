// Reading and writing numbers, and report fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/text/DecimalValue.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

TEST(LeadingNumber, ReadsTheNumberATextStartsWith) {
  struct Case { const char* text; double expected; } cases[] = {
      {"12abc", 12}, {"abc", 0}, {"", 0}, {" \t\n 42", 42}, {"-3.5x", -3.5},
      {"+7", 7}, {"1.2.3", 1.2}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000},
      {"2E-2z", 0.02}, {"1e", 1}, {"1e+", 1}, {"-", 0}, {".", 0}, {"--5", 0},
      {"1 2", 1}, {"1,000", 1}, {"\r5", 0}, {"1e999", 0}, {"1e-999", 0},
      // Exponents with more digits than a whole-number type holds: an underflow
      // reads as 0, an overflow as no number (0 here).
      {"1e-99999999999999999999", 0}, {"-1e-99999999999999999999x", 0}, {".01e9999999999999999999", 0},
      {"1e99999999999999999999999999999999", 0}, {"0e99999999999999999999", 0},
      {"1.79769313486232E+308", 0}, {"1.7976931348623157E+308", 1.7976931348623157e308},
  };
  // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, so 0.02 from "2E-2z"
  // need not be bit-exact; streaming the text names the failing case.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << c.text;
}

// IsNumeric trims surrounding whitespace, including a trailing CR LF, and then needs the whole
// remainder to be one decimal number. Hex, nan, inf, digit grouping and an exponent with no digits
// are all refused. "1e999" is refused because its value is out of range.
TEST(IsNumeric, AcceptsOnlyAWholeDecimalNumber) {
  struct Case { const char* text; bool numeric; } cases[] = {
      {"12", true}, {" 12 ", true}, {"-0.5", true}, {"+3", true}, {"1e5", true},
      {"2.5E-3", true}, {".5", true}, {"5.", true}, {"\t7\r\n", true},
      {"", false}, {"   ", false}, {"12abc", false}, {"abc", false}, {"1,000", false},
      {"1 2", false}, {".", false}, {"-", false}, {"1e", false}, {"1e999", false},
      {"nan", false}, {"inf", false}, {"0x10", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumeric(c.text), c.numeric) << '"' << c.text << '"';
  // ParseNumber trims the same way. value() on an empty optional throws, and gtest reports that as
  // a failure.
  EXPECT_EQ(ParseNumber(" -2.25 ").value(), -2.25);
}

// Exponents longer than a long long are still judged by the value they give. An underflow reads as
// zero, and "0.0e999..." is zero rather than overflow. "1000000e303" overflows even though 303
// fits, because the value is 1e309. The -0.0 case cannot be told apart from 0.0 by ==.
TEST(ParseNumber, ExponentsBeyondTheRangeOfAWholeNumber) {
  struct Case { const char* text; std::optional<double> value; } cases[] = {
      {"1e-99999999999999999999", 0.0},         {"-1e-99999999999999999999", -0.0},
      {".01e-9999999999999999999", 0.0},        {"123.5e-9223372036854775808", 0.0},
      {".01e9999999999999999999", std::nullopt}, {"1e99999999999999999999", std::nullopt},
      {"-5e+9223372036854775807", std::nullopt}, {"0.0e99999999999999999999", 0.0},
      {"1e400", std::nullopt},                   {"1e-400", 0.0},
      {"0.00001e-320", 0.0},                     {"1000000e303", std::nullopt},
  };
  // EXPECT_EQ on two optionals checks presence first, then the value.
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

// Every number the program writes reads back: the 15-digit form, or more digits
// where that form would round past the range of a double.
TEST(NumberText, EveryWrittenNumberReadsBack) {
  // The 15-digit text of max would be 1.79769313486232E+308, which rounds above max. LeadingNumber
  // reads that text as 0, so here the 17-digit form must be written.
  const double max = std::numeric_limits<double>::max();
  EXPECT_EQ(NumberText(max), "1.7976931348623157E+308");
  EXPECT_EQ(NumberText(-max), "-1.7976931348623157E+308");
  // The list covers the largest double, its neighbour, the smallest normal and the smallest
  // subnormal, so both ends of the range are read back.
  for (double v : {max, -max, std::nextafter(max, 0.0), 1.7976931348623e308, 1e308, 2.2250738585072014e-308,
                   4.9406564584124654e-324, -4.9406564584124654e-324, 1e-320, 123.456, 1e15}) {
    const std::optional<double> back = ParseNumber(NumberText(v));
    ASSERT_TRUE(back.has_value()) << NumberText(v);
    // A relative check within 1e-14. Every value in the list is nonzero, so the division is
    // defined.
    EXPECT_NEAR(*back / v, 1.0, 1e-14) << NumberText(v);
  }
  // When the 15-digit form stays in range, it is kept, with trailing zeros dropped.
  EXPECT_EQ(NumberText(1e308), "1E+308");
  EXPECT_EQ(NumberText(1.7976931348623e308), "1.7976931348623E+308");
}

// NumberText keeps at most 15 significant digits and drops trailing zeros, so 0.1 + 0.2 shows as
// 0.3. It switches to E form from 1e15 upward and below 0.0001, with at least two exponent digits.
// -0.0 prints without its sign.
TEST(NumberText, ShortestFormWithFifteenDigits) {
  struct Case { double value; const char* text; } cases[] = {
      {0, "0"}, {-0.0, "0"}, {12, "12"}, {0.5, "0.5"}, {-0.75, "-0.75"},
      {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}, {123456789012345, "123456789012345"},
      {1e15, "1E+15"}, {1.5e20, "1.5E+20"}, {0.0001, "0.0001"}, {0.00001, "1E-05"},
      {-2.5e-7, "-2.5E-07"}, {100, "100"}, {3.14159, "3.14159"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(FormatNumber, PatternsRoundHalfAwayFromZeroOnTheShortestForm) {
  struct Case { double value; const char* pattern; const char* text; } cases[] = {
      {2.675, "0.00", "2.68"}, {0.125, "0.00", "0.13"}, {-0.125, "0.00", "-0.13"},
      {-0.5, "0", "-1"}, {0.5, "0", "1"}, {1.5, "0", "2"}, {2.5, "0", "3"},
      {0.5, ".000", ".500"}, {-0.5, ".000", "-.500"}, {12.5, ".000", "12.500"},
      {0, ".000", ".000"}, {0.04, ".0", ".0"}, {0.05, ".00", ".05"},
      {3.75, "0.0000", "3.7500"}, {19.0 / 16, "0.0000", "1.1875"}, {19.0 / 12, "0.0000", "1.5833"},
      {1.05, "0.0", "1.1"}, {0.123456, "0.00000", "0.12346"}, {9.9999, "0.000", "10.000"},
      {-0.0001, "0.00", "0.00"}, {42, "00000", "00042"}, {123456, "00000", "123456"},
      {0.1234, "00.00%", "12.34%"}, {0.05, "00.00%", "05.00%"}, {0.5, "0.0%", "50.0%"},
      {1.0005, "0.000", "1.001"}, {7, "0   ", "7   "}, {1e20, "0", "100000000000000000000"},
      {0.000123, "0.0000", "0.0001"}, {-1234.5678, "0.00", "-1234.57"},
      // More than 15 whole digits: the exact whole digits, never rounded away.
      {1e15 + 1, "0.0000", "1000000000000001.0000"}, {1e15 + 5, "0.0000", "1000000000000005.0000"},
      {5e15 + 20, "0.0000", "5000000000000020.0000"}, {-(1e15 + 3), "0.00", "-1000000000000003.00"},
      {1e15 + 3, "0", "1000000000000003"}, {1e15 + 0.5, "0.00", "1000000000000000.50"},
      {1e15 + 0.5, "0", "1000000000000001"}, {999999999999999.9, "0.00", "999999999999999.90"},
      {9007199254740993.0, "0.0", "9007199254740992.0"}, {1e15 + 1, "0.0%", "100000000000000100.0%"},
      {123456789012345678.0, "0.00", "123456789012345680.00"},
      // Every digit of the shortest form that reads back: exact binary values near
      // 1e12 keep their last decimals, and a double just below a half is below it.
      {1000000000002.3125, "0.0000", "1000000000002.3125"}, {1000000000002.4375, "0.0000", "1000000000002.4375"},
      {-1000000000002.3125, "0.000", "-1000000000002.313"}, {1000000000000.4, "0.0000", "1000000000000.4000"},
      {std::nextafter(2.675, 0.0), "0.00", "2.67"}, {std::nextafter(0.125, 0.0), "0.00", "0.12"},
      {0.1 + 0.2, "0.00000", "0.30000"}, {1e-7 + 1e-20, "0.00000", "0.00000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.text) << c.value << " in " << c.pattern;
  // RoundHalfAway takes the number of decimals as its second argument; a tie moves away from zero
  // in both signs.
  EXPECT_DOUBLE_EQ(RoundHalfAway(0.0005, 3), 0.001);
  EXPECT_DOUBLE_EQ(RoundHalfAway(-2.675, 2), -2.68);
}

// The digits argument counts significant digits, and trailing zeros are trimmed, so 1e40 gives
// "1E+40". 9.99996e11 rounded to 5 digits becomes 10.0000, and the carry moves the exponent to 12.
TEST(ExponentText, SignificantDigitsRoundedHalfAwayFromZero) {
  struct Case { double value; int digits; const char* text; } cases[] = {
      {-266651042830.268, 5, "-2.6665E+11"}, {184172401.944494, 7, "1.841724E+08"}, {1e40, 7, "1E+40"},
      {8.75e40, 7, "8.75E+40"}, {9.99996e11, 5, "1E+12"}, {-0.000123456, 3, "-1.23E-04"}, {0, 4, "0E+00"},
      {1.5e-300, 2, "1.5E-300"}, {2.5, 1, "3E+00"}, {-2.5, 1, "-3E+00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExponentText(c.value, c.digits), c.text) << c.value;
}

// A pattern text wider than the width gives way to the E form with as many digits as fit, capped
// by digits. For example, -266651042830.268 in "0.0000" is 18 characters against 11, so it becomes
// "-2.6665E+11", which is exactly 11. Writing the negative 1.84e8 in 12 characters costs one digit
// for the sign.
TEST(PatternOrExponent, TheExponentFormThatFitsReplacesALongText) {
  struct Case { double value; const char* pattern; std::size_t width; int digits; const char* text; } cases[] = {
      {-266651042830.268, "0.0000", 11, 17, "-2.6665E+11"},  // never "-2666510428"
      {1234.5, "0.0000", 11, 17, "1234.5000"},
      {184172401.944494, "0.000", 12, 7, "1.841724E+08"},
      {-184172401.944494, "0.000", 12, 7, "-1.84172E+08"},
      {8.75e40, "0.000", 12, 7, "8.75E+40"},
      {-1.7976931348623157e308, "0.000", 7, 17, "-2E+308"},
      {-1.7976931348623157e308, "0.000", 5, 17, "-2E+308"},  // not even one digit fits: the shortest form
  };
  for (const auto& c : cases) EXPECT_EQ(PatternOrExponent(c.value, c.pattern, c.width, c.digits), c.text) << c.value;
}

// ReadDecimal keeps up to 19 significant digits in a uint64, a base-10 exponent and a sign. For
// "1.23456789012345678951" the first 19 digits are 1234567890123456789. The next digit is 5, so
// the value rounds up to ...790, with exponent -18.
TEST(DecimalValue, ReadsEveryDigitAndSubtractsExactly) {
  struct Reading { const char* text; std::uint64_t digits; int exponent; bool negative; } readings[] = {
      {"1000000000000.4", 10000000000004, -1, false}, {" -0.0012 ", 12, -4, true}, {"+7e3", 7, 3, false},
      {"100", 100, 0, false}, {"0", 0, 0, false}, {"-0.000", 0, 0, true}, {".5", 5, -1, false},
      // Beyond 19 significant digits the rest is rounded away.
      {"12345678901234567891234", 1234567890123456789, 4, false},
      {"1.23456789012345678951", 1234567890123456790, -18, false},
  };
  for (const auto& r : readings) {
    const std::optional<DecimalValue> v = ReadDecimal(r.text);
    ASSERT_TRUE(v.has_value()) << r.text;
    EXPECT_EQ(v->digits, r.digits) << r.text;
    // A zero's exponent is not pinned; only its digits and sign are checked.
    if (v->digits != 0) EXPECT_EQ(v->exponent, r.exponent) << r.text;
    EXPECT_EQ(v->negative, r.negative) << r.text;
  }
  // A lone sign or point, a second point, a comma, trailing letters and an exponent with no digits
  // or no mantissa are all refused.
  for (const char* bad : {"", " ", "abc", "1e", "1.2.3", "1,5", "-", ".", "12a", "e5"})
    EXPECT_FALSE(ReadDecimal(bad).has_value()) << bad;

  // The difference of two texts far from zero is exact before its one rounding;
  // the doubles of the same texts differ by 0.1000244...
  struct Difference { const char* a; const char* b; long double expected; } differences[] = {
      {"1000000000000.5", "1000000000000.4", 0.1L}, {"1000000000000.4", "1000000000000.5", -0.1L},
      {"10000000.3", "10000000.1", 0.2L}, {"-1e-3", "0.001", -0.002L}, {"5", "0", 5.0L},
      {"1e30", "1", 1e30L - 1}, {"1e300", "3", 1e300L},
  };
  // The exponents are aligned and the whole digits subtracted before one conversion to long
  // double. 10000000000005e-1 minus 10000000000004e-1 is exactly 1e-1. In "1e300" minus "3", the 3
  // lies far below long double precision.
  for (const auto& d : differences)
    EXPECT_EQ(DecimalDifference(*ReadDecimal(d.a), *ReadDecimal(d.b)), d.expected) << d.a << " - " << d.b;
  // This is the contrast case: subtracting the parsed doubles is not 0.1, which is why the decimal
  // path is tested above.
  EXPECT_NE(static_cast<long double>(1000000000000.5 - 1000000000000.4), 0.1L);
  EXPECT_EQ(ExtendedValue(*ReadDecimal("-6.860120914")), -6.860120914L);
}

// Only exact halves go to the even neighbour, so 0.5 gives 0 and 3.5 gives 4. Other values go to
// the nearest whole number.
TEST(RoundHalfEven, WholeNumberConversions) {
  struct Case { double value; long long whole; } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4, 2}, {2.6, 3}, {0.5, 0}, {1.5, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.whole) << c.value;
}

// The minimum long long has no positive counterpart in the same type, so this case checks that its
// digits are produced without negating it.
TEST(GroupThousands, CountsInMessages) {
  struct Case { long long n; const char* text; } cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {99000, "99,000"}, {1234567, "1,234,567"},
      {-1000, "-1,000"}, {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.n), c.text);
}

// Plain fields pad and never cut, while the Cut variants keep the leftmost characters.
// RightFieldOrBlank gives all spaces when the text is too long. RightFieldCut still
// right-justifies a short text.
TEST(Fields, JustificationAndTheLongTextVariants) {
  EXPECT_EQ(LeftField("ab", 5), "ab   ");
  EXPECT_EQ(LeftField("abcdef", 3), "abcdef");
  EXPECT_EQ(LeftFieldCut("abcdef", 3), "abc");
  EXPECT_EQ(RightField("ab", 5), "   ab");
  EXPECT_EQ(RightField("abcdef", 3), "abcdef");
  EXPECT_EQ(RightFieldCut("abcdef", 3), "abc");
  EXPECT_EQ(RightFieldCut("ab", 3), " ab");
  EXPECT_EQ(RightFieldOrBlank("abcdef", 3), "   ");
  EXPECT_EQ(RightFieldOrBlank("ab", 3), " ab");
  EXPECT_EQ(LeftField("", 2), "  ");
  // Width counts characters, not bytes.
  EXPECT_EQ(RightField("\xC3\xA9t\xC3\xA9", 5), "  \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(CutText("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
  EXPECT_EQ(SignedField(-1.5, "0.0000", 14), "       -1.5000");
  EXPECT_EQ(SignedField(1.5, "0.0000", 14), "        1.5000");
  // -0.00001 formats as 0.0000, so the minus sign is dropped before padding.
  EXPECT_EQ(SignedField(-0.00001, "0.0000", 8), "  0.0000");
}

// ToCrLf leaves an existing CR LF alone and does not double its CR. FromCrLf undoes it, so the
// round trip restores the text.
TEST(LineEnds, ConvertAtTheWidgetBoundary) {
  EXPECT_EQ(ToCrLf("a\nb\r\nc"), "a\r\nb\r\nc");
  EXPECT_EQ(FromCrLf("a\r\nb\r\n"), "a\nb\n");
  EXPECT_EQ(FromCrLf(ToCrLf("x\n\ny")), "x\n\ny");
}

}  // namespace
}  // namespace tarvelin
