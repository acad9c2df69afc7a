/*
 * Checks strong_components on a seven-node graph with known cycles, then on a chain of a million
 * nodes.
 */
#include "common/components.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(StrongComponents, GroupCyclesAndNumberWhatTheyLeadToFirst) {
  // 0 -> 1 -> 2 -> 0 (a cycle) -> 3; 3 -> 4 -> 3; 5 alone; 6 -> 6.
  std::vector<std::int32_t> start{0, 1, 2, 4, 5, 6, 6, 7};
  // Node 2 owns edges[2] and edges[3], leading to 0 and 3; node 5 owns none, since start[5] and
  // start[6] are both 6.
  std::vector<std::int32_t> edges{1, 2, 0, 3, 4, 3, 6};
  std::vector<std::int32_t> c = components::strong_components(start, edges);
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[0], c[1]);
  EXPECT_EQ(c[1], c[2]);
  EXPECT_EQ(c[3], c[4]);
  EXPECT_NE(c[0], c[3]);
  EXPECT_LT(c[3], c[0]);  // what a component leads to comes first
  EXPECT_NE(c[5], c[6]);
  std::int32_t most = *std::max_element(c.begin(), c.end());
  EXPECT_EQ(most, 3);  // four components, numbered from 0
}

TEST(StrongComponents, ALongChainNeedsNoDeepStack) {
  const std::uint32_t n = 1000000;
  std::vector<std::uint32_t> start(n + 1), edges(n - 1);
  // The cap at n - 1 makes the last two entries equal, so the chain's last node has no edges.
  for (std::uint32_t i = 0; i <= n; ++i) start[i] = std::min(i, n - 1);
  for (std::uint32_t i = 0; i + 1 < n; ++i) edges[i] = i + 1;
  std::vector<std::uint32_t> c = components::strong_components(start, edges);
  EXPECT_EQ(c[n - 1], 0u);
  EXPECT_EQ(c[0], n - 1);
}

}  // namespace
