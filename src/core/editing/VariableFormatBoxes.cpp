// Filling the format dialog's boxes from a variable and writing them back.
#include "core/editing/VariableFormatBoxes.h"

#include "core/datasheet/VariableFormat.h"

namespace tarvelin {
namespace {

std::string WithoutCrLf(std::string text) {
  // Searching resumes where the pair was erased, so a pair formed by the erase stays: "a\r\nb"
  // becomes "ab", but "\r\r\n\n" becomes "\r\n".
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 2);
  return text;
}

}  // namespace

VariableFormatBoxes LoadFormatBoxes(const DataSheet& sheet, int variable) {
  VariableFormatBoxes boxes;
  const VariableFormat format = ReadVariableFormat(sheet, variable);
  boxes.name = format.name;
  boxes.label = format.label;
  for (std::size_t k = 0; k < 8; ++k) {
    boxes.values[k] = format.valueLabels[k].value;
    // The value box is filled even when the slot is absent, but the label box is then left empty.
    boxes.labels[k] = format.valueLabels[k].present ? format.valueLabels[k].label : std::string();
  }
  boxes.discrete = format.missing.discrete;
  boxes.lessThan = format.missing.lessThan;
  boxes.greaterThan = format.missing.greaterThan;
  return boxes;
}

ColumnEdit FormatEdit(const DataSheet& sheet, int variable, const VariableFormatBoxes& boxes) {
  ColumnEdit edit;
  edit.kind = ColumnEdit::Kind::ReplaceCells;
  edit.variable = variable;
  auto& header = edit.header.emplace();
  // Every header row is first copied as it stands, so rows that are not rewritten below keep their
  // cells.
  for (int row = 1; row < kHeaderRows; ++row) header[static_cast<std::size_t>(row)].assign(sheet.Cell(variable, row));
  MissingValues missing;
  for (std::size_t i = 0; i < 4; ++i) missing.discrete[i] = WithoutCrLf(boxes.discrete[i]);
  missing.lessThan = WithoutCrLf(boxes.lessThan);
  missing.greaterThan = WithoutCrLf(boxes.greaterThan);
  header[kMissingValueRow] = MissingValuesText(missing);
  header[kLabelRow] = WithoutCrLf(boxes.label);
  for (std::size_t k = 0; k < 8; ++k) {
    ValueLabel pair;
    pair.value = WithoutCrLf(boxes.values[k]);
    pair.label = WithoutCrLf(boxes.labels[k]);
    // The eight pairs go to eight consecutive rows starting at kFirstValueLabelRow.
    header[kFirstValueLabelRow + k] = ValueLabelText(pair);
  }
  // The name is stored as typed apart from CR LF removal; it is not trimmed the way
  // NewVariableName trims.
  header[kNameRow] = WithoutCrLf(boxes.name);
  return edit;
}

CopiedFormat CopyFormat(const VariableFormatBoxes& boxes) {
  CopiedFormat copied;
  for (std::size_t i = 0; i < 4; ++i) copied.texts[i] = boxes.discrete[i];
  copied.texts[4] = boxes.lessThan;
  copied.texts[5] = boxes.greaterThan;
  for (std::size_t k = 0; k < 8; ++k) {
    // Pair k takes slots 6 + 2k and 7 + 2k, so the eighth pair (k = 7) fills slots 20 and 21, the
    // last of the 22.
    copied.texts[6 + 2 * k] = boxes.values[k];
    copied.texts[7 + 2 * k] = boxes.labels[k];
  }
  // This marks the buffer as filled, so a buffer that was never copied can be told apart from one
  // holding empty boxes.
  copied.copied = true;
  return copied;
}

// Only the 22 buffer slots are written; the name and label boxes keep their text.
void PasteFormat(const CopiedFormat& copied, VariableFormatBoxes& boxes) {
  for (std::size_t i = 0; i < 4; ++i) boxes.discrete[i] = copied.texts[i];
  boxes.lessThan = copied.texts[4];
  boxes.greaterThan = copied.texts[5];
  for (std::size_t k = 0; k < 8; ++k) {
    boxes.values[k] = copied.texts[6 + 2 * k];
    boxes.labels[k] = copied.texts[7 + 2 * k];
  }
}

}  // namespace tarvelin
