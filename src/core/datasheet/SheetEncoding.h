// The text encoding of a data sheet. A sheet holds its cells in one encoding, so a
// saved file never mixes two: UTF-8 (new sheets, and files whose text is valid
// UTF-8 or plain ASCII), or the 8-bit Windows-1252 code page of a file whose text
// is not valid UTF-8. Text that comes from the user (typed, pasted, imported)
// arrives as UTF-8 and is stored in the sheet's encoding; a character Windows-1252
// cannot hold becomes "?".
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

enum class SheetEncoding { Utf8, Windows1252 };

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool IsValidUtf8(std::string_view bytes);

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number,
// so they survive a round trip.
std::string Utf8FromWindows1252(std::string_view bytes);

// UTF-8 as Windows-1252; every character the code page cannot hold (and every
// malformed byte) becomes "?", and `lost` (when given) is set.
std::string Windows1252FromUtf8(std::string_view utf8, bool* lost = nullptr);

// User text (UTF-8) in the sheet's encoding.
std::string ToSheetText(SheetEncoding encoding, std::string_view utf8, bool* lost = nullptr);

// A cell's bytes as UTF-8. A UTF-8 sheet's cell that is not valid UTF-8 (bytes
// stored by older code) is read as Windows-1252, cell by cell.
std::string FromSheetText(SheetEncoding encoding, std::string_view bytes);

}  // namespace tarvelin
