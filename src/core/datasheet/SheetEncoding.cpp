// UTF-8 checking and the Windows-1252 code page, by table.
#include "core/datasheet/SheetEncoding.h"

#include <cstdint>

namespace tarvelin {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at `pos`; returns its length, 0 when malformed.
std::size_t DecodeUtf8(std::string_view s, std::size_t pos, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  std::size_t length;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // Plain ASCII eight bytes at a time.
    while (pos + 8 <= bytes.size()) {
      std::uint64_t word = 0;
      for (int i = 0; i < 8; ++i) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
      if (word & 0x8080808080808080ULL) break;
      pos += 8;
    }
    if (pos >= bytes.size()) break;
    char32_t c;
    const std::size_t length = DecodeUtf8(bytes, pos, c);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string Utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) out += ch;
    else if (b < 0xA0) AppendUtf8(out, kHighControls[b - 0x80]);
    else AppendUtf8(out, b);
  }
  return out;
}

std::string Windows1252FromUtf8(std::string_view utf8, bool* lost) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c;
    std::size_t length = DecodeUtf8(utf8, pos, c);
    if (length == 0) {
      length = 1;
      c = 0xFFFD;
    }
    pos += length;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char byte = 0;
    for (int i = 0; i < 32; ++i) {
      if (kHighControls[i] == c) {
        byte = static_cast<char>(0x80 + i);
        break;
      }
    }
    if (byte == 0) {
      byte = '?';
      if (lost) *lost = true;
    }
    out += byte;
  }
  return out;
}

std::string ToSheetText(SheetEncoding encoding, std::string_view utf8, bool* lost) {
  if (encoding == SheetEncoding::Windows1252) return Windows1252FromUtf8(utf8, lost);
  if (IsValidUtf8(utf8)) return std::string(utf8);
  // Malformed input keeps its characters' places as "?".
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c;
    const std::size_t length = DecodeUtf8(utf8, pos, c);
    if (length == 0) {
      out += '?';
      if (lost) *lost = true;
      ++pos;
    } else {
      out.append(utf8.substr(pos, length));
      pos += length;
    }
  }
  return out;
}

std::string FromSheetText(SheetEncoding encoding, std::string_view bytes) {
  if (encoding == SheetEncoding::Utf8 && IsValidUtf8(bytes)) return std::string(bytes);
  return Utf8FromWindows1252(bytes);
}

}  // namespace tarvelin
