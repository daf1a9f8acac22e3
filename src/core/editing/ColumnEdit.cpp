// Applying a column edit to the sheet and building its inverse.
#include "core/editing/ColumnEdit.h"

#include <algorithm>

namespace tarvelin {

CellColumn::CellColumn(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) push_back(cell);
}

std::vector<std::string> CellColumn::Strings() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
  return out;
}

CellColumn ColumnRecords(const DataSheet& sheet, int variable) {
  CellColumn cells;
  if (variable < 1 || variable > sheet.Variables()) {
    for (int k = 1; k <= sheet.Records(); ++k) cells.push_back({});
    return cells;
  }
  std::size_t bytes = 0;
  for (int k = 1; k <= sheet.Records(); ++k) bytes += sheet.RecordCell(variable, k).size();
  cells.reserve(static_cast<std::size_t>(sheet.Records()), bytes);
  for (int k = 1; k <= sheet.Records(); ++k) cells.push_back(sheet.RecordCell(variable, k));
  return cells;
}

namespace {

// A one-variable sheet of the sheet's record count: header rows from `header` (or,
// without one, rows 0..15 of `source`, or only the name), records from `records`
// up to its size and from `source` after it.
DataSheet OneColumn(const DataSheet& sheet, int source, const ColumnEdit& edit) {
  DataSheet column(sheet.Records(), 1);
  for (int row = 0; row < kHeaderRows; ++row) {
    if (edit.header && row > 0) column.SetCell(1, row, (*edit.header)[static_cast<std::size_t>(row)]);
    else if (source > 0) column.SetCell(1, row, sheet.Cell(source, row));
  }
  if (!edit.header && source == 0) column.SetCell(1, kNameRow, edit.name);
  const int given = std::min(static_cast<int>(edit.records.size()), sheet.Records());
  // Room for every record in one go when the texts are known (a computed column).
  if (source == 0 && given > 4096) column.Reserve(static_cast<std::size_t>(given) + kHeaderRows, edit.records.bytes() + 256);
  // Rows are written in order, so each goes straight to the end of the column.
  for (int k = 1; k <= sheet.Records(); ++k) {
    const std::string_view text = k <= given ? edit.records[static_cast<std::size_t>(k - 1)]
                                             : (source > 0 ? sheet.RecordCell(source, k) : std::string_view());
    if (!text.empty()) column.SetCell(1, RecordRow(k), text);
  }
  return column;
}

}  // namespace

ColumnEdit ApplyColumnEdit(DataSheet& sheet, SheetHistory& history, const ColumnEdit& edit) {
  ColumnEdit inverse;
  switch (edit.kind) {
    case ColumnEdit::Kind::AddVariable: {
      history.AppendVariables(sheet, OneColumn(sheet, 0, edit));
      inverse.kind = ColumnEdit::Kind::RemoveVariable;
      inverse.variable = sheet.Variables();
      return inverse;
    }
    case ColumnEdit::Kind::ReplaceCells: {
      const int j = edit.variable;
      if (j < 1 || j > sheet.Variables()) return inverse;
      inverse.kind = ColumnEdit::Kind::ReplaceCells;
      inverse.variable = j;
      if (edit.header) {
        inverse.header.emplace();
        for (int row = 1; row < kHeaderRows; ++row) (*inverse.header)[static_cast<std::size_t>(row)].assign(sheet.Cell(j, row));
      }
      const int records = std::min(static_cast<int>(edit.records.size()), sheet.Records());
      inverse.records.reserve(static_cast<std::size_t>(records), 0);
      for (int k = 1; k <= records; ++k) inverse.records.push_back(sheet.RecordCell(j, k));
      history.ReplaceVariable(sheet, j, OneColumn(sheet, j, edit));
      return inverse;
    }
    case ColumnEdit::Kind::RemoveVariable: {
      const int j = edit.variable;
      if (j < 1 || j > sheet.Variables()) return inverse;
      inverse.kind = ColumnEdit::Kind::AddVariable;
      inverse.variable = j;
      inverse.header.emplace();
      for (int row = 1; row < kHeaderRows; ++row) (*inverse.header)[static_cast<std::size_t>(row)].assign(sheet.Cell(j, row));
      inverse.name.assign(sheet.Name(j));
      inverse.records = ColumnRecords(sheet, j);
      history.DeleteVariables(sheet, j, j);
      return inverse;
    }
  }
  return inverse;
}

ColumnEdit ApplyColumnEdit(DataSheet& sheet, const ColumnEdit& edit) {
  SheetHistory history(1);
  return ApplyColumnEdit(sheet, history, edit);
}

}  // namespace tarvelin
