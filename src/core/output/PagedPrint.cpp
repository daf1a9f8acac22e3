// Page layout of the paged output printout and of the module printout.
#include "core/output/PagedPrint.h"

#include "core/output/OutputBuffers.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

const std::string kMargin(10, ' ');

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offset `count` characters after `from` (the end when the text is shorter).
std::size_t AdvanceCharacters(std::string_view text, std::size_t from, std::size_t count) {
  std::size_t i = from;
  for (std::size_t n = 0; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i]) && n++ == count) break;
  }
  return i;
}

// Where a printed line of at most `count` characters from `from` ends: after the
// last blank that comes before a word in its second half, so that no number or word
// is parted, else (a word longer than that) after the last character that fits.
std::size_t BreakAt(std::string_view line, std::size_t from, std::size_t count) {
  const std::size_t end = AdvanceCharacters(line, from, count);
  if (end >= line.size()) return end;
  // The break comes after something visible, in the line's second half.
  const std::size_t lowest = std::max(AdvanceCharacters(line, from, count / 2), line.find_first_not_of(' ', from));
  for (std::size_t p = end; p > lowest; --p)
    if (line[p] != ' ' && line[p - 1] == ' ') return p;
  return end;
}

std::string ExpandTabs(std::string_view line) {
  std::string out;
  std::size_t column = 0;
  for (char c : line) {
    if (c == '\t') {
      const std::size_t blanks = 8 - column % 8;
      out.append(blanks, ' ');
      column += blanks;
    } else {
      out += c;
      if (!IsContinuationByte(c)) ++column;
    }
  }
  return out;
}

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

std::vector<std::string> ContinuedLines(std::string_view text, std::size_t columns) {
  std::string line = ExpandTabs(text);
  if (columns == 0 || TextWidth(line) <= columns) return {std::move(line)};
  // Blanks past the edge show nothing; only the characters after them need room.
  line.erase(line.find_last_not_of(' ') + 1);
  if (TextWidth(line) <= columns) return {std::move(line)};
  columns = std::max<std::size_t>(columns, 2 * TextWidth(kContinuationMark));
  const std::size_t markWidth = TextWidth(kContinuationMark);
  const std::size_t lead = line.find_first_not_of(' ');
  const std::size_t indent = lead >= markWidth && lead <= columns / 2 ? lead - markWidth : 0;
  const std::string prefix = Blanks(indent) + std::string(kContinuationMark);
  const std::size_t room = columns - indent - markWidth;

  std::vector<std::string> out;
  std::size_t end = BreakAt(line, 0, columns);
  out.push_back(line.substr(0, end));
  while (end < line.size()) {
    const std::size_t start = end;
    end = BreakAt(line, start, room);
    out.push_back(prefix + line.substr(start, end - start));
  }
  return out;
}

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

    // The printed lines of the piece, each line's continuations kept together.
    std::vector<std::vector<std::string>> printed;
    for (const std::string& line : SplitLines(piece))
      printed.push_back(ContinuedLines(kMargin + line, options.columns));
    std::vector<std::string> body;
    auto finishPage = [&](bool last) {
      std::string page = PageHeader(++pageNumber, datePart);
      for (std::size_t i = 0; i < body.size(); ++i) page += (i ? "\r\n" : "") + body[i];
      if (last && options.notesCaption) page += "\r\n\r\n\r\n" + NotesArea(10, 98);
      out.pages.push_back(std::move(page));
      body.clear();
    };
    const std::size_t perPage = kLinesPerPage;
    for (const std::vector<std::string>& lines : printed) {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line that fits on a page of its own starts a new page rather than be
        // parted from its continuations.
        const bool partedOff = i == 0 && lines.size() <= perPage && body.size() + lines.size() > perPage;
        if (!body.empty() && (body.size() == perPage || partedOff)) finishPage(false);
        body.push_back(lines[i]);
      }
    }
    finishPage(true);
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
