// Names, value texts, missing values and notes for variables read from other
// programs' data files.
#include "core/datasheet/ForeignVariables.h"

#include <date/date.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/datasheet/SheetEncoding.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

namespace {

// Only ASCII letters change, so names compare case-blind byte by byte while the bytes of UTF-8
// sequences pass through unchanged.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A prefix longer than the text makes substr return the whole text, which cannot equal the prefix,
// so no bounds check is needed.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The name with blanks as "_" and commas and control characters removed.
std::string CleanName(std::string_view original) {
  std::string out;
  for (char c : original) {
    // Compared unsigned so bytes of UTF-8 sequences (0x80 and above) are kept rather than read as
    // negative control codes.
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t') out += '_';
    else if (c == ',' || u < 0x20 || u == 0x7F) continue;
    else out += c;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Names

bool GridNames::Taken(std::string_view name) const { return taken_.count(LowerAscii(name)) != 0; }

// Builds the name in steps: cell-safe text, trimmed, cleaned, "V" and the column when empty, "V"
// before a leading digit, shortened by CutText, then a suffix on a clash. Example: " 2nd score"
// trims to "2nd score", cleans to "2nd_score" and becomes "V2nd_score" before CutText shortens it.
std::string GridNames::Add(std::string_view original, int column) {
  std::string safe = CellSafeText(original);
  // Blanks at either end are no part of a name.
  const std::size_t first = safe.find_first_not_of(' ');
  // When a non-blank exists, find_last_not_of cannot return npos, so the length is at least 1.
  const std::string_view trimmed =
      first == std::string::npos ? std::string_view() : std::string_view(safe).substr(first, safe.find_last_not_of(' ') - first + 1);
  std::string name = CleanName(trimmed);
  // Column 5 with a blank name gets "V5"; the test of name[0] below relies on the name not being
  // empty here.
  if (name.empty()) name = "V" + std::to_string(column);
  if (name[0] >= '0' && name[0] <= '9') name = "V" + name;
  name = CutText(name, kGridNameLength);
  if (Taken(name)) {
    // Tries "_2", "_3" ... until one is free. For a taken "income_t", CutText is asked for 6
    // characters of the base and "_2" is added, so base and suffix stay within kGridNameLength.
    for (int n = 2;; ++n) {
      const std::string suffix = "_" + std::to_string(n);
      // The guard keeps the unsigned subtraction from wrapping if a suffix were as long as the
      // limit.
      std::string candidate = CutText(name, kGridNameLength > suffix.size() ? kGridNameLength - suffix.size() : 0) + suffix;
      if (!Taken(candidate)) {
        name = std::move(candidate);
        break;
      }
    }
  }
  // Stored lower-cased, so Taken finds "Age" once "AGE" is in.
  taken_.insert(LowerAscii(name));
  // An empty name given one is no renaming the user needs to hear of.
  if (name != original && !trimmed.empty()) renamed_.emplace_back(safe, name);
  return name;
}

// ---------------------------------------------------------------------------
// Display formats

namespace {

// The decimals of a format written "<letters><width>.<decimals>": the digits after
// the point, 0 when there is none.
int DecimalsAfterPoint(std::string_view format) {
  // "F8.2" gives 2 and "DATE11" gives 0; "COMMA10." gives 0 too, as no digit follows the point.
  const std::size_t point = format.find('.');
  if (point == std::string_view::npos) return 0;
  int decimals = 0;
  for (std::size_t i = point + 1; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
    decimals = std::min(decimals * 10 + (format[i] - '0'), 99);
  return std::min(decimals, 16);
}

// The letters a format name starts with (the SPSS and SAS formats), upper case.
std::string FormatName(std::string_view format) {
  std::size_t i = 0;
  // Stops at the first digit or point, so "COMMA10.2" gives "COMMA" and "$CHAR8" gives "$CHAR".
  while (i < format.size() && (std::isalpha(static_cast<unsigned char>(format[i])) || format[i] == '$' || format[i] == '_'))
    ++i;
  // Names that hold digits (E8601DA, B8601DT ...) keep them.
  if (i > 0 && i + 4 <= format.size() && format.substr(i, 4) == "8601") {
    i += 4;
    while (i < format.size() && std::isalpha(static_cast<unsigned char>(format[i]))) ++i;
  }
  return UpperAscii(format.substr(0, i));
}

bool AnyOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool AnyPrefix(std::string_view name, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes)
    if (StartsWith(name, p)) return true;
  return false;
}

ColumnFormat SpssFormat(std::string_view format) {
  // Starts as a Number with 0 decimals; only the last branch reads decimals, so date and time
  // formats and E, WKDAY and MONTH keep 0.
  ColumnFormat out{FormatFamily::Spss, ValueKind::Number, 0};
  const std::string name = FormatName(format);
  if (AnyOf(name, {"DATE", "ADATE", "EDATE", "JDATE", "SDATE", "QYR", "MOYR", "WKYR"})) out.kind = ValueKind::Date;
  else if (AnyOf(name, {"DATETIME", "YMDHMS"})) out.kind = ValueKind::DateTime;
  else if (AnyOf(name, {"TIME", "DTIME", "MTIME"})) out.kind = ValueKind::Time;
  else if (!AnyOf(name, {"E", "WKDAY", "MONTH"})) out.decimals = DecimalsAfterPoint(format);
  return out;
}

ColumnFormat StataFormat(std::string_view format) {
  ColumnFormat out{FormatFamily::Stata, ValueKind::Number, 0};
  std::string_view f = format;
  // Strips "%" and then a "-", so "%-9.2f" and "%9.2f" read alike.
  if (!f.empty() && f[0] == '%') f.remove_prefix(1);
  if (!f.empty() && f[0] == '-') f.remove_prefix(1);
  // Tested in order: "td" or any "d", then "tc"/"tC", "tm", "tq"; other "t" formats stay Numbers
  // with 0 decimals.
  if (StartsWith(f, "td") || StartsWith(f, "d")) out.kind = ValueKind::Date;
  else if (StartsWith(f, "tc") || StartsWith(f, "tC")) out.kind = ValueKind::DateTime;
  else if (StartsWith(f, "tm")) out.kind = ValueKind::Month;
  else if (StartsWith(f, "tq")) out.kind = ValueKind::Quarter;
  else if (!f.empty() && f[0] != 't') {
    // %w.df and %w.dfc: fixed decimals; %g and %e show what the value needs.
    const std::size_t letter = f.find_first_not_of("0123456789.,");
    if (letter != std::string_view::npos && f[letter] == 'f') out.decimals = DecimalsAfterPoint(f.substr(0, letter));
  }
  return out;
}

ColumnFormat SasFormat(std::string_view format) {
  ColumnFormat out{FormatFamily::Sas, ValueKind::Number, 0};
  const std::string name = FormatName(format);
  // Date-time names are tested before date names because names such as "DATETIME" also start with
  // "DATE".
  if (AnyPrefix(name, {"DATETIME", "DATEAMPM", "DTDATE", "DTMONYY", "DTWKDATX", "DTYEAR", "DTYYQC", "E8601DT",
                       "B8601DT", "E8601DZ", "B8601DZ", "E8601DN", "MDYAMPM", "NLDATM"})) {
    out.kind = ValueKind::DateTime;
  } else if (AnyPrefix(name, {"TIMEAMPM", "E8601TM", "B8601TM", "E8601TZ", "B8601TZ", "NLTIME"}) ||
             AnyOf(name, {"TIME", "TOD", "HHMM", "HOUR", "MMSS"})) {
    out.kind = ValueKind::Time;
  } else if (AnyPrefix(name, {"DATE", "DDMMYY", "DOWNAME", "E8601DA", "B8601DA", "JULDAY", "JULIAN", "MMDDYY", "MMYY",
                              "MONNAME", "MONYY", "NLDATE", "QTR", "WEEKDAT", "WEEKDAY", "WORDDAT", "YYMM", "YYMON",
                              "YYQ", "EURDF", "NENGO", "MINGUO"}) ||
             AnyOf(name, {"DAY", "MONTH", "YEAR"})) {
    out.kind = ValueKind::Date;
  } else if (!AnyOf(name, {"E", "BEST", "BESTD"})) {
    out.decimals = DecimalsAfterPoint(format);
  }
  return out;
}

// Days from 1970-01-01 to the epochs of the three families' dates.
constexpr long long kSpssEpochDays = -141428;  // 1582-10-14
// Stata and SAS dates share this 1960 epoch; SPSS uses kSpssEpochDays.
constexpr long long kSixtyEpochDays = -3653;   // 1960-01-01
constexpr long long kMsPerDay = 86400000;
// Dates are written only within years 1..9999 (days from 1970 of their ends).
constexpr long long kFirstDay = -719162;
constexpr long long kLastDay = 2932896;

// Writes with no check of room; the callers' buffers must hold the text.
std::size_t Put(char* out, std::size_t at, std::string_view text) {
  std::memcpy(out + at, text.data(), text.size());
  return at + text.size();
}

// Zero-padded whole number of at least `width` digits.
std::size_t PutPadded(char* out, std::size_t at, long long value, int width) {
  // 24 characters hold the digits of any long long magnitude.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
  const auto n = static_cast<int>(r.ptr - digits);
  if (value < 0) out[at++] = '-';
  // Zeros go after the sign: -5 at width 2 gives "-05".
  for (int i = n; i < width; ++i) out[at++] = '0';
  std::memcpy(out + at, digits, static_cast<std::size_t>(n));
  return at + static_cast<std::size_t>(n);
}

std::size_t PutDate(char* out, std::size_t at, long long unixDays) {
  // The date library's civil conversion turns a day count from 1970 into a Gregorian year, month
  // and day.
  const date::year_month_day ymd{date::sys_days{date::days{unixDays}}};
  at = PutPadded(out, at, static_cast<int>(ymd.year()), 4);
  out[at++] = '-';
  at = PutPadded(out, at, static_cast<unsigned>(ymd.month()), 2);
  out[at++] = '-';
  return PutPadded(out, at, static_cast<unsigned>(ymd.day()), 2);
}

// hh:mm:ss with the milliseconds when there are any; hours may pass 24.
std::size_t PutClock(char* out, std::size_t at, long long ms) {
  // A negative duration writes its sign once, then the fields of its magnitude: -61500 ms gives
  // "-00:01:01.5".
  if (ms < 0) {
    out[at++] = '-';
    ms = -ms;
  }
  // Hours are not taken modulo 24, so 90000000 ms gives "25:00:00".
  at = PutPadded(out, at, ms / 3600000, 2);
  out[at++] = ':';
  at = PutPadded(out, at, ms / 60000 % 60, 2);
  out[at++] = ':';
  at = PutPadded(out, at, ms / 1000 % 60, 2);
  if (const long long fraction = ms % 1000; fraction != 0) {
    out[at++] = '.';
    char digits[3] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                      static_cast<char>('0' + fraction % 10)};
    int n = 3;
    while (digits[n - 1] == '0') --n;
    std::memcpy(out + at, digits, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
  }
  return at;
}

// Milliseconds from 1970 of a date-time value, or false when out of the calendar.
bool UnixMilliseconds(double value, FormatFamily family, long long& ms) {
  // Stata counts milliseconds and the others seconds; SPSS counts from its own epoch, Stata and
  // SAS from 1960.
  double scaled = family == FormatFamily::Stata ? value : value * 1000.0;
  const long long epochDays = family == FormatFamily::Spss ? kSpssEpochDays : kSixtyEpochDays;
  // The bound keeps llround within long long, and the negated test also rejects NaN.
  if (!(std::fabs(scaled) < 9e17)) return false;
  ms = std::llround(scaled) + epochDays * kMsPerDay;
  return true;
}

}  // namespace

// The final return is reached only for a value outside the three enumerators and gives the default
// Number format.
ColumnFormat ClassifyFormat(FormatFamily family, std::string_view format) {
  switch (family) {
    case FormatFamily::Spss: return SpssFormat(format);
    case FormatFamily::Stata: return StataFormat(format);
    case FormatFamily::Sas: return SasFormat(format);
  }
  return {};
}

// Returns the count written, 0 for infinity or NaN. 3 with 2 decimals writes "3" then ".00"; a
// fraction takes the general path and is padded up to `decimals`, never cut.
std::size_t DecimalText(double value, int decimals, char* out) {
  if (!std::isfinite(value)) return 0;
  std::size_t n;
  // Below 1e15 the cast to long long is exact, and to_chars writes at most 16 characters.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    // Whole numbers, the common case, without the general conversion.
    const auto r = std::to_chars(out, out + 24, static_cast<long long>(value));
    n = static_cast<std::size_t>(r.ptr - out);
    if (decimals <= 0) return n;
    out[n++] = '.';
    std::memset(out + n, '0', static_cast<std::size_t>(decimals));
    return n + static_cast<std::size_t>(decimals);
  }
  n = NumberTextChars(value, out);
  // Text holding "E" is left as is, since zeros after an exponent would change the value.
  if (decimals <= 0 || std::memchr(out, 'E', n)) return n;
  const char* point = static_cast<const char*>(std::memchr(out, '.', n));
  // have counts the digits already after the point; only the missing ones are added.
  const int have = point ? static_cast<int>(out + n - point - 1) : 0;
  if (!point) out[n++] = '.';
  for (int i = have; i < decimals; ++i) out[n++] = '0';
  return n;
}

namespace {
// Rounds toward minus infinity so a moment before 1970 falls on the right day: -1 ms gives day -1,
// not 0.
long long FloorDays(long long ms) { return ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay); }
}  // namespace

std::size_t MomentText(long long unixMs, ValueKind kind, char* out) {
  // A Time is a duration: no day is split off and no calendar bound applies.
  if (kind == ValueKind::Time) return PutClock(out, 0, unixMs);
  const long long days = FloorDays(unixMs);
  // Returning 0 here makes ValueText fall back to the plain number.
  if (days < kFirstDay || days > kLastDay) return 0;
  std::size_t at = PutDate(out, 0, days);
  if (kind != ValueKind::DateTime) return at;
  out[at++] = ' ';
  // The remainder after the floored day lies in 0..86399999, so PutClock writes no sign here.
  return PutClock(out, at, unixMs - days * kMsPerDay);
}

// Each case leaves n at 0 when the value cannot be shown in its kind, and the last line then
// writes the plain number instead.
std::size_t ValueText(double value, const ColumnFormat& format, char* out) {
  if (!std::isfinite(value)) return 0;
  std::size_t n = 0;
  switch (format.kind) {
    case ValueKind::Number:
      return DecimalText(value, format.decimals, out);
    case ValueKind::Date:
      // SPSS dates are seconds like its date-times, so they share UnixMilliseconds; Stata and SAS
      // dates count days from 1960, so 0 gives "1960-01-01" and -1 "1959-12-31".
      if (format.family == FormatFamily::Spss) {
        long long ms;
        if (UnixMilliseconds(value, format.family, ms)) n = MomentText(ms, ValueKind::Date, out);
      } else if (std::fabs(value) < 1e9) {
        n = MomentText((static_cast<long long>(std::floor(value)) + kSixtyEpochDays) * kMsPerDay, ValueKind::Date, out);
      }
      break;
    case ValueKind::DateTime: {
      long long ms;
      if (UnixMilliseconds(value, format.family, ms)) n = MomentText(ms, ValueKind::DateTime, out);
      break;
    }
    case ValueKind::Time: {
      // Times add no epoch: Stata's count milliseconds, the others seconds.
      const double ms = format.family == FormatFamily::Stata ? value : value * 1000.0;
      if (std::fabs(ms) < 9e17) n = MomentText(std::llround(ms), ValueKind::Time, out);
      break;
    }
    case ValueKind::Month:
    case ValueKind::Quarter: {
      // The negated test also rejects NaN and keeps counts small for the year arithmetic.
      if (!(std::fabs(value) < 1e6)) break;
      const auto count = static_cast<long long>(std::floor(value));
      const long long per = format.kind == ValueKind::Month ? 12 : 4;
      // Floored division puts counts before 1960 in the right year: month -1 gives 1959 and part
      // 12 ("1959-12"); quarter 5 gives 1961 and part 2 ("1961-Q2").
      const long long year = 1960 + (count >= 0 ? count / per : -((-count + per - 1) / per));
      const long long part = count - (year - 1960) * per + 1;
      n = PutPadded(out, 0, year, 4);
      if (format.kind == ValueKind::Month) {
        out[n++] = '-';
        return PutPadded(out, n, part, 2);
      }
      n = Put(out, n, "-Q");
      return PutPadded(out, n, part, 1);
    }
  }
  return n > 0 ? n : NumberTextChars(value, out);
}

std::string ValueText(double value, const ColumnFormat& format) {
  // The buffer is kValueTextMax long, the room the pointer form requires.
  char buffer[kValueTextMax];
  return std::string(buffer, ValueText(value, format, buffer));
}

std::string CellSafeText(std::string_view text) {
  // Text that is not UTF-8 is converted from Windows-1252 first, so the control-character pass
  // sees UTF-8; bytes 0x80 and above stay, keeping multibyte characters whole.
  std::string out = IsValidUtf8(text) ? std::string(text) : Utf8FromWindows1252(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return out;
}

// ---------------------------------------------------------------------------
// Missing values

void RangeEvidence::See(double value, double low, double high) {
  // Distinct inside values are collected up to kMaxInside + 1, one more than GridMissingValues
  // lists, so a size above kMaxInside marks too many.
  if (value < low) {
    below = true;
  } else if (value > high) {
    above = true;
  } else if (inside.size() <= kMaxInside && std::find(inside.begin(), inside.end(), value) == inside.end()) {
    inside.push_back(value);
  }
}

namespace {

// Whether a bound's text is the bound itself. A range that starts just past a
// number (the double after 100, for "above 100") is written as that number, which
// must then not count as missing itself.
bool ReadsBackAs(const std::string& text, double value) {
  // Only a text that parses back to exactly the bound lets the bound itself be added as a discrete
  // value.
  const std::optional<double> read = ParseNumber(text);
  return read && *read == value;
}

}  // namespace

// Fills at most out.discrete.size() texts; `whole` turns false as soon as any part of the
// definition cannot be carried.
MissingValues GridMissingValues(const FileMissingValues& file, const ColumnFormat& format,
                                const RangeEvidence& evidence, bool* kept) {
  MissingValues out;
  bool whole = true;
  std::size_t used = 0;
  // True when the text is already stored or was stored now, false when every slot is full;
  // duplicates are found by text, so two values with the same cell text take one slot.
  auto addDiscrete = [&](double value) {
    const std::string text = ValueText(value, format);
    for (std::size_t i = 0; i < used; ++i)
      if (out.discrete[i] == text) return true;
    if (used == out.discrete.size()) return false;
    out.discrete[used++] = text;
    return true;
  };
  for (double value : file.discrete)
    if (!addDiscrete(value)) whole = false;
  if (file.hasRange) {
    // A bound at the largest finite double counts as open, as an infinity does.
    const bool openBelow = std::isinf(file.low) || file.low <= -std::numeric_limits<double>::max();
    const bool openAbove = std::isinf(file.high) || file.high >= std::numeric_limits<double>::max();
    if (openBelow && openAbove) {
      // Every number is missing: nothing lies above the lowest double.
      out.greaterThan = ValueText(-std::numeric_limits<double>::max(), format);
      whole = addDiscrete(-std::numeric_limits<double>::max()) && whole;
    } else if (openBelow || (!evidence.below && !openAbove && evidence.above)) {
      out.lessThan = ValueText(file.high, format);
      if (ReadsBackAs(out.lessThan, file.high)) whole = addDiscrete(file.high) && whole;
    } else if (openAbove || !evidence.above) {
      out.greaterThan = ValueText(file.low, format);
      if (ReadsBackAs(out.greaterThan, file.low)) whole = addDiscrete(file.low) && whole;
    } else if (evidence.inside.size() <= RangeEvidence::kMaxInside) {
      // Values on both sides: the range's own values in the data, one by one.
      for (double value : evidence.inside)
        if (!addDiscrete(value)) whole = false;
      // Values typed later between the ends would not count as missing.
      whole = false;
    } else {
      whole = false;
    }
  }
  // kept may be null when the caller needs no answer.
  if (kept) *kept = whole;
  return out;
}

// ---------------------------------------------------------------------------
// Notes

std::string ImportNotes::Text() const {
  // Sentences are joined by two spaces. One rename gives "Renamed to fit the grid's names: my var
  // to my_var."
  std::string text;
  auto sentence = [&text](const std::string& s) {
    if (!text.empty()) text += "  ";
    text += s;
  };
  auto list = [](const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out += ", ";
      out += names[i];
    }
    return out;
  };
  if (!renamed.empty()) {
    std::string s = "Renamed to fit " + namesOf + " names: ";
    for (std::size_t i = 0; i < renamed.size(); ++i) {
      if (i > 0) s += ", ";
      s += renamed[i].first + " to " + renamed[i].second;
    }
    sentence(s + ".");
  }
  if (!labelsDropped.empty())
    sentence("Only the first eight value labels were kept for " + list(labelsDropped) + ".");
  if (!missingNotKept.empty())
    sentence("The missing values of " + list(missingNotKept) + " could not all be kept.");
  // The sentences in `cut` follow the fixed ones as given, in order.
  for (const std::string& s : cut) sentence(s);
  return text;
}

}  // namespace tarvelin
