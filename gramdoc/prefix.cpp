#include "gramdoc/prefix.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace gramdoc {

namespace {

constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
/// Lengths saturate here: a shortest string may be longer than any count.
constexpr std::uint64_t huge = std::uint64_t(1) << 60;

std::uint64_t add(std::uint64_t a, std::uint64_t b) { return a >= huge || b >= huge ? huge : std::min(a + b, huge); }

}  // namespace

prefixes::prefixes(const prefix_grammar& g) : g_(g) {
  const std::size_t atoms = g.terminal.size(), rules = g.left.size();
  std::vector<std::vector<std::int32_t>> uses(atoms);  // per atom: the rules it stands in, once per occurrence
  rules_of_.resize(atoms);
  for (std::size_t r = 1; r < rules; ++r) {
    rules_of_[std::size_t(g.left[r])].push_back(std::int32_t(r));
    for (std::int32_t x : g.right[r]) uses[std::size_t(x)].push_back(std::int32_t(r));
  }
  // The shortest string of each nonterminal, by Knuth's generalisation of
  // Dijkstra's method: a rule's length is known once its nonterminals' are.
  length_.assign(atoms, none);
  best_.assign(atoms, 0);
  std::vector<std::uint64_t> partial(rules, 0);
  std::vector<std::int32_t> missing(rules, 0);
  using entry = std::pair<std::uint64_t, std::int32_t>;  // length, rule
  std::priority_queue<entry, std::vector<entry>, std::greater<>> queue;
  for (std::size_t a = 0; a < atoms; ++a)
    if (g.terminal[a] || g.special[a]) length_[a] = g.special[a] ? 0 : 1;
  for (std::size_t r = 1; r < rules; ++r) {
    for (std::int32_t x : g.right[r]) {
      if (length_[std::size_t(x)] != none)
        partial[r] = add(partial[r], length_[std::size_t(x)]);
      else
        ++missing[r];
    }
    if (missing[r] == 0) queue.push({partial[r], std::int32_t(r)});
  }
  while (!queue.empty()) {
    auto [len, r] = queue.top();
    queue.pop();
    std::size_t a = std::size_t(g.left[std::size_t(r)]);
    if (length_[a] != none) continue;
    length_[a] = len;
    best_[a] = r;
    for (std::int32_t q : uses[a]) {
      partial[std::size_t(q)] = add(partial[std::size_t(q)], len);
      if (--missing[std::size_t(q)] == 0) queue.push({partial[std::size_t(q)], q});
    }
  }
}

bool prefixes::begins(const std::vector<std::int32_t>& symbols, std::size_t from, std::int32_t t) const {
  for (std::size_t i = from; i < symbols.size(); ++i) {
    std::size_t x = std::size_t(symbols[i]);
    if (g_.special[x]) continue;
    if (g_.terminal[x]) return std::int32_t(x) == t && t != 0;
    if (t > 0 && std::binary_search(g_.first[x].begin(), g_.first[x].end(), std::uint16_t(t))) return true;
    if (!g_.nullable[x]) return false;
  }
  return false;
}

bool prefixes::vanishes(const std::vector<std::int32_t>& symbols, std::size_t from) const {
  for (std::size_t i = from; i < symbols.size(); ++i) {
    std::size_t x = std::size_t(symbols[i]);
    if (!g_.special[x] && (g_.terminal[x] || !g_.nullable[x])) return false;
  }
  return true;
}

prefixes::reach prefixes::search(std::int32_t t) const {
  const std::size_t states = 2 * g_.terminal.size();
  reach m;
  m.cost.assign(states, none);
  m.from.assign(states, -1);
  m.by.assign(states, 0);
  m.at.assign(states, 0);
  using entry = std::pair<std::uint64_t, std::int64_t>;  // cost, state
  std::priority_queue<entry, std::vector<entry>, std::greater<>> queue;
  // A state is a nonterminal on top of the stack, and whether t can begin
  // what lies below it (the end of the input below the start symbol).
  std::int64_t first = 2 * std::int64_t(g_.start) + (t == 0 ? 1 : 0);
  m.cost[std::size_t(first)] = 0;
  queue.push({0, first});
  std::vector<bool> done(states, false);
  std::vector<char> follows;
  while (!queue.empty()) {
    auto [c, s] = queue.top();
    queue.pop();
    if (done[std::size_t(s)]) continue;
    done[std::size_t(s)] = true;
    bool below = s % 2 == 1;
    for (std::int32_t r : rules_of_[std::size_t(s / 2)]) {
      const std::vector<std::int32_t>& right = g_.right[std::size_t(r)];
      // Whether t can begin what stands after each position, below included.
      follows.assign(right.size() + 1, below);
      for (std::size_t i = right.size(); i-- > 0;) {
        std::size_t x = std::size_t(right[i]);
        bool starts = g_.terminal[x] ? std::int32_t(x) == t && t != 0
                      : g_.special[x] ? false
                                      : t > 0 && std::binary_search(g_.first[x].begin(), g_.first[x].end(),
                                                                    std::uint16_t(t));
        bool passes = g_.special[x] || (!g_.terminal[x] && g_.nullable[x]);
        follows[i] = starts || (passes && follows[i + 1]);
      }
      std::uint64_t before = c;  // the prefix read up to position i
      for (std::size_t i = 0; i < right.size() && before != none; ++i) {
        std::size_t x = std::size_t(right[i]);
        if (!g_.terminal[x] && !g_.special[x]) {
          std::int64_t next = 2 * std::int64_t(x) + (follows[i + 1] ? 1 : 0);
          if (before < m.cost[std::size_t(next)]) {
            m.cost[std::size_t(next)] = before;
            m.from[std::size_t(next)] = s;
            m.by[std::size_t(next)] = r;
            m.at[std::size_t(next)] = std::int32_t(i);
            queue.push({before, next});
          }
        }
        before = length_[x] == none ? none : add(before, length_[x]);
      }
    }
  }
  return m;
}

void prefixes::append_shortest(std::int32_t x, std::vector<std::int32_t>& out, std::size_t most) const {
  std::vector<std::int32_t> todo{x};
  while (!todo.empty() && out.size() < most) {
    std::size_t y = std::size_t(todo.back());
    todo.pop_back();
    if (g_.special[y]) continue;
    if (g_.terminal[y]) {
      out.push_back(std::int32_t(y));
      continue;
    }
    const std::vector<std::int32_t>& right = g_.right[std::size_t(best_[y])];
    for (std::size_t i = right.size(); i-- > 0;) todo.push_back(right[i]);
  }
}

std::optional<std::vector<std::int32_t>> prefixes::shortest(std::int32_t n, std::int32_t t, int r1, int r2,
                                                            std::size_t most) {
  const std::vector<std::int32_t>& a = g_.right[std::size_t(r1)];
  const std::vector<std::int32_t>& b = g_.right[std::size_t(r2)];
  bool begins_a = begins(a, 0, t), begins_b = begins(b, 0, t);
  // A rule that neither begins with t nor vanishes never applies on t.
  if ((!begins_a && !vanishes(a, 0)) || (!begins_b && !vanishes(b, 0))) return std::nullopt;
  bool below = !(begins_a && begins_b);  // t must then follow n
  std::int64_t goal = 2 * std::int64_t(n) + 1;
  if (searched_.empty() || searched_.front().first != t) {
    searched_.clear();
    searched_.push_back({t, search(t)});
  }
  const reach& m = searched_.front().second;
  std::int64_t s = goal;
  if (!below && m.cost[std::size_t(goal - 1)] < m.cost[std::size_t(goal)]) s = goal - 1;
  if (m.cost[std::size_t(s)] == none) return std::nullopt;
  // The way from the start, then the shortest strings before each step.
  std::vector<std::int64_t> way;
  for (std::int64_t k = s; m.from[std::size_t(k)] >= 0; k = m.from[std::size_t(k)]) way.push_back(k);
  std::vector<std::int32_t> out;
  for (std::size_t i = way.size(); i-- > 0 && out.size() < most;) {
    const std::vector<std::int32_t>& right = g_.right[std::size_t(m.by[std::size_t(way[i])])];
    for (std::int32_t k = 0; k < m.at[std::size_t(way[i])]; ++k) append_shortest(right[std::size_t(k)], out, most);
  }
  if (out.size() > most) out.resize(most);
  return out;
}

}  // namespace gramdoc
