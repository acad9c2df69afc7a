#include "gramdoc/prefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace gramdoc;

namespace {

/// A small grammar written "S -> a S | B ; B -> b |": lower-case letters
/// are terminals (atoms 1 ..), upper-case ones nonterminals, the first
/// rule's left side the start symbol; "#" is a marker. Its sets are found
/// here by the textbook's fixpoints.
struct small {
  prefix_grammar g;
  std::vector<std::string> names;  ///< per atom
  std::vector<std::set<std::int32_t>> follow;

  explicit small(const std::string& text) {
    names.push_back("");  // the end of the input
    for (char c : text)
      if ((c >= 'a' && c <= 'z') || c == '#') add(std::string(1, c));
    for (char c : text)
      if (c >= 'A' && c <= 'Z') add(std::string(1, c));
    std::size_t atoms = names.size();
    g.terminal.assign(atoms, false);
    g.special.assign(atoms, false);
    for (std::size_t a = 0; a < atoms; ++a) {
      g.terminal[a] = a == 0 || (names[a][0] >= 'a' && names[a][0] <= 'z');
      g.special[a] = names[a] == "#";
    }
    g.left.push_back(0);
    g.right.emplace_back();
    std::istringstream in(text);
    for (std::string rule; std::getline(in, rule, ';');) {
      std::istringstream words(rule);
      std::string left, arrow, w;
      words >> left >> arrow;
      g.left.push_back(atom(left));
      g.right.emplace_back();
      while (words >> w) {
        if (w == "|") {
          g.left.push_back(atom(left));
          g.right.emplace_back();
        } else {
          for (char c : w) g.right.back().push_back(atom(std::string(1, c)));
        }
      }
    }
    g.start = g.left[1];
    sets();
  }

  std::int32_t atom(const std::string& n) const {
    return std::int32_t(std::find(names.begin(), names.end(), n) - names.begin());
  }

  /// Nullable, First and Follow, until nothing changes.
  void sets() {
    std::size_t atoms = names.size();
    g.nullable.assign(atoms, false);
    for (std::size_t a = 0; a < atoms; ++a) g.nullable[a] = g.special[a];
    std::vector<std::set<std::int32_t>> first(atoms);
    follow.assign(atoms, {});
    follow[std::size_t(g.start)].insert(0);
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t r = 1; r < g.left.size(); ++r) {
        std::size_t a = std::size_t(g.left[r]);
        bool all = true;
        for (std::int32_t x : g.right[r]) {
          std::size_t sx = std::size_t(x);
          std::size_t before = first[a].size();
          if (g.terminal[sx]) first[a].insert(x);
          else first[a].insert(first[sx].begin(), first[sx].end());
          changed |= first[a].size() != before;
          if (!g.nullable[sx]) {
            all = false;
            break;
          }
        }
        if (all && !g.nullable[a]) g.nullable[a] = changed = true;
        // What follows each nonterminal of the rule.
        for (std::size_t i = 0; i < g.right[r].size(); ++i) {
          std::size_t x = std::size_t(g.right[r][i]);
          if (g.terminal[x] || g.special[x]) continue;
          std::size_t before = follow[x].size();
          std::set<std::int32_t> rest = first_of(g.right[r], i + 1, first);
          follow[x].insert(rest.begin(), rest.end());
          if (vanishes(g.right[r], i + 1)) follow[x].insert(follow[a].begin(), follow[a].end());
          changed |= follow[x].size() != before;
        }
      }
    }
    g.first.assign(atoms, {});
    for (std::size_t a = 0; a < atoms; ++a) g.first[a].assign(first[a].begin(), first[a].end());
  }

  std::set<std::int32_t> first_of(const std::vector<std::int32_t>& s, std::size_t from,
                                  const std::vector<std::set<std::int32_t>>& first) const {
    std::set<std::int32_t> out;
    for (std::size_t i = from; i < s.size(); ++i) {
      std::size_t x = std::size_t(s[i]);
      if (g.terminal[x]) {
        out.insert(s[i]);
        return out;
      }
      out.insert(first[x].begin(), first[x].end());
      if (!g.nullable[x]) return out;
    }
    return out;
  }
  bool vanishes(const std::vector<std::int32_t>& s, std::size_t from) const {
    for (std::size_t i = from; i < s.size(); ++i)
      if (g.terminal[std::size_t(s[i])] || !g.nullable[std::size_t(s[i])]) return false;
    return true;
  }
  /// True when t can come first of `s` then the end of the input.
  bool can_begin(const std::vector<std::int32_t>& s, std::int32_t t) const {
    for (std::int32_t x : s) {
      std::size_t sx = std::size_t(x);
      if (g.terminal[sx]) return x == t;
      if (std::binary_search(g.first[sx].begin(), g.first[sx].end(), std::uint16_t(t))) return true;
      if (!g.nullable[sx]) return false;
    }
    return t == 0;
  }

  /// The table's cells of several rules: (nonterminal, terminal, rule, rule).
  std::vector<std::array<std::int32_t, 4>> conflicts() const {
    std::vector<std::array<std::int32_t, 4>> out;
    std::vector<std::set<std::int32_t>> first(names.size());
    for (std::size_t a = 0; a < names.size(); ++a) first[a].insert(g.first[a].begin(), g.first[a].end());
    for (std::size_t n = 0; n < names.size(); ++n) {
      if (g.terminal[n] || g.special[n]) continue;
      for (std::int32_t t = 0; t < std::int32_t(names.size()); ++t) {
        if (!g.terminal[std::size_t(t)]) continue;
        std::vector<std::int32_t> in;
        for (std::size_t r = 1; r < g.left.size(); ++r) {
          if (g.left[r] != std::int32_t(n)) continue;
          bool on = first_of(g.right[r], 0, first).contains(t) ||
                    (vanishes(g.right[r], 0) && follow[n].contains(t));
          if (on) in.push_back(std::int32_t(r));
        }
        for (std::size_t i = 1; i < in.size(); ++i) out.push_back({std::int32_t(n), t, in[i - 1], in[i]});
      }
    }
    return out;
  }

  /// The shortest prefix by brute force: every leftmost derivation, as a
  /// stack machine that expands a nonterminal on top by any of its rules
  /// and reads a terminal on top, with at most `depth` symbols on the
  /// stack and `longest` terminals read; -1 when none within them. With
  /// `only`, the terminals read must be those.
  int brute(std::int32_t n, std::int32_t t, int r1, int r2, std::size_t depth, std::size_t longest,
            const std::vector<std::int32_t>* only = nullptr) const {
    using stack = std::vector<std::int32_t>;  // top last
    std::set<stack> level{stack{g.start}};
    for (std::size_t read = 0; read <= longest; ++read) {
      // Every expansion within the depth, then whether one is at the conflict.
      std::set<stack> seen = level;
      std::vector<stack> todo(level.begin(), level.end());
      std::set<stack> next;
      while (!todo.empty()) {
        stack s = todo.back();
        todo.pop_back();
        if (s.empty()) continue;
        std::int32_t top = s.back();
        std::size_t st = std::size_t(top);
        if (top == n) {
          stack below(s.rbegin() + 1, s.rend());
          auto applies = [&](int r) {
            stack rest = g.right[std::size_t(r)];
            rest.insert(rest.end(), below.begin(), below.end());
            return can_begin(rest, t);
          };
          if (applies(r1) && applies(r2) && (!only || read == only->size())) return int(read);
        }
        if (g.special[st]) {
          stack t2(s.begin(), s.end() - 1);
          if (seen.insert(t2).second) todo.push_back(t2);
        } else if (g.terminal[st]) {
          if (read < longest && (!only || (read < only->size() && (*only)[read] == top)))
            next.insert(stack(s.begin(), s.end() - 1));
        } else {
          for (std::size_t r = 1; r < g.left.size(); ++r) {
            if (g.left[r] != top) continue;
            stack e(s.begin(), s.end() - 1);
            e.insert(e.end(), g.right[r].rbegin(), g.right[r].rend());
            if (e.size() <= depth && seen.insert(e).second) todo.push_back(e);
          }
        }
      }
      level = std::move(next);
    }
    return -1;
  }

 private:
  void add(const std::string& n) {
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  }
};

/// The prefix as the names of its terminals, joined by blanks.
std::string words(const small& s, const std::vector<std::int32_t>& p) {
  std::string out;
  for (std::int32_t x : p) out += (out.empty() ? "" : " ") + s.names[std::size_t(x)];
  return out;
}

TEST(Prefix, TheDanglingElse) {
  // S = 'i' 'x' 't' S [ 'e' S ] / 'x' .  with H the option.
  small s("S -> i x t S H | x ; H -> | e S");
  prefixes p(s.g);
  auto w = p.shortest(s.atom("H"), s.atom("e"), 3, 4);
  ASSERT_TRUE(w);
  EXPECT_EQ(words(s, w->terminals), "i x t i x t x");
  EXPECT_EQ(w->length, 7u);
}

TEST(Prefix, EachKindOfConflict) {
  struct row {
    const char* grammar;
    const char* n;
    char t;
    int r1, r2;
    const char* want;  ///< nullptr: no input reaches it
  };
  const row rows[] = {
      // First/First, reached as soon as A stands on top.
      {"S -> a A ; A -> b c | b d", "A", 'b', 2, 3, "a"},
      // First/Follow: the empty rule of A needs 'b' after it, which only the
      // second way to A gives.
      {"S -> x A c | y A b ; A -> | b", "A", 'b', 3, 4, "y"},
      // Follow/Follow at the end of the input.
      {"S -> a A ; A -> B | C ; B -> ; C ->", "A", '\0', 2, 3, "a"},
      // A marker stands in the way and is stepped over.
      {"S -> # a A ; A -> b | b c", "A", 'b', 2, 3, "a"},
      // The empty rule never applies on 'b': A is always followed by 'c'.
      {"S -> A c ; A -> | b", "A", 'b', 2, 3, nullptr},
      // No input reaches A: B before it derives no string of terminals.
      {"S -> B A | x ; B -> B b ; A -> a | a", "A", 'a', 4, 5, nullptr},
  };
  for (const row& r : rows) {
    small s(r.grammar);
    prefixes p(s.g);
    std::int32_t t = r.t == '\0' ? 0 : s.atom(std::string(1, r.t));
    auto w = p.shortest(s.atom(r.n), t, r.r1, r.r2);
    if (!r.want) {
      EXPECT_FALSE(w) << r.grammar;
      continue;
    }
    ASSERT_TRUE(w) << r.grammar;
    EXPECT_EQ(words(s, w->terminals), r.want) << r.grammar;
    EXPECT_EQ(w->length, w->terminals.size()) << r.grammar;
  }
}

TEST(Prefix, ALongPrefixIsCut) {
  small s("S -> A A A A x B ; A -> a a a ; B -> b | b");
  prefixes p(s.g);
  auto w = p.shortest(s.atom("B"), s.atom("b"), 3, 4, 5);
  ASSERT_TRUE(w);
  EXPECT_EQ(words(s, w->terminals), "a a a a a");
  EXPECT_EQ(w->length, 13u) << "the whole prefix is still counted";
}

TEST(Prefix, IsAsShortAsABruteForceSearchFinds) {
  std::mt19937 rng(5);
  const char* symbols[] = {"a", "b", "c", "A", "B", "C", "#"};
  int compared = 0;
  for (int round = 0; round < 600; ++round) {
    std::string text;
    for (const char* left : {"S", "A", "B", "C"}) {
      text += std::string(text.empty() ? "" : " ; ") + left + " ->";
      int alts = 1 + int(rng() % 3);
      for (int a = 0; a < alts; ++a) {
        text += a == 0 ? " " : " | ";
        int len = int(rng() % 4);
        for (int k = 0; k < len; ++k) text += symbols[rng() % 6 + (rng() % 9 == 0 ? 1 : 0)];
      }
    }
    small s(text);
    prefixes p(s.g);
    for (auto [n, t, r1, r2] : s.conflicts()) {
      auto w = p.shortest(n, t, r1, r2);
      int bf = s.brute(n, t, r1, r2, 9, 7);
      if (bf >= 0) {
        // The search finds every prefix the brute force does, and none longer.
        ASSERT_TRUE(w) << text << " at " << s.names[std::size_t(n)] << " " << t;
        EXPECT_LE(w->terminals.size(), std::size_t(bf)) << text;
        EXPECT_EQ(w->length, w->terminals.size()) << text;
        ++compared;
      }
      // What the search finds reaches the conflict.
      if (w && w->terminals.size() <= 7) {
        EXPECT_EQ(s.brute(n, t, r1, r2, 14, w->terminals.size(), &w->terminals), int(w->terminals.size())) << text;
      }
    }
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
