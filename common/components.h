#pragma once
// The strongly connected components of a graph given as lists of edges.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace components {

/// The component of every node of a graph of start.size() - 1 nodes, whose
/// edges of node i lead to edges[start[i]] .. edges[start[i + 1] - 1]:
/// numbered from 0 as they close (Tarjan's method, with a stack of calls of
/// its own, so no depth of the graph can overflow the program's stack). The
/// components a node's edges lead to are numbered before its own.
template <class index>
std::vector<index> strong_components(const std::vector<index>& start, const std::vector<index>& edges) {
  constexpr index unset = std::numeric_limits<index>::max();
  const std::size_t n = start.empty() ? 0 : start.size() - 1;
  std::vector<index> comp(n, unset), order(n, unset), low(n, 0), open;
  std::vector<std::pair<index, index>> calls;  // node, its next edge
  index counter = 0, closed = 0;
  auto enter = [&](index v) {
    order[std::size_t(v)] = low[std::size_t(v)] = counter++;
    open.push_back(v);
    calls.emplace_back(v, start[std::size_t(v)]);
  };
  for (std::size_t root = 0; root < n; ++root) {
    if (order[root] != unset) continue;
    enter(index(root));
    while (!calls.empty()) {
      index v = calls.back().first;
      if (calls.back().second < start[std::size_t(v) + 1]) {
        index w = edges[std::size_t(calls.back().second++)];
        if (order[std::size_t(w)] == unset)
          enter(w);
        else if (comp[std::size_t(w)] == unset)
          low[std::size_t(v)] = std::min(low[std::size_t(v)], order[std::size_t(w)]);
        continue;
      }
      calls.pop_back();
      if (low[std::size_t(v)] == order[std::size_t(v)]) {
        index w;
        do {
          w = open.back();
          open.pop_back();
          comp[std::size_t(w)] = closed;
        } while (w != v);
        ++closed;
      }
      if (!calls.empty()) {
        index& up = low[std::size_t(calls.back().first)];
        up = std::min(up, low[std::size_t(v)]);
      }
    }
  }
  return comp;
}

}  // namespace components
