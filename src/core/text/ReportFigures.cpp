// The figures of the reports and their fixed fields.
#include "core/text/ReportFigures.h"

#include <cmath>

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {

// NaN and both infinities become an empty figure, which every field function below prints as "n/a"
// instead of a number.
Figure Defined(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

Figure WholeNumber(double value) {
  // The limit is inclusive: 1e15 itself passes and 1e15+2 does not. Halves go to the even
  // neighbour, so 2.5 gives 2 and 3.5 gives 4.
  if (!std::isfinite(value) || std::fabs(value) > 1e15) return std::nullopt;
  return static_cast<double>(RoundHalfEven(value));
}

Figure Rounded(double value, int decimals) {
  if (!std::isfinite(value)) return std::nullopt;
  // Rounding works on the shortest decimal form, so Rounded(2.675, 2) is 2.68 even though the
  // double lies just below 2.675.
  return RoundHalfAway(value, decimals);
}

namespace {

// A figure that can be printed: present and finite. Sums of huge inputs can
// overflow to an infinity even where each input was a number.
bool Printable(const Figure& x) { return x && std::isfinite(*x); }

}  // namespace

// A present but infinite figure, such as an overflowed sum, falls to "n/a" here just as an empty
// one does.
std::string S14(const Figure& x) {
  if (!Printable(x)) return RightField(kNotComputedText, 14);
  return SignedField(*x, "0.0000", 14);
}

std::string IntField(const Figure& x, std::size_t width) {
  // The "0" pattern rounds half away from zero, so 2.5 prints as "3". A figure made by WholeNumber
  // arrives already rounded to even and prints as "2".
  return RightField(Printable(x) ? FormatNumber(*x, "0") : std::string(kNotComputedText), width);
}

std::string PatternField(const Figure& x, std::string_view pattern, std::size_t width) {
  return RightField(PatternText(x, pattern), width);
}

std::string PatternText(const Figure& x, std::string_view pattern) {
  return Printable(x) ? FormatNumber(*x, pattern) : std::string(kNotComputedText);
}

std::string FigureLine(std::string_view label, double value) {
  const std::string field = PatternField(Defined(value), "0.0000", 18);
  // A field that fills its whole width has no leading blank. A label that does not end in a blank
  // then gets one inserted, so label and number never run together.
  const bool apart = label.empty() || label.back() == ' ' || field.front() == ' ';
  return std::string(label) + (apart ? "" : " ") + field + "\r\n";
}

std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  // Line ends are dropped, not replaced, so "a\r\nb" becomes "ab".
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

std::string WithoutCommas(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ',') out.push_back(c);
  return out;
}

std::string ReportLabel(std::string_view text, std::size_t width) {
  // Line breaks are removed before cutting, so `width` counts only characters that are shown.
  return LeftFieldCut(WithoutLineBreaks(text), width);
}

std::string NotComputedLine(const std::vector<std::string>& names, std::string_view reason) {
  // With no names the result is empty, which the two Note functions use to add nothing at all.
  if (names.empty()) return {};
  std::string out = "Not computed";
  if (!reason.empty()) out += " (" + std::string(reason) + ")";
  out += ": ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += names[i];
  }
  return out + ".";
}

std::string NoteAsLastLine(std::string text, const std::vector<std::string>& names, std::string_view reason) {
  const std::string note = NotComputedLine(names, reason);
  // The note is followed by CR LF, so the text keeps ending in a line end.
  if (!note.empty()) text += note + "\r\n";
  return text;
}

std::string NoteAfterLastLine(std::string text, const std::vector<std::string>& names,
                              std::string_view reason) {
  const std::string note = NotComputedLine(names, reason);
  // CR LF comes before the note to close the text's unfinished last line. The note itself is left
  // without a line end.
  if (!note.empty()) text += "\r\n" + note;
  return text;
}

}  // namespace tarvelin
