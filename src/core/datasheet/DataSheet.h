// The data sheet of the data grid: one data set of R records and V variables.
//
// Cells are indexed by variable (1..V) and row (0..R+15). Rows 0 to 15 are header
// rows holding each variable's dictionary entry (see VariableFormat.h); record k is
// row k+15. A cell holds text exactly as typed, pasted or read from a file; a number
// stored by a compute is kept as its plain text, which is the form every reader of
// the cell (the grid, the file, the text comparisons and the leading-number reading)
// sees. A cell that was never set and a cell holding empty text are the same.
//
// Storage scales to files far beyond the grid's editing capacity. Each variable is
// one column: the texts of its rows lie one after another in a single byte arena,
// with one 32-bit end offset per stored row, so a cell costs its text plus four
// bytes and a column is scanned contiguously. Rows past a column's last stored row
// are empty without taking memory, so a file whose last lines are missing, or rows
// added at the end, cost nothing until written. Cells rewritten in place (the grid's
// edits) go to a small overlay map per column, which is folded back into the arena
// when it grows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvelin {

// The number of cells (R x V) the grid edits. Larger sheets are read, analysed and
// saved whole, but not edited cell by cell.
inline constexpr long long kSheetCapacity = 100000;

inline constexpr int kHeaderRows = 16;
inline constexpr int kFileHeaderRow = 0;
inline constexpr int kMissingValueRow = 1;
inline constexpr int kLabelRow = 2;
inline constexpr int kFirstValueLabelRow = 4;
inline constexpr int kValueLabelCount = 8;
inline constexpr int kNameRow = 15;

// Row of record k (counted from 1).
constexpr int RecordRow(int record) { return record + kNameRow; }

class DataSheet {
 public:
  // An empty sheet of `records` records and `variables` variables (all cells empty).
  explicit DataSheet(int records = 0, int variables = 0);
  // The fresh sheet of a new data grid: 100 records, 10 variables named V1..V10.
  static DataSheet Fresh();

  int Records() const { return records_; }
  int Variables() const { return static_cast<int>(columns_.size()); }
  // R x V.
  long long CellCount() const { return static_cast<long long>(records_) * Variables(); }
  int LastRow() const { return records_ + kNameRow; }

  // The text of a cell; empty outside the sheet. The view stays valid until the
  // sheet is next changed.
  std::string_view Cell(int variable, int row) const;
  std::string_view RecordCell(int variable, int record) const { return Cell(variable, RecordRow(record)); }
  bool IsEmpty(int variable, int row) const { return Cell(variable, row).empty(); }
  // Sets a cell; ignored outside the sheet.
  void SetCell(int variable, int row, std::string_view text);
  // Sets the cells of records 1..count of a variable at once, record k to
  // cell(k - 1) (later records keep theirs); the column is rebuilt in one pass
  // instead of cell by cell.
  void SetRecordCells(int variable, std::size_t count, const std::function<std::string_view(std::size_t)>& cell);
  // Stores a computed number as its plain text.
  void SetNumber(int variable, int row, double value);

  std::string_view Name(int variable) const { return Cell(variable, kNameRow); }
  std::string_view Label(int variable) const { return Cell(variable, kLabelRow); }

  // Size changes. New records and variables are empty; a new variable gets `name`.
  void AddRecords(int count);
  void AddVariable(std::string_view name);
  // Removes records first..last (counted from 1); the records below move up.
  void DeleteRecords(int first, int last);
  // Removes variables first..last, header rows included; the columns to the right
  // move left.
  void DeleteVariables(int first, int last);

  // True when the sheet may differ from what was last saved or opened.
  bool SheetChanged() const { return changed_; }
  void SetSheetChanged(bool changed) { changed_ = changed; }

  // Counts the records whose V cells are all empty and keeps the count.
  int CountBlankRecords();
  int BlankRecordCount() const { return blankRecords_; }

  // R x V above the capacity: the grid shows only the first 100 records and edits nothing.
  bool OverCapacity() const { return CellCount() > kSheetCapacity; }
  // The edit headroom test: typing into a cell, Add 10 Rows and Add Column run only
  // while R x (V + 1) is below the capacity.
  bool HasEditHeadroom() const {
    return static_cast<long long>(records_) * (Variables() + 1LL) < kSheetCapacity;
  }

  // Bytes held by the cells (arenas, offsets and overlays), for diagnostics.
  std::size_t MemoryBytes() const;

  // Fixed cost of one variable, used to judge whether a declared size fits in memory.
  static std::size_t VariableOverheadBytes();

  // Prepares every column for `rows` stored rows and `bytes` of text, so that a
  // sheet filled row by row (a file being read) is not copied as it grows.
  void Reserve(std::size_t rows, std::size_t bytes);

 private:
  // One variable's cells. Row ends are kept compactly: per block of 64 rows the
  // block's start in the arena (32 bits) and per row its end relative to that start
  // (16 bits), about 2 bytes a cell. A column whose 64-row block holds more than
  // 64 KiB of text switches to plain 32-bit ends.
  struct Column {
    std::vector<char> bytes;                    // the stored rows' texts, one after another
    std::vector<std::uint32_t> blockStarts;     // compact form
    std::vector<std::uint16_t> ends16;          // compact form
    std::vector<std::uint32_t> ends32;          // wide form
    bool wide = false;
    std::unordered_map<int, std::string> edits;  // rows rewritten since the last fold

    std::size_t Rows() const { return wide ? ends32.size() : ends16.size(); }
    std::string_view Base(std::size_t row) const;
    // Appends the next stored row; false when the arena would pass 4 GiB.
    bool Push(std::string_view text);
    void MakeWide();
  };

  bool InSheet(int variable, int row) const {
    return variable >= 1 && variable <= Variables() && row >= 0 && row <= LastRow();
  }
  // Appends a cell at `row`, at or after the column's last stored row, padding the
  // rows between with empty cells; false when the arena would pass 4 GiB.
  static bool Append(Column& column, int row, std::string_view text);
  // Rebuilds the column with its overlay folded in, leaving out rows
  // [skipFirst, skipFirst + skipCount) and any empty rows at the end.
  static void Rebuild(Column& column, int skipFirst = 0, int skipCount = 0);

  int records_ = 0;
  std::vector<Column> columns_;
  bool changed_ = false;
  int blankRecords_ = 0;
};

}  // namespace tarvelin
