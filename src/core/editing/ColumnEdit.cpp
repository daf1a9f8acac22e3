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

ColumnEdit ApplyColumnEdit(DataSheet& sheet, const ColumnEdit& edit) {
  ColumnEdit inverse;
  const int records = std::min(static_cast<int>(edit.records.size()), sheet.Records());
  switch (edit.kind) {
    case ColumnEdit::Kind::AddVariable: {
      sheet.AddVariable(edit.name);
      const int j = sheet.Variables();
      if (edit.header) {
        for (int row = 1; row < kHeaderRows; ++row) sheet.SetCell(j, row, (*edit.header)[static_cast<std::size_t>(row)]);
      }
      sheet.SetRecordCells(j, static_cast<std::size_t>(records), [&edit](std::size_t i) { return edit.records[i]; });
      inverse.kind = ColumnEdit::Kind::RemoveVariable;
      inverse.variable = j;
      return inverse;
    }
    case ColumnEdit::Kind::ReplaceCells: {
      const int j = edit.variable;
      if (j < 1 || j > sheet.Variables()) return inverse;
      inverse.kind = ColumnEdit::Kind::ReplaceCells;
      inverse.variable = j;
      if (edit.header) {
        inverse.header.emplace();
        for (int row = 1; row < kHeaderRows; ++row) {
          (*inverse.header)[static_cast<std::size_t>(row)].assign(sheet.Cell(j, row));
          sheet.SetCell(j, row, (*edit.header)[static_cast<std::size_t>(row)]);
        }
      }
      for (int k = 1; k <= records; ++k) inverse.records.push_back(sheet.RecordCell(j, k));
      // A whole column is rebuilt in one pass; a few cells are set one by one.
      if (records > 64) {
        sheet.SetRecordCells(j, static_cast<std::size_t>(records), [&edit](std::size_t i) { return edit.records[i]; });
      } else {
        for (int k = 1; k <= records; ++k) sheet.SetCell(j, RecordRow(k), edit.records[static_cast<std::size_t>(k - 1)]);
      }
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
      sheet.DeleteVariables(j, j);
      return inverse;
    }
  }
  return inverse;
}

}  // namespace tarvelin
