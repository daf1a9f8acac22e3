// Fixed-width fields of the reports.
//
// Reports line their columns up by filling texts out with blanks to fixed widths.
// Widths count characters (UTF-8 code points), not bytes, so a label with an
// accented letter takes the same room as any other. Each variant differs only in
// what happens to a text longer than the field.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

inline constexpr std::string_view kCrLf = "\r\n";

// Number of characters (code points) in a UTF-8 text.
std::size_t TextWidth(std::string_view text);

// The first `width` characters of a text (the whole text when it is shorter).
std::string CutText(std::string_view text, std::size_t width);

std::string Blanks(std::size_t count);

// Left-justified in `width`: blanks appended; a longer text is kept whole.
std::string LeftField(std::string_view text, std::size_t width);
// Left-justified in `width`, a longer text cut to its first `width` characters.
std::string LeftFieldCut(std::string_view text, std::size_t width);
// Right-justified in `width`: blanks put before; a longer text is kept whole.
std::string RightField(std::string_view text, std::size_t width);
// The same appended to `out`, for reports written line by line.
void AppendRightField(std::string& out, std::string_view text, std::size_t width);
// Right-justified in `width`, a longer text cut to its first `width` characters.
std::string RightFieldCut(std::string_view text, std::size_t width);
// Right-justified in `width`; a longer text gives `width` blanks.
std::string RightFieldOrBlank(std::string_view text, std::size_t width);

// A signed field: "-" or a blank directly before the magnitude written with the
// pattern, the whole right-justified in `width` (a longer text is kept whole).
std::string SignedField(double value, std::string_view pattern, std::size_t width);

// Line-end conversions at the boundary with text widgets, which use LF alone.
std::string ToCrLf(std::string_view text);    // every LF (not already after CR) -> CR LF
std::string FromCrLf(std::string_view text);  // every CR LF -> LF

}  // namespace tarvelin
