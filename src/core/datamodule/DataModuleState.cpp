/*
 * Keeps the Data Module's table together with the current variable, the selected row, the editing
 * flag and the file encoding, and turns the window's actions into changes of them. Imports and
 * module exports replace the table and then go through Reset. Next and Previous move the current
 * variable. Select followed by SaveEdit edits a cell or appends a record. The two text helpers
 * prepare what Select shows and what SaveEdit stores.
 */
#include "core/datamodule/DataModuleState.h"

#include <algorithm>

namespace tarvelin {

std::string TrimBlanks(std::string_view text) {
  // Only spaces count as blanks, so tabs stay. An empty or all-space text gives an empty string;
  // for "  ab ", first is 2 and last is 3, which gives "ab".
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string CleanEditText(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  // Line breaks are dropped rather than replaced, so "a\r\nb " joins to "ab" before trimming.
  for (const char ch : text)
    if (ch != '\r' && ch != '\n') joined += ch;
  return TrimBlanks(joined);
}

DataModuleMessage CommaRefusedMessage() { return {"Entry not allowed!", "Commas are not allowed in the data set."}; }

void DataModuleState::Reset() {
  // Clamps c to the variables there are: V = 0 or 1 gives 1, and any larger V gives 2.
  current_ = std::min(2, std::max(table_.VariableCount(), 1));
  selectedRow_ = 0;
  editing_ = false;
}

void DataModuleState::ApplyReading(DataListReading reading) {
  encoding_ = reading.encoding;
  if (reading.status == DataListReading::Status::Read) {
    table_ = std::move(reading.table);
    Reset();
    // Overrides the value Reset chose with 2.
    current_ = 2;
  } else if (reading.status == DataListReading::Status::NoData) {
    table_ = DataModuleTable(reading.fileVariables, 0);
    Reset();
  }
}

void DataModuleState::LoadTable(DataModuleTable table) {
  table_ = std::move(table);
  encoding_ = SheetEncoding::Utf8;
  Reset();
  current_ = 2;
}

bool DataModuleState::Next() {
  if (current_ >= table_.VariableCount()) return false;
  ++current_;
  // Row 0 holds the name; moving to an unnamed variable 3 stores "Var3" there.
  if (table_.Name(current_).empty()) table_.SetText(current_, 0, "Var" + std::to_string(current_));
  return true;
}

bool DataModuleState::Previous() {
  if (current_ <= 1) return false;
  --current_;
  return true;
}

std::string DataModuleState::Select(int row) {
  // Row 0 is accepted, which selects the variable's name for editing.
  if (row < 0 || row > table_.CaseCount()) return {};
  selectedRow_ = row;
  editing_ = true;
  return TrimBlanks(table_.Text(current_, row));
}

DataModuleState::EditResult DataModuleState::SaveEdit(std::string_view text) {
  // A comma would split the cell into two when the file is written and read again.
  if (text.find(',') != std::string_view::npos) return EditResult::Refused;
  const std::string cleaned = CleanEditText(text);
  // With no records nothing is stored, and the function returns before the editing flag is reset.
  if (table_.CaseCount() == 0) return EditResult::Unchanged;
  EditResult result = EditResult::Unchanged;
  // An empty cleaned text is stored as well, which empties the selected cell.
  if (editing_ && selectedRow_ <= table_.CaseCount()) {
    table_.SetText(current_, selectedRow_, cleaned);
    result = EditResult::CellSaved;
  } else if (!cleaned.empty()) {
    // AppendRecord raises N first, so the text goes into the new row N.
    table_.AppendRecord();
    table_.SetText(current_, table_.CaseCount(), cleaned);
    selectedRow_ = table_.CaseCount();
    result = EditResult::Appended;
  }
  editing_ = false;
  return result;
}

// V and the stored cells are kept; only N drops to 0.
void DataModuleState::Clear() { table_.SetCaseCount(0); }

std::string DataModuleState::CasesCaption() const {
  return "Number of cases: " + std::to_string(table_.CaseCount());
}

std::string DataModuleState::VariablesCaption() const {
  return "Number of variables: " + std::to_string(table_.VariableCount());
}

}  // namespace tarvelin
