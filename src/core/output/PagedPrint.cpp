// Page layout of the paged output printout and of the module printout.
#include "core/output/PagedPrint.h"

#include "core/output/OutputBuffers.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

const std::string kMargin(10, ' ');

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    std::size_t end = (lf > start && text[lf - 1] == '\r') ? lf - 1 : lf;
    lines.emplace_back(text.substr(start, end - start));
    start = lf + 1;
  }
  return lines;
}

std::string PageHeader(int page, const std::string& datePart) {
  return "\r\n\r\n\r\n\r\n\r\n" + kMargin + "Page " + std::to_string(page) + datePart + "\r\n\r\n\r\n";
}

std::string NotesArea(std::size_t margin, std::size_t underscores) {
  return Blanks(margin) + "Notes\r\n" + Blanks(margin) + std::string(underscores, '_');
}

}  // namespace

PagedText PrintOutputPages(std::string_view text, const PrintLayoutOptions& options) {
  PagedText out;
  if (text.empty()) return out;
  if (text.find(PageBreakMarker) == std::string_view::npos) {
    out.flowing = true;
    out.pages.emplace_back(text);
    return out;
  }
  const std::string datePart = options.datePrint ? std::string(72, ' ') + options.dateText : "";
  int pageNumber = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t marker = text.find(PageBreakMarker, start);
    if (marker == std::string_view::npos) break;  // text after the last marker is not printed
    std::string_view piece = text.substr(start, marker - start);
    // The line end just before the marker belongs to the separator, not to the page.
    if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    start = marker + PageBreakMarker.size();
    // A piece of nothing but blanks and line ends (two markers in a row) would only
    // waste a sheet of paper.
    if (piece.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;

    const std::vector<std::string> lines = SplitLines(piece);
    for (std::size_t first = 0; first < lines.size(); first += kLinesPerPage) {
      std::size_t last = std::min(lines.size(), first + kLinesPerPage);
      std::string page = PageHeader(++pageNumber, datePart) + kMargin;
      for (std::size_t i = first; i < last; ++i) {
        if (i > first) page += "\r\n" + kMargin;
        page += lines[i];
      }
      if (last == lines.size() && options.notesCaption) page += "\r\n\r\n\r\n" + NotesArea(10, 98);
      out.pages.push_back(std::move(page));
    }
  }
  return out;
}

std::string ModuleOutputDocument(std::string_view tabResult, const PrintLayoutOptions& options) {
  std::string doc;
  if (options.datePrint)
    doc += "\r\n\r\n\r\n" + Blanks(5) + "Tarvelin Output" + Blanks(58) + options.dateText;
  doc += "\r\n\r\n";
  // The text is cut at every line end, so the closing line end of the stored result
  // gives a last, empty line of its own.
  for (const std::string& line : SplitLines(tabResult)) doc += "\r\n" + Blanks(5) + line;
  doc += "\r\n\r\n\r\n\r\n";
  if (options.notesCaption) doc += NotesArea(5, 95);
  return doc;
}

}  // namespace tarvelin
