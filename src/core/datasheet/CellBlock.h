// Blocks of record cells and their clipboard text: cells separated by tabs, rows
// by CR. Pasting places the text's first cell at an anchor and fills to the right
// and downwards, row by row; it never writes past the last record or variable and
// never adds any.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

class DataSheet;

// Records and variables, both counted from 1, inclusive.
struct CellBlock {
  int firstRecord = 1;
  int lastRecord = 1;
  int firstVariable = 1;
  int lastVariable = 1;
  bool operator==(const CellBlock&) const = default;
};

// The block's cells as clipboard text.
std::string BlockText(const DataSheet& sheet, const CellBlock& block);

// Writes the text's cells from (record, variable) on. Rows end at CR LF, CR or LF
// (a single ending after the last row adds no row); cells end at tabs. The block
// actually written is returned; an empty text writes nothing and returns an empty
// block (firstRecord > lastRecord).
CellBlock PasteBlock(DataSheet& sheet, int record, int variable, std::string_view text);

// Empties every cell of the block.
void ClearBlock(DataSheet& sheet, const CellBlock& block);

}  // namespace tarvelin
