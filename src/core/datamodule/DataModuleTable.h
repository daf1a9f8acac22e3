// The Data Module's table (`DataModuleTable`): V variables by N + 1 rows of cells.
//
// Row 0 holds the variable names and rows 1..N the records. A cell holds either
// text (read from a file or typed) or a number (put there by a module's export);
// a number keeps its exact value until it is written out, when it becomes its plain
// text. Variables are numbered from 1 and rows from 0, as the window shows them.
//
// Rows are stored as they were read, so a row may hold fewer cells than V: a cell
// that was never written reads as empty. This keeps memory in proportion to what a
// file holds, whatever its first line declares. N is kept beside the cells because
// Clear sets it to 0 while the cells stay.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvelin {

using DataModuleCell = std::variant<std::string, double>;

class DataModuleTable {
 public:
  DataModuleTable() = default;
  // An empty table of `variables` variables and `cases` records.
  DataModuleTable(int variables, int cases);
  // A table over rows already read: row 0 the names, N = rows - 1. A row may hold
  // fewer than `variables` cells; cells beyond `variables` are not part of the table.
  DataModuleTable(int variables, std::vector<std::vector<DataModuleCell>> rows);

  int VariableCount() const { return variables_; }  // V
  int CaseCount() const { return cases_; }          // N
  bool HasVariable(int variable) const { return variable >= 1 && variable <= variables_; }

  // The cell's text: a number as its plain text; empty outside the table.
  std::string Text(int variable, int row) const;
  // The cell's value when it is a number or numeric text (surrounding blanks ignored).
  std::optional<double> Value(int variable, int row) const;
  bool IsEmpty(int variable, int row) const;
  std::string Name(int variable) const { return Text(variable, 0); }

  // Writing a cell outside rows 0..N or variables 1..V does nothing.
  void SetText(int variable, int row, std::string text);
  void SetNumber(int variable, int row, double value);

  // Adds row N + 1 with empty cells; N grows by one.
  void AppendRecord();
  // Sets N; the cells beyond it stay stored but are no longer part of the table.
  void SetCaseCount(int cases);
  // Puts a new first column in front of the others; V grows by one.
  void InsertFirstVariable(const std::vector<std::string>& cells);

 private:
  const DataModuleCell* Cell(int variable, int row) const;
  DataModuleCell* MutableCell(int variable, int row);

  int variables_ = 0;
  int cases_ = 0;
  std::vector<std::vector<DataModuleCell>> rows_;  // rows_[row][variable - 1]
};

}  // namespace tarvelin
