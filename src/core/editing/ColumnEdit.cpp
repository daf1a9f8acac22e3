// Applying a column edit to the sheet and building its inverse.
#include "core/editing/ColumnEdit.h"

#include <algorithm>

namespace tarvelin {

std::vector<std::string> ColumnRecords(const DataSheet& sheet, int variable) {
  std::vector<std::string> cells(static_cast<std::size_t>(sheet.Records()));
  if (variable < 1 || variable > sheet.Variables()) return cells;
  for (int k = 1; k <= sheet.Records(); ++k) cells[static_cast<std::size_t>(k - 1)].assign(sheet.RecordCell(variable, k));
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
      // Rows of a new column are appended in order, straight into its arena.
      for (int k = 1; k <= records; ++k) sheet.SetCell(j, RecordRow(k), edit.records[static_cast<std::size_t>(k - 1)]);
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
      inverse.records.resize(static_cast<std::size_t>(records));
      for (int k = 1; k <= records; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        inverse.records[i].assign(sheet.RecordCell(j, k));
        if (inverse.records[i] != edit.records[i]) sheet.SetCell(j, RecordRow(k), edit.records[i]);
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
