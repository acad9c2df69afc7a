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

/// Whether the system hands out large pages where a program asks.
bool large_pages_offered() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(f, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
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
  if (own_allocator || !large_pages_offered()) GTEST_SKIP() << "no large pages from this heap here";
  platform::heap_in_large_pages(std::size_t{8} << 20);
  std::vector<char> block(std::size_t{6} << 20, 'x');
  EXPECT_EQ(eligible_at(block.data() + (std::size_t{3} << 20)), 1);
  EXPECT_EQ(block[std::size_t{5} << 20], 'x');
}

}  // namespace
