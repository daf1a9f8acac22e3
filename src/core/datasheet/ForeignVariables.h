// How the variables of another program's data file become variables of the data
// sheet: their names under the grid's rules, their values as cell texts, their
// value labels and missing-value definitions in the header rows, and the notes
// that tell the user what had to change on the way.
//
// Names. A grid name has at most 8 characters, does not begin with a digit, holds
// no blank, comma or control character and differs from every other name of the
// sheet (letter case ignored). A name that breaks a rule is changed as little as
// it can be: blanks become "_", commas and control characters go, a leading digit
// gets a "V" before it, the name is cut to 8 characters, and a name already taken
// ends in "_2", "_3" ... instead. An empty name becomes "V" and the column number.
//
// Values. A number is written as its plain text, with zeros added up to the
// decimals the variable's display format shows ("1234.50" under a format of two
// decimals); digits beyond those are never cut, so no value changes on the way.
// Dates and times are written as ISO text: "2024-02-29", "2024-02-29 13:05:00",
// "13:05:00", with the fraction of a second when there is one (to the
// millisecond); a monthly date as "2024-02" and a quarterly one as "2024-Q1".
// Missing values of the file's own kind (system-missing) become empty cells.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/datasheet/VariableFormat.h"

namespace tarvelin {

// The longest name the grid's rules allow, in characters.
inline constexpr std::size_t kGridNameLength = 8;

// Gives each variable of a file, in column order, a name under the grid's rules
// and remembers the names it had to change.
class GridNames {
 public:
  // The grid name of column `column` (from 1) named `original` in its file.
  std::string Add(std::string_view original, int column);
  // (original, new) for every name that changed, in column order.
  const std::vector<std::pair<std::string, std::string>>& Renamed() const { return renamed_; }

 private:
  bool Taken(std::string_view name) const;
  std::unordered_set<std::string> taken_;  // lower-case ASCII
  std::vector<std::pair<std::string, std::string>> renamed_;
};

// The programs whose display formats the values follow.
enum class FormatFamily { Spss, Stata, Sas };

// What a display format makes of a numeric value.
enum class ValueKind {
  Number,    // a number, shown with `decimals` places
  Date,      // a calendar day
  DateTime,  // a day and a time of day
  Time,      // a duration or time of day, in seconds
  Month,     // Stata's months since January 1960
  Quarter,   // Stata's quarters since the first quarter of 1960
};

struct ColumnFormat {
  FormatFamily family = FormatFamily::Spss;
  ValueKind kind = ValueKind::Number;
  int decimals = 0;  // Number: the decimals the format shows (0 for general formats)
};

// The column format for a display format as the file names it: "F8.2", "DATE11",
// "DATETIME20", "TIME8" (SPSS); "%9.2f", "%td", "%tc", "%tm" (Stata); "8.2",
// "COMMA10.2", "DATE9.", "DATETIME20.", "TIME8." (SAS).
ColumnFormat ClassifyFormat(FormatFamily family, std::string_view format);

// The longest cell text a value can take.
inline constexpr std::size_t kValueTextMax = 96;
// The cell text of a value under its column format, written into `out` (room for
// kValueTextMax characters); the number of characters. A value that is not finite
// gives an empty text; a date too far from today for the calendar gives its number.
std::size_t ValueText(double value, const ColumnFormat& format, char* out);
std::string ValueText(double value, const ColumnFormat& format);

// A number with at least `decimals` places (padding with zeros, never cutting).
std::size_t DecimalText(double value, int decimals, char* out);

// A moment given in milliseconds from 1970-01-01 00:00 as ISO text of the kind
// Date, DateTime or Time (a Time counts the milliseconds as a duration); 0 when
// the day lies outside the years 1 to 9999.
std::size_t MomentText(long long unixMs, ValueKind kind, char* out);

// Text from another program as a cell may hold it: every line break, tab and other
// control character becomes a blank, and text that is not UTF-8 is read as
// Windows-1252.
std::string CellSafeText(std::string_view text);

// The missing-value definition of a file variable: discrete values and at most one
// range, the range's ends possibly unbounded (LO, HI).
struct FileMissingValues {
  std::vector<double> discrete;
  bool hasRange = false;
  double low = 0;   // -infinity for LO
  double high = 0;  // +infinity for HI
};

// What the data say about a finite missing range [low, high]: whether a value that
// is not missing lies below it or above it, and the distinct values inside it
// (the first few).
struct RangeEvidence {
  bool below = false;
  bool above = false;
  std::vector<double> inside;
  static constexpr std::size_t kMaxInside = 4;
  void See(double value, double low, double high);
};

// The grid's missing-value fields for a numeric file variable. Discrete values take
// the "Missing Value =" fields as cell texts (so "9.00" under two decimals). A range
// open below (LO THRU x) becomes the "<" bound x with x itself as a discrete value;
// one open above (x THRU HI) the ">" bound x and x. A finite range [a, b] is kept
// the same way when no value of the data lies beyond it on one side; otherwise its
// values in the data are listed as discrete values when they fit. `kept` is false
// when the definition could not be carried over whole.
MissingValues GridMissingValues(const FileMissingValues& file, const ColumnFormat& format,
                                const RangeEvidence& evidence, bool* kept);

// The Notes message after a file was read or written: what was renamed and what
// was left out.
struct ImportNotes {
  std::string namesOf = "the grid's";  // whose name rules the renamed names follow
  std::vector<std::pair<std::string, std::string>> renamed;
  std::vector<std::string> labelsDropped;    // variables with more than eight value labels
  std::vector<std::string> missingNotKept;   // variables whose missing values did not fit
  std::vector<std::string> cut;              // other losses, each a short sentence
  bool Empty() const { return renamed.empty() && labelsDropped.empty() && missingNotKept.empty() && cut.empty(); }
  // One line of text; empty when there is nothing to say.
  std::string Text() const;
};

}  // namespace tarvelin
