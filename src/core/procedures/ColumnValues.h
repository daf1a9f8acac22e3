// One variable's records read once for a procedure run.
//
// A procedure asks for a column and gets, per record, whether the cell is missing
// by the variable's missing-value definition (read from its header when the column
// is built), whether the whole cell is a number, and that number, each cell parsed
// once with std::from_chars (ParseNumber). The texts stay in the sheet and are read
// through Text(). Columns are built on demand and shared through RunColumns, so a
// variable used in several pairs of one run is parsed once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "core/datasheet/VariableFormat.h"

namespace tarvelin {

class DataSheet;

class ColumnValues {
 public:
  // Reads records 1..R of `variable` (a variable outside the sheet gives R empty,
  // missing cells).
  ColumnValues(const DataSheet& sheet, int variable);

  int Variable() const { return variable_; }
  int Records() const { return static_cast<int>(flags_.size()); }
  const MissingValues& Definition() const { return definition_; }

  // Record counted from 1.
  bool Missing(int record) const { return (flags_[Index(record)] & kMissing) != 0; }
  bool Numeric(int record) const { return (flags_[Index(record)] & kNumeric) != 0; }
  // The cell's number; only meaningful when Numeric(record).
  double Number(int record) const { return numbers_[Index(record)]; }
  // The record test for an analysis value: not missing and, when `needNumber`, numeric.
  bool Usable(int record, bool needNumber) const {
    const std::uint8_t f = flags_[Index(record)];
    return (f & kMissing) == 0 && (!needNumber || (f & kNumeric) != 0);
  }
  std::string_view Text(int record) const;

 private:
  static constexpr std::uint8_t kMissing = 1;
  static constexpr std::uint8_t kNumeric = 2;
  static std::size_t Index(int record) { return static_cast<std::size_t>(record - 1); }

  const DataSheet* sheet_;
  int variable_;
  MissingValues definition_;
  std::vector<std::uint8_t> flags_;
  std::vector<double> numbers_;
};

// The columns of one run, built on first use. Hand out references that stay valid
// until Release or the end of the run.
class RunColumns {
 public:
  explicit RunColumns(const DataSheet& sheet) : sheet_(&sheet) {}
  const ColumnValues& Column(int variable);
  // Forgets a column that no later pair of the run needs.
  void Release(int variable) { columns_.erase(variable); }
  // Forgets every column and the blank-record count.
  void Clear() {
    columns_.clear();
    blankRecords_ = -1;
  }
  // The number of records whose cells are all empty (CountBlankRecords), counted
  // once per run.
  int BlankRecords();
  const DataSheet& Sheet() const { return *sheet_; }

 private:
  const DataSheet* sheet_;
  std::map<int, std::unique_ptr<ColumnValues>> columns_;
  int blankRecords_ = -1;
};

}  // namespace tarvelin
