// Date texts to day numbers through the date library's civil calendar.
#include "core/editing/DateReading.h"

#include <date/date.h>

#include <array>
#include <cctype>
#include <charconv>

namespace tarvelin {
namespace {

// Day number 0 is this date, so 1 January 2024 reads as 45292 and 1 March 2024 as 45352.
constexpr date::sys_days kDayZero = date::sys_days{date::year{1899} / 12 / 30};

// The cast to unsigned char keeps bytes above 127 from reaching std::isspace as negative values.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Digits only, at most `maxDigits` of them.
std::optional<int> Field(std::string_view text, std::size_t maxDigits, std::size_t* digits) {
  // At most four digits ever reach from_chars, so the value always fits an int and its result
  // needs no check. On failure the caller's digit count is left as it was.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  *digits = text.size();
  return value;
}

// Returns the days from kDayZero, or nothing for a date the calendar lacks.
std::optional<long> DayNumber(int y, int m, int d) {
  // Month and day are range-checked before the unsigned casts, so a negative field cannot wrap
  // into a large valid-looking number.
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(m)}, date::day{static_cast<unsigned>(d)}};
  // ok() rejects days past the month's end, such as 31 February or 29 February in a year that is
  // not a leap year.
  if (!ymd.ok()) return std::nullopt;
  // Dates before 30 December 1899 give negative numbers, for example 29 December 1899 is -1.
  return static_cast<long>((date::sys_days{ymd} - kDayZero).count());
}

// The three numbers in the regional order.
std::optional<long> FromFields(const std::array<std::string_view, 3>& parts, const DateReading& reading) {
  std::size_t digits[3] = {0, 0, 0};
  // The defaults are the month/day/year order. The switch below sets all three indexes for each
  // DateOrder.
  int yi = 2, mi = 0, di = 1;
  switch (reading.order) {
    case DateOrder::MonthDayYear: yi = 2, mi = 0, di = 1; break;
    case DateOrder::DayMonthYear: yi = 2, mi = 1, di = 0; break;
    case DateOrder::YearMonthDay: yi = 0, mi = 1, di = 2; break;
  }
  // Each Field call writes its width into digits at the field's own index, so digits[yi] holds the
  // year's width whatever the order.
  const auto y = Field(parts[static_cast<std::size_t>(yi)], 4, &digits[yi]);
  const auto m = Field(parts[static_cast<std::size_t>(mi)], 2, &digits[mi]);
  const auto d = Field(parts[static_cast<std::size_t>(di)], 2, &digits[di]);
  if (!y || !m || !d) return std::nullopt;
  int year = *y;
  // A three-digit year is not read.
  if (digits[yi] == 3) return std::nullopt;
  // With the pivot at 30, "02" and "2" become 2002, "29" becomes 2029 and "45" becomes 1945.
  // Four-digit years stand as written.
  if (digits[yi] <= 2) year += year < reading.twoDigitYearPivot ? 2000 : 1900;
  return DayNumber(year, *m, *d);
}

// The user's own short form, with its separators and ending, and an optional time
// of day after a blank.
std::optional<long> ReadOwnForm(std::string_view text, const DateReading& reading) {
  const std::string_view first = reading.firstSeparator;
  // An empty second separator means the first one serves both gaps.
  const std::string_view second = reading.secondSeparator.empty() ? first : std::string_view(reading.secondSeparator);
  // For "2024. 03. 01." with ". " as both separators, a is 4 and b is 8. The rest is "01.", n is
  // 2, the parts are 2024, 03 and 01, and the ending "." leaves the tail empty.
  const std::size_t a = text.find(first);
  if (a == std::string_view::npos) return std::nullopt;
  const std::size_t b = text.find(second, a + first.size());
  if (b == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(b + second.size());
  std::size_t n = 0;
  while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
  const std::array<std::string_view, 3> parts{text.substr(0, a), text.substr(a + first.size(), b - a - first.size()),
                                              rest.substr(0, n)};
  std::string_view tail = rest.substr(n);
  // The ending is optional: it is removed only when the tail starts with it.
  if (!reading.ending.empty() && tail.substr(0, reading.ending.size()) == reading.ending)
    tail.remove_prefix(reading.ending.size());
  // Anything left must be a blank and then a time with a colon, so "2024. 03. 01. 10:30" is read
  // and "2024. 03. 01.x" is not.
  if (!tail.empty()) {
    if (!std::isspace(static_cast<unsigned char>(tail.front())) || tail.find(':') == std::string_view::npos)
      return std::nullopt;
  }
  // A part holding anything but digits, such as text before the first separator, fails in Field.
  return FromFields(parts, reading);
}

}  // namespace

std::optional<long> ReadDate(std::string_view text, const DateReading& reading) {
  text = Trimmed(text);
  // When the own form does not read, the generic forms below are still tried, so ISO dates are
  // read whatever the user's form is.
  if (!reading.firstSeparator.empty()) {
    if (const auto day = ReadOwnForm(text, reading)) return day;
  }
  // A time of day after the date is ignored.
  const std::size_t blank = text.find_first_of(" \tT");
  if (blank != std::string_view::npos) {
    const std::string_view rest = Trimmed(text.substr(blank + 1));
    // The text after a blank must hold a colon, so "1/1/2002 10:30" becomes "1/1/2002" and
    // "1/1/2002 noon" is not read.
    if (rest.find(':') == std::string_view::npos) return std::nullopt;
    text = text.substr(0, blank);
  }
  // Three fields and one kind of separator.
  const std::size_t first = text.find_first_of("/-.");
  if (first == std::string_view::npos) return std::nullopt;
  const char sep = text[first];
  const std::size_t second = text.find(sep, first + 1);
  // Exactly two separators of one kind are allowed. In "1/2.3/2004" the first separator is at 1
  // and the second '/' is at 5, but a '.' sits at 3, so the text is not read. "1/2/3/4" fails on
  // the third '/'.
  if (second == std::string_view::npos || text.find_first_of("/-.", second + 1) != std::string_view::npos ||
      text.find_first_of("/-.", first + 1) != second)
    return std::nullopt;
  const std::array<std::string_view, 3> parts{text.substr(0, first), text.substr(first + 1, second - first - 1),
                                              text.substr(second + 1)};

  // The ISO form: a four-digit year first, then month and day.
  if (sep == '-' && parts[0].size() == 4) {
    // The widths are not used here, because the ISO year is never widened by the pivot.
    std::size_t digits = 0;
    const auto y = Field(parts[0], 4, &digits);
    const auto m = Field(parts[1], 2, &digits);
    const auto d = Field(parts[2], 2, &digits);
    if (!y || !m || !d) return std::nullopt;
    return DayNumber(*y, *m, *d);
  }
  return FromFields(parts, reading);
}

}  // namespace tarvelin
