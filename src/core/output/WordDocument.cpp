// Rich Text writer for the word-processor export.
#include "core/output/WordDocument.h"

#include "core/output/OutputBuffers.h"

namespace tarvelin {
namespace {

// Decodes one UTF-8 sequence at text[i]; invalid bytes are taken as Latin-1.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  // The lead byte sets how many continuation bytes follow: 0xF0 and above take 3, 0xE0 and above
  // take 2, 0xC0 and above take 1, and anything lower is a byte of its own.
  unsigned char c = static_cast<unsigned char>(text[i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // A byte below 0xC0, or a lead byte whose sequence would run past the end of the text, is
  // returned by itself and only one byte is consumed.
  if (extra == 0 || i + extra >= text.size()) {
    ++i;
    return c;
  }
  // The mask keeps only the lead byte's payload bits; for E2 82 AC, 0xE2 & 0x0F = 0x2, then 0x82
  // and then 0x20AC after the two continuation bytes.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(text[i + k]);
    // A byte not of the form 10xxxxxx ends the attempt: only the lead byte is consumed, as its
    // Latin-1 value.
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    // Carriage returns are dropped, so a CR LF line end gives a single paragraph mark.
    if (c == '\r') { ++i; continue; }
    if (c == '\n') { out += "\\par\n"; ++i; continue; }
    if (c == '\\' || c == '{' || c == '}') { out += '\\'; out += c; ++i; continue; }
    if (c == '\t') { out += "\\tab "; ++i; continue; }
    if (static_cast<unsigned char>(c) < 0x80) { out += c; ++i; continue; }
    char32_t cp = NextCodePoint(text, i);
    if (cp > 0xFFFF) {  // RTF writes characters outside the BMP as a surrogate pair
      cp -= 0x10000;
      out += "\\u" + std::to_string(static_cast<int>(static_cast<short>(0xD800 + (cp >> 10)))) + "?";
      out += "\\u" + std::to_string(static_cast<int>(static_cast<short>(0xDC00 + (cp & 0x3FF)))) + "?";
    } else {
      out += "\\u" + std::to_string(static_cast<int>(static_cast<short>(cp))) + "?";
    }
  }
}

}  // namespace

std::string WordDocumentRtf(std::string_view text) {
  // The page is 12240 by 15840 twips with 1440-twip margins, i.e. 8.5 by 11 inches with one-inch
  // margins; \fs18 counts half points, so the text is 9 point.
  std::string out =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n"
      "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n"
      "\\pard\\plain\\f0\\fs18\n";
  std::size_t start = 0;
  while (true) {
    // The text between markers is escaped piece by piece; the markers themselves are never
    // written, and each one becomes a \page.
    std::size_t marker = text.find(PageBreakMarker, start);
    AppendEscaped(out, text.substr(start, marker == std::string_view::npos ? std::string_view::npos
                                                                            : marker - start));
    if (marker == std::string_view::npos) break;
    out += "\\page\n";
    start = marker + PageBreakMarker.size();
  }
  out += "}\n";
  return out;
}

}  // namespace tarvelin
