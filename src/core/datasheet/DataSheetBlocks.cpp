// The data sheet's whole variables and blocks of records: added, taken out, copied
// and put back, their columns moved rather than their cells copied.
#include "core/datasheet/DataSheet.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace tarvelin {

void DataSheet::AddRecords(int count) {
  if (count <= 0) return;
  // Refuses the add, changing nothing, when records_ + kHeaderRows + count would pass the int
  // maximum. The test is written as a subtraction so that the check itself cannot overflow.
  if (records_ > std::numeric_limits<int>::max() - kHeaderRows - count) return;
  records_ += count;  // the new rows are past every column's stored rows: empty
  // Kept numbers cover the old record count and are made again when next asked for.
  blankNow_ = -1;
}

// Appends an empty column slot and a fresh identity, then writes the name into that new variable's
// name row.
void DataSheet::AddVariable(std::string_view name) {
  columns_.emplace_back();
  ids_.push_back(NewVariableId());
  // Variables() already counts the slot added above, so this addresses the new variable.
  SetCell(Variables(), kNameRow, name);
}

// A delete is a take whose returned sheet is thrown away; DeleteVariables works the same way.
void DataSheet::DeleteRecords(int first, int last) { TakeRecords(first, last); }

void DataSheet::DeleteVariables(int first, int last) { TakeVariables(first, last); }

// The range is put in order and clamped to 1..Variables(), so TakeVariables(5, 2) on a
// three-variable sheet takes variables 2 and 3. An empty range returns a sheet with this sheet's
// record count and no variables.
DataSheet DataSheet::TakeVariables(int first, int last) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 1);
  last = std::min(last, Variables());
  DataSheet taken(records_, 0);
  taken.encoding_ = encoding_;
  if (first > last) return taken;
  taken.columns_.reserve(static_cast<std::size_t>(last - first + 1));
  for (int j = first; j <= last; ++j) {
    // The kept numbers are freed here so that their bytes are subtracted from this sheet's total
    // before the column leaves.
    Changing(j);  // the numbers stay behind
    taken.columns_.push_back(std::move(columns_[static_cast<std::size_t>(j - 1)]));
  }
  // The erase removes the slots the moves left behind. The ids go with their columns, so the taken
  // sheet keeps the identities.
  columns_.erase(columns_.begin() + (first - 1), columns_.begin() + last);
  taken.ids_.assign(ids_.begin() + (first - 1), ids_.begin() + last);
  ids_.erase(ids_.begin() + (first - 1), ids_.begin() + last);
  return taken;
}

// Each column is deep-copied and a null column stays null. The ids are copied unchanged, so
// putting the copy back into this sheet gives those variables new ids.
DataSheet DataSheet::CopyVariables(int first, int last) const {
  if (first > last) std::swap(first, last);
  first = std::max(first, 1);
  last = std::min(last, Variables());
  DataSheet copy(records_, 0);
  copy.encoding_ = encoding_;
  for (int j = first; j <= last; ++j) {
    const Column* column = columns_[static_cast<std::size_t>(j - 1)].get();
    copy.columns_.push_back(column ? std::make_unique<Column>(*column) : nullptr);
    copy.ids_.push_back(ids_[static_cast<std::size_t>(j - 1)]);
  }
  return copy;
}

// at is clamped, so 0 inserts at the front and any value past the end appends; with 3 variables,
// at = 99 becomes 4.
void DataSheet::InsertVariables(int at, DataSheet&& columns) {
  at = std::clamp(at, 1, Variables() + 1);
  // Dropping the incoming numbers subtracts their bytes from the other sheet's total, which is
  // where they were counted.
  for (int j = 1; j <= columns.Variables(); ++j) columns.Changing(j);
  blankNow_ = -1;
  if (columns.records_ > records_) {
    // Rows past this sheet's last row are dropped.
    const auto end = static_cast<std::size_t>(LastRow()) + 1;
    for (ColumnPtr& column : columns.columns_)
      if (column && column->EndRow() > end) Rebuild(*column, end, std::numeric_limits<std::size_t>::max());
  }
  // A variable of an identity this sheet already has (a copy of one of its
  // variables) is a new variable.
  if (columns.ids_.size() <= 4) {
    for (std::uint64_t& id : columns.ids_)
      if (VariableOfId(id) != 0) id = NewVariableId();
  } else {
    const std::unordered_set<std::uint64_t> present(ids_.begin(), ids_.end());
    for (std::uint64_t& id : columns.ids_)
      if (present.count(id)) id = NewVariableId();
  }
  columns_.insert(columns_.begin() + (at - 1), std::make_move_iterator(columns.columns_.begin()),
                  std::make_move_iterator(columns.columns_.end()));
  ids_.insert(ids_.begin() + (at - 1), columns.ids_.begin(), columns.ids_.end());
  // The source sheet is left with no variables rather than with moved-from null slots.
  columns.columns_.clear();
  columns.ids_.clear();
}

// Exchanges the cells of a single variable with the other sheet's first column. The ids are not
// swapped, so each variable keeps its identity. Out-of-range input or an empty other sheet does
// nothing.
void DataSheet::SwapVariable(int variable, DataSheet& other) {
  if (variable < 1 || variable > Variables() || other.Variables() < 1) return;
  Changing(variable);
  other.Changing(1);
  std::swap(columns_[static_cast<std::size_t>(variable - 1)], other.columns_[0]);
}

// The range is clamped to 1..records_. An empty range yields a sheet with no records and this
// sheet's variable count.
DataSheet DataSheet::TakeRecords(int first, int last) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 1);
  last = std::min(last, records_);
  if (first > last) {
    DataSheet none(0, Variables());
    none.encoding_ = encoding_;
    return none;
  }
  const int count = last - first + 1;
  DataSheet taken(count, Variables());
  taken.encoding_ = encoding_;
  const auto from = static_cast<std::size_t>(RecordRow(first));
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    Column* column = columns_[j].get();
    // Called for every column, null or skipped ones too, so the blank count is reset and all
    // numbers are dropped.
    Changing(column);
    if (!column || column->EndRow() <= from) continue;  // nothing stored at or below the block
    Column held;
    column->ForEach([&](std::size_t row, std::string_view text) {
      if (row >= from && row < from + static_cast<std::size_t>(count) && !text.empty()) {
        // Rows are renumbered from the block's start. For first = 3, the text at RecordRow(4)
        // lands at the taken sheet's RecordRow(2). When Append refuses a row, the row is kept as
        // an edit.
        if (!Append(held, RecordRow(static_cast<int>(row - from) + 1), text))
          held.edits.emplace(RecordRow(static_cast<int>(row - from) + 1), std::string(text));
      }
    });
    // A column with no text in the block is left as the taken sheet was constructed.
    if (held.Count() > 0 || !held.edits.empty()) taken.columns_[j] = std::make_unique<Column>(std::move(held));
    // Removes the count rows at from, so the rows below move up.
    Rebuild(*column, from, static_cast<std::size_t>(count));
  }
  records_ -= count;
  return taken;
}

void DataSheet::InsertRecords(int at, DataSheet&& records) {
  // A sheet with no records or a different variable count is refused, and records is left
  // untouched.
  if (records.records_ <= 0 || records.Variables() != Variables()) return;
  if (records_ > std::numeric_limits<int>::max() - kHeaderRows - records.records_) return;
  at = std::clamp(at, 1, records_ + 1);
  const auto from = static_cast<std::size_t>(RecordRow(at));
  const auto count = static_cast<std::size_t>(records.records_);
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    Column* inserted = records.columns_[j].get();
    Column* column = columns_[j].get();
    Changing(column);
    records.Changing(inserted);
    // Nothing is inserted into this column and none of its rows lie at or past the insert point.
    if (!inserted && (!column || column->EndRow() <= from)) continue;  // nothing moves
    // The inserted sheet holds its records from its own row 16 on.
    Column shifted;
    // Removes the inserted sheet's header rows so that its first record sits at row 0.
    if (inserted) Rebuild(*inserted, 0, static_cast<std::size_t>(kHeaderRows));
    Column& target = Writable(static_cast<int>(j) + 1);
    // Inserts count rows at from. An absent inserted column passes the empty shifted column, so
    // the rows still move down by count.
    Rebuild(target, from, 0, inserted ? inserted : &shifted, count);
  }
  records_ += records.records_;
  // Its columns are used up, so the source becomes an empty sheet.
  records = DataSheet();
}

}  // namespace tarvelin
