#pragma once
// Shared by the parser library's unit tests: tables made from rule text by
// lltable's own construction (or with entries given by hand), written as
// LL1 bytes and loaded back; token sequences written as text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/llfile.h"
#include "libllparse/ll1_image.h"
#include "libllparse/llparse.h"
#include "libllparse/prepared_table.h"
#include "lltable/table.h"
#include "lltable/test_support.h"

namespace llparse_test {

/// A reader of `text` (which must outlive it) that gives at most `chunk`
/// bytes a read, as a pipe may give them; all of it at once for chunk 0.
inline llparse::reader chunked_reader(std::string_view text, std::size_t chunk) {
  if (chunk == 0) return llparse::memory_reader(text);
  return [text, chunk](char* buf, std::size_t n) mutable {
    std::size_t take = std::min({n, chunk, text.size()});
    std::memcpy(buf, text.data(), take);
    text.remove_prefix(take);
    return static_cast<long>(take);
  };
}

/// A table entry by names: the nonterminal, the terminal ("" for the end
/// of the input) and the rule.
struct named_entry {
  std::string nonterminal, terminal;
  int rule;
};

/// The store's grammar and table written as an LL1 file, its bytes.
inline std::string store_bytes() {
  std::string name = test_files::temp_name("llparse.ll1");
  llfile::pis_rozkladovou_tabulku(name);
  std::string bytes = test_files::contents(name);
  ::unlink(name.c_str());
  return bytes;
}

/// The part of a loaded table that the parser reads.
inline const llparse::detail::prepared_table& prepared(const llparse::table& t) { return *t.prepared; }

/// Tables made in the store: fresh stores, reports caught, the screen in memory.
class TableTest : public lltable_test::StoreTest {
 protected:
  /// The LL1 bytes of the grammar in rule text ("s => 'x' a | # a => #",
  /// see lltable_test::nahraj), its table built as lltable builds it.
  std::string bytes_of(const std::string& rules) {
    lltable::priprav_sklady();
    lltable::first_start();
    lltable_test::nahraj(rules);
    lltable::vytvor_tabulku();
    std::string bytes = store_bytes();
    reports();
    return bytes;
  }
  /// The LL1 bytes of the grammar with exactly the entries given.
  std::string bytes_with(const std::string& rules, const std::vector<named_entry>& entries) {
    lltable_test::nahraj(rules);
    glob_var::t_ = 0;
    for (const named_entry& e : entries) {
      glob_var::t_ = glob_var::t_ + 1;
      (*glob_var::tabulka)[glob_var::t_] = glob_var::pek{
          lltable_test::a(e.nonterminal), e.terminal.empty() ? 0 : lltable_test::a(e.terminal), e.rule};
    }
    std::string bytes = store_bytes();
    reports();
    return bytes;
  }
  /// A loaded table; the test fails when it cannot be loaded.
  llparse::table load(const std::string& bytes) {
    llparse::table t;
    llparse::load_error e;
    EXPECT_TRUE(llparse::load_table_bytes(bytes, t, e)) << e.message;
    return t;
  }
  llparse::table table_of(const std::string& rules) { return load(bytes_of(rules)); }
};

/// The terminals a(i) and b(i) of wide_image's nonterminal xi: two distinct
/// terminals of 1 .. t, scattered.
inline std::pair<int, int> wide_heads(int i, int t) {
  int a = static_cast<int>((static_cast<long>(i) * 7919) % t) + 1;
  int b = static_cast<int>((static_cast<long>(i) * 104729 + 13) % t) + 1;
  return {a, b == a ? a % t + 1 : b};
}

/// A table of n nonterminals x0 .. x(n-1) (atoms t + 1 ..) and t terminals
/// 't1' .. 't<t>' whose rows share the columns: xi => 'a(i)' x(i+1) (rule
/// 2i + 1; 'a(i)' alone for the last) | 'b(i)' (rule 2i + 2), the terminals
/// a(i) and b(i) spread over all of them.
inline ll1_image wide_image(int n, int t) {
  ll1_image g;
  g.terminals = t;
  for (int k = 1; k <= t; ++k) g.names.push_back("'t" + std::to_string(k) + "'");
  for (int i = 0; i < n; ++i) g.names.push_back("x" + std::to_string(i));
  for (int i = 0; i < n; ++i) {
    int x = t + 1 + i;
    auto [a, b] = wide_heads(i, t);
    g.rules.push_back({x, i + 1 < n ? std::vector<int>{a, x + 1} : std::vector<int>{a}});
    g.entries.push_back({x, a, static_cast<int>(g.rules.size())});
    g.rules.push_back({x, {b}});
    g.entries.push_back({x, b, static_cast<int>(g.rules.size())});
  }
  return g;
}

/// A small random grammar and table, as a file written by hand may hold
/// them: left recursion and cycles, nullable chains, specials, cells of
/// several rules (with rules of other left sides too), and often more
/// terminals in those cells than one word of bits holds.
inline ll1_image random_image(std::mt19937& rng) {
  auto below = [&](std::size_t n) { return static_cast<int>(rng() % n); };
  ll1_image g;
  g.terminals = 1 + below(150);
  g.specials = below(3);
  int n = 1 + below(30);
  for (int k = 1; k <= g.terminals; ++k) g.names.push_back("'t" + std::to_string(k) + "'");
  for (int k = 0; k < g.specials; ++k) g.names.push_back(k == 0 ? "[,]" : "[n]");
  for (int i = 0; i < n; ++i) g.names.push_back("n" + std::to_string(i));
  int first_nt = g.terminals + g.specials + 1, atoms = first_nt + n - 1;
  std::vector<std::vector<int>> rules_of(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int k = 0, alts = 1 + below(3); k < alts; ++k) {
      std::vector<int> rhs;
      for (int j = 0, len = below(4); j < len; ++j) rhs.push_back(below(3) == 0 ? first_nt + below(n) : 1 + below(atoms));
      g.rules.push_back({first_nt + i, rhs});
      rules_of[static_cast<std::size_t>(i)].push_back(static_cast<int>(g.rules.size()));
    }
  for (int e = 0, entries = 1 + below(16 * n); e < entries; ++e) {
    int i = below(n);
    const std::vector<int>& own = rules_of[static_cast<std::size_t>(i)];
    llparse::entry cell{first_nt + i, below(g.terminals + 1), own[static_cast<std::size_t>(below(own.size()))]};
    g.entries.push_back(cell);
    if (below(2) == 0) {
      cell.rule = below(6) == 0 ? 1 + below(g.rules.size()) : own[static_cast<std::size_t>(below(own.size()))];
      g.entries.push_back(cell);
    }
  }
  return g;
}

/// A small random grammar in rule text for lltable to make the table of:
/// nonterminals n0 .. whose rules hold only those after them, or their own
/// at the end after a terminal (so there is no left recursion), empty
/// rules, specials, and cells of several rules where alternatives meet.
inline std::string random_rules(std::mt19937& rng) {
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int n = 2 + below(12), terminals = 2 + below(10);
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += "n" + std::to_string(i) + " =>";
    for (int k = 0, alts = 1 + below(3); k < alts; ++k) {
      if (k > 0) text += " |";
      bool after_terminal = false;
      for (int j = 0, len = below(5); j < len; ++j) {
        int c = below(10);
        if (c < 5 || i + 1 == n) {
          text += " 't" + std::to_string(below(terminals)) + "'";
          after_terminal = true;
        } else if (c < 6) {
          text += below(2) == 0 ? " [,]" : " [n]";
        } else if (c < 8 && after_terminal && j + 1 == len) {
          text += " n" + std::to_string(i);
        } else {
          text += " n" + std::to_string(i + 1 + below(n - i - 1));
        }
      }
    }
    text += " # ";
  }
  return text;
}

/// What the backtracking reference made of an input.
struct reference_parse {
  bool accepted = false;
  bool gave_up = false;      ///< it took more steps than it may
  std::vector<int> derivation;  ///< the rules of the leftmost derivation, and -S for each special S reached
};

/// The reference for the parser's look-ahead: a backtracking stack machine
/// that tries every rule of a conflict cell that the parser decides by
/// looking ahead, in the policy's order, each up to the end of the input,
/// and takes the first that parses it; every other cell by its rule. It
/// looks any number of tokens ahead, and takes exponential time.
inline reference_parse backtrack(const llparse::table& t, const std::vector<llparse::symbol>& input,
                                 long steps = 1'000'000) {
  reference_parse out;
  // Follows `stack` from input[pos] on; true when it parses the rest.
  auto go = [&](auto&& self, std::vector<llparse::symbol> stack, std::size_t pos) -> bool {
    while (true) {
      if (--steps < 0) {
        out.gave_up = true;
        return false;
      }
      llparse::symbol x = stack.back(), la = input[pos];
      if (t.is_nonterminal(x)) {
        std::uint16_t r = t.cell(x, la);
        if (r == 0 || r == llparse::table::loop_cell) return false;
        std::vector<int> rules{r};
        auto c = std::lower_bound(t.conflicts.begin(), t.conflicts.end(), std::pair(x, la),
                                  [](const llparse::conflict& c, std::pair<llparse::symbol, llparse::symbol> cell) {
                                    return std::pair(c.nonterminal, c.terminal) < cell;
                                  });
        if (c != t.conflicts.end() && c->nonterminal == x && c->terminal == la && c->ahead) rules = c->order;
        stack.pop_back();
        for (int rule : rules) {
          std::vector<llparse::symbol> next = stack;
          std::span<const llparse::symbol> rhs = t.right_side(rule);
          next.insert(next.end(), rhs.rbegin(), rhs.rend());
          std::size_t mark = out.derivation.size();
          out.derivation.push_back(rule);
          if (rules.size() == 1) {
            stack = std::move(next);
            break;
          }
          if (self(self, std::move(next), pos)) return true;
          out.derivation.resize(mark);
          if (out.gave_up) return false;
        }
        if (rules.size() > 1) return false;
      } else if (t.is_terminal(x)) {
        if (x != la) return false;
        stack.pop_back();
        if (x == 0) return true;
        ++pos;
      } else {
        out.derivation.push_back(-x);
        stack.pop_back();
      }
    }
  };
  out.accepted = go(go, std::vector<llparse::symbol>{0, t.start()}, 0);
  if (!out.accepted) out.derivation.clear();
  return out;
}

/// A sentence of the table's grammar (as terminals, the end of the input
/// last): the leftmost nonterminal expanded by a rule of its own chosen at
/// random, past a depth of a few levels by the rule that derives the
/// fewest tokens.
inline std::vector<llparse::symbol> random_sentence(const llparse::table& t, std::mt19937& rng) {
  // The fewest tokens each nonterminal derives, and the rule that does.
  const std::size_t atoms = t.names.size();
  std::vector<long> fewest(atoms, 1L << 30);
  std::vector<int> by(atoms, 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 1; r <= t.rules(); ++r) {
      long sum = 0;
      for (llparse::symbol x : t.right_side(r))
        sum += t.is_terminal(x) ? 1 : t.is_nonterminal(x) ? fewest[static_cast<std::size_t>(x)] : 0;
      std::size_t n = static_cast<std::size_t>(t.left[static_cast<std::size_t>(r)]);
      if (sum < fewest[n]) {
        fewest[n] = sum;
        by[n] = r;
        changed = true;
      }
    }
  }
  std::vector<std::vector<int>> rules_of(atoms);
  for (int r = 1; r <= t.rules(); ++r) rules_of[static_cast<std::size_t>(t.left[static_cast<std::size_t>(r)])].push_back(r);
  std::vector<llparse::symbol> out;
  std::vector<std::pair<llparse::symbol, int>> stack{{t.start(), 0}};  // symbol, depth
  while (!stack.empty() && out.size() < 40) {
    auto [x, depth] = stack.back();
    stack.pop_back();
    if (t.is_terminal(x)) {
      out.push_back(x);
    } else if (t.is_nonterminal(x)) {
      const std::vector<int>& own = rules_of[static_cast<std::size_t>(x)];
      int r = depth > 4 || own.empty() ? by[static_cast<std::size_t>(x)] : own[rng() % own.size()];
      std::span<const llparse::symbol> rhs = t.right_side(r);
      for (auto it = rhs.rbegin(); it != rhs.rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
  }
  out.push_back(0);
  return out;
}

/// Tokens of a table from words: each word is a terminal's name without
/// quotes, "name@text" for a token with a text of its own; the place is the
/// word's number on line 1.
inline std::vector<llparse::token> tokens_of(const llparse::table& t, const std::string& words,
                                             std::vector<std::string>& texts) {
  std::istringstream in(words);
  std::vector<std::string> list;
  for (std::string w; in >> w;) list.push_back(w);
  texts.clear();
  texts.reserve(list.size());
  std::vector<llparse::token> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string name = list[i], text = list[i];
    if (std::size_t eq = name.find('@'); eq != std::string::npos) {
      text = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    texts.push_back(text);
    llparse::symbol a = t.find_terminal(name);
    EXPECT_NE(a, 0) << "no terminal " << name;
    out.push_back({a, texts.back(), 1, static_cast<long>(i) + 1});
  }
  out.push_back({0, "", 1, static_cast<long>(list.size()) + 1});
  return out;
}

}  // namespace llparse_test
