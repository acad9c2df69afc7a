#include "gramdoc/prefix.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace gramdoc {

namespace {

/// No string: a length that is not known, or that no string has.
constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
/// Lengths saturate here: a shortest string may be longer than any count.
constexpr std::uint64_t huge = std::uint64_t(1) << 60;

/// The sum of two lengths, none when either is none, saturating at huge.
std::uint64_t add(std::uint64_t a, std::uint64_t b) {
  return a == none || b == none ? none : a >= huge || b >= huge ? huge : std::min(a + b, huge);
}

/// A queue of the cheapest first.
using entry = std::pair<std::uint64_t, std::int32_t>;
using cheapest_first = std::priority_queue<entry, std::vector<entry>, std::greater<>>;

}  // namespace

prefixes::prefixes(const prefix_grammar& g) : g_(g) {
  const std::size_t atoms = g.terminal.size(), rules = g.left.size();
  uses_.resize(atoms);
  right_start_.assign(rules + 1, 0);
  for (std::size_t r = 1; r < rules; ++r) {
    right_start_[r + 1] = right_start_[r] + g.right[r].size();
    for (std::size_t i = 0; i < g.right[r].size(); ++i)
      uses_[std::size_t(g.right[r][i])].push_back({std::int32_t(r), std::int32_t(i)});
  }
  // The shortest string of each nonterminal, by Knuth's generalisation of
  // Dijkstra's method: a rule's length is known once its nonterminals' are.
  length_.assign(atoms, none);
  best_.assign(atoms, 0);
  std::vector<std::uint64_t> partial(rules, 0);
  std::vector<std::int32_t> missing(rules, 0);
  cheapest_first queue;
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
    for (step u : uses_[a]) {
      partial[std::size_t(u.rule)] = add(partial[std::size_t(u.rule)], len);
      if (--missing[std::size_t(u.rule)] == 0) queue.push({partial[std::size_t(u.rule)], u.rule});
    }
  }
  // What is read before each position of each rule.
  before_.assign(right_start_[rules], 0);
  for (std::size_t r = 1; r < rules; ++r) {
    std::uint64_t read = 0;
    for (std::size_t i = 0; i < g.right[r].size(); ++i) {
      before_[right_start_[r] + i] = read;
      read = add(read, length_[std::size_t(g.right[r][i])]);
    }
  }
  // The cheapest way from the start to each nonterminal on top of the
  // stack: a nonterminal's rule puts each of its right side's
  // nonterminals on top once what stands before it is read.
  std::vector<std::vector<std::int32_t>> rules_of(atoms);
  for (std::size_t r = 1; r < rules; ++r) rules_of[std::size_t(g.left[r])].push_back(std::int32_t(r));
  reach_.assign(atoms, none);
  reached_by_.assign(atoms, {});
  std::vector<bool> done(atoms, false);
  reach_[std::size_t(g.start)] = 0;
  queue.push({0, g.start});
  while (!queue.empty()) {
    auto [c, a] = queue.top();
    queue.pop();
    if (done[std::size_t(a)]) continue;
    done[std::size_t(a)] = true;
    for (std::int32_t r : rules_of[std::size_t(a)]) {
      const std::vector<std::int32_t>& right = g.right[std::size_t(r)];
      for (std::size_t i = 0; i < right.size(); ++i) {
        std::size_t x = std::size_t(right[i]);
        std::uint64_t cost = add(c, before_[right_start_[std::size_t(r)] + i]);
        if (cost == none) break;  // what stands before derives no string
        if (g.terminal[x] || g.special[x] || cost >= reach_[x]) continue;
        reach_[x] = cost;
        reached_by_[x] = {r, std::int32_t(i)};
        queue.push({cost, std::int32_t(x)});
      }
    }
  }
  up_cost_.assign(atoms, none);
  up_by_.assign(atoms, {});
  up_seen_.assign(atoms, 0);
}

bool prefixes::begins(std::int32_t rule, std::size_t from, std::int32_t t) const {
  const std::vector<std::int32_t>& symbols = g_.right[std::size_t(rule)];
  for (std::size_t i = from; i < symbols.size(); ++i) {
    std::size_t x = std::size_t(symbols[i]);
    if (g_.special[x]) continue;
    if (g_.terminal[x]) return std::int32_t(x) == t && t != 0;
    if (t > 0 && std::binary_search(g_.first[x].begin(), g_.first[x].end(), std::uint16_t(t))) return true;
    if (!g_.nullable[x]) return false;
  }
  return false;
}

bool prefixes::vanishes(std::int32_t rule, std::size_t from) const {
  const std::vector<std::int32_t>& symbols = g_.right[std::size_t(rule)];
  for (std::size_t i = from; i < symbols.size(); ++i) {
    std::size_t x = std::size_t(symbols[i]);
    if (!g_.special[x] && (g_.terminal[x] || !g_.nullable[x])) return false;
  }
  return true;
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

void prefixes::append_before(step s, std::vector<std::int32_t>& out, std::size_t most) const {
  const std::vector<std::int32_t>& right = g_.right[std::size_t(s.rule)];
  for (std::int32_t k = 0; k < s.at && out.size() < most; ++k) append_shortest(right[std::size_t(k)], out, most);
}

void prefixes::append_way_to(std::int32_t x, std::vector<step>& out) const {
  std::size_t from = out.size();
  for (std::int32_t y = x; y != g_.start; y = g_.left[std::size_t(reached_by_[std::size_t(y)].rule)])
    out.push_back(reached_by_[std::size_t(y)]);
  std::reverse(out.begin() + std::ptrdiff_t(from), out.end());
}

std::optional<found_prefix> prefixes::shortest(std::int32_t n, std::int32_t t, int r1, int r2, std::size_t most) {
  bool begins_a = begins(r1, 0, t), begins_b = begins(r2, 0, t);
  // A rule that neither begins with t nor vanishes never applies on t.
  if ((!begins_a && !vanishes(r1, 0)) || (!begins_b && !vanishes(r2, 0))) return std::nullopt;
  std::vector<step> way;
  if (begins_a && begins_b) {
    // Wherever n stands, both rules go on with t.
    if (reach_[std::size_t(n)] == none) return std::nullopt;
    append_way_to(n, way);
  } else {
    // t must follow n. Searched from n up: a rule that puts a nonterminal
    // on top lets t follow it when t begins what stands after it there, or
    // when that can vanish and t follows the rule's left side. The way
    // ends at a rule of the first kind, reached from the start by the
    // cheapest way, or at the start symbol itself for the end of the input.
    ++up_round_;
    cheapest_first queue;
    auto seen = [&](std::int32_t a) { return up_seen_[std::size_t(a)] == up_round_; };
    up_seen_[std::size_t(n)] = up_round_;
    up_cost_[std::size_t(n)] = 0;
    queue.push({0, n});
    std::uint64_t best = none;
    step anchor{};            // the rule where t begins what follows, best so far
    bool from_start = false;  // the best ends at the start symbol
    while (!queue.empty()) {
      auto [c, x] = queue.top();
      queue.pop();
      if (c != up_cost_[std::size_t(x)]) continue;
      if (c >= best) break;  // nothing cheaper can come
      if (x == g_.start && t == 0) {
        best = c;
        from_start = true;
        continue;
      }
      for (step u : uses_[std::size_t(x)]) {
        bool starts = begins(u.rule, std::size_t(u.at) + 1, t);
        if (!starts && !vanishes(u.rule, std::size_t(u.at) + 1)) continue;
        std::int32_t a = g_.left[std::size_t(u.rule)];
        std::uint64_t cost = add(c, before_[right_start_[std::size_t(u.rule)] + std::size_t(u.at)]);
        if (cost == none) continue;
        if (starts) {
          std::uint64_t whole = add(cost, reach_[std::size_t(a)]);
          if (whole < best) {
            best = whole;
            anchor = u;
            from_start = false;
          }
        }
        if (!seen(a) || cost < up_cost_[std::size_t(a)]) {
          up_seen_[std::size_t(a)] = up_round_;
          up_cost_[std::size_t(a)] = cost;
          up_by_[std::size_t(a)] = u;
          queue.push({cost, a});
        }
      }
    }
    if (best == none) return std::nullopt;
    // The way: from the start to where it begins, then down to n.
    std::int32_t top = g_.start;
    if (!from_start) {
      append_way_to(g_.left[std::size_t(anchor.rule)], way);
      way.push_back(anchor);
      top = g_.right[std::size_t(anchor.rule)][std::size_t(anchor.at)];
    }
    for (std::int32_t y = top; y != n;) {
      step s = up_by_[std::size_t(y)];
      way.push_back(s);
      y = g_.right[std::size_t(s.rule)][std::size_t(s.at)];
    }
  }
  found_prefix out;
  for (step s : way) {
    append_before(s, out.terminals, most);
    out.length = add(out.length, before_[right_start_[std::size_t(s.rule)] + std::size_t(s.at)]);
  }
  if (out.terminals.size() > most) out.terminals.resize(most);
  return out;
}

}  // namespace gramdoc
