// The data sheet's cell storage: one byte arena per variable with row end offsets,
// an overlay for cells rewritten in place, and lazily empty rows at the end.
#include "core/datasheet/DataSheet.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

constexpr std::size_t kMaxArena = std::numeric_limits<std::uint32_t>::max();

// The overlay is folded back once it holds this many cells and a quarter of the
// column's stored rows, so a column stays near the size of its texts.
constexpr std::size_t kFoldMinimum = 4096;

}  // namespace

DataSheet::DataSheet(int records, int variables)
    : records_(std::max(records, 0)), columns_(static_cast<std::size_t>(std::max(variables, 0))) {}

DataSheet DataSheet::Fresh() {
  DataSheet sheet(100, 10);
  for (int j = 1; j <= 10; ++j) {
    std::string name = "V";
    name += std::to_string(j);
    sheet.SetCell(j, kNameRow, name);
  }
  return sheet;
}

std::string_view DataSheet::BaseCell(const Column& column, int row) {
  const auto r = static_cast<std::size_t>(row);
  if (r >= column.ends.size()) return {};
  const std::uint32_t begin = r == 0 ? 0 : column.ends[r - 1];
  return std::string_view(column.bytes.data() + begin, column.ends[r] - begin);
}

std::string_view DataSheet::Cell(int variable, int row) const {
  if (!InSheet(variable, row)) return {};
  const Column& column = columns_[static_cast<std::size_t>(variable - 1)];
  if (!column.edits.empty()) {
    auto it = column.edits.find(row);
    if (it != column.edits.end()) return it->second;
  }
  return BaseCell(column, row);
}

bool DataSheet::Append(Column& column, int row, std::string_view text) {
  const std::size_t end = column.bytes.size() + text.size();
  if (end > kMaxArena) return false;
  const auto r = static_cast<std::size_t>(row);
  if (column.ends.size() < r) column.ends.resize(r, static_cast<std::uint32_t>(column.bytes.size()));
  column.bytes.insert(column.bytes.end(), text.begin(), text.end());
  column.ends.push_back(static_cast<std::uint32_t>(end));
  return true;
}

void DataSheet::SetCell(int variable, int row, std::string_view text) {
  if (!InSheet(variable, row)) return;
  Column& column = columns_[static_cast<std::size_t>(variable - 1)];
  const auto r = static_cast<std::size_t>(row);
  if (r >= column.ends.size()) {
    // Past the last stored row: an empty text is already there; anything else is
    // appended unless the overlay holds the row (only after an arena overflow).
    if (!column.edits.empty()) {
      auto it = column.edits.find(row);
      if (it != column.edits.end()) {
        if (text.empty()) column.edits.erase(it);
        else it->second.assign(text);
        return;
      }
    }
    if (text.empty()) return;
    if (Append(column, row, text)) return;
    column.edits[row] = std::string(text);
    return;
  }
  const std::string_view base = BaseCell(column, row);
  if (base.size() == text.size()) {
    // Same length: rewrite the arena in place.
    if (!text.empty()) std::memmove(column.bytes.data() + (column.ends[r] - base.size()), text.data(), text.size());
    if (!column.edits.empty()) column.edits.erase(row);
    return;
  }
  column.edits[row] = std::string(text);
  if (column.edits.size() >= kFoldMinimum && column.edits.size() * 4 >= column.ends.size()) Fold(column);
}

void DataSheet::SetNumber(int variable, int row, double value) { SetCell(variable, row, NumberText(value)); }

void DataSheet::Fold(Column& column) {
  if (column.edits.empty()) return;
  std::size_t rows = column.ends.size();
  std::size_t bytes = 0;
  for (const auto& [row, text] : column.edits) rows = std::max(rows, static_cast<std::size_t>(row) + 1);
  for (std::size_t r = 0; r < rows; ++r) {
    auto it = column.edits.find(static_cast<int>(r));
    bytes += it != column.edits.end() ? it->second.size() : BaseCell(column, static_cast<int>(r)).size();
  }
  if (bytes > kMaxArena) return;  // keeps the overlay; the column is read correctly either way
  Column folded;
  folded.bytes.reserve(bytes);
  folded.ends.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    auto it = column.edits.find(static_cast<int>(r));
    const std::string_view text = it != column.edits.end() ? std::string_view(it->second)
                                                           : BaseCell(column, static_cast<int>(r));
    folded.bytes.insert(folded.bytes.end(), text.begin(), text.end());
    folded.ends.push_back(static_cast<std::uint32_t>(folded.bytes.size()));
  }
  // Trailing empty rows need not be stored.
  while (!folded.ends.empty() &&
         (folded.ends.size() == 1 ? folded.ends.back() == 0
                                  : folded.ends.back() == folded.ends[folded.ends.size() - 2]))
    folded.ends.pop_back();
  column = std::move(folded);
}

void DataSheet::AddRecords(int count) {
  if (count <= 0) return;
  if (records_ > std::numeric_limits<int>::max() - kHeaderRows - count) return;
  records_ += count;  // the new rows are past every column's stored rows: empty
}

void DataSheet::AddVariable(std::string_view name) {
  columns_.emplace_back();
  SetCell(Variables(), kNameRow, name);
}

void DataSheet::DeleteRecords(int first, int last) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 1);
  last = std::min(last, records_);
  if (first > last) return;
  const int firstRow = RecordRow(first);
  const int count = last - first + 1;
  for (Column& column : columns_) {
    Fold(column);
    // Rows kept in the overlay (arena overflow only) move up with the others.
    if (!column.edits.empty()) {
      std::unordered_map<int, std::string> moved;
      for (auto& [row, text] : column.edits) {
        if (row < firstRow) moved.emplace(row, std::move(text));
        else if (row >= firstRow + count) moved.emplace(row - count, std::move(text));
      }
      column.edits = std::move(moved);
    }
    const auto begin = static_cast<std::size_t>(firstRow);
    if (begin >= column.ends.size()) continue;
    const std::size_t end = std::min(column.ends.size(), begin + static_cast<std::size_t>(count));
    const std::uint32_t byteBegin = begin == 0 ? 0 : column.ends[begin - 1];
    const std::uint32_t byteEnd = column.ends[end - 1];
    const std::uint32_t removed = byteEnd - byteBegin;
    column.bytes.erase(column.bytes.begin() + byteBegin, column.bytes.begin() + byteEnd);
    column.ends.erase(column.ends.begin() + static_cast<std::ptrdiff_t>(begin),
                      column.ends.begin() + static_cast<std::ptrdiff_t>(end));
    for (std::size_t r = begin; r < column.ends.size(); ++r) column.ends[r] -= removed;
  }
  records_ -= count;
}

void DataSheet::DeleteVariables(int first, int last) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 1);
  last = std::min(last, Variables());
  if (first > last) return;
  columns_.erase(columns_.begin() + (first - 1), columns_.begin() + last);
}

int DataSheet::CountBlankRecords() {
  // Records past every column's last stored row are blank without looking.
  int stored = 0;
  for (const Column& column : columns_) {
    stored = std::max(stored, static_cast<int>(column.ends.size()) - kHeaderRows);
    for (const auto& [row, text] : column.edits)
      if (!text.empty()) stored = std::max(stored, row - kNameRow);
  }
  stored = std::clamp(stored, 0, records_);
  std::vector<char> used(static_cast<std::size_t>(stored) + 1, 0);
  for (int j = 1; j <= Variables(); ++j) {
    for (int k = 1; k <= stored; ++k)
      if (!used[static_cast<std::size_t>(k)] && !RecordCell(j, k).empty()) used[static_cast<std::size_t>(k)] = 1;
  }
  int blank = records_ - stored;
  for (int k = 1; k <= stored; ++k) blank += used[static_cast<std::size_t>(k)] ? 0 : 1;
  blankRecords_ = blank;
  return blank;
}

std::size_t DataSheet::MemoryBytes() const {
  std::size_t total = columns_.capacity() * sizeof(Column);
  for (const Column& column : columns_) {
    total += column.bytes.capacity() + column.ends.capacity() * sizeof(std::uint32_t);
    for (const auto& [row, text] : column.edits) total += sizeof(text) + text.capacity() + 32;
  }
  return total;
}

std::size_t DataSheet::VariableOverheadBytes() { return sizeof(Column); }

}  // namespace tarvelin
