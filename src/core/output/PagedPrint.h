// Page layout of printed output.
//
// Printing is laid out here as text; the app layer only draws each page's text in
// "Courier New" on a new sheet. Two routines exist: the paged printing of the
// Output Log and the grid's output tab, which cuts the text at its "<Page Break>"
// markers into pages with a page header, a 10-character left margin and an optional
// notes area; and the module printout of the Summary Stats and Statistical Tests
// windows, one document with a title line and a notes area.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

struct PrintLayoutOptions {
  bool notesCaption = true;
  bool datePrint = true;
  std::string dateText;  // the current date and time in the user's short/long form
};

struct PagedText {
  // True when the text has no marker: it is printed unchanged and flows over as
  // many sheets as it needs. Otherwise each entry of `pages` starts a new sheet.
  bool flowing = false;
  std::vector<std::string> pages;
};

inline constexpr int kLinesPerPage = 66;

// Pieces holding nothing but blanks and line ends give no page.
PagedText PrintOutputPages(std::string_view text, const PrintLayoutOptions& options);

// The document the Summary Stats / Statistical Tests "Print" button prints for the
// current tab's result text.
std::string ModuleOutputDocument(std::string_view tabResult, const PrintLayoutOptions& options);

}  // namespace tarvelin
