// Categories of a variable: normal numbers by their bits, other texts by hash.
#include "core/procedures/Categories.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/datasheet/DataSheet.h"

namespace tarvelin {
namespace {

// The slot count must be a power of two, because probing uses size - 1 as a mask; doubling on
// growth keeps it so.
constexpr std::size_t kFirstSlots = 64;

std::size_t NumberHash(std::uint64_t bits) {
  // The xor-shift and multiply steps spread the high bits of the double into the low bits that the
  // mask keeps.
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  return static_cast<std::size_t>(bits);
}

}  // namespace

Categories::Categories(const ColumnValues& column)
    : column_(&column),
      numberKeys_(kFirstSlots),
      numberIds_(kFirstSlots, -1),
      textKeys_(kFirstSlots),
      textHashes_(kFirstSlots),
      textIds_(kFirstSlots, -1) {}

// Ids are indexes into categories_, handed out 0, 1, 2, … in the order values are first met.
std::int32_t Categories::Add(int record, std::uint8_t flags, double number) {
  categories_.push_back({record, (flags & kCellNumeric) != 0, number});
  return static_cast<std::int32_t>(categories_.size() - 1);
}

std::int32_t Categories::ByNumber(double number, int record) {
  std::uint64_t bits;
  // The key is the exact bit pattern, so two numbers share a category only when their bits are
  // equal.
  std::memcpy(&bits, &number, sizeof bits);
  std::size_t mask = numberIds_.size() - 1;
  std::size_t slot = NumberHash(bits) & mask;
  // Linear probing always ends, because the table is kept at most half full and so always has an
  // empty slot.
  while (numberIds_[slot] >= 0) {
    if (numberKeys_[slot] == bits) return numberIds_[slot];
    slot = (slot + 1) & mask;
  }
  const std::int32_t id = Add(record, kCellNumeric, number);
  numberKeys_[slot] = bits;
  numberIds_[slot] = id;
  // Growth happens past half full: the 33rd number in 64 slots gives 66 > 64, so the table is
  // rebuilt with 128 slots.
  if (++numbersHeld_ * 2 > numberIds_.size()) {
    std::vector<std::uint64_t> keys(numberKeys_.size() * 2);
    std::vector<std::int32_t> ids(numberIds_.size() * 2, -1);
    mask = ids.size() - 1;
    for (std::size_t s = 0; s < numberIds_.size(); ++s) {
      if (numberIds_[s] < 0) continue;
      // Keys moved into the grown table are already distinct, so each goes to the first free slot
      // without an equality check.
      std::size_t to = NumberHash(numberKeys_[s]) & mask;
      while (ids[to] >= 0) to = (to + 1) & mask;
      keys[to] = numberKeys_[s];
      ids[to] = numberIds_[s];
    }
    numberKeys_ = std::move(keys);
    numberIds_ = std::move(ids);
  }
  return id;
}

std::int32_t Categories::ByText(std::string_view text, std::uint8_t flags, double number, int record) {
  const std::size_t hash = std::hash<std::string_view>{}(text);
  std::size_t mask = textIds_.size() - 1;
  std::size_t slot = hash & mask;
  while (textIds_[slot] >= 0) {
    // The stored hash is compared first, so the texts are compared only on a hash match.
    if (textHashes_[slot] == hash && textKeys_[slot] == text) return textIds_[slot];
    slot = (slot + 1) & mask;
  }
  const std::int32_t id = Add(record, flags, number);
  textKeys_[slot] = text;
  textHashes_[slot] = hash;
  textIds_[slot] = id;
  if (++textsHeld_ * 2 > textIds_.size()) {
    std::vector<std::string_view> keys(textKeys_.size() * 2);
    std::vector<std::size_t> hashes(textHashes_.size() * 2);
    std::vector<std::int32_t> ids(textIds_.size() * 2, -1);
    mask = ids.size() - 1;
    for (std::size_t s = 0; s < textIds_.size(); ++s) {
      if (textIds_[s] < 0) continue;
      // The stored hash is reused when growing, so no text is hashed again.
      std::size_t to = textHashes_[s] & mask;
      while (ids[to] >= 0) to = (to + 1) & mask;
      keys[to] = textKeys_[s];
      hashes[to] = textHashes_[s];
      ids[to] = textIds_[s];
    }
    textKeys_ = std::move(keys);
    textHashes_ = std::move(hashes);
    textIds_ = std::move(ids);
  }
  return id;
}

void Categories::Slice(int first, int count, const std::uint8_t* pass, const std::uint8_t* flags,
                       const double* numbers, std::int32_t* ids) {
  // Normal cells are settled in this first pass; texts are read afterwards in a single RecordTexts
  // call, and only when a passing cell is not normal.
  bool texts = false;
  // The last number met and its category: runs of equal values skip the table.
  std::uint64_t lastBits = 0;
  std::int32_t lastId = -1;
  for (int i = 0; i < count; ++i) {
    if (!pass[i]) continue;
    if (!(flags[i] & kCellNormal)) {
      texts = true;
      continue;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &numbers[i], sizeof bits);
    // Testing lastId < 0 makes sure the first number is looked up even when its bits are all zero,
    // as for 0.0.
    if (lastId < 0 || bits != lastBits) {
      lastId = ByNumber(numbers[i], first + i + 1);
      lastBits = bits;
    }
    ids[i] = lastId;
  }
  if (!texts) return;
  std::string_view cells[ColumnNumbers::kSlice];
  column_->Sheet().RecordTexts(column_->Variable(), first + 1, cells, static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    if (pass[i] && !(flags[i] & kCellNormal)) ids[i] = ByText(cells[i], flags[i], numbers[i], first + i + 1);
}

std::vector<std::int32_t> Categories::TextOrder() const {
  // Each category's text is fetched once before sorting, rather than inside every comparison.
  std::vector<std::string_view> texts(categories_.size());
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = Text(static_cast<int>(i));
  std::vector<std::int32_t> order(categories_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  std::sort(order.begin(), order.end(), [&texts](std::int32_t a, std::int32_t b) { return texts[a] < texts[b]; });
  return order;
}

}  // namespace tarvelin
