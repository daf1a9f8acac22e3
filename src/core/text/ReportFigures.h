// The figures of the reports and their fixed fields, shared by the Statistical
// Tests window, the summary tabs and the data grid's procedures.
//
// The reports line their figures up in fixed fields: S14 (sign and "0.0000" in
// 14), I9/I7 (whole numbers), F10/F20 and so on. A figure that could not be
// computed (division by zero, a p-value outside the tail functions' domain) is
// held as an empty optional and printed as "n/a" in its field, and the report
// carries a line naming what was not computed, so no report ever shows NaN or
// an infinity.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

using Figure = std::optional<double>;

inline constexpr std::string_view kNotComputedText = "n/a";

// The value when it is a finite number, otherwise nothing.
Figure Defined(double value);

// A whole number by half-to-even rounding, nothing when the value is not finite
// or beyond the exact whole numbers of a double.
Figure WholeNumber(double value);
// Rounded half away from zero to `decimals` places, nothing when not finite.
Figure Rounded(double value, int decimals);

// The sign ("-" or a blank) before the magnitude in "0.0000", right-aligned in 14.
std::string S14(const Figure& x);
// Whole number ("0") right-aligned in `width`.
std::string IntField(const Figure& x, std::size_t width);
inline std::string I9(const Figure& x) { return IntField(x, 9); }
inline std::string I7(const Figure& x) { return IntField(x, 7); }
// `pattern` right-aligned in `width`.
std::string PatternField(const Figure& x, std::string_view pattern, std::size_t width);
// `pattern` alone, or "n/a".
std::string PatternText(const Figure& x, std::string_view pattern);
// A line of a regression block: the label, then the value in "0.0000"
// right-aligned in 18, and CR LF. A value too long for its field keeps a blank
// after a label that ends without one.
std::string FigureLine(std::string_view label, double value);

// A label field of a report: the text without line breaks, cut to `width` and
// padded on the right with blanks.
std::string ReportLabel(std::string_view text, std::size_t width);
std::string WithoutLineBreaks(std::string_view text);
std::string WithoutCommas(std::string_view text);

// "Not computed: a, b, c." or an empty text when nothing is missing; with a
// reason, "Not computed (reason): a, b, c.".
std::string NotComputedLine(const std::vector<std::string>& names, std::string_view reason = {});
// The report with its not-computed line, if any, added as a line of its own: after
// the text's last line end (`NoteAsLastLine`), or after a last line that has no
// line end yet (`NoteAfterLastLine`).
std::string NoteAsLastLine(std::string text, const std::vector<std::string>& names, std::string_view reason = {});
std::string NoteAfterLastLine(std::string text, const std::vector<std::string>& names,
                              std::string_view reason = {});

}  // namespace tarvelin
