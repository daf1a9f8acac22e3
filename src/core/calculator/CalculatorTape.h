// The calculator pad's history tape.
//
// Every line a key adds is a four-character operator field ("   +", "   -",
// "   *", "   /", "   =", "  sq", "sqrt" or four blanks) and a number
// right-aligned in 22 characters; a separator of 23 dashes stands before each
// result. The tape starts with a heading and an empty line, can be read back line
// by line (the operator signs stripped), copied whole and printed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

inline constexpr std::string_view kTapeHeading = "    Calculation History";

// op followed by text right-aligned in 22 characters. A number longer than 22
// characters is written whole, so that the tape never shows a cut number.
std::string TapeLine(std::string_view op, std::string_view text);
std::string TapeSeparator();
// The two lines a fresh tape starts with.
std::vector<std::string> TapeStart();

// The value of a clicked history line: the line without "sqrt", "sq", "+", "- ",
// "/", "*" and "=", when what is left is a number.
std::optional<double> ReadTapeLine(std::string_view line);
// "Copy Selection": the leading number of the stripped line as plain text (0 when
// it holds none).
std::string TapeLineCopyText(std::string_view line);
// "Copy all": every line followed by CR LF.
std::string TapeCopyAllText(const std::vector<std::string>& lines);
// The printout: optional title line with the date, the lines, and a notes area.
std::string TapePrintText(const std::vector<std::string>& lines, bool datePrint,
                          std::string_view dateText);

}  // namespace tarvelin
