// Copying, pasting and clearing blocks of record cells.
#include "core/datasheet/CellBlock.h"

#include <algorithm>
#include <vector>

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

std::string BlockText(const DataSheet& sheet, const CellBlock& block) {
  std::string out;
  // Rows are joined by CR, with none after the last; a 2 by 2 block gives "a\tb\rc\td". A block
  // whose first record lies past its last gives an empty text.
  for (int k = block.firstRecord; k <= block.lastRecord; ++k) {
    if (k > block.firstRecord) out += '\r';
    for (int j = block.firstVariable; j <= block.lastVariable; ++j) {
      if (j > block.firstVariable) out += '\t';
      out.append(sheet.RecordCell(j, k));
    }
  }
  return out;
}

CellBlock PasteBlock(DataSheet& sheet, int record, int variable, std::string_view text) {
  // Starts as an empty block, each last one below its first, so an early return reports that
  // nothing was written.
  CellBlock written{record, record - 1, variable, variable - 1};
  if (text.empty() || record < 1 || variable < 1 || record > sheet.Records() || variable > sheet.Variables())
    return written;
  // One ending after the last row closes that row rather than opening an empty one.
  if (text.ends_with("\r\n")) text.remove_suffix(2);
  else if (text.ends_with('\r') || text.ends_with('\n')) text.remove_suffix(1);

  int k = record;
  std::size_t pos = 0;
  // Lines past the last record are dropped.
  while (k <= sheet.Records()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    const std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    int j = variable;
    std::size_t cell = 0;
    // Cells past the last variable are dropped; an empty line still writes one empty cell in the
    // anchor column.
    while (j <= sheet.Variables()) {
      const std::size_t tab = line.find('\t', cell);
      const std::string_view part = line.substr(cell, tab == std::string_view::npos ? std::string_view::npos : tab - cell);
      sheet.SetCell(j, RecordRow(k), part);
      // The widest row sets the block's right edge.
      written.lastVariable = std::max(written.lastVariable, j);
      if (tab == std::string_view::npos) break;
      cell = tab + 1;
      ++j;
    }
    written.lastRecord = k;
    if (end == std::string_view::npos) break;
    // CR LF counts as one ending and any other CR or LF as one each, so "\n\r" opens an empty
    // line.
    pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++k;
  }
  return written;
}

void ClearBlock(DataSheet& sheet, const CellBlock& block) {
  // An empty block makes no pass.
  for (int j = block.firstVariable; j <= block.lastVariable; ++j)
    for (int k = block.firstRecord; k <= block.lastRecord; ++k) sheet.SetCell(j, RecordRow(k), {});
}

}  // namespace tarvelin
