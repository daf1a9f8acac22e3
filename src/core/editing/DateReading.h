// Reading dates from cell texts, for Recode's date comparison and Compare Dates.
//
// Three forms are accepted: the ISO form (2024-03-01), whatever the regional
// settings; three numbers separated by "/", "-" or "." in the order the user's
// regional settings give (month/day/year, day/month/year or year/month/day); and
// the user's own short date form with its own separators and ending, such as
// "2024. 03. 01." where the short form is "yyyy. MM. dd.". A time of day after a
// blank (1/1/2002 10:30) is ignored. A one- or two-digit year falls in the
// hundred-year window 1930..2029 (02 is 2002, 45 is 1945), the system's rule for
// two-digit years. A date that does not exist (31/02/2024) or a text that is no
// date ("yesterday") is not read. The calendar is the date library's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvelin {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

struct DateReading {
  DateOrder order = DateOrder::MonthDayYear;
  // Two-digit years yy below this are 20yy, the others 19yy.
  int twoDigitYearPivot = 30;
  // The user's own short form: the texts between the first and second and the
  // second and third number, and the text after the third (". ", ". " and "." for
  // "yyyy. MM. dd."). An empty first separator: no own form beyond the others.
  std::string firstSeparator;
  std::string secondSeparator;
  std::string ending;
};

// The date as a day number: days since 30 December 1899 (1 January 1900 is 2).
std::optional<long> ReadDate(std::string_view text, const DateReading& reading);

}  // namespace tarvelin
