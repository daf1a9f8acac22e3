// The data sheet's cell storage: one byte arena per variable with row end offsets,
// runs of stored rows, an overlay for cells rewritten in place, and empty rows that
// take no memory.
#include "core/datasheet/DataSheet.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_set>

#if defined(__unix__)
#include <unistd.h>
#endif

#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

constexpr std::size_t kMaxArena = 0xFFFFFFFF;  // offsets are 32 bits
constexpr std::size_t kBlockRows = 64;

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

namespace {

std::uint64_t NewVariableId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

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

std::string_view DataSheet::Cell(int variable, int row) const {
  if (!InSheet(variable, row)) return {};
  const Column* column = columns_[static_cast<std::size_t>(variable - 1)].get();
  if (!column) return {};
  return column->Text(static_cast<std::size_t>(row));
}

void DataSheet::RecordTexts(int variable, int first, std::string_view* out, std::size_t count) const {
  const Column* column = variable >= 1 && variable <= Variables() ? columns_[static_cast<std::size_t>(variable - 1)].get() : nullptr;
  if (column && (!column->edits.empty() || column->runs.size() != 1 || column->wide)) {
    for (std::size_t i = 0; i < count; ++i) out[i] = RecordCell(variable, first + static_cast<int>(i));
    return;
  }
  std::size_t i = 0;
  if (column) {
    // One run of compact entries: walk the entries in order.
    const std::size_t runRow = column->runs[0].first;
    const std::size_t runEntry = column->runs[0].second;
    const std::size_t entries = column->ends16.size();
    const long long lastRow = LastRow();
    for (; i < count; ++i) {
      const long long row = static_cast<long long>(RecordRow(first)) + static_cast<long long>(i);
      if (row < 0 || row > lastRow) {
        out[i] = {};
        continue;
      }
      const auto r = static_cast<std::size_t>(row);
      if (r < runRow) {
        out[i] = {};
        continue;
      }
      const std::size_t index = runEntry + (r - runRow);
      if (index >= entries) break;
      const std::size_t start = column->blockStarts[index / kBlockRows];
      const std::size_t begin = index % kBlockRows == 0 ? start : start + column->ends16[index - 1];
      out[i] = std::string_view(column->bytes.data() + begin, start + column->ends16[index] - begin);
    }
  }
  for (; i < count; ++i) out[i] = {};
}

bool DataSheet::Append(Column& column, std::size_t row, std::string_view text) {
  if (column.bytes.size() + text.size() > kMaxArena) return false;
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
  rebuilt.bytes.reserve(std::min(column.bytes.size() + (insert ? insert->bytes.size() : 0), kMaxArena));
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

void DataSheet::AddRecords(int count) {
  if (count <= 0) return;
  if (records_ > std::numeric_limits<int>::max() - kHeaderRows - count) return;
  records_ += count;  // the new rows are past every column's stored rows: empty
  // Kept numbers cover the old record count and are made again when next asked for.
  blankNow_ = -1;
}

void DataSheet::AddVariable(std::string_view name) {
  columns_.emplace_back();
  ids_.push_back(NewVariableId());
  SetCell(Variables(), kNameRow, name);
}

void DataSheet::DeleteRecords(int first, int last) { TakeRecords(first, last); }

void DataSheet::DeleteVariables(int first, int last) { TakeVariables(first, last); }

DataSheet DataSheet::TakeVariables(int first, int last) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 1);
  last = std::min(last, Variables());
  DataSheet taken(records_, 0);
  taken.encoding_ = encoding_;
  if (first > last) return taken;
  taken.columns_.reserve(static_cast<std::size_t>(last - first + 1));
  for (int j = first; j <= last; ++j) {
    Changing(j);  // the numbers stay behind
    taken.columns_.push_back(std::move(columns_[static_cast<std::size_t>(j - 1)]));
  }
  columns_.erase(columns_.begin() + (first - 1), columns_.begin() + last);
  taken.ids_.assign(ids_.begin() + (first - 1), ids_.begin() + last);
  ids_.erase(ids_.begin() + (first - 1), ids_.begin() + last);
  return taken;
}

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

void DataSheet::InsertVariables(int at, DataSheet&& columns) {
  at = std::clamp(at, 1, Variables() + 1);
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
  columns.columns_.clear();
  columns.ids_.clear();
}

void DataSheet::SwapVariable(int variable, DataSheet& other) {
  if (variable < 1 || variable > Variables() || other.Variables() < 1) return;
  Changing(variable);
  other.Changing(1);
  std::swap(columns_[static_cast<std::size_t>(variable - 1)], other.columns_[0]);
}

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
    Changing(column);
    if (!column || column->EndRow() <= from) continue;  // nothing stored at or below the block
    Column held;
    column->ForEach([&](std::size_t row, std::string_view text) {
      if (row >= from && row < from + static_cast<std::size_t>(count) && !text.empty()) {
        if (!Append(held, RecordRow(static_cast<int>(row - from) + 1), text))
          held.edits.emplace(RecordRow(static_cast<int>(row - from) + 1), std::string(text));
      }
    });
    if (held.Count() > 0 || !held.edits.empty()) taken.columns_[j] = std::make_unique<Column>(std::move(held));
    Rebuild(*column, from, static_cast<std::size_t>(count));
  }
  records_ -= count;
  return taken;
}

void DataSheet::InsertRecords(int at, DataSheet&& records) {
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
    if (!inserted && (!column || column->EndRow() <= from)) continue;  // nothing moves
    // The inserted sheet holds its records from its own row 16 on.
    Column shifted;
    if (inserted) Rebuild(*inserted, 0, static_cast<std::size_t>(kHeaderRows));
    Column& target = Writable(static_cast<int>(j) + 1);
    Rebuild(target, from, 0, inserted ? inserted : &shifted, count);
  }
  records_ += records.records_;
  records = DataSheet();
}

int DataSheet::CountBlankRecords() {
  blankRecords_ = BlankRecords();
  return blankRecords_;
}

int DataSheet::CountBlank() const {
  // Records past every column's last stored row are blank without looking.
  int stored = 0;
  for (const ColumnPtr& column : columns_) {
    if (!column) continue;
    stored = std::max(stored, static_cast<int>(std::min<std::size_t>(column->EndRow(), std::numeric_limits<int>::max())) - kHeaderRows);
    for (const auto& [row, text] : column->edits)
      if (!text.empty()) stored = std::max(stored, row - kNameRow);
  }
  stored = std::clamp(stored, 0, records_);
  // Column by column, a slice at a time, until every stored record has a text.
  std::vector<char> used(static_cast<std::size_t>(stored) + 1, 0);
  int unused = stored;
  constexpr int kSlice = 1024;
  std::string_view texts[kSlice];
  for (int j = 1; j <= Variables() && unused > 0; ++j) {
    if (!columns_[static_cast<std::size_t>(j - 1)]) continue;
    for (int first = 1; first <= stored; first += kSlice) {
      const int count = std::min(kSlice, stored - first + 1);
      RecordTexts(j, first, texts, static_cast<std::size_t>(count));
      char* mark = used.data() + first;
      for (int i = 0; i < count; ++i) {
        const bool text = !texts[i].empty() && !mark[i];
        unused -= text ? 1 : 0;
        mark[i] = static_cast<char>(mark[i] | (text ? 1 : 0));
      }
    }
  }
  return records_ - stored + unused;
}

std::size_t DataSheet::MemoryBytes() const {
  std::size_t total = columns_.capacity() * sizeof(ColumnPtr);
  for (const ColumnPtr& column : columns_)
    if (column) total += column->Bytes();
  return total;
}

std::size_t DataSheet::ReserveBytes(std::size_t rows, std::size_t bytes) {
  return sizeof(Column) + rows * sizeof(std::uint16_t) + (rows / kBlockRows + 1) * sizeof(std::uint32_t) +
         std::min(bytes, kMaxArena) + sizeof(std::pair<std::uint32_t, std::uint32_t>);
}

namespace {

// Shares of a block start on 8-byte bounds.
std::size_t Aligned(std::size_t n) { return (n + 7) / 8 * 8; }

}  // namespace

// Gives every column its room in one block: its texts, then its row ends.
void DataSheet::ReserveRooms(const std::vector<std::pair<std::size_t, std::size_t>>& rooms) {
  std::size_t total = 0;
  for (std::size_t j = 0; j < rooms.size(); ++j) {
    const auto [rows, bytes] = rooms[j];
    Column& column = Writable(static_cast<int>(j) + 1);
    total += Aligned(std::max(bytes, column.bytes.size()));
    if (column.wide) total += Aligned(std::max(rows, column.ends32.size()) * sizeof(std::uint32_t));
    else total += Aligned(std::max(rows, column.ends16.size()) * sizeof(std::uint16_t)) +
                  Aligned((std::max(rows, column.ends16.size()) / kBlockRows + 1) * sizeof(std::uint32_t));
  }
  const std::shared_ptr<char> block = AllocateLargeBlock(total);
  char* at = block.get();
  auto share = [&at, &block](auto& array, std::size_t room) {
    using T = std::remove_reference_t<decltype(array[0])>;
    room = std::max(room, array.size());
    array.Adopt(reinterpret_cast<T*>(at), room, block);
    at += Aligned(room * sizeof(T));
  };
  for (std::size_t j = 0; j < rooms.size(); ++j) {
    const auto [rows, bytes] = rooms[j];
    Column& column = *columns_[j];
    share(column.bytes, bytes);
    if (column.wide) {
      share(column.ends32, rows);
    } else {
      share(column.ends16, rows);
      share(column.blockStarts, std::max(rows, column.ends16.size()) / kBlockRows + 1);
    }
    column.runs.reserve(1);
  }
}

void DataSheet::Reserve(std::size_t rows, std::size_t bytes) {
  ReserveRooms(std::vector<std::pair<std::size_t, std::size_t>>(columns_.size(), {rows, std::min(bytes, kMaxArena)}));
}

std::size_t DataSheet::ReserveGrowth(double factor, std::size_t limit) {
  std::vector<std::pair<std::size_t, std::size_t>> rooms(columns_.size());
  std::size_t total = 0;
  auto grown = [factor](std::size_t n) {
    const double scaled = static_cast<double>(n) * factor + 64;
    return scaled < 1e15 ? static_cast<std::size_t>(scaled) : std::size_t{1} << 50;
  };
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    const Column* column = columns_[j].get();
    const std::size_t rows = grown(column ? column->Count() : 0);
    const std::size_t bytes = std::min(grown(column ? column->bytes.size() : 0), kMaxArena);
    rooms[j] = {rows, bytes};
    total += ReserveBytes(rows, bytes);
    if (total > limit) return total;
  }
  ReserveRooms(rooms);
  return total;
}

std::size_t DataSheet::VariableOverheadBytes() { return sizeof(ColumnPtr); }

int DataSheet::BlankRecords() const {
  if (blankNow_ < 0) blankNow_ = CountBlank();
  return blankNow_;
}

void DataSheet::Changing(Column* column) const {
  blankNow_ = -1;
  if (!column || !column->numbers.numbers) return;
  numbersBytes_ -= std::min(numbersBytes_, column->numbers.numbers->MemoryBytes());
  column->numbers.numbers.reset();
}

bool DataSheet::NumbersKept(int variable) const {
  if (variable < 1 || variable > Variables()) return false;
  const Column* column = columns_[static_cast<std::size_t>(variable - 1)].get();
  return column && column->numbers.numbers && column->numbers.numbers->Records() == records_;
}

void DataSheet::SetNumbersLimit(std::size_t bytes) {
  numbersLimit_ = bytes;
  MakeRoomForNumbers(0, nullptr);
}

void DataSheet::MakeRoomForNumbers(std::size_t bytes, const Column* keep) const {
  // The kept numbers, least recently used first.
  std::vector<std::pair<std::uint64_t, Column*>> kept;
  std::size_t total = 0;
  for (const ColumnPtr& column : columns_) {
    if (!column || !column->numbers.numbers || column.get() == keep) continue;
    kept.emplace_back(column->numbers.used, column.get());
    total += column->numbers.numbers->MemoryBytes();
  }
  if (keep && keep->numbers.numbers) total += keep->numbers.numbers->MemoryBytes();
  numbersBytes_ = total;
  if (total <= numbersLimit_ && bytes <= numbersLimit_ - total) return;
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [used, column] : kept) {
    Changing(column);
    if (numbersBytes_ <= numbersLimit_ && bytes <= numbersLimit_ - numbersBytes_) return;
  }
}

std::shared_ptr<const ColumnNumbers> DataSheet::Numbers(int variable) const {
  Column* column = variable >= 1 && variable <= Variables() ? columns_[static_cast<std::size_t>(variable - 1)].get() : nullptr;
  if (!column) return std::make_shared<const ColumnNumbers>(*this, variable);
  Column::NumbersSlot& slot = column->numbers;
  if (slot.numbers && slot.numbers->Records() == records_) {
    slot.used = ++numbersClock_;
    return slot.numbers;
  }
  if (slot.numbers) {
    // Made for another record count (records were added since).
    numbersBytes_ -= std::min(numbersBytes_, slot.numbers->MemoryBytes());
    slot.numbers.reset();
  }
  std::shared_ptr<const ColumnNumbers> numbers;
  if (!numbersPool_) numbersPool_ = BlockPool::Make();
  try {
    numbers = std::make_shared<const ColumnNumbers>(*this, variable, numbersPool_.get());
  } catch (const std::bad_alloc&) {
    // Memory is short: the other variables' numbers go first.
    MakeRoomForNumbers(numbersLimit_ + 1, column);
    numbers = std::make_shared<const ColumnNumbers>(*this, variable, numbersPool_.get());
  }
  ++numbersMade_;
  const std::size_t bytes = numbers->MemoryBytes();
  MakeRoomForNumbers(bytes, column);
  if (bytes <= numbersLimit_ && numbersBytes_ <= numbersLimit_ - bytes) {
    slot.numbers = numbers;
    slot.used = ++numbersClock_;
    numbersBytes_ += bytes;
  }
  return numbers;
}

}  // namespace tarvelin
