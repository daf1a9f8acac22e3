// One variable's records as a procedure run, or a transformation that reads numbers,
// reads them.
//
// A procedure asks for a column and gets, per record, whether the cell is missing
// by the variable's missing-value definition, whether the whole cell is a number,
// and that number: the sheet's parsed numbers of the variable (ColumnNumbers.h,
// made on first use and kept until the variable changes), so a column is parsed
// once and not again by later runs. The texts stay in the sheet and are read
// through Text(). Loops over all records read the numbers a slice at a time
// through Numbers().ForEachSlice. Columns are shared through RunColumns, so a
// variable used in several pairs of one run is looked up once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "core/datasheet/ColumnNumbers.h"

namespace tarvelin {

class DataSheet;

class ColumnValues {
 public:
  // Records 1..R of `variable` (a variable outside the sheet gives R empty,
  // missing cells).
  ColumnValues(const DataSheet& sheet, int variable);

  int Variable() const { return variable_; }
  int Records() const { return numbers_->Records(); }

  // Record counted from 1.
  bool Missing(int record) const { return (Flags(record) & kCellMissing) != 0; }
  bool Numeric(int record) const { return (Flags(record) & kCellNumeric) != 0; }
  // The cell's number when Numeric(record); otherwise its leading number.
  double Number(int record) const { return numbers_->Number(record - 1); }
  // The leading number of the cell's text (LeadingNumber), the text read only where
  // it differs from Number(record).
  double Leading(int record) const;
  // The record test for an analysis value: not missing and, when `needNumber`, numeric.
  bool Usable(int record, bool needNumber) const {
    const std::uint8_t f = Flags(record);
    return (f & kCellMissing) == 0 && (!needNumber || (f & kCellNumeric) != 0);
  }
  std::uint8_t Flags(int record) const { return numbers_->Flags(record - 1); }
  std::string_view Text(int record) const;
  // The parsed numbers, for loops over all records.
  const ColumnNumbers& Numbers() const { return *numbers_; }
  const DataSheet& Sheet() const { return *sheet_; }

 private:
  const DataSheet* sheet_;
  int variable_;
  std::shared_ptr<const ColumnNumbers> numbers_;
};

// The columns of one run, looked up on first use. Hand out references that stay
// valid until Release or the end of the run.
class RunColumns {
 public:
  explicit RunColumns(const DataSheet& sheet) : sheet_(&sheet) {}
  const ColumnValues& Column(int variable);
  // Forgets a column that no later pair of the run needs.
  void Release(int variable) { columns_.erase(variable); }
  // Forgets every column.
  void Clear() { columns_.clear(); }
  // The number of records whose cells are all empty (CountBlankRecords), as the
  // sheet stands now.
  int BlankRecords();
  const DataSheet& Sheet() const { return *sheet_; }

 private:
  const DataSheet* sheet_;
  std::map<int, std::unique_ptr<ColumnValues>> columns_;
};

}  // namespace tarvelin
