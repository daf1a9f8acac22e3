// Large blocks for the data sheet's columns.
#include "core/datasheet/PodArray.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tarvelin {
namespace {

// 2 MiB, the large-page size that the alignment below rounds to.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

}  // namespace

std::shared_ptr<char> AllocateLargeBlock(std::size_t bytes) {
  // A zero request becomes 1, so malloc is never asked for 0 bytes, which may return null and
  // would read as failure.
  if (bytes == 0) bytes = 1;
#if defined(__linux__)
  if (bytes >= 2 * kLargePage) {
    // Mapped on its own, aligned to a large page and marked for large pages, so a
    // file's worth of cells is faulted in a few hundred steps instead of tens of
    // thousands (each of which costs microseconds on some virtual machines).
    if (bytes > static_cast<std::size_t>(-1) - 2 * kLargePage) throw std::bad_alloc();
    // Rounded up to whole large pages, plus one more mapped so an aligned start always fits: 5 MiB
    // maps 6 MiB + 2 MiB = 8 MiB.
    const std::size_t length = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    const std::size_t mapped = length + kLargePage;
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    char* aligned = reinterpret_cast<char*>((address + kLargePage - 1) / kLargePage * kLargePage);
    madvise(aligned, length, MADV_HUGEPAGE);  // a hint: refused or ignored, small pages serve
    // The deleter unmaps the whole mapping from its base, not just the aligned part handed out.
    return std::shared_ptr<char>(aligned, [base, mapped](char*) { munmap(base, mapped); });
  }
#endif
  char* data = static_cast<char*>(std::malloc(bytes));
  if (!data) throw std::bad_alloc();
  return std::shared_ptr<char>(data, [](char* p) { std::free(p); });
}

struct BlockPool::Large {
  std::shared_ptr<char> block;
  std::size_t size = 0;
  std::size_t live = 0;                     // bytes handed out and not given back
  std::map<std::size_t, std::size_t> holes;  // offset -> bytes, joined with neighbours
};

BlockPool::BlockPool() = default;
BlockPool::~BlockPool() = default;

std::shared_ptr<char> BlockPool::Take(std::size_t bytes) {
  // Rounds up to multiples of 64 so every share starts 64 bytes apart from the block start: 100
  // bytes take 128.
  bytes = (std::max<std::size_t>(bytes, 1) + 63) / 64 * 64;
  if (bytes > kLargeBlock / 2) return AllocateLargeBlock(bytes);
  std::lock_guard<std::mutex> lock(mutex_);
  Large* large = nullptr;
  std::size_t offset = 0;
  // First fit: the first hole large enough, in the oldest block first, is used, and the rest of
  // the hole stays as a hole after the share.
  for (const auto& candidate : blocks_) {
    for (auto it = candidate->holes.begin(); it != candidate->holes.end(); ++it) {
      if (it->second < bytes) continue;
      large = candidate.get();
      offset = it->first;
      const std::size_t rest = it->second - bytes;
      candidate->holes.erase(it);
      if (rest > 0) candidate->holes.emplace(offset + bytes, rest);
      break;
    }
    if (large) break;
  }
  if (!large) {
    auto fresh = std::make_unique<Large>();
    fresh->block = AllocateLargeBlock(kLargeBlock);
    fresh->size = kLargeBlock;
    // A fresh block hands out offset 0 and keeps the remainder as one hole.
    fresh->holes.emplace(bytes, kLargeBlock - bytes);
    large = fresh.get();
    blocks_.push_back(std::move(fresh));
  }
  large->live += bytes;
  // The deleter keeps the pool alive through `self`, so a share given back after its owner dropped
  // the pool still finds it; shared_from_this needs the pool owned by a shared_ptr, as Make
  // ensures.
  std::shared_ptr<BlockPool> self = shared_from_this();
  return std::shared_ptr<char>(large->block.get() + offset,
                               [self, large, offset, bytes](char*) { self->GiveBack(large, offset, bytes); });
}

void BlockPool::GiveBack(Large* large, std::size_t offset, std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  large->live -= bytes;
  // A block with nothing live is freed whole instead of recording the hole.
  if (large->live == 0) {
    blocks_.erase(std::find_if(blocks_.begin(), blocks_.end(), [large](const auto& b) { return b.get() == large; }));
    return;
  }
  // Joins with the following hole, then the preceding one, so holes never touch: giving back [64,
  // 128) between holes [0, 64) and [128, 256) leaves one hole [0, 256).
  auto next = large->holes.lower_bound(offset);
  if (next != large->holes.end() && next->first == offset + bytes) {
    bytes += next->second;
    next = large->holes.erase(next);
  }
  if (next != large->holes.begin()) {
    auto previous = std::prev(next);
    if (previous->first + previous->second == offset) {
      previous->second += bytes;
      return;
    }
  }
  large->holes.emplace(offset, bytes);
}

std::size_t BlockPool::HeldBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t total = 0;
  for (const auto& large : blocks_) total += large->size;
  return total;
}

void ReleaseShare(void* share, std::size_t bytes) {
#if defined(__linux__)
  constexpr std::uintptr_t kPage = 4096;
  // Begin rounds up and end rounds down, so only whole 4 KiB pages inside the share are released
  // and bytes of neighbouring shares on the same pages stay.
  const auto begin = (reinterpret_cast<std::uintptr_t>(share) + kPage - 1) / kPage * kPage;
  const auto end = (reinterpret_cast<std::uintptr_t>(share) + bytes) / kPage * kPage;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
  (void)share;
  (void)bytes;
#endif
}

}  // namespace tarvelin
