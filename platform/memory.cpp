#include "platform/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

void zero_bytes(void* p, std::size_t n) {
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  std::uintptr_t od = reinterpret_cast<std::uintptr_t>(p), po = od + n;
  std::uintptr_t od_stranky = (od + page - 1) & ~(page - 1), po_stranky = po & ~(page - 1);
  // A range that holds no whole page is written.
  if (po_stranky <= od_stranky) {
    std::memset(p, 0, n);
    return;
  }
  std::memset(p, 0, od_stranky - od);
  std::memset(reinterpret_cast<void*>(po_stranky), 0, po - po_stranky);
  void* stranky = reinterpret_cast<void*>(od_stranky);
  if (::madvise(stranky, po_stranky - od_stranky, MADV_DONTNEED) != 0)
    std::memset(stranky, 0, po_stranky - od_stranky);
}

void heap_in_large_pages(std::size_t bytes) {
  constexpr std::size_t large = std::size_t{2} << 20, most = std::size_t{32} << 20;
  // Below two large pages, a block may hold no whole one.
  if (bytes < 2 * large) return;
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // The heap's own limit for blocks it hands out itself.
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(most));
  ::mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
  // A block of that size taken and freed leaves the heap's top at least
  // that large; the whole large pages within it are marked, and the
  // blocks taken next lie there.
  std::size_t n = std::min(bytes, most - large);
  void* p = std::malloc(n);
  if (p == nullptr) return;
  std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + large - 1) & ~(large - 1);
  std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(large - 1);
#ifdef MADV_HUGEPAGE
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
  std::free(p);
}

}  // namespace platform
