#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool own_allocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool own_allocator = true;
#else
constexpr bool own_allocator = false;
#endif
#else
constexpr bool own_allocator = false;
#endif

/// The system's mode of handing out large pages: "always", "madvise" (where
/// a program asks) or "never".
std::string large_page_mode() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(f, modes);
  for (const char* m : {"always", "madvise"})
    if (modes.find(std::string("[") + m + "]") != std::string::npos) return m;
  return "never";
}

/// The THPeligible field of the mapping that holds `address`; -1 for none.
int eligible_at(const void* address) {
  std::ifstream f("/proc/self/smaps");
  std::uintptr_t a = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(f, line);) {
    unsigned long from, to;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
      inside = a >= from && a < to;
    } else if (inside && line.rfind("THPeligible:", 0) == 0) {
      return std::stoi(line.substr(12));
    }
  }
  return -1;
}

TEST(HeapInLargePages, TheBlocksTakenNextLieInLargePages) {
  std::string mode = large_page_mode();
  if (own_allocator || mode == "never") GTEST_SKIP() << "no large pages from this heap here";
  if (mode == "madvise") {
    // Too few bytes to be sure of a whole large page: nothing is marked.
    platform::heap_in_large_pages(std::size_t{3} << 20);
    std::vector<char> small(std::size_t{6} << 20, 'y');
    EXPECT_EQ(eligible_at(small.data() + (std::size_t{3} << 20)), 0);
  }
  platform::heap_in_large_pages(std::size_t{8} << 20);
  std::vector<char> block(std::size_t{6} << 20, 'x');
  EXPECT_EQ(eligible_at(block.data() + (std::size_t{3} << 20)), 1);
  EXPECT_EQ(block[std::size_t{5} << 20], 'x');
}

}  // namespace
