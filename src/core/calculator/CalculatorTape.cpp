// History tape lines, reading them back, copying and printing.
#include "core/calculator/CalculatorTape.h"

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

void RemoveAll(std::string& text, std::string_view what) {
  // Each search restarts at the erase point, because erasing shifts the later text left onto it.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
    text.erase(at, what.size());
}

std::string StripOperators(std::string_view line) {
  std::string text(line);
  // "sqrt" is removed before "sq" so that no "rt" is left behind, and "- " needs a blank after it,
  // so the operator is removed while a negative number's sign stays: "   -" followed by a
  // right-aligned "-5" reads as -5.
  for (std::string_view op : {"sqrt", "sq", "+", "- ", "/", "*", "="}) RemoveAll(text, op);
  return text;
}

}  // namespace

std::string TapeLine(std::string_view op, std::string_view text) {
  return std::string(op) + RightField(text, 22);
}

// 3 blanks and 23 dashes make 26 characters, the width of a four-character operator field plus the
// 22-character number.
std::string TapeSeparator() { return Blanks(3) + std::string(23, '-'); }

std::vector<std::string> TapeStart() { return {std::string(kTapeHeading), ""}; }

std::optional<double> ReadTapeLine(std::string_view line) {
  return ParseNumber(StripOperators(line));
}

std::string TapeLineCopyText(std::string_view line) {
  return NumberText(LeadingNumber(StripOperators(line)));
}

std::string TapeCopyAllText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string TapePrintText(const std::vector<std::string>& lines, bool datePrint,
                          std::string_view dateText) {
  std::string out;
  // The title line appears only when datePrint is set; the date text is placed 48 blanks after the
  // title.
  if (datePrint)
    out += "\r\n\r\n\r\n" + Blanks(5) + "Tarvelin Calculator Output" + Blanks(48) +
           std::string(dateText) + "\r\n\r\n\r\n";
  out += "\r\n\r\n";
  // Each tape line is indented five blanks, and the notes area is a 95-character underscore line.
  for (const std::string& line : lines) out += Blanks(5) + line + "\r\n";
  out += "\r\n\r\n\r\n\r\n" + Blanks(5) + "Notes\r\n" + Blanks(5) + std::string(95, '_');
  return out;
}

}  // namespace tarvelin
