#pragma once
// Clearing large stores without touching memory that was never used, and
// blocks that come zeroed from the system.

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <type_traits>

namespace platform {

/// The size of a page, for the alignment of large stores.
constexpr std::size_t page_bytes = 4096;

/// The alignment of a store of `bytes` bytes whose elements align to
/// `natural`: a page for a store of a page or more, so that it takes whole
/// pages, which clearing can give back to the system.
constexpr std::size_t store_alignment(std::size_t bytes, std::size_t natural) {
  return bytes >= page_bytes ? page_bytes : natural;
}

/// Sets n bytes at p to zero. Whole pages go back to the system and read
/// as zero when next touched, so pages never written cost nothing.
void zero_bytes(void* p, std::size_t n);

/// A new T of zero bytes, in pages that the system gives zeroed: nothing
/// writes them until they are used. For types whose zero value is all
/// zero bytes; the object arises in the mapped memory as by an allocation.
/// No memory is run-time error 203 (through the new handler). Freed with
/// free_zeroed.
template <class T>
T* new_zeroed() {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "an object of zero bytes, made by no constructor");
  void* p = ::mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    if (std::new_handler h = std::get_new_handler()) h();
    throw std::bad_alloc();
  }
  return std::launder(static_cast<T*>(p));
}

/// Lets the heap hand out its next `bytes` (at most 30 MiB) in the
/// system's large pages where it has them (one fault per 2 MiB, not one
/// per 4 KiB), for a program that is about to build a large structure at
/// once: blocks of up to 32 MiB come from the heap and not from a mapping
/// of their own, and what is freed is kept for the next blocks, not given
/// back. A hint: where the system has no such pages, nothing changes but
/// that; for fewer bytes than two large pages (4 MiB), nothing at all.
void heap_in_large_pages(std::size_t bytes);

/// Gives back a block of new_zeroed.
template <class T>
void free_zeroed(T* p) {
  if (p != nullptr) ::munmap(static_cast<void*>(p), sizeof(T));
}

}  // namespace platform
