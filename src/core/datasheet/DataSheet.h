// The data sheet of the data grid: one data set of R records and V variables.
//
// Cells are indexed by variable (1..V) and row (0..R+15). Rows 0 to 15 are header
// rows holding each variable's dictionary entry (see VariableFormat.h); record k is
// row k+15. A cell holds UTF-8 text exactly as typed, pasted or read from a file
// (a file in another encoding is decoded by its reader); a number stored by a
// compute is kept as its plain text, which is the form every reader of the cell
// (the grid, the file, the text comparisons and the leading-number reading) sees. A cell that was never set and a cell holding empty text are the same.
//
// Storage scales to files far beyond the grid's editing capacity. Each variable is
// one column: the texts of its stored rows lie one after another in a single byte
// arena, with a compact end offset per stored row, so a cell costs its text plus
// about two bytes and a column is scanned contiguously. Stored rows come in runs;
// rows outside every run are empty without taking memory, so rows a file does not
// fill, long stretches of empty rows and rows added at the end cost nothing until
// written, and a variable that holds no text costs one pointer. Cells rewritten in
// place (the grid's edits) go to a small overlay map per column, which is folded
// back into the arena when it grows.
//
// Whole columns and blocks of records can be taken out of a sheet and put back
// without copying their cells: the undo history keeps what an edit removed that way.
//
// Beside its texts a variable keeps its records' parsed numbers (ColumnNumbers.h),
// made the first time a reader asks for them (Numbers) and dropped by every change
// of its records or its missing-value definition, so the procedures and
// transformations parse a column once, not once per run. The numbers of all
// variables together stay within a memory limit (a quarter of the machine's memory
// unless set): when new numbers would pass it, those of the variables used longest
// ago are dropped first, and a failed allocation drops all others before it is tried
// again. A variable taken out of the sheet (to the undo history) leaves its numbers
// behind; copies of a sheet start without numbers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/datasheet/ColumnNumbers.h"
#include "core/datasheet/PodArray.h"
#include "core/datasheet/SheetEncoding.h"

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
  // Copies copy every cell; moves move them.
  DataSheet(const DataSheet& other);
  DataSheet& operator=(const DataSheet& other);
  DataSheet(DataSheet&&) noexcept;
  DataSheet& operator=(DataSheet&&) noexcept;
  ~DataSheet();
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
  // The texts of records first..first+count-1 of a variable into out[0..count-1], as
  // RecordCell gives them; a column is read straight through, for the procedures.
  void RecordTexts(int variable, int first, std::string_view* out, std::size_t count) const;
  // Calls f(record, text) for records 1..R of a variable in order, reading the
  // column a slice at a time.
  template <typename F>
  void ForEachRecordText(int variable, F&& f) const {
    constexpr int kSlice = 1024;
    std::string_view texts[kSlice];
    for (int first = 1; first <= records_; first += kSlice) {
      const int count = records_ - first + 1 < kSlice ? records_ - first + 1 : kSlice;
      RecordTexts(variable, first, texts, static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) f(first + i, texts[i]);
    }
  }
  // Sets a cell; ignored outside the sheet.
  void SetCell(int variable, int row, std::string_view text);
  // Stores a computed number as its plain text.
  void SetNumber(int variable, int row, double value);
  // Sets the cells of one row in one go, texts[i] into variable i + 1 (texts past
  // the last variable are ignored), for a sheet filled row by row such as a file
  // being read. Empty texts leave their cells as they are. A row past every stored
  // row of a column is appended straight to its arena without the lookups SetCell
  // makes for each cell; other cells are set as SetCell sets them.
  void SetRowCells(int row, const std::string_view* texts, std::size_t count) { SetRowsCells(row, 1, texts, count, count); }
  // The same for `rows` rows from `firstRow` on: texts[i * stride + j] goes into
  // variable j + 1 of row firstRow + i (j < count). Column by column, so a block of
  // records read from a file is stored with each column's end at hand.
  void SetRowsCells(int firstRow, std::size_t rows, const std::string_view* texts, std::size_t stride, std::size_t count);
  // Folds every column's overlay of rewritten cells back into its arena, one column
  // at a time, so that the columns read straight through again: for a sheet read
  // from a file whose header cells were set after its records.
  void FoldEdits();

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

  // Moving cells without copying them. TakeVariables removes variables first..last
  // (header rows included) and returns them as a sheet of the same record count;
  // InsertVariables puts the variables of `columns` before variable `at` (1..V+1),
  // dropping rows past this sheet's last row. SwapVariable exchanges variable j with
  // variable 1 of `other`.
  DataSheet TakeVariables(int first, int last);
  // A copy of variables first..last as a sheet of the same record count.
  DataSheet CopyVariables(int first, int last) const;
  void InsertVariables(int at, DataSheet&& columns);
  void SwapVariable(int variable, DataSheet& other);
  // TakeRecords removes records first..last and returns them as a sheet of that many
  // records (record 1 = the first taken) and the same variables; InsertRecords puts
  // the records of `records` (which has this sheet's variable count) before record
  // `at` (1..R+1).
  DataSheet TakeRecords(int first, int last);
  void InsertRecords(int at, DataSheet&& records);

  // Each variable's identity, for whatever holds on to a chosen variable while the
  // sheet changes (an open dialog's choices): unique within the run, kept when
  // other variables are added or deleted and when a deleted variable comes back by
  // Undo; copies of a sheet (and of its variables) carry the same identities. A
  // variable added anew, or inserted beside a variable of the same identity (a
  // duplicate), gets a new one.
  std::uint64_t VariableId(int variable) const {
    return variable >= 1 && variable <= Variables() ? ids_[static_cast<std::size_t>(variable - 1)] : 0;
  }
  // The variable (1..V) with that identity; 0 when the sheet has none.
  int VariableOfId(std::uint64_t id) const;
  // A sheet made from this one variable for variable (a subset of its records)
  // takes over its identities; nothing happens when the counts differ.
  void TakeVariableIds(const DataSheet& from) {
    if (from.Variables() == Variables()) ids_ = from.ids_;
  }

  // The encoding of the file the sheet was read from, in which a save writes it
  // again (new sheets: UTF-8). The cells themselves always hold UTF-8.
  SheetEncoding FileEncoding() const { return encoding_; }
  void SetFileEncoding(SheetEncoding encoding) { encoding_ = encoding; }

  // True when the sheet may differ from what was last saved or opened.
  bool SheetChanged() const { return changed_; }
  void SetSheetChanged(bool changed) { changed_ = changed; }

  // Counts the records whose V cells are all empty and keeps the count.
  int CountBlankRecords();
  int BlankRecordCount() const { return blankRecords_; }
  // The number of records whose cells are all empty as the sheet stands now,
  // counted when the sheet has changed since it was last counted.
  int BlankRecords() const;

  // The parsed numbers of records 1..R of a variable, made on first use and kept
  // until the variable changes (see above). A variable outside the sheet or without
  // any text gives numbers of R empty records that are not kept. The numbers stay
  // valid for whoever holds them, also after the sheet drops them. Not for two
  // threads at once.
  std::shared_ptr<const ColumnNumbers> Numbers(int variable) const;
  // True when the variable's numbers are kept now.
  bool NumbersKept(int variable) const;
  // The memory all kept numbers may take, and what they take now.
  void SetNumbersLimit(std::size_t bytes);
  std::size_t NumbersLimit() const { return numbersLimit_; }
  std::size_t NumbersBytes() const { return numbersBytes_; }
  // How many times a variable's numbers have been read from its texts.
  std::size_t NumbersMade() const { return numbersMade_; }

  // R x V above the capacity: the grid shows only the first 100 records and edits nothing.
  bool OverCapacity() const { return CellCount() > kSheetCapacity; }
  // The edit headroom test: typing into a cell, Add 10 Rows and Add Column run only
  // while R x (V + 1) is below the capacity.
  bool HasEditHeadroom() const {
    return static_cast<long long>(records_) * (Variables() + 1LL) < kSheetCapacity;
  }

  // Bytes held by the cells (arenas, offsets, runs and overlays, as allocated).
  std::size_t MemoryBytes() const;

  // True when the variable holds stored text (its column takes memory).
  bool VariableStored(int variable) const {
    return variable >= 1 && variable <= Variables() && columns_[static_cast<std::size_t>(variable - 1)] != nullptr;
  }
  // Fixed cost of one variable that holds no text, used to judge whether a declared
  // size fits in memory.
  static std::size_t VariableOverheadBytes();

  // Prepares every column for `rows` stored rows and `bytes` of text, so that a
  // sheet filled row by row (a file being read) is not copied as it grows. The
  // memory it takes is ReserveBytes(rows, bytes) per variable, in one block for all
  // columns.
  static std::size_t ReserveBytes(std::size_t rows, std::size_t bytes);
  void Reserve(std::size_t rows, std::size_t bytes);
  // The same with each column's room sized from what it holds: `factor` times its
  // stored rows and text (plus a little), for a sheet filled from a file whose
  // first part has been read. Returns the bytes it would take; reserves nothing
  // when that passes `limit`.
  std::size_t ReserveGrowth(double factor, std::size_t limit);

 private:
  // One variable's cells. Row ends are kept compactly: per block of 64 stored rows
  // the block's start in the arena (32 bits) and per row its end relative to that
  // start (16 bits), about 2 bytes a cell. A column whose 64-row block holds more
  // than 64 KiB of text switches to plain 32-bit ends. Stored rows form runs, each
  // starting at a sheet row; rows between runs and past the last are empty.
  struct Column {
    static constexpr std::size_t kMaxArena = 0xFFFFFFFF;  // offsets are 32 bits
    static constexpr std::size_t kBlockRows = 64;
    PodArray<char> bytes;                    // the stored rows' texts, one after another
    PodArray<std::uint32_t> blockStarts;     // compact form
    PodArray<std::uint16_t> ends16;          // compact form
    PodArray<std::uint32_t> ends32;          // wide form
    bool wide = false;
    // (first sheet row, first stored entry) of each run, in row order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    std::unordered_map<int, std::string> edits;  // rows rewritten since the last fold
    // The parsed numbers of the records, when kept, and when they were last asked
    // for (by the sheet's use clock). A copy of a column starts without them.
    struct NumbersSlot {
      std::shared_ptr<const ColumnNumbers> numbers;
      std::uint64_t used = 0;
      NumbersSlot() = default;
      NumbersSlot(const NumbersSlot&) {}
      NumbersSlot& operator=(const NumbersSlot&) {
        numbers.reset();
        return *this;
      }
      NumbersSlot(NumbersSlot&&) noexcept = default;
      NumbersSlot& operator=(NumbersSlot&&) noexcept = default;
    };
    mutable NumbersSlot numbers;

    std::size_t Count() const { return wide ? ends32.size() : ends16.size(); }
    // One past the last stored row.
    std::size_t EndRow() const { return runs.empty() ? 0 : runs.back().first + (Count() - runs.back().second); }
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The stored entry of a sheet row, or kNone.
    std::size_t IndexOf(std::size_t row) const;
    std::string_view Entry(std::size_t index) const;
    std::string_view Base(std::size_t row) const {
      const std::size_t index = IndexOf(row);
      return index == kNone ? std::string_view() : Entry(index);
    }
    // The text of a row with the overlay applied.
    std::string_view Text(std::size_t row) const;
    // Appends the next stored entry to a compact column when it fits its block's
    // 16-bit ends; false, with nothing changed, otherwise.
    bool PushCompact(std::string_view text) {
      if (wide) return false;
      const std::size_t begin = bytes.size();
      const std::size_t end = begin + text.size();
      const bool newBlock = ends16.size() % kBlockRows == 0;
      const std::size_t start = newBlock ? begin : blockStarts.back();
      if (end - start > 0xFFFF || end > kMaxArena) return false;
      if (newBlock) blockStarts.push_back(static_cast<std::uint32_t>(begin));
      bytes.append(text.data(), text.size());
      ends16.push_back(static_cast<std::uint16_t>(end - start));
      return true;
    }
    // Appends the next stored entry, switching to wide ends when a block's text
    // passes 64 KiB; false when the arena would pass 4 GiB.
    bool Push(std::string_view text) {
      if (PushCompact(text)) return true;
      const std::size_t end = bytes.size() + text.size();
      if (end > kMaxArena) return false;
      if (!wide) MakeWide();
      bytes.append(text.data(), text.size());
      ends32.push_back(static_cast<std::uint32_t>(end));
      return true;
    }
    void MakeWide();
    std::size_t Bytes() const;
    // Calls f(row, text) for every row that is stored or in the overlay, in row order.
    template <typename F>
    void ForEach(F&& f) const;
  };
  using ColumnPtr = std::unique_ptr<Column>;

  bool InSheet(int variable, int row) const {
    return variable >= 1 && variable <= Variables() && row >= 0 && row <= LastRow();
  }
  // Appends a cell at `row`, at or after the column's last stored row; a short gap
  // is filled with empty entries, a longer one starts a new run. False when the
  // arena would pass 4 GiB.
  static bool Append(Column& column, std::size_t row, std::string_view text);
  // Rebuilds the column with its overlay folded in: rows before `from` stay, then
  // `insertCount` rows of `insert` (its rows 0..) follow, then the rows from
  // `from + removeCount` on, moved to close or open the gap.
  static void Rebuild(Column& column, std::size_t from = 0, std::size_t removeCount = 0,
                      const Column* insert = nullptr, std::size_t insertCount = 0);
  // Room for (rows, bytes) in column j + 1 for every j, in one block of memory.
  void ReserveRooms(const std::vector<std::pair<std::size_t, std::size_t>>& rooms);
  // The column of a variable, created empty when absent.
  Column& Writable(int variable);
  // The records of a variable are about to change: its numbers go, and the count of
  // blank records is out of date.
  void Changing(Column* column) const;
  void Changing(int variable) const {
    if (variable >= 1 && variable <= Variables()) Changing(columns_[static_cast<std::size_t>(variable - 1)].get());
  }
  int CountBlank() const;
  // A variable identity no variable of any sheet has had.
  static std::uint64_t NewVariableId();
  // Drops kept numbers until `bytes` more fit within the limit, keeping `keep`'s.
  void MakeRoomForNumbers(std::size_t bytes, const Column* keep) const;

  int records_ = 0;
  std::vector<ColumnPtr> columns_;  // null: a variable that holds no text
  std::vector<std::uint64_t> ids_;  // VariableId of each variable
  bool changed_ = false;
  SheetEncoding encoding_ = SheetEncoding::Utf8;
  int blankRecords_ = 0;
  mutable int blankNow_ = -1;  // BlankRecords(); -1 when the sheet changed since
  mutable std::size_t numbersBytes_ = 0;
  mutable std::uint64_t numbersClock_ = 0;
  mutable std::size_t numbersMade_ = 0;
  mutable std::shared_ptr<BlockPool> numbersPool_;  // made with the first numbers
  std::size_t numbersLimit_;
};

// Defined here, where every file of the sheet's storage sees it.
template <typename F>
void DataSheet::Column::ForEach(F&& f) const {
  std::vector<int> overlay;
  overlay.reserve(edits.size());
  for (const auto& entry : edits) overlay.push_back(entry.first);
  std::sort(overlay.begin(), overlay.end());
  std::size_t next = 0;  // the next overlay row
  auto flushOverlayBefore = [&](std::size_t row) {
    while (next < overlay.size() && static_cast<std::size_t>(overlay[next]) < row) {
      const auto r = static_cast<std::size_t>(overlay[next++]);
      f(r, std::string_view(edits.at(static_cast<int>(r))));
    }
  };
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const std::size_t firstEntry = runs[run].second;
    const std::size_t endEntry = run + 1 < runs.size() ? runs[run + 1].second : Count();
    for (std::size_t index = firstEntry; index < endEntry; ++index) {
      const std::size_t row = runs[run].first + (index - firstEntry);
      flushOverlayBefore(row);
      if (next < overlay.size() && static_cast<std::size_t>(overlay[next]) == row) {
        ++next;
        f(row, std::string_view(edits.at(static_cast<int>(row))));
      } else {
        f(row, Entry(index));
      }
    }
  }
  flushOverlayBefore(std::numeric_limits<std::size_t>::max());
}

}  // namespace tarvelin
