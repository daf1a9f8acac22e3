// Writing the data sheet as an SPSS (.sav) or Stata (.dta) file through ReadStat.
#include <readstat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "core/datasheet/SheetEncoding.h"
#include "core/datasheet/StatisticsFile.h"
#include "core/files/SafeFileWriter.h"
#include "core/text/Fields.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

namespace {

// Rows between progress reports. The record loop reports when the row number is a multiple of
// this, so a sheet of 10000 records reports at 4096 and 8192 and then once more at the end.
constexpr long long kProgressEvery = 4096;
// The longest string widths in bytes that the two formats take. Longer text columns are cut to
// these widths and named in a note.
constexpr std::size_t kSpssLongestString = 32767;
constexpr std::size_t kStataLongestString = 2045;
// SPSS value labels are cut to this many bytes, always on a character boundary.
constexpr std::size_t kSpssValueLabelBytes = 120;
constexpr std::size_t kStataLabelCharacters = 80;

// What a column holds, decided from its record cells.
enum class ColumnType { Number, Date, DateTime, Time, Text };

// PlanColumn and FileName fill one plan per column before writing starts. The variable and record
// loops then read it, though the writer may still turn a Stata time column into text and cap
// `bytes` at the format's longest string.
struct ColumnPlan {
  std::string name;
  ColumnType type = ColumnType::Number;
  int decimals = 0;
  std::size_t width = 1;  // longest cell, in characters (numbers)
  std::size_t bytes = 1;  // longest cell, in bytes
  MissingValues missing;
  std::vector<std::string> missingTexts;  // non-numeric discrete missing values of a numeric column
  bool wholeNumbers = true;               // every value of a numeric column is a whole number
};

// Lowers ASCII letters only. Names are compared through it, so "Age" and "AGE" clash while
// non-ASCII bytes stay as they are.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A cell's text, always UTF-8 in the sheet; a stray byte that is not is read as
// Windows-1252 rather than written into the file as it stands.
std::string_view Utf8Cell(const DataSheet&, std::string_view bytes, std::string& scratch) {
  // When the bytes are converted, the returned view points into `scratch`, so it stays valid only
  // until that buffer is reused.
  if (IsValidUtf8(bytes)) return bytes;
  scratch = Utf8FromWindows1252(bytes);
  return scratch;
}

// Strips spaces and tabs at both ends: "  ab \t" gives "ab", and an all-blank text gives an empty
// view.
std::string_view TrimBlanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Returns false instead of reading past the end when fewer than n characters remain after `at`.
bool Digits(std::string_view s, std::size_t at, std::size_t n) {
  if (at + n > s.size()) return false;
  for (std::size_t i = at; i < at + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Reads digits that Digits has already checked. The callers pass at most six digits, so the value
// fits an int.
int Number(std::string_view s, std::size_t at, std::size_t n) {
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// Days from 1970-01-01 of a civil date, or false when it is no date.
bool CivilDays(int y, int m, int d, long long& days) {
  // Rejects a month outside 1..12, a day below 1 and a day past the month's end. February takes 29
  // days only in leap years: 2000 is leap because it divides by 400, while 1900 is not.
  if (m < 1 || m > 12 || d < 1) return false;
  static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
  // The days-from-civil count of the proleptic Gregorian calendar.
  const int yy = y - (m <= 2 ? 1 : 0);
  // Eras are 400-year cycles of 146097 days. Subtracting 399 first makes the division round down
  // for negative years.
  const long long era = (yy >= 0 ? yy : yy - 399) / 400;
  const long long yoe = yy - era * 400;
  // The day of the year is counted from 1 March. For m=3 it is d-1, and for January (9+1=10) the
  // term gives (1530+2)/5 = 306.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant shifts the origin so the result counts days from 1970-01-01.
  days = era * 146097 + doe - 719468;
  return true;
}

// Milliseconds of "hh:mm:ss[.fff]" (hours of any length), or false.
bool ClockMs(std::string_view s, long long& ms) {
  // Hours are the digits before the first colon, one to six of them. "123456:00:00" passes, but a
  // leading colon or seven hour digits fail.
  const std::size_t c1 = s.find(':');
  if (c1 == std::string_view::npos || c1 == 0 || c1 > 6 || !Digits(s, 0, c1)) return false;
  // Exactly two minute digits, a colon and two second digits must follow. The size check keeps
  // every read in bounds.
  if (!Digits(s, c1 + 1, 2) || s.size() < c1 + 6 || s[c1 + 3] != ':' || !Digits(s, c1 + 4, 2)) return false;
  const int minutes = Number(s, c1 + 1, 2);
  const int seconds = Number(s, c1 + 4, 2);
  if (minutes > 59 || seconds > 59) return false;
  long long fraction = 0;
  std::size_t at = c1 + 6;
  if (at < s.size()) {
    // The optional fraction is a point and one to three digits, with nothing after them.
    if (s[at] != '.' || at + 1 >= s.size() || s.size() - at - 1 > 3 || !Digits(s, at + 1, s.size() - at - 1)) return false;
    const std::size_t n = s.size() - at - 1;
    fraction = Number(s, at + 1, n);
    // Scales the fraction to milliseconds: ".7" gives 700 and ".07" gives 70.
    for (std::size_t i = n; i < 3; ++i) fraction *= 10;
  }
  // For example, "12:34:56.7" gives ((12*60+34)*60+56)*1000+700 = 45296700.
  ms = ((static_cast<long long>(Number(s, 0, c1)) * 60 + minutes) * 60 + seconds) * 1000 + fraction;
  return true;
}

// The moment of an ISO text of the given type, in milliseconds from 1970.
bool MomentOf(std::string_view s, ColumnType type, long long& ms) {
  if (type == ColumnType::Time) return ClockMs(s, ms);
  // Date and date-time texts both start with a checked "YYYY-MM-DD".
  if (s.size() < 10 || !Digits(s, 0, 4) || s[4] != '-' || !Digits(s, 5, 2) || s[7] != '-' || !Digits(s, 8, 2)) return false;
  long long days;
  if (!CivilDays(Number(s, 0, 4), Number(s, 5, 2), Number(s, 8, 2), days)) return false;
  ms = days * 86400000LL;
  // A date must be exactly those ten characters.
  if (type == ColumnType::Date) return s.size() == 10;
  long long clock;
  // A date-time needs a space after the date and a clock below 24 hours. The size of 19 demands
  // the seconds, and ClockMs still takes a fraction after them.
  if (s.size() < 19 || s[10] != ' ' || !ClockMs(s.substr(11), clock) || clock >= 86400000LL) return false;
  ms += clock;
  return true;
}

// The decimals of a number's text; -1 for the exponent form, which shows none.
int TextDecimals(std::string_view s) {
  // Exponent texts count as having no decimals, so they never lower the column's minimum.
  if (s.find_first_of("eE") != std::string_view::npos) return -1;
  const std::size_t point = s.find('.');
  // "3.250" gives 3 and "42" gives 0. Counts above 16 are held at 16.
  return point == std::string_view::npos ? 0 : static_cast<int>(std::min<std::size_t>(s.size() - point - 1, 16));
}

// A point and one lowercase letter, such as ".a".
bool IsTag(std::string_view s) { return s.size() == 2 && s[0] == '.' && s[1] >= 'a' && s[1] <= 'z'; }

// Decides each column's type, decimals and width from its cells.
void PlanColumn(const DataSheet& sheet, int variable, ColumnPlan& plan) {
  // The non-numeric discrete missing values are gathered first, so cells holding them do not
  // decide the column's type.
  plan.missing = ReadMissingValues(sheet.Cell(variable, kMissingValueRow));
  for (const std::string& d : plan.missing.discrete)
    if (!d.empty() && !IsNumeric(d)) plan.missingTexts.push_back(d);
  // Each type flag starts true and drops at the first cell that contradicts it. The flags fall
  // independently of each other.
  bool number = true;
  bool date = true;
  bool dateTime = true;
  bool time = true;
  bool any = false;
  plan.wholeNumbers = true;
  // The fewest decimals any cell shows: written as the display format's decimals,
  // they give every cell back as it was (cells with more keep theirs when read).
  int decimals = std::numeric_limits<int>::max();
  std::size_t width = 1;
  std::size_t bytes = 1;
  std::string scratch;
  sheet.ForEachRecordText(variable, [&](int, std::string_view raw) {
    // Empty cells say nothing about the type and add no bytes.
    if (raw.empty()) return;
    const std::string_view text = Utf8Cell(sheet, raw, scratch);
    bytes = std::max(bytes, text.size());
    // Once every type has failed, the column is text and only its byte length still matters.
    if (!number && !date && !dateTime && !time) return;
    if (std::find(plan.missingTexts.begin(), plan.missingTexts.end(), text) != plan.missingTexts.end()) return;
    any = true;
    if (number) {
      if (IsNumeric(text)) {
        const std::string_view t = TrimBlanks(text);
        // For example, cells "1.5" and "2.25" leave the decimals at 1.
        if (const int d = TextDecimals(t); d >= 0) decimals = std::min(decimals, d);
        if (plan.wholeNumbers) {
          const std::optional<double> v = ParseNumber(t);
          // The first fractional value clears the flag, and later cells are no longer parsed for
          // it.
          plan.wholeNumbers = v && *v == std::trunc(*v);
        }
        width = std::max(width, t.size());
      } else {
        number = false;
      }
    }
    long long ms;
    if (date && !MomentOf(text, ColumnType::Date, ms)) date = false;
    if (dateTime && !MomentOf(text, ColumnType::DateTime, ms)) dateTime = false;
    if (time && !MomentOf(text, ColumnType::Time, ms)) time = false;
  });
  // Number takes precedence over date, date over date-time, and date-time over time. An ISO date
  // column therefore stays a date column only if none of its cells reads as a number.
  if (!any || number) {
    // A column without values (empty, or missing texts only) is numeric too.
    plan.type = ColumnType::Number;
  } else if (date) {
    plan.type = ColumnType::Date;
  } else if (dateTime) {
    plan.type = ColumnType::DateTime;
  } else if (time) {
    plan.type = ColumnType::Time;
  } else {
    plan.type = ColumnType::Text;
  }
  // A column with no decimal count (no numeric values, or exponent forms only) gets 0.
  plan.decimals = decimals == std::numeric_limits<int>::max() ? 0 : decimals;
  plan.width = width;
  plan.bytes = bytes;
}

// The text cut to `bytes` without splitting a character.
std::string CutBytes(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A variable name as the format takes it, unique among `taken`.
std::string FileName(std::string_view gridName, int column, DataFileKind kind, std::unordered_set<std::string>& taken) {
  const bool spss = kind == DataFileKind::Spss;
  // SPSS names take up to 64 bytes and may hold '.', '@' and non-ASCII bytes. Stata names take up
  // to 32 bytes of letters, digits and '_'.
  const std::size_t longest = spss ? 64 : 32;
  std::string name;
  for (char c : gridName) {
    const auto u = static_cast<unsigned char>(c);
    const bool ok = IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || (spss && (c == '.' || c == '@' || u >= 0x80));
    // Every other byte becomes '_', so "a-b c" becomes "a_b_c".
    name += ok ? c : '_';
  }
  // A grid name with no characters takes the column number, as in "V3".
  if (name.empty()) name = "V" + std::to_string(column);
  // A name must start with a letter; SPSS also allows a non-ASCII byte and Stata also allows '_'.
  // Otherwise "v" goes in front, so "1st" becomes "v1st".
  if (!IsAsciiLetter(name[0]) && !(spss && static_cast<unsigned char>(name[0]) >= 0x80) && !(!spss && name[0] == '_'))
    name = "v" + name;
  static const std::unordered_set<std::string> kSpssReserved = {"all", "and", "by", "eq", "ge", "gt", "le",
                                                                "lt", "ne", "not", "or", "to", "with"};
  static const std::unordered_set<std::string> kStataReserved = {
      "_all", "_b", "byte", "_coef", "_cons", "double", "float", "if", "in", "int", "long", "_n", "_n", "_pi",
      "_pred", "_rc", "_skip", "strl", "using", "with", "str"};
  const std::string lower = LowerAscii(name);
  // Reserved words, compared in lower case, get a trailing '_', and so does "str" followed only by
  // digits in Stata. "BY" becomes "BY_" in SPSS, and "str12" becomes "str12_" in Stata.
  if ((spss ? kSpssReserved : kStataReserved).count(lower) ||
      (!spss && lower.size() > 3 && lower.compare(0, 3, "str") == 0 &&
       std::all_of(lower.begin() + 3, lower.end(), [](char c) { return IsAsciiDigit(c); })))
    name += "_";
  // The name is cut before the point check, so a cut that leaves a trailing point is caught too.
  name = CutBytes(name, longest);
  // An SPSS name may not end in a point.
  while (spss && name.size() > 1 && name.back() == '.') name.pop_back();
  // Names clash regardless of ASCII case. Suffixes _2, _3 and so on are tried, with the base cut
  // so that name plus suffix stays within the limit; a second "age" becomes "age_2".
  if (taken.count(LowerAscii(name))) {
    for (int n = 2;; ++n) {
      const std::string suffix = "_" + std::to_string(n);
      std::string candidate = CutBytes(name, longest - suffix.size()) + suffix;
      if (!taken.count(LowerAscii(candidate))) {
        name = std::move(candidate);
        break;
      }
    }
  }
  // The name is stored lowered so that later columns are checked against it.
  taken.insert(LowerAscii(name));
  return name;
}

// ReadStat passes this back to WriteBytes as its context, and `failed` latches the first sink
// failure.
struct Output {
  const ByteSink* sink;
  bool failed = false;
};

ssize_t WriteBytes(const void* data, size_t length, void* ctx) {
  auto* out = static_cast<Output*>(ctx);
  // After one failed write, every later call returns -1 without calling the sink again.
  if (out->failed || !(*out->sink)(std::string_view(static_cast<const char*>(data), length))) {
    out->failed = true;
    return -1;
  }
  return static_cast<ssize_t>(length);
}

struct WriterFree {
  // Lets unique_ptr free the writer on every return path of the writing lambda.
  void operator()(readstat_writer_t* w) const { readstat_writer_free(w); }
};

// The SPSS missing-value definition of a numeric column: at most three discrete
// values, or one range and one discrete value. False when not all of the grid's
// definition fits.
bool SpssNumericMissing(const ColumnPlan& plan, readstat_variable_t* variable) {
  // Only non-empty discrete values that parse as numbers enter here, and duplicates are dropped.
  std::vector<double> discrete;
  for (const std::string& d : plan.missing.discrete)
    if (!d.empty())
      if (const auto v = ParseNumber(d); v && std::find(discrete.begin(), discrete.end(), *v) == discrete.end())
        discrete.push_back(*v);
  const std::optional<double> less = plan.missing.lessThan.empty() ? std::nullopt : std::optional<double>(LeadingNumber(plan.missing.lessThan));
  const std::optional<double> greater =
      plan.missing.greaterThan.empty() ? std::nullopt : std::optional<double>(LeadingNumber(plan.missing.greaterThan));
  bool whole = true;
  bool hasRange = false;
  double low = 0;
  double high = 0;
  // When both bounds exist, only "below" becomes a range and the definition is reported as not
  // kept whole.
  if (less) {
    // "Below x" is LO THRU the double just under x, or LO THRU x when x is missing too.
    hasRange = true;
    low = -HUGE_VAL;
    const auto at = std::find(discrete.begin(), discrete.end(), *less);
    if (at != discrete.end()) {
      high = *less;
      discrete.erase(at);
    } else {
      // For whole numbers "below 5" is LO THRU 4, as the other program shows it.
      high = plan.wholeNumbers && *less == std::trunc(*less) ? *less - 1 : std::nextafter(*less, -HUGE_VAL);
    }
    if (greater) whole = false;
  } else if (greater) {
    hasRange = true;
    high = HUGE_VAL;
    const auto at = std::find(discrete.begin(), discrete.end(), *greater);
    if (at != discrete.end()) {
      low = *greater;
      discrete.erase(at);
    } else {
      // Mirrors the "below" case: "above 5" on whole numbers gives 6 THRU HI.
      low = plan.wholeNumbers && *greater == std::trunc(*greater) ? *greater + 1 : std::nextafter(*greater, HUGE_VAL);
    }
  }
  if (hasRange) {
    // Values the range already covers need no place of their own.
    discrete.erase(std::remove_if(discrete.begin(), discrete.end(), [&](double v) { return v >= low && v <= high; }),
                   discrete.end());
    readstat_variable_add_missing_double_range(variable, low, high);
  }
  // One discrete value fits beside a range, and three without one; the rest are dropped and
  // reported. With discrete values 9 and 99 and "below 0" on whole numbers, the result is LO THRU
  // -1 plus 9, and 99 is lost.
  const std::size_t room = hasRange ? 1 : 3;
  for (std::size_t i = 0; i < discrete.size() && i < room; ++i) readstat_variable_add_missing_double_value(variable, discrete[i]);
  if (discrete.size() > room) whole = false;
  return whole;
}

}  // namespace

// The sheet is written in two passes. First every column gets its plan and file name; then, inside
// the file writer, each variable is declared with its format, labels and missing values, and the
// records are written row by row. The notes about losses are filled in only once the file was
// written.
StatisticsWriteResult SaveStatisticsFile(const DataSheet& sheet, const std::string& path, DataFileKind kind,
                                         const DataFileProgress& progress) {
  StatisticsWriteResult result;
  // Any other kind returns the default result untouched.
  if (kind != DataFileKind::Spss && kind != DataFileKind::Stata) return result;
  const bool spss = kind == DataFileKind::Spss;
  const int variables = sheet.Variables();
  const int records = sheet.Records();
  std::vector<ColumnPlan> plans(static_cast<std::size_t>(variables));
  std::unordered_set<std::string> taken;
  std::vector<std::string> notKept;
  std::vector<std::string> labelsNotKept;
  std::vector<std::string> textsCut;
  std::vector<std::string> blanked;
  // Only allocation failure during planning is caught; the result is returned as it stands and
  // nothing is written.
  try {
    for (int j = 1; j <= variables; ++j) {
      ColumnPlan& plan = plans[static_cast<std::size_t>(j - 1)];
      PlanColumn(sheet, j, plan);
      std::string scratch;
      const std::string gridName(Utf8Cell(sheet, sheet.Name(j), scratch));
      plan.name = FileName(gridName, j, kind, taken);
      // Renamings are noted even when the write later fails.
      if (plan.name != gridName) result.notes.renamed.emplace_back(gridName, plan.name);
    }
  } catch (const std::bad_alloc&) {
    return result;
  }

  // The lambda writes through the sink, and returning false from it reports the write as failed.
  result.written = WriteFileReplacing(path, [&](const ByteSink& sink) {
    Output output{&sink};
    std::unique_ptr<readstat_writer_t, WriterFree> writer(readstat_writer_init());
    if (!writer) return false;
    readstat_writer_t* w = writer.get();
    readstat_set_data_writer(w, WriteBytes);
    // SPSS rows are compressed, and Stata files take format version 118.
    if (spss) readstat_writer_set_compression(w, READSTAT_COMPRESS_ROWS);
    else readstat_writer_set_file_format_version(w, 118);

    std::vector<readstat_variable_t*> handles(static_cast<std::size_t>(variables), nullptr);
    std::string scratch;
    for (int j = 1; j <= variables; ++j) {
      ColumnPlan& plan = plans[static_cast<std::size_t>(j - 1)];
      // Stata gets no time format here, so its time columns are written as text. The type is
      // switched so the record loop copies the cell text.
      const bool text = plan.type == ColumnType::Text || (!spss && plan.type == ColumnType::Time);
      if (!spss && plan.type == ColumnType::Time) plan.type = ColumnType::Text;
      std::size_t width = 0;
      if (text) {
        const std::size_t longest = spss ? kSpssLongestString : kStataLongestString;
        if (plan.bytes > longest) textsCut.push_back(plan.name);
        // The width is at least 1 byte, even for a column of empty cells, and at most the format's
        // longest string. `plan.bytes` keeps the cap so record cells are cut to it.
        width = std::min(std::max<std::size_t>(plan.bytes, 1), longest);
        plan.bytes = width;
      }
      readstat_variable_t* v = readstat_add_variable(w, plan.name.c_str(), text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE, width);
      handles[static_cast<std::size_t>(j - 1)] = v;
      std::string label(Utf8Cell(sheet, sheet.Label(j), scratch));
      label = spss ? CutBytes(label, 255) : CutText(label, kStataLabelCharacters);
      if (!label.empty()) readstat_variable_set_label(v, label.c_str());
      char format[64];
      switch (plan.type) {
        case ColumnType::Text:
          // A width of 12 gives "A12" for SPSS and "%12s" for Stata.
          std::snprintf(format, sizeof format, spss ? "A%zu" : "%%%zus", width);
          break;
        case ColumnType::Date: std::snprintf(format, sizeof format, "%s", spss ? "SDATE10" : "%tdCCYY-NN-DD"); break;
        case ColumnType::DateTime:
          std::snprintf(format, sizeof format, "%s", spss ? "YMDHMS19" : "%tcCCYY-NN-DD_HH:MM:SS");
          break;
        case ColumnType::Time: std::snprintf(format, sizeof format, "TIME8"); break;
        case ColumnType::Number: {
          // The width is the longest cell or the decimals plus two, held within 8..40. Width 3
          // with 2 decimals gives "F8.2" for SPSS and "%8.2f" for Stata, and with no decimals
          // Stata gets "%8.0g".
          const int w = static_cast<int>(std::clamp<std::size_t>(std::max<std::size_t>(plan.width, plan.decimals + 2), 8, 40));
          if (spss) std::snprintf(format, sizeof format, "F%d.%d", w, std::min(plan.decimals, w - 1));
          else std::snprintf(format, sizeof format, plan.decimals > 0 ? "%%%d.%df" : "%%%d.0g", w, plan.decimals);
          break;
        }
      }
      readstat_variable_set_format(v, format);
      readstat_variable_set_measure(v, text ? READSTAT_MEASURE_NOMINAL : READSTAT_MEASURE_SCALE);

      // Value labels.
      readstat_label_set_t* set = nullptr;
      bool lost = false;
      // Each value-label row holds one value and its label. Absent pairs and pairs without a value
      // are skipped.
      for (int k = 0; k < kValueLabelCount; ++k) {
        const ValueLabel pair = ReadValueLabel(sheet.Cell(j, kFirstValueLabelRow + k));
        if (!pair.present || pair.value.empty()) continue;
        const std::string value(Utf8Cell(sheet, pair.value, scratch));
        std::string labelText = std::string(Utf8Cell(sheet, pair.label, scratch));
        if (spss) labelText = CutBytes(labelText, kSpssValueLabelBytes);
        // SPSS sets are named by column number, and Stata sets by the variable name.
        const std::string setName = spss ? "labels" + std::to_string(j) : plan.name;
        // Stata text columns keep no value labels. SPSS text values are cut to the column's width
        // so they match its cells.
        if (text) {
          if (!spss) {
            lost = true;
            continue;
          }
          // A set is created at the first kept label, so a column without labels gets no set.
          if (!set) set = readstat_add_label_set(w, READSTAT_TYPE_STRING, setName.c_str());
          readstat_label_string_value(set, CutBytes(value, plan.bytes).c_str(), labelText.c_str());
          continue;
        }
        const std::optional<double> number = ParseNumber(value);
        // The tag is checked before the number so that ".a" in Stata becomes a tagged label.
        if (!spss && IsTag(value)) {
          if (!set) set = readstat_add_label_set(w, READSTAT_TYPE_INT32, setName.c_str());
          readstat_label_tagged_value(set, value[1], labelText.c_str());
        } else if (number && spss) {
          if (!set) set = readstat_add_label_set(w, READSTAT_TYPE_DOUBLE, setName.c_str());
          readstat_label_double_value(set, *number, labelText.c_str());
        } else if (number && *number == std::trunc(*number) && std::fabs(*number) <= 2147483620.0) {
          if (!set) set = readstat_add_label_set(w, READSTAT_TYPE_INT32, setName.c_str());
          readstat_label_int32_value(set, static_cast<int32_t>(*number), labelText.c_str());
        } else {
          lost = true;
        }
      }
      if (set) readstat_variable_set_label_set(v, set);
      if (lost) labelsNotKept.push_back(plan.name);

      // Missing values.
      bool whole = true;
      if (!spss) {
        // Stata files hold no definitions; only the missing texts survive, as
        // special missing values (.a to .z) or as plain missing values.
        whole = plan.missing.Empty() || (plan.missing.lessThan.empty() && plan.missing.greaterThan.empty() &&
                                         std::all_of(plan.missing.discrete.begin(), plan.missing.discrete.end(),
                                                     [&](const std::string& d) { return d.empty() || (!text && !IsNumeric(d)); }));
      } else if (text) {
        int count = 0;
        for (const std::string& d : plan.missing.discrete) {
          if (d.empty()) continue;
          // SPSS text columns keep up to three discrete values of at most 8 bytes each. Further or
          // longer values, and any range, are reported.
          if (count < 3 && d.size() <= 8) {
            readstat_variable_add_missing_string_value(v, d.c_str());
            ++count;
          } else {
            whole = false;
          }
        }
        if (!plan.missing.lessThan.empty() || !plan.missing.greaterThan.empty()) whole = false;
      } else if (plan.type == ColumnType::Number) {
        whole = SpssNumericMissing(plan, v);
      } else {
        // SPSS date and time columns keep no missing-value definition, so any non-empty one is
        // reported.
        whole = plan.missing.Empty();
      }
      if (!whole) notKept.push_back(plan.name);
    }

    readstat_error_t error = spss ? readstat_begin_writing_sav(w, &output, records) : readstat_begin_writing_dta(w, &output, records);
    if (error != READSTAT_OK) return false;
    std::vector<std::string_view> texts(static_cast<std::size_t>(variables));
    // Each column has its own scratch because the view from Utf8Cell may point into it and must
    // stay valid until the cell is inserted.
    std::vector<std::string> scratches(static_cast<std::size_t>(variables));
    std::vector<char> blankedColumns(static_cast<std::size_t>(variables), 0);
    for (int r = 1; r <= records; ++r) {
      if (readstat_begin_row(w) != READSTAT_OK) return false;
      for (int j = 1; j <= variables; ++j) {
        const auto i = static_cast<std::size_t>(j - 1);
        const ColumnPlan& plan = plans[i];
        readstat_variable_t* v = handles[i];
        const std::string_view text = Utf8Cell(sheet, sheet.RecordCell(j, r), scratches[i]);
        if (plan.type == ColumnType::Text) {
          // An empty text cell is written as missing, and other text cells are cut to the column's
          // byte width.
          error = text.empty() ? readstat_insert_missing_value(w, v)
                               : readstat_insert_string_value(w, v, CutBytes(text, plan.bytes).c_str());
        } else if (text.empty()) {
          error = readstat_insert_missing_value(w, v);
        } else if (plan.type == ColumnType::Number) {
          if (const std::optional<double> number = ParseNumber(text)) {
            error = readstat_insert_double_value(w, v, *number);
          } else if (!spss && IsTag(TrimBlanks(text))) {
            error = readstat_insert_tagged_missing_value(w, v, TrimBlanks(text)[1]);
          } else {
            blankedColumns[i] = 1;
            error = readstat_insert_missing_value(w, v);
          }
        } else {
          long long ms = 0;
          // A cell that does not match the column's pattern becomes missing and is noted, as does
          // a date-time whose clock reaches 24 hours.
          if (!MomentOf(text, plan.type, ms)) {
            blankedColumns[i] = 1;
            error = readstat_insert_missing_value(w, v);
          } else {
            // SPSS counts seconds from 14 October 1582; Stata days (or
            // milliseconds) from 1 January 1960.
            double value;
            // 12219379200 seconds are 141428 whole days, and SPSS time-only values are seconds of
            // the day with no offset. For Stata, 3653 days are ten years plus three leap days, and
            // 315619200000 ms is 3653 × 86400000.
            if (spss) value = (plan.type == ColumnType::Time) ? ms / 1000.0 : ms / 1000.0 + 12219379200.0;
            else if (plan.type == ColumnType::Date) value = static_cast<double>(ms / 86400000LL + 3653);
            else value = static_cast<double>(ms) + 315619200000.0;
            error = readstat_insert_double_value(w, v, value);
          }
        }
        if (error != READSTAT_OK) return false;
      }
      // The sink's failure flag is checked after every row as well as ReadStat's status.
      if (readstat_end_row(w) != READSTAT_OK || output.failed) return false;
      if (progress && r % kProgressEvery == 0) progress(r, records);
    }
    if (readstat_end_writing(w) != READSTAT_OK || output.failed) return false;
    // Columns with blanked cells are collected only once the whole file is written.
    for (int j = 1; j <= variables; ++j)
      if (blankedColumns[static_cast<std::size_t>(j - 1)]) blanked.push_back(plans[static_cast<std::size_t>(j - 1)].name);
    return true;
  });
  // On failure, the notes other than renamings stay empty.
  if (!result.written) return result;
  result.ok = true;
  result.notes.namesOf = spss ? "SPSS's" : "Stata's";
  result.notes.missingNotKept = std::move(notKept);
  // Each kind of loss becomes one sentence naming its columns, such as "...cut in a, b.".
  if (!labelsNotKept.empty()) {
    std::string s = std::string(spss ? "SPSS" : "Stata") + " files could not keep some value labels of ";
    for (std::size_t i = 0; i < labelsNotKept.size(); ++i) s += (i ? ", " : "") + labelsNotKept[i];
    result.notes.cut.push_back(s + ".");
  }
  if (!textsCut.empty()) {
    std::string s = "Texts longer than the format allows were cut in ";
    for (std::size_t i = 0; i < textsCut.size(); ++i) s += (i ? ", " : "") + textsCut[i];
    result.notes.cut.push_back(s + ".");
  }
  if (!blanked.empty()) {
    std::string s = "Missing-value texts were written as plain missing values in ";
    for (std::size_t i = 0; i < blanked.size(); ++i) s += (i ? ", " : "") + blanked[i];
    result.notes.cut.push_back(s + ".");
  }
  // This final report makes the count always end at `records`, even when that is not a multiple of
  // kProgressEvery.
  if (progress) progress(records, records);
  return result;
}

}  // namespace tarvelin
