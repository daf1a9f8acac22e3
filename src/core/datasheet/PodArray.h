// Memory for the data sheet's columns.
//
// PodArray is a growable array of plain values (bytes, offsets) that never
// initialises what it has not written, and that either owns its memory or holds a
// share of a large block allocated once for many arrays: a sheet filled from a file
// gives every column its share of one block, so filling it makes one allocation
// rather than hundreds, and the block can use the system's large pages (faulting in
// tens of megabytes in 2 MiB steps rather than 4 KiB ones). An array that outgrows
// its share moves to memory of its own; the block lives while any share of it does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvelin {

// A block of at least `bytes` bytes, freed when the last copy of the handle goes.
// Large blocks are asked to use large pages. Throws std::bad_alloc when the memory
// is not there.
std::shared_ptr<char> AllocateLargeBlock(std::size_t bytes);
// Gives the whole pages of a share that is no longer used back to the system (they
// read as zeros if touched again), so a column that outgrew its share does not keep
// both.
void ReleaseShare(void* share, std::size_t bytes);

// Blocks for many arrays of the same lifetime class (a sheet's parsed numbers),
// carved out of large blocks that use large pages, so that filling them faults
// memory in 2 MiB steps rather than 4 KiB ones. A block given back leaves a hole
// that later requests reuse (first fit, neighbouring holes joined); a large block
// whose every share is back is freed. Requests above half a large block get a
// block of their own. Shares may outlive the pool's owner, and may be given back
// from any thread.
class BlockPool : public std::enable_shared_from_this<BlockPool> {
 public:
  static constexpr std::size_t kLargeBlock = std::size_t{32} << 20;
  static std::shared_ptr<BlockPool> Make() { return std::shared_ptr<BlockPool>(new BlockPool); }
  ~BlockPool();
  // At least `bytes` bytes, 64-byte aligned, until the last copy of the handle goes.
  std::shared_ptr<char> Take(std::size_t bytes);
  // Bytes held in large blocks (in use or in holes).
  std::size_t HeldBytes() const;

 private:
  struct Large;
  BlockPool();
  void GiveBack(Large* large, std::size_t offset, std::size_t bytes);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Large>> blocks_;
};

template <typename T>
class PodArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PodArray() = default;
  PodArray(const PodArray& other) {
    if (other.size_ == 0) return;
    Grow(other.size_);
    std::memcpy(data_, other.data_, other.size_ * sizeof(T));
    size_ = other.size_;
  }
  PodArray(PodArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        block_(std::move(other.block_)) {}
  PodArray& operator=(const PodArray& other) {
    if (this != &other) {
      PodArray copy(other);
      Swap(copy);
    }
    return *this;
  }
  PodArray& operator=(PodArray&& other) noexcept {
    if (this != &other) {
      PodArray moved(std::move(other));
      Swap(moved);
    }
    return *this;
  }
  ~PodArray() { FreeOwn(); }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T& back() const { return data_[size_ - 1]; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void push_back(T value) {
    if (size_ == capacity_) Grow(size_ + 1);
    data_[size_++] = value;
  }
  // Appends n values; short runs of bytes are copied without a library call.
  void append(const T* values, std::size_t n) {
    if (n > capacity_ - size_) Grow(size_ + n);
    T* to = data_ + size_;
    if constexpr (sizeof(T) == 1) {
      if (n <= 16) {
        CopyShort(reinterpret_cast<char*>(to), reinterpret_cast<const char*>(values), n);
        size_ += n;
        return;
      }
    }
    std::memcpy(to, values, n * sizeof(T));
    size_ += n;
  }
  void reserve(std::size_t n) {
    if (n > capacity_) Grow(n, true);
  }
  // Frees the memory.
  void Release() {
    PodArray none;
    Swap(none);
  }
  // Moves the values into `share` (room for `room` values) of `block`, which stays
  // allocated while this array uses it. `room` must hold the current values.
  void Adopt(T* share, std::size_t room, std::shared_ptr<char> block) {
    if (size_) std::memcpy(share, data_, size_ * sizeof(T));
    FreeOwn();
    data_ = share;
    capacity_ = room;
    block_ = std::move(block);
  }

 private:
  static void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  void Swap(PodArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(block_, other.block_);
  }
  void FreeOwn() {
    if (!block_) std::free(data_);
    block_.reset();
    data_ = nullptr;
    capacity_ = 0;
  }
  // Room for at least `needed` values: doubled unless `exact`. Own memory grows in
  // place where the allocator can; a share of a block is left for memory of its own.
  [[gnu::noinline]] void Grow(std::size_t needed, bool exact = false) {
    std::size_t room = needed;
    if (!exact) room = std::max<std::size_t>({needed, capacity_ + capacity_ / 2, 16});
    if (room > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    T* grown;
    if (block_) {
      grown = static_cast<T*>(std::malloc(room * sizeof(T)));
      if (!grown) throw std::bad_alloc();
      if (size_) std::memcpy(grown, data_, size_ * sizeof(T));
      ReleaseShare(data_, capacity_ * sizeof(T));
      block_.reset();
    } else {
      grown = static_cast<T*>(std::realloc(data_, room * sizeof(T)));
      if (!grown) throw std::bad_alloc();
    }
    data_ = grown;
    capacity_ = room;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::shared_ptr<char> block_;  // set while data_ is a share of a block
};

}  // namespace tarvelin
