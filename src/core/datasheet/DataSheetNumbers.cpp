// What the data sheet keeps beside its texts: each variable's parsed numbers within
// the memory limit, dropped by use when it is passed, and the count of blank records.
#include "core/datasheet/DataSheet.h"

#include <algorithm>
#include <limits>
#include <new>

namespace tarvelin {

// Stores the count in blankRecords_. BlankRecords itself caches in blankNow_ until a change sets
// it to -1.
int DataSheet::CountBlankRecords() {
  blankRecords_ = BlankRecords();
  return blankRecords_;
}

// The stored bound is the highest record that can hold text, taken from column ends and nonempty
// edits and clamped to 0..records_. Example: records_ = 10, stored = 6, texts only in records 1, 2
// and 4 gives 10 - 6 + 3 = 7 blank records.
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
  // Stops early once every stored record has been found with text.
  for (int j = 1; j <= Variables() && unused > 0; ++j) {
    if (!columns_[static_cast<std::size_t>(j - 1)]) continue;
    for (int first = 1; first <= stored; first += kSlice) {
      const int count = std::min(kSlice, stored - first + 1);
      RecordTexts(j, first, texts, static_cast<std::size_t>(count));
      char* mark = used.data() + first;
      for (int i = 0; i < count; ++i) {
        // A record is counted only the first time any column gives it text.
        const bool text = !texts[i].empty() && !mark[i];
        unused -= text ? 1 : 0;
        mark[i] = static_cast<char>(mark[i] | (text ? 1 : 0));
      }
    }
  }
  return records_ - stored + unused;
}

int DataSheet::BlankRecords() const {
  if (blankNow_ < 0) blankNow_ = CountBlank();
  return blankNow_;
}

// Clears the blank-count cache and frees the column's numbers. The min keeps numbersBytes_ from
// wrapping below zero.
void DataSheet::Changing(Column* column) const {
  blankNow_ = -1;
  if (!column || !column->numbers.numbers) return;
  numbersBytes_ -= std::min(numbersBytes_, column->numbers.numbers->MemoryBytes());
  column->numbers.numbers.reset();
}

bool DataSheet::NumbersKept(int variable) const {
  if (variable < 1 || variable > Variables()) return false;
  const Column* column = columns_[static_cast<std::size_t>(variable - 1)].get();
  // Numbers made for an earlier record count are not counted as kept.
  return column && column->numbers.numbers && column->numbers.numbers->Records() == records_;
}

void DataSheet::SetNumbersLimit(std::size_t bytes) {
  numbersLimit_ = bytes;
  // The new limit is applied at once by dropping the least recently used numbers.
  MakeRoomForNumbers(0, nullptr);
}

// numbersBytes_ is recounted from scratch. keep's numbers are counted but never dropped. The test
// bytes <= limit - total is only reached with total <= limit, so it cannot wrap.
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
  // Sorted by the use clock, oldest first, and dropped until the requested bytes fit.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [used, column] : kept) {
    Changing(column);
    if (numbersBytes_ <= numbersLimit_ && bytes <= numbersLimit_ - numbersBytes_) return;
  }
}

std::shared_ptr<const ColumnNumbers> DataSheet::Numbers(int variable) const {
  Column* column = variable >= 1 && variable <= Variables() ? columns_[static_cast<std::size_t>(variable - 1)].get() : nullptr;
  // A missing or out-of-range column gets numbers built without the pool and never kept.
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
  // Numbers larger than the limit are returned but not kept: with limit 100 and bytes 120 only the
  // caller holds them.
  if (bytes <= numbersLimit_ && numbersBytes_ <= numbersLimit_ - bytes) {
    slot.numbers = numbers;
    slot.used = ++numbersClock_;
    numbersBytes_ += bytes;
  }
  return numbers;
}

}  // namespace tarvelin
