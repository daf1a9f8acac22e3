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

constexpr std::size_t kBlockRows = 64;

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

std::string_view DataSheet::Column::Base(std::size_t row) const {
  if (row >= Rows()) return {};
  std::size_t begin, end;
  if (wide) {
    begin = row == 0 ? 0 : ends32[row - 1];
    end = ends32[row];
  } else {
    const std::size_t start = blockStarts[row / kBlockRows];
    begin = row % kBlockRows == 0 ? start : start + ends16[row - 1];
    end = start + ends16[row];
  }
  return std::string_view(bytes.data() + begin, end - begin);
}

bool DataSheet::Column::Push(std::string_view text) {
  const std::size_t begin = bytes.size();
  const std::size_t end = begin + text.size();
  if (end > kMaxArena) return false;
  if (!wide && ends16.size() % kBlockRows == 0) blockStarts.push_back(static_cast<std::uint32_t>(begin));
  bytes.insert(bytes.end(), text.begin(), text.end());
  if (!wide && end - blockStarts.back() > std::numeric_limits<std::uint16_t>::max()) MakeWide();
  if (wide) ends32.push_back(static_cast<std::uint32_t>(end));
  else ends16.push_back(static_cast<std::uint16_t>(end - blockStarts.back()));
  return true;
}

void DataSheet::Column::MakeWide() {
  ends32.reserve(ends16.capacity());
  for (std::size_t r = 0; r < ends16.size(); ++r)
    ends32.push_back(blockStarts[r / kBlockRows] + ends16[r]);
  ends16 = {};
  blockStarts = {};
  wide = true;
}

std::string_view DataSheet::Cell(int variable, int row) const {
  if (!InSheet(variable, row)) return {};
  const Column& column = columns_[static_cast<std::size_t>(variable - 1)];
  if (!column.edits.empty()) {
    auto it = column.edits.find(row);
    if (it != column.edits.end()) return it->second;
  }
  return column.Base(static_cast<std::size_t>(row));
}

bool DataSheet::Append(Column& column, int row, std::string_view text) {
  if (column.bytes.size() + text.size() > kMaxArena) return false;
  while (column.Rows() < static_cast<std::size_t>(row)) column.Push({});
  return column.Push(text);
}

void DataSheet::SetCell(int variable, int row, std::string_view text) {
  if (!InSheet(variable, row)) return;
  Column& column = columns_[static_cast<std::size_t>(variable - 1)];
  const auto r = static_cast<std::size_t>(row);
  if (r >= column.Rows()) {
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
  const std::string_view base = column.Base(r);
  if (base.size() == text.size()) {
    // Same length: rewrite the arena in place.
    if (!text.empty()) std::memmove(column.bytes.data() + (base.data() - column.bytes.data()), text.data(), text.size());
    if (!column.edits.empty()) column.edits.erase(row);
    return;
  }
  column.edits[row] = std::string(text);
  if (column.edits.size() >= kFoldMinimum && column.edits.size() * 4 >= column.Rows()) Rebuild(column);
}

void DataSheet::SetRecordCells(int variable, std::size_t count,
                               const std::function<std::string_view(std::size_t)>& records) {
  if (variable < 1 || variable > Variables()) return;
  Column& column = columns_[static_cast<std::size_t>(variable - 1)];
  count = std::min(count, static_cast<std::size_t>(records_));
  auto text = [&column](std::size_t r) -> std::string_view {
    if (!column.edits.empty()) {
      auto it = column.edits.find(static_cast<int>(r));
      if (it != column.edits.end()) return it->second;
    }
    return column.Base(r);
  };
  const std::size_t firstRecord = kHeaderRows;
  const std::size_t endRecords = firstRecord + count;
  std::size_t rows = std::max(column.Rows(), endRecords);
  for (const auto& [row, t] : column.edits)
    if (!t.empty()) rows = std::max(rows, static_cast<std::size_t>(row) + 1);
  auto cell = [&](std::size_t r) -> std::string_view {
    return (r >= firstRecord && r < endRecords) ? records(r - firstRecord) : text(r);
  };
  while (rows > 0 && cell(rows - 1).empty()) --rows;
  Column rebuilt;
  std::size_t bytes = 0;
  for (std::size_t r = 0; r < rows; ++r) bytes += cell(r).size();
  rebuilt.bytes.reserve(std::min(bytes, kMaxArena));
  rebuilt.ends16.reserve(rows);
  rebuilt.blockStarts.reserve(rows / kBlockRows + 1);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string_view t = cell(r);
    if (!rebuilt.Push(t)) {
      // Past 4 GiB: the rest stays in the overlay, where it reads the same.
      rebuilt.edits.emplace(static_cast<int>(rebuilt.Rows()), std::string(t));
      rebuilt.Push({});
    }
  }
  column = std::move(rebuilt);
}

void DataSheet::SetNumber(int variable, int row, double value) { SetCell(variable, row, NumberText(value)); }

void DataSheet::Rebuild(Column& column, int skipFirst, int skipCount) {
  auto text = [&column](std::size_t r) -> std::string_view {
    if (!column.edits.empty()) {
      auto it = column.edits.find(static_cast<int>(r));
      if (it != column.edits.end()) return it->second;
    }
    return column.Base(r);
  };
  std::size_t rows = column.Rows();
  for (const auto& [row, t] : column.edits)
    if (!t.empty()) rows = std::max(rows, static_cast<std::size_t>(row) + 1);
  while (rows > 0 && text(rows - 1).empty()) --rows;

  Column rebuilt;
  std::size_t bytes = 0;
  for (std::size_t r = 0; r < rows; ++r) bytes += text(r).size();
  rebuilt.bytes.reserve(std::min(bytes, kMaxArena));
  rebuilt.ends16.reserve(rows);
  rebuilt.blockStarts.reserve(rows / kBlockRows + 1);
  const auto first = static_cast<std::size_t>(std::max(skipFirst, 0));
  const auto last = first + static_cast<std::size_t>(std::max(skipCount, 0));
  for (std::size_t r = 0; r < rows; ++r) {
    if (r >= first && r < last) continue;
    const std::string_view t = text(r);
    if (!rebuilt.Push(t)) {
      // Past 4 GiB: the rest stays in the overlay, where it reads the same.
      const int to = static_cast<int>(rebuilt.Rows());
      rebuilt.edits.emplace(to, std::string(t));
      rebuilt.Push({});
    }
  }
  column = std::move(rebuilt);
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
  const int count = last - first + 1;
  for (Column& column : columns_) Rebuild(column, RecordRow(first), count);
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
    stored = std::max(stored, static_cast<int>(column.Rows()) - kHeaderRows);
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
  std::size_t total = columns_.size() * sizeof(Column);
  for (const Column& column : columns_) {
    total += column.bytes.size() + column.ends16.size() * sizeof(std::uint16_t) +
             column.blockStarts.size() * sizeof(std::uint32_t) + column.ends32.size() * sizeof(std::uint32_t);
    for (const auto& [row, text] : column.edits) total += sizeof(text) + text.capacity() + 32;
  }
  return total;
}

void DataSheet::Reserve(std::size_t rows, std::size_t bytes) {
  for (Column& column : columns_) {
    if (column.wide) {
      column.ends32.reserve(rows);
    } else {
      column.ends16.reserve(rows);
      column.blockStarts.reserve(rows / kBlockRows + 1);
    }
    column.bytes.reserve(std::min(bytes, kMaxArena));
  }
}

std::size_t DataSheet::VariableOverheadBytes() { return sizeof(Column); }

}  // namespace tarvelin
