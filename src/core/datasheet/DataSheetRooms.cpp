// The data sheet's memory: what its columns take, and room reserved ahead for the
// texts and row ends a reader is about to store, in one block for all columns.
#include "core/datasheet/DataSheet.h"

#include <algorithm>
#include <type_traits>

namespace tarvelin {

std::size_t DataSheet::MemoryBytes() const {
  // The pointer array is counted by capacity, not size.
  std::size_t total = columns_.capacity() * sizeof(ColumnPtr);
  for (const ColumnPtr& column : columns_)
    if (column) total += column->Bytes();
  return total;
}

// An estimate for one column: 16-bit row ends, one 32-bit block start per kBlockRows rows plus
// one, texts capped at kMaxArena, and one pair.
std::size_t DataSheet::ReserveBytes(std::size_t rows, std::size_t bytes) {
  return sizeof(Column) + rows * sizeof(std::uint16_t) + (rows / Column::kBlockRows + 1) * sizeof(std::uint32_t) +
         std::min(bytes, Column::kMaxArena) + sizeof(std::pair<std::uint32_t, std::uint32_t>);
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
    // Writable makes every column exist, so the second loop can dereference columns_[j].
    Column& column = Writable(static_cast<int>(j) + 1);
    // Each array's room is never below its current size, so the existing contents still fit. Wide
    // columns take 32-bit ends and no block starts.
    total += Aligned(std::max(bytes, column.bytes.size()));
    if (column.wide) total += Aligned(std::max(rows, column.ends32.size()) * sizeof(std::uint32_t));
    else total += Aligned(std::max(rows, column.ends16.size()) * sizeof(std::uint16_t)) +
                  Aligned((std::max(rows, column.ends16.size()) / Column::kBlockRows + 1) * sizeof(std::uint32_t));
  }
  // Each array adopts a slice and holds the shared block, so the block lives while any array uses
  // it.
  const std::shared_ptr<char> block = AllocateLargeBlock(total);
  char* at = block.get();
  auto share = [&at, &block](auto& array, std::size_t room) {
    using T = std::remove_reference_t<decltype(array[0])>;
    room = std::max(room, array.size());
    array.Adopt(reinterpret_cast<T*>(at), room, block);
    // Advances by the same aligned size the first loop summed, so every slice stays inside total.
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
      share(column.blockStarts, std::max(rows, column.ends16.size()) / Column::kBlockRows + 1);
    }
    column.runs.reserve(1);
  }
}

void DataSheet::Reserve(std::size_t rows, std::size_t bytes) {
  // Gives every column the same room, with the texts capped at kMaxArena.
  ReserveRooms(std::vector<std::pair<std::size_t, std::size_t>>(columns_.size(), {rows, std::min(bytes, Column::kMaxArena)}));
}

// Each room is n * factor + 64, so factor 1.5 and 1000 rows give 1564. Nothing is reserved once
// the running estimate passes limit, and the partial total is returned.
std::size_t DataSheet::ReserveGrowth(double factor, std::size_t limit) {
  std::vector<std::pair<std::size_t, std::size_t>> rooms(columns_.size());
  std::size_t total = 0;
  auto grown = [factor](std::size_t n) {
    const double scaled = static_cast<double>(n) * factor + 64;
    // Values of 1e15 and above become 2^50 rather than overflowing the conversion.
    return scaled < 1e15 ? static_cast<std::size_t>(scaled) : std::size_t{1} << 50;
  };
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    const Column* column = columns_[j].get();
    const std::size_t rows = grown(column ? column->Count() : 0);
    const std::size_t bytes = std::min(grown(column ? column->bytes.size() : 0), Column::kMaxArena);
    rooms[j] = {rows, bytes};
    total += ReserveBytes(rows, bytes);
    if (total > limit) return total;
  }
  ReserveRooms(rooms);
  return total;
}

std::size_t DataSheet::VariableOverheadBytes() { return sizeof(ColumnPtr); }

}  // namespace tarvelin
