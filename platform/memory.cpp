#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

}  // namespace platform
