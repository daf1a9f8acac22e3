// Page layout of printed output.
//
// Printing is laid out here as text; the app layer only draws each page's text in
// "Courier New" on a new sheet. Two routines exist: the paged printing of the
// Output Log and the grid's output tab, which cuts the text at its "<Page Break>"
// markers into pages with a page header, a 10-character left margin and an optional
// notes area; and the module printout of the Summary Stats and Statistical Tests
// windows, one document with a title line and a notes area.
//
// Nothing is cut at the sheet's right edge: a line longer than the sheet is
// continued on the next printed lines, each marked as a continuation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

struct PrintLayoutOptions {
  bool notesCaption = true;
  bool datePrint = true;
  std::string dateText;  // the current date and time in the user's short/long form
  // Characters across the sheet in the printing font; 0: lines are never broken.
  std::size_t columns = 0;
};

struct PagedText {
  // True when the text has no marker: it is printed unchanged and flows over as
  // many sheets as it needs. Otherwise each entry of `pages` starts a new sheet.
  bool flowing = false;
  std::vector<std::string> pages;
};

inline constexpr int kLinesPerPage = 66;

// Starts a printed line that carries on the line above it.
inline constexpr std::string_view kContinuationMark = "\u00BB ";

// The printed lines of one line of text on a sheet `columns` characters across
// (0: no limit). Tabs become blanks up to the next multiple of 8 characters. A line
// that fits is printed as it is. A longer one is cut before the last word or number
// that does not fit whole (or, for a word longer than half the sheet, after the last
// character that fits) and carries on in continuation lines: its own leading blanks
// less two, the mark and the next characters, so that the text goes on under its own
// start. A line indented by more than half the sheet carries on from the left edge.
std::vector<std::string> ContinuedLines(std::string_view line, std::size_t columns);

// Pieces holding nothing but blanks and line ends give no page. With `columns` set,
// body lines are continued as ContinuedLines says and a page holds 66 printed lines;
// a line's continuations start a new page with it rather than be parted from it.
PagedText PrintOutputPages(std::string_view text, const PrintLayoutOptions& options);

// The document the Summary Stats / Statistical Tests "Print" button prints for the
// current tab's result text.
std::string ModuleOutputDocument(std::string_view tabResult, const PrintLayoutOptions& options);

}  // namespace tarvelin
