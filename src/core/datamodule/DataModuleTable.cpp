/*
 * Stores the Data Module's table as rows of variant cells that are created only when written.
 * Reads go through Cell, which yields null for anything outside the table or never stored. Writes
 * go through MutableCell, which grows a row only as far as the written variable. N is kept apart
 * from the stored rows, so SetCaseCount can hide rows and AppendRecord can reuse them. Text and
 * Value convert between the two cell kinds on the way out.
 */
#include "core/datamodule/DataModuleTable.h"

#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

DataModuleTable::DataModuleTable(int variables, int cases)
    : variables_(variables < 0 ? 0 : variables), cases_(cases < 0 ? 0 : cases) {
  // Rows start with no cells, and N = 0 still gives row 0 for the names.
  rows_.resize(static_cast<std::size_t>(cases_) + 1);
}

DataModuleTable::DataModuleTable(int variables, std::vector<std::vector<DataModuleCell>> rows)
    : variables_(variables < 0 ? 0 : variables), rows_(std::move(rows)) {
  // An empty row list still gets row 0, which makes N = 0.
  if (rows_.empty()) rows_.resize(1);
  cases_ = static_cast<int>(rows_.size()) - 1;
}

const DataModuleCell* DataModuleTable::Cell(int variable, int row) const {
  if (!HasVariable(variable) || row < 0 || row > cases_) return nullptr;
  // A row within N may be missing from storage, and a stored row may be shorter than V; both read
  // as no cell, which callers treat as empty.
  if (static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  const auto& cells = rows_[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(variable - 1) >= cells.size()) return nullptr;
  return &cells[static_cast<std::size_t>(variable - 1)];
}

DataModuleCell* DataModuleTable::MutableCell(int variable, int row) {
  if (!HasVariable(variable) || row < 0 || row > cases_) return nullptr;
  // Only the row and the cells up to the written variable are created. Writing variable 3 into an
  // empty row makes three cells, the first two empty texts.
  if (static_cast<std::size_t>(row) >= rows_.size()) rows_.resize(static_cast<std::size_t>(row) + 1);
  auto& cells = rows_[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(variable - 1) >= cells.size()) cells.resize(static_cast<std::size_t>(variable));
  return &cells[static_cast<std::size_t>(variable - 1)];
}

std::string DataModuleTable::Text(int variable, int row) const {
  const DataModuleCell* cell = Cell(variable, row);
  if (!cell) return {};
  // Numbers are formatted by NumberText; text cells come back as stored.
  if (const auto* number = std::get_if<double>(cell)) return NumberText(*number);
  return std::get<std::string>(*cell);
}

std::optional<double> DataModuleTable::Value(int variable, int row) const {
  const DataModuleCell* cell = Cell(variable, row);
  if (!cell) return std::nullopt;
  if (const auto* number = std::get_if<double>(cell)) return *number;
  // Text goes through ParseNumber, so a typed "3.5" counts as a number just as a stored 3.5 does.
  return ParseNumber(std::get<std::string>(*cell));
}

bool DataModuleTable::IsEmpty(int variable, int row) const {
  const DataModuleCell* cell = Cell(variable, row);
  if (!cell) return true;
  const auto* text = std::get_if<std::string>(cell);
  // A number cell is never empty, and an unstored cell always is.
  return text && text->empty();
}

void DataModuleTable::SetText(int variable, int row, std::string text) {
  if (DataModuleCell* cell = MutableCell(variable, row)) *cell = std::move(text);
}

void DataModuleTable::SetNumber(int variable, int row, double value) {
  if (DataModuleCell* cell = MutableCell(variable, row)) *cell = value;
}

void DataModuleTable::AppendRecord() {
  // N grows first, so the new record's index is the new N.
  ++cases_;
  // A row left from before a Clear is not part of the new record.
  if (static_cast<std::size_t>(cases_) < rows_.size()) rows_[static_cast<std::size_t>(cases_)].clear();
  else rows_.resize(static_cast<std::size_t>(cases_) + 1);
}

// Negative counts become 0; rows past N stay stored for AppendRecord to reuse.
void DataModuleTable::SetCaseCount(int cases) { cases_ = cases < 0 ? 0 : cases; }

void DataModuleTable::InsertFirstVariable(const std::vector<std::string>& cells) {
  // Every row 0..N must exist so that each one gets a cell of the new column.
  if (rows_.size() < static_cast<std::size_t>(cases_) + 1) rows_.resize(static_cast<std::size_t>(cases_) + 1);
  // Rows past N that were left from a Clear are shifted as well.
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    auto& stored = rows_[row];
    // A short row is filled out first so that its cells keep their variables.
    if (stored.size() < static_cast<std::size_t>(variables_)) stored.resize(static_cast<std::size_t>(variables_));
    // Row 0 takes cells[0] as the new name; rows beyond the list's length get an empty text.
    stored.insert(stored.begin(), row < cells.size() ? DataModuleCell(cells[row]) : DataModuleCell(std::string()));
  }
  ++variables_;
}

}  // namespace tarvelin
