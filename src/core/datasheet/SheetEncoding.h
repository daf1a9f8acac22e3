// Text encodings at the files of the data sheet.
//
// Inside the program every text is UTF-8, the sheet's cells included. A data file
// or imported text that is not valid UTF-8 comes from an older Windows program and
// is read as Windows-1252: its reader decodes it once, and the sheet remembers the
// encoding so that a save writes the file in it again. Every byte of the code page
// has a character (the five it leaves unassigned, 0x81, 0x8D, 0x8F, 0x90 and 0x9D,
// become the control characters of the same number), so decoding and encoding again
// gives the file's bytes back. Text in UTF-16 with a byte-order mark is decoded to
// UTF-8 as well.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvelin {

// The encoding of the file a sheet was read from, which its save writes again.
enum class SheetEncoding { Utf8, Windows1252 };

// Whether bytes are well-formed UTF-8, and whether they are plain ASCII. For a text
// that arrives in pieces, `last` is false for every piece but the last: a piece
// that ends inside a character then leaves `pending` bytes at its end to be checked
// again at the start of the next piece.
struct Utf8Check {
  bool valid = true;
  bool ascii = true;  // no byte above 0x7F in the checked part
  std::size_t pending = 0;
};
Utf8Check CheckUtf8(std::string_view bytes, bool last = true);

// True when the bytes are well-formed UTF-8 (plain ASCII included).
inline bool IsValidUtf8(std::string_view bytes) { return CheckUtf8(bytes).valid; }

// Windows-1252 bytes as UTF-8.
std::string Utf8FromWindows1252(std::string_view bytes);
void AppendUtf8FromWindows1252(std::string& out, std::string_view bytes);

// UTF-8 as Windows-1252. A character the code page cannot hold (and a malformed
// byte) becomes "?" and sets `lost`; callers that must not lose anything check
// with FitsWindows1252 first.
std::string Windows1252FromUtf8(std::string_view utf8, bool* lost = nullptr);
// The first character of a UTF-8 text that Windows-1252 cannot hold; empty when
// every character fits.
std::string FirstCharacterOutsideWindows1252(std::string_view utf8);

// The text in a file's encoding (`lost` as for Windows1252FromUtf8).
std::string EncodeText(SheetEncoding encoding, std::string_view utf8, bool* lost = nullptr);

// The byte-order mark a text starts with, and its length in bytes.
enum class ByteOrderMark { None, Utf8, Utf16LittleEndian, Utf16BigEndian };
ByteOrderMark DetectByteOrderMark(std::string_view start);
std::size_t ByteOrderMarkLength(ByteOrderMark mark);

// UTF-16 to UTF-8, for a text that arrives in pieces: Append takes the next piece
// (an odd byte or a high surrogate at its end waits for the next one); Finish ends
// the text. A surrogate without its partner becomes U+FFFD.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
  void Append(std::string& out, std::string_view bytes);
  void Finish(std::string& out);

 private:
  bool bigEndian_;
  int oddByte_ = -1;           // the first byte of a unit split between pieces
  char32_t highSurrogate_ = 0;  // a high surrogate waiting for its low one
};

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace tarvelin
