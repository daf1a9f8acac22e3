// The data sheet's cell storage: one byte arena per variable with row end offsets,
// runs of stored rows, an overlay for cells rewritten in place, and empty rows that
// take no memory.
#include "core/datasheet/DataSheet.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#if defined(__unix__)
#include <unistd.h>
#endif

#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// The overlay is folded back once it holds this many cells and a quarter of the
// column's stored rows, so a column stays near the size of its texts.
constexpr std::size_t kFoldMinimum = 4096;

// A gap of up to this many empty rows is stored as empty entries (2 bytes each);
// a longer one starts a new run (8 bytes).
constexpr std::size_t kMaxPaddedGap = 4;

// The kept numbers' memory limit unless set: a quarter of the machine's memory.
std::size_t DefaultNumbersLimit() {
#if defined(__unix__)
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) return static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize);
#endif
  return std::size_t{1} << 30;
}

}  // namespace

std::uint64_t DataSheet::NewVariableId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

DataSheet::DataSheet(int records, int variables)
    : records_(std::max(records, 0)),
      columns_(static_cast<std::size_t>(std::max(variables, 0))),
      numbersLimit_(DefaultNumbersLimit()) {
  ids_.resize(columns_.size());
  for (std::uint64_t& id : ids_) id = NewVariableId();
}

int DataSheet::VariableOfId(std::uint64_t id) const {
  if (id == 0) return 0;
  for (std::size_t j = 0; j < ids_.size(); ++j)
    if (ids_[j] == id) return static_cast<int>(j) + 1;
  return 0;
}

DataSheet::DataSheet(DataSheet&&) noexcept = default;
DataSheet& DataSheet::operator=(DataSheet&&) noexcept = default;
DataSheet::~DataSheet() = default;

DataSheet::DataSheet(const DataSheet& other)
    : records_(other.records_),
      ids_(other.ids_),
      changed_(other.changed_),
      encoding_(other.encoding_),
      blankRecords_(other.blankRecords_),
      blankNow_(other.blankNow_),
      numbersLimit_(other.numbersLimit_) {
  columns_.reserve(other.columns_.size());
  for (const ColumnPtr& column : other.columns_) columns_.push_back(column ? std::make_unique<Column>(*column) : nullptr);
}

DataSheet& DataSheet::operator=(const DataSheet& other) {
  if (this != &other) *this = DataSheet(other);
  return *this;
}

DataSheet DataSheet::Fresh() {
  DataSheet sheet(100, 10);
  for (int j = 1; j <= 10; ++j) {
    std::string name = "V";
    name += std::to_string(j);
    sheet.SetCell(j, kNameRow, name);
  }
  return sheet;
}

std::size_t DataSheet::Column::IndexOf(std::size_t row) const {
  if (runs.empty()) return kNone;
  if (runs.size() == 1) {
    if (row < runs[0].first) return kNone;
    const std::size_t index = runs[0].second + (row - runs[0].first);
    return index < Count() ? index : kNone;
  }
  auto it = std::upper_bound(runs.begin(), runs.end(), row,
                             [](std::size_t r, const std::pair<std::uint32_t, std::uint32_t>& run) { return r < run.first; });
  if (it == runs.begin()) return kNone;
  const std::size_t limit = it == runs.end() ? Count() : it->second;
  --it;
  const std::size_t index = it->second + (row - it->first);
  return index < limit ? index : kNone;
}

std::string_view DataSheet::Column::Entry(std::size_t index) const {
  std::size_t begin, end;
  if (wide) {
    begin = index == 0 ? 0 : ends32[index - 1];
    end = ends32[index];
  } else {
    const std::size_t start = blockStarts[index / kBlockRows];
    begin = index % kBlockRows == 0 ? start : start + ends16[index - 1];
    end = start + ends16[index];
  }
  return std::string_view(bytes.data() + begin, end - begin);
}

std::string_view DataSheet::Column::Text(std::size_t row) const {
  if (!edits.empty()) {
    auto it = edits.find(static_cast<int>(row));
    if (it != edits.end()) return it->second;
  }
  return Base(row);
}

void DataSheet::Column::MakeWide() {
  ends32.reserve(ends16.capacity());
  for (std::size_t r = 0; r < ends16.size(); ++r)
    ends32.push_back(blockStarts[r / kBlockRows] + ends16[r]);
  ends16.Release();
  blockStarts.Release();
  wide = true;
}

std::size_t DataSheet::Column::Bytes() const {
  std::size_t total = sizeof(Column) + bytes.capacity() + ends16.capacity() * sizeof(std::uint16_t) +
                      blockStarts.capacity() * sizeof(std::uint32_t) + ends32.capacity() * sizeof(std::uint32_t) +
                      runs.capacity() * sizeof(runs[0]);
  for (const auto& [row, text] : edits) total += sizeof(text) + text.capacity() + 32;
  return total;
}

std::string_view DataSheet::Cell(int variable, int row) const {
  if (!InSheet(variable, row)) return {};
  const Column* column = columns_[static_cast<std::size_t>(variable - 1)].get();
  if (!column) return {};
  return column->Text(static_cast<std::size_t>(row));
}

void DataSheet::RecordTexts(int variable, int first, std::string_view* out, std::size_t count) const {
  const Column* column = variable >= 1 && variable <= Variables() ? columns_[static_cast<std::size_t>(variable - 1)].get() : nullptr;
  if (column && (!column->edits.empty() || column->wide)) {
    for (std::size_t i = 0; i < count; ++i) out[i] = RecordCell(variable, first + static_cast<int>(i));
    return;
  }
  std::size_t i = 0;
  if (column && !column->runs.empty()) {
    // Compact entries without overlay: run by run, the rows of a run's entries are
    // read in order and the rows before the first run or between runs are empty.
    const auto& runs = column->runs;
    const long long firstRow = RecordRow(first);
    const long long rows = std::clamp<long long>(LastRow() - firstRow + 1, 0, static_cast<long long>(count));
    const auto n = static_cast<std::size_t>(rows);
    const char* bytes = column->bytes.data();
    const std::uint16_t* ends = column->ends16.data();
    const std::uint32_t* starts = column->blockStarts.data();
    for (; i < n && firstRow + static_cast<long long>(i) < 0; ++i) out[i] = {};
    while (i < n) {
      const auto row = static_cast<std::size_t>(firstRow + static_cast<long long>(i));
      // The run holding the row: the last one starting at or before it.
      const auto next = std::upper_bound(runs.begin(), runs.end(), row,
                                         [](std::size_t r, const std::pair<std::uint32_t, std::uint32_t>& run) { return r < run.first; });
      // Empty rows up to the next run's first row (to the end after the last).
      const std::size_t gapEnd = next == runs.end() ? n : std::min(n, i + (next->first - row));
      if (next != runs.begin()) {
        const auto& run = *(next - 1);
        std::size_t index = run.second + (row - run.first);
        const std::size_t limit = next == runs.end() ? column->ends16.size() : next->second;
        if (index < limit) {
          const std::size_t stop = std::min(n, i + (limit - index));
          std::size_t start = starts[index / Column::kBlockRows];
          std::size_t begin = index % Column::kBlockRows == 0 ? start : start + ends[index - 1];
          for (; i < stop; ++i, ++index) {
            if (index % Column::kBlockRows == 0) begin = start = starts[index / Column::kBlockRows];
            const std::size_t end = start + ends[index];
            out[i] = std::string_view(bytes + begin, end - begin);
            begin = end;
          }
          continue;
        }
      }
      for (; i < gapEnd; ++i) out[i] = {};
    }
  }
  for (; i < count; ++i) out[i] = {};
}

bool DataSheet::Append(Column& column, std::size_t row, std::string_view text) {
  if (column.bytes.size() + text.size() > Column::kMaxArena) return false;
  const std::size_t end = column.EndRow();
  if (column.runs.empty() || row - end > kMaxPaddedGap) {
    column.runs.emplace_back(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column.Count()));
  } else {
    while (column.EndRow() < row) column.Push({});
  }
  return column.Push(text);
}

void DataSheet::SetRowsCells(int firstRow, std::size_t rows, const std::string_view* texts, std::size_t stride,
                             std::size_t count) {
  if (firstRow < 0) return;
  rows = std::min(rows, static_cast<std::size_t>(std::max(LastRow() - firstRow + 1, 0)));
  count = std::min(count, columns_.size());
  if (rows == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    Column* column = columns_[i].get();
    Changing(column);
    for (std::size_t k = 0; k < rows; ++k) {
      const std::string_view text = texts[k * stride + i];
      if (text.empty()) continue;
      const std::size_t r = static_cast<std::size_t>(firstRow) + k;
      // The next row of a column without overlay (a file being read): the cell goes
      // straight to the end of its arena.
      if (column && column->edits.empty() && !column->runs.empty() && r == column->EndRow() && column->Push(text)) continue;
      SetCell(static_cast<int>(i) + 1, static_cast<int>(r), text);
      column = columns_[i].get();
    }
  }
}

void DataSheet::FoldEdits() {
  for (ColumnPtr& column : columns_)
    if (column && !column->edits.empty()) Rebuild(*column);
}

DataSheet::Column& DataSheet::Writable(int variable) {
  ColumnPtr& slot = columns_[static_cast<std::size_t>(variable - 1)];
  if (!slot) slot = std::make_unique<Column>();
  return *slot;
}

void DataSheet::SetCell(int variable, int row, std::string_view text) {
  if (!InSheet(variable, row)) return;
  if (text.empty() && !columns_[static_cast<std::size_t>(variable - 1)]) return;
  // Header rows other than the missing-value definition do not change the numbers.
  if (row > kNameRow || row == kMissingValueRow) Changing(variable);
  Column& column = Writable(variable);
  const auto r = static_cast<std::size_t>(row);
  if (r >= column.EndRow()) {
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
    if (Append(column, r, text)) return;
    column.edits[row] = std::string(text);
    return;
  }
  const std::size_t index = column.IndexOf(r);
  if (index == Column::kNone) {
    // Between two runs: the row is empty in the arena.
    if (text.empty()) column.edits.erase(row);
    else column.edits[row] = std::string(text);
  } else {
    const std::string_view base = column.Entry(index);
    if (base.size() == text.size()) {
      // Same length: rewrite the arena in place.
      if (!text.empty()) std::memmove(column.bytes.data() + (base.data() - column.bytes.data()), text.data(), text.size());
      if (!column.edits.empty()) column.edits.erase(row);
      return;
    }
    column.edits[row] = std::string(text);
  }
  if (column.edits.size() >= kFoldMinimum && column.edits.size() * 4 >= column.Count()) Rebuild(column);
}

void DataSheet::SetNumber(int variable, int row, double value) { SetCell(variable, row, NumberText(value)); }

void DataSheet::Rebuild(Column& column, std::size_t from, std::size_t removeCount, const Column* insert,
                        std::size_t insertCount) {
  Column rebuilt;
  rebuilt.bytes.reserve(std::min(column.bytes.size() + (insert ? insert->bytes.size() : 0), Column::kMaxArena));
  auto put = [&rebuilt](std::size_t row, std::string_view text) {
    if (text.empty()) return;
    // Past 4 GiB: the rest stays in the overlay, where it reads the same.
    if (!Append(rebuilt, row, text)) rebuilt.edits.emplace(static_cast<int>(row), std::string(text));
  };
  column.ForEach([&](std::size_t row, std::string_view text) {
    if (row < from) put(row, text);
  });
  if (insert) {
    insert->ForEach([&](std::size_t row, std::string_view text) {
      if (row < insertCount) put(from + row, text);
    });
  }
  const std::size_t resume = removeCount > std::numeric_limits<std::size_t>::max() - from
                                 ? std::numeric_limits<std::size_t>::max()
                                 : from + removeCount;
  column.ForEach([&](std::size_t row, std::string_view text) {
    if (row >= resume) put(row - removeCount + insertCount, text);
  });
  column = std::move(rebuilt);
}

}  // namespace tarvelin
