// Large blocks for the data sheet's columns.
#include "core/datasheet/PodArray.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tarvelin {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

}  // namespace

std::shared_ptr<char> AllocateLargeBlock(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
#if defined(__linux__)
  if (bytes >= 2 * kLargePage) {
    // Mapped on its own, aligned to a large page and marked for large pages, so a
    // file's worth of cells is faulted in a few hundred steps instead of tens of
    // thousands (each of which costs microseconds on some virtual machines).
    if (bytes > static_cast<std::size_t>(-1) - 2 * kLargePage) throw std::bad_alloc();
    const std::size_t length = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    const std::size_t mapped = length + kLargePage;
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    char* aligned = reinterpret_cast<char*>((address + kLargePage - 1) / kLargePage * kLargePage);
    madvise(aligned, length, MADV_HUGEPAGE);  // a hint: refused or ignored, small pages serve
    return std::shared_ptr<char>(aligned, [base, mapped](char*) { munmap(base, mapped); });
  }
#endif
  char* data = static_cast<char*>(std::malloc(bytes));
  if (!data) throw std::bad_alloc();
  return std::shared_ptr<char>(data, [](char* p) { std::free(p); });
}

void ReleaseShare(void* share, std::size_t bytes) {
#if defined(__linux__)
  constexpr std::uintptr_t kPage = 4096;
  const auto begin = (reinterpret_cast<std::uintptr_t>(share) + kPage - 1) / kPage * kPage;
  const auto end = (reinterpret_cast<std::uintptr_t>(share) + bytes) / kPage * kPage;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
  (void)share;
  (void)bytes;
#endif
}

}  // namespace tarvelin
