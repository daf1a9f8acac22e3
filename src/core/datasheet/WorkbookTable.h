// The table of a workbook sheet: its rows of cells go in as the sheet is read, the
// data sheet comes out. The builder finds where the table starts (leading titles
// and empty columns passed over), takes the names row, fills the records in
// batches, widens the table for a later wider row and repeats merged values; the
// cell-text helpers give numbers and texts as the cells hold them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "core/datasheet/ForeignFile.h"
#include "core/datasheet/WorkbookFile.h"

namespace tarvelin::workbook {

inline constexpr int kMaxColumns = 16384;  // the widest sheet either format allows

// The plain text of a number written in a workbook, into `out`; 0 when it is none.
std::size_t NumberCellText(std::string_view text, char* out);

// Text as a cell holds it: control characters as blanks, invalid UTF-8 decoded
// as Windows-1252; _xHHHH_ escapes of .xlsx text decoded first.
void AppendCellText(std::string& out, std::string_view text, bool xlsxEscapes);

// Column and row of a cell reference such as "AB12" (both from 0); false when it is none.
bool CellReference(const char* ref, int& column, long long& row);

struct RowCell {
  int column;  // from 0
  std::string_view text;
  bool number;
};

class TableBuilder {
 public:
  TableBuilder(const WorkbookSettings& settings, std::uint64_t memoryLimit)
      : settings_(settings), memoryLimit_(memoryLimit) {}

  // False when reading should stop (a limit, or the records asked for are in).
  bool AddRow(long long fileRow, const std::vector<RowCell>& cells);
  void AddMerge(long long r1, int c1, long long r2, int c2) {
    if (r2 >= r1 && c2 >= c1 && merges_.size() < 100000) merges_.push_back({r1, c1, r2, c2});
  }
  ForeignStatus Finish(DataSheet& sheet, ImportNotes& notes);
  ForeignStatus Failure() const { return failure_; }
  std::size_t HeldBytes() const { return arena_.size() + cells_.size() * sizeof(cells_[0]) + texts_.size() * sizeof(texts_[0]); }
  long long Records() const { return records_; }

 private:
  struct BufferedCell {
    int column;
    std::string text;
    bool number;
  };
  struct BufferedRow {
    long long fileRow;
    std::vector<BufferedCell> cells;
  };
  struct Merge {
    long long r1;
    int c1;
    long long r2;
    int c2;
  };

  bool Start();
  bool AddDataRow(long long fileRow, const std::vector<RowCell>& cells);
  bool Widen(int width);
  bool Flush();
  std::string ColumnName(int column) const { return "V" + std::to_string(column); }
  bool Fail(ForeignStatus status) {
    failure_ = status;
    return false;
  }

  const WorkbookSettings& settings_;
  std::uint64_t memoryLimit_;
  ForeignStatus failure_ = ForeignStatus::Ok;

  std::vector<BufferedRow> buffered_;
  long long wideRow_ = -1;  // index into buffered_ of the first row of two cells or more
  std::size_t bufferedBytes_ = 0;
  bool started_ = false;
  bool done_ = false;

  DataSheet sheet_;
  GridNames names_;
  std::vector<std::string> headerTexts_;
  int origin_ = 0;
  int width_ = 0;
  long long headerFileRow_ = -1;
  long long firstDataRow_ = -1;
  long long records_ = 0;  // stored or in the batch
  std::vector<std::pair<std::uint32_t, std::uint32_t>> cells_;
  std::vector<char> arena_;
  std::size_t arenaUsed_ = 0;
  std::vector<std::string_view> texts_;
  std::size_t batchRows_ = 0;
  std::size_t batchLimit_ = 1;
  std::vector<std::tuple<long long, int, std::string>> leftCells_;  // (record, column, text) left of the origin
  std::vector<Merge> merges_;
};

}  // namespace tarvelin::workbook
