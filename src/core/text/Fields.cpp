// Fixed-width fields and line-end conversions.
#include "core/text/Fields.h"

#include <cmath>

#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {
// Measures, cuts and pads UTF-8 texts by code point: a byte of the form 10xxxxxx continues the
// previous character, so TextWidth counts only lead bytes. The field helpers build on TextWidth
// and CutText; the Cut variants trim before padding, and RightFieldOrBlank gives blanks instead of
// an overlong text. The line-end helpers convert LF and CR LF in one pass each.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t TextWidth(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

std::string CutText(std::string_view text, std::size_t width) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuation(text[i])) {
      // Stops at the lead byte of character width + 1, so no character is split: "éx" cut to width
      // 1 ends before 'x', at byte 2.
      if (n == width) return std::string(text.substr(0, i));
      ++n;
    }
  }
  return std::string(text);
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

std::string LeftField(std::string_view text, std::size_t width) {
  std::size_t w = TextWidth(text);
  std::string out(text);
  if (w < width) out.append(width - w, ' ');
  return out;
}

std::string LeftFieldCut(std::string_view text, std::size_t width) {
  return LeftField(CutText(text, width), width);
}

std::string RightField(std::string_view text, std::size_t width) {
  std::string out;
  AppendRightField(out, text, width);
  return out;
}

void AppendRightField(std::string& out, std::string_view text, std::size_t width) {
  const std::size_t w = TextWidth(text);
  // A text wider than the field gets no blanks and is appended whole.
  if (w < width) out.append(width - w, ' ');
  out.append(text);
}

std::string RightFieldCut(std::string_view text, std::size_t width) {
  return RightField(CutText(text, width), width);
}

std::string RightFieldOrBlank(std::string_view text, std::size_t width) {
  return TextWidth(text) > width ? Blanks(width) : RightField(text, width);
}

std::string SignedField(double value, std::string_view pattern, std::size_t width) {
  std::string magnitude = FormatNumber(std::fabs(value), pattern);
  // The sign comes from the signed text, so -0.001 with "0.00" gives " 0.00", not "-0.00".
  bool negative = value < 0 && FormatNumber(value, pattern).front() == '-';
  return RightField((negative ? "-" : " ") + magnitude, width);
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An LF already after CR is left alone, so a second ToCrLf changes nothing.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

std::string FromCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before LF is dropped; a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace tarvelin
