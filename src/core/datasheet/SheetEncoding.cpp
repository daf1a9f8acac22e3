// UTF-8 checking, the Windows-1252 code page by table, and UTF-16 decoding.
#include "core/datasheet/SheetEncoding.h"

#include <cstdint>
#include <cstring>

namespace tarvelin {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// U+FFFD, written for a malformed UTF-8 byte and for a UTF-16 surrogate without its partner.
constexpr char32_t kReplacement = 0xFFFD;

// Past the plain ASCII bytes from `pos` on, sixteen at a time where it can.
std::size_t SkipAscii(std::string_view s, std::size_t pos) {
  const char* p = s.data();
  const std::size_t size = s.size();
  // Loads two 8-byte words with memcpy, which needs no alignment, and tests the top bit of all
  // sixteen bytes at once; any byte of 0x80 or above stops the fast loop, and the byte-wise loop
  // below finds it and also covers the last bytes short of sixteen.
  while (pos + 16 <= size) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, p + pos, 8);
    std::memcpy(&b, p + pos + 8, 8);
    if ((a | b) & 0x8080808080808080ULL) break;
    pos += 16;
  }
  while (pos < size && static_cast<unsigned char>(p[pos]) < 0x80) ++pos;
  return pos;
}

// The length of the character a lead byte starts; 0 when it starts none.
std::size_t LeadLength(unsigned char b0) {
  if (b0 < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong two-byte forms and 0xF5 and above would start code
  // points past U+10FFFF, so these, like a stray continuation byte 0x80..0xBF, give 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) return 2;
  if (b0 >= 0xE0 && b0 <= 0xEF) return 3;
  if (b0 >= 0xF0 && b0 <= 0xF4) return 4;
  return 0;
}

// Decodes one UTF-8 character at `pos`; returns its length, 0 when malformed or cut
// off by the end of the text.
std::size_t DecodeUtf8(std::string_view s, std::size_t pos, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  const std::size_t length = LeadLength(b0);
  if (length == 0) return 0;
  if (length == 1) {
    c = b0;
    return 1;
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  static constexpr unsigned char kMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
  // A character that would run past the end is rejected before any byte of it is read; CutAtEnd
  // tells apart a cut-off character from a malformed one.
  if (pos + length > s.size()) return 0;
  // The mask keeps the lead byte's payload bits and each continuation adds six: C3 A9 gives 0x03,
  // then (0x03 << 6) | 0x29 = 0xE9.
  c = b0 & kMask[length];
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below the 0x800 that three bytes need), values
  // above U+10FFFF and UTF-16 surrogate code points.
  if (c < kMin[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// True when the bytes from `pos` to the end are the start of a character that the
// end cut off.
bool CutAtEnd(std::string_view s, std::size_t pos) {
  const std::size_t length = LeadLength(static_cast<unsigned char>(s[pos]));
  // Only a multi-byte lead whose character reaches past the end counts, and every byte after it
  // must be a continuation: E2 82 at the end is cut off, E2 41 is malformed.
  if (length < 2 || pos + length <= s.size()) return false;
  for (std::size_t i = pos + 1; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
  return true;
}

// The Windows-1252 byte of a code point; 0 when the code page has none.
char Windows1252Byte(char32_t c) {
  // Code points below 0x80 and from 0xA0 to 0xFF are the byte of the same value; any other is
  // searched in the table, whose index plus 0x80 is the byte.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  return 0;
}

}  // namespace

// Picks the length by size: below 0x80 one byte, below 0x800 two, below 0x10000 three, else four;
// 0xE9 gives 0xC0 | 0x03 = C3, then 0x80 | 0x29 = A9.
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

// The first failure stops the scan, so `valid` and `pending` describe the bytes up to it, and
// `ascii` turns false at the first non-ASCII byte even if that byte is malformed.
Utf8Check CheckUtf8(std::string_view bytes, bool last) {
  Utf8Check check;
  std::size_t pos = 0;
  for (;;) {
    pos = SkipAscii(bytes, pos);
    if (pos >= bytes.size()) break;
    check.ascii = false;
    char32_t c;
    const std::size_t length = DecodeUtf8(bytes, pos, c);
    if (length == 0) {
      // In a piece that is not the last, F0 9F 98 at the end leaves the check valid with `pending`
      // 3; in the last piece the same bytes make it invalid.
      if (!last && CutAtEnd(bytes, pos)) check.pending = bytes.size() - pos;
      else check.valid = false;
      break;
    }
    pos += length;
  }
  return check;
}

void AppendUtf8FromWindows1252(std::string& out, std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t plain = SkipAscii(bytes, pos);
    out.append(bytes.substr(pos, plain - pos));
    if (plain >= bytes.size()) break;
    const auto b = static_cast<unsigned char>(bytes[plain]);
    // Every byte has a character: 0x80..0x9F come from the table, 0xA0..0xFF are the code point of
    // the same value.
    AppendUtf8(out, b < 0xA0 ? kHighControls[b - 0x80] : b);
    pos = plain + 1;
  }
}

std::string Utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  // An eighth extra is reserved because each non-ASCII byte grows to two or three UTF-8 bytes.
  out.reserve(bytes.size() + bytes.size() / 8);
  AppendUtf8FromWindows1252(out, bytes);
  return out;
}

std::string Windows1252FromUtf8(std::string_view utf8, bool* lost) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t plain = SkipAscii(utf8, pos);
    out.append(utf8.substr(pos, plain - pos));
    if (plain >= utf8.size()) break;
    char32_t c;
    std::size_t length = DecodeUtf8(utf8, plain, c);
    // A malformed byte is consumed alone and becomes U+FFFD, which the code page lacks, so it too
    // is written as "?" and sets `lost`.
    if (length == 0) {
      length = 1;
      c = kReplacement;
    }
    pos = plain + length;
    char byte = Windows1252Byte(c);
    if (byte == 0) {
      byte = '?';
      // `lost` is only ever set here, never cleared, so it can gather losses over several calls
      // when the caller starts it false.
      if (lost) *lost = true;
    }
    out += byte;
  }
  return out;
}

std::string FirstCharacterOutsideWindows1252(std::string_view utf8) {
  std::size_t pos = 0;
  // A malformed byte returns U+FFFD in UTF-8 rather than the raw byte; otherwise the first
  // character the code page lacks is returned as its own UTF-8 bytes.
  while ((pos = SkipAscii(utf8, pos)) < utf8.size()) {
    char32_t c;
    const std::size_t length = DecodeUtf8(utf8, pos, c);
    if (length == 0) {
      std::string replacement;
      AppendUtf8(replacement, kReplacement);
      return replacement;
    }
    if (Windows1252Byte(c) == 0) return std::string(utf8.substr(pos, length));
    pos += length;
  }
  return {};
}

std::string EncodeText(SheetEncoding encoding, std::string_view utf8, bool* lost) {
  // A UTF-8 sheet gets the text back unchanged and `lost` is left as it is.
  if (encoding == SheetEncoding::Windows1252) return Windows1252FromUtf8(utf8, lost);
  return std::string(utf8);
}

ByteOrderMark DetectByteOrderMark(std::string_view start) {
  // A text too short to hold a mark gives None.
  if (start.starts_with("\xEF\xBB\xBF")) return ByteOrderMark::Utf8;
  if (start.starts_with("\xFF\xFE")) return ByteOrderMark::Utf16LittleEndian;
  if (start.starts_with("\xFE\xFF")) return ByteOrderMark::Utf16BigEndian;
  return ByteOrderMark::None;
}

std::size_t ByteOrderMarkLength(ByteOrderMark mark) {
  switch (mark) {
    case ByteOrderMark::None:
      return 0;
    case ByteOrderMark::Utf8:
      return 3;
    case ByteOrderMark::Utf16LittleEndian:
    case ByteOrderMark::Utf16BigEndian:
      return 2;
  }
  // Reached only for a value outside the enumerators, such as one made by a cast.
  return 0;
}

void Utf16Decoder::Append(std::string& out, std::string_view bytes) {
  std::size_t pos = 0;
  // Joins two bytes into one 16-bit unit in the decoder's order: 41 00 gives 0x0041 little-endian
  // and 0x4100 big-endian.
  auto unitAt = [this](unsigned char first, unsigned char second) -> char32_t {
    return bigEndian_ ? (char32_t{first} << 8) | second : (char32_t{second} << 8) | first;
  };
  while (pos < bytes.size()) {
    char32_t unit;
    // A byte kept from the previous piece pairs with this piece's first byte, so a unit split
    // between pieces decodes as if whole; a lone last byte is kept and the loop stops.
    if (oddByte_ >= 0) {
      unit = unitAt(static_cast<unsigned char>(oddByte_), static_cast<unsigned char>(bytes[pos]));
      oddByte_ = -1;
      pos += 1;
    } else if (pos + 1 < bytes.size()) {
      unit = unitAt(static_cast<unsigned char>(bytes[pos]), static_cast<unsigned char>(bytes[pos + 1]));
      pos += 2;
    } else {
      oddByte_ = static_cast<unsigned char>(bytes[pos]);
      break;
    }
    if (highSurrogate_) {
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        AppendUtf8(out, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
        highSurrogate_ = 0;
        continue;
      }
      // A high surrogate not followed by a low one becomes U+FFFD, and the current unit is then
      // handled on its own below, so it is not lost.
      AppendUtf8(out, kReplacement);
      highSurrogate_ = 0;
    }
    // A high surrogate is held, across pieces if needed, until the next unit; a low surrogate with
    // none before it becomes U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF) highSurrogate_ = unit;
    else if (unit >= 0xDC00 && unit <= 0xDFFF) AppendUtf8(out, kReplacement);
    else AppendUtf8(out, unit);
  }
}

void Utf16Decoder::Finish(std::string& out) {
  // A held high surrogate, a dangling odd byte or both give a single U+FFFD, and the reset lets
  // the decoder start another text.
  if (highSurrogate_ || oddByte_ >= 0) AppendUtf8(out, kReplacement);
  highSurrogate_ = 0;
  oddByte_ = -1;
}

}  // namespace tarvelin
