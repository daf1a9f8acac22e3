// The 24 boxes of the format dialog for one variable, the copy buffer of Copy
// Format, and the edit that OK makes to the variable's header rows.
#pragma once

#include <array>
#include <string>

#include "core/editing/ColumnEdit.h"

namespace tarvelin {

struct VariableFormatBoxes {
  std::string name;
  std::string label;
  std::array<std::string, 8> values;
  std::array<std::string, 8> labels;
  std::array<std::string, 4> discrete;  // the four "Missing Value =" boxes
  std::string lessThan;
  std::string greaterThan;
};

// The boxes as the dialog fills them on opening: the label, the missing values by
// the reading rule (a cell shorter than 7 characters gives six empty boxes), the
// value labels by the value-label reading (an empty slot gives two empty boxes) and
// the name.
VariableFormatBoxes LoadFormatBoxes(const DataSheet& sheet, int variable);

// The edit of OK: rows 1 (six fields, each followed by "|"), 2 (the label), 4..11
// (value "=" label, "=" for an empty pair) and 15 (the name as typed), every CR LF
// pair removed from every box first; the other header rows keep their cells.
ColumnEdit FormatEdit(const DataSheet& sheet, int variable, const VariableFormatBoxes& boxes);

// Copy Format's buffer: slots 1..6 the missing-value boxes (discrete 1..4, less
// than, greater than), slots 7..22 Value 1, Label 1, ..., Value 8, Label 8. It lives
// for the whole run.
struct CopiedFormat {
  std::array<std::string, 22> texts;
  bool copied = false;
};

CopiedFormat CopyFormat(const VariableFormatBoxes& boxes);
// Fills the 22 boxes from the buffer; the name and label stay.
void PasteFormat(const CopiedFormat& copied, VariableFormatBoxes& boxes);

}  // namespace tarvelin
