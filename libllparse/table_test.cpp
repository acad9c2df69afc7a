#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <random>
#include <set>
#include <tuple>

#include "common/capacity.h"
#include "libllparse/llparse.h"
#include "libllparse/test_support.h"

using namespace llparse;
using llparse::detail::prepared_table;
using llparse_test::prepared;
using llparse_test::TableTest;

namespace {

/// The 16-bit number at `pos` of a file image set to w.
void put_word(std::string& s, std::size_t pos, long w) {
  s[pos] = static_cast<char>(w & 0xFF);
  s[pos + 1] = static_cast<char>((w >> 8) & 0xFF);
}

/// The rule text of a conflict's cell: "nonterminal -> terminal: rules / chosen".
std::string cell_text(const table& t, const conflict& c) {
  std::string s = t.names[static_cast<std::size_t>(c.nonterminal)] + " -> " +
                  t.names[static_cast<std::size_t>(c.terminal)] + ":";
  for (int r : c.rules) s += " " + std::to_string(r);
  return s + " / " + std::to_string(c.chosen);
}

TEST_F(TableTest, HoldsTheGrammarAndTheTableAsTheFileDoes) {
  table t = table_of("s => 'x' a [n] # a => 'y' | #");
  EXPECT_EQ(t.terminals, 2);
  EXPECT_EQ(t.specials, 1);
  EXPECT_EQ(t.nonterminals, 2);
  EXPECT_EQ(t.names, (std::vector<std::string>{"", "'x'", "'y'", "[n]", "a", "s"}));
  EXPECT_EQ(t.rules(), 3);
  EXPECT_EQ(t.start(), 5);
  EXPECT_EQ(std::vector<symbol>(t.right_side(1).begin(), t.right_side(1).end()), (std::vector<symbol>{1, 4, 3}));
  EXPECT_TRUE(t.right_side(3).empty());
  ASSERT_EQ(t.entries.size(), 3u);  // (a, $, 3), (a, 'y', 2), (s, 'x', 1)
  EXPECT_EQ(t.entries[0].terminal, 0);
  EXPECT_EQ(t.cell(4, 0), 3);
  EXPECT_EQ(t.cell(4, 2), 2);
  EXPECT_EQ(t.cell(5, 1), 1);
  EXPECT_EQ(t.cell(5, 2), 0);
  EXPECT_TRUE(t.conflicts.empty());
  EXPECT_TRUE(prepared(t).nullable[4]);
  EXPECT_FALSE(prepared(t).nullable[5]);
  EXPECT_EQ(t.find_terminal("'y'"), 2);
  EXPECT_EQ(t.find_terminal("y"), 2);
  EXPECT_EQ(t.find_terminal("a"), 0);  // a nonterminal is no terminal
  EXPECT_EQ(t.find_terminal("[n]"), 0);
}

// The conflict policy: in a cell with several rules, the lowest-numbered
// rule whose right side can begin with the terminal, else the lowest one.
TEST_F(TableTest, AConflictTakesTheRuleThatCanBeginWithTheTerminal) {
  // The dangling else: the empty rule 3 comes first, the else rule 4 wins.
  table t = table_of("s => 'if' 'c' 'then' s e | 'x' # e => | 'else' s #");
  ASSERT_EQ(t.conflicts.size(), 1u);
  EXPECT_EQ(cell_text(t, t.conflicts[0]), "e -> 'else': 3 4 / 4");
  EXPECT_EQ(t.cell(t.conflicts[0].nonterminal, t.conflicts[0].terminal), 4);

  // First against first: the alternative written first, of three.
  t = table_of("s => 'a' 'b' | 'c' | b | 'a' 'd' # b => 'a' 'e' #");
  ASSERT_EQ(t.conflicts.size(), 1u);
  EXPECT_EQ(cell_text(t, t.conflicts[0]), "s -> 'a': 1 3 4 / 1");

  // A rule that can begin with the terminal through a nullable nonterminal
  // wins over a lower-numbered empty one.
  t = table_of("s => a 'x' # a => | n 'x' # n => | 'y' #");
  ASSERT_EQ(t.conflicts.size(), 1u);
  EXPECT_EQ(cell_text(t, t.conflicts[0]), "a -> 'x': 2 3 / 3");

  // By hand: a cell for the end of the input, which no rule can begin with,
  // and one whose second rule can begin with its terminal; an entry given
  // twice is no conflict.
  t = load(bytes_with("s => 'a' | 'b' #", {{"s", "'b'", 2}, {"s", "'b'", 1}, {"s", "", 2}, {"s", "", 1},
                                            {"s", "'a'", 1}, {"s", "'a'", 1}}));
  ASSERT_EQ(t.conflicts.size(), 2u);
  EXPECT_EQ(cell_text(t, t.conflicts[0]), "s -> : 1 2 / 1");
  EXPECT_EQ(cell_text(t, t.conflicts[1]), "s -> 'b': 1 2 / 2");
  EXPECT_EQ(t.cell(t.start(), t.find_terminal("a")), 1);
}

// lltable names a cell once for each entry beyond its first: the cells it
// names are exactly the cells the policy decides.
TEST_F(TableTest, TheCellsOfTheConflictsAreTheCellsLltableNames) {
  table t = table_of("s => 'if' 'c' 'then' s e | 'a' 'b' | 'a' | f 'x' # e => | 'else' s # "
                     "f => 'a' 'c' | #");
  lltable::testuj_tabulku();
  std::istringstream lines(reports());
  std::set<std::string> named;
  for (std::string line; std::getline(lines, line);)
    if (line.find(" -> ") != std::string::npos) named.insert(line);
  std::set<std::string> decided;
  for (const conflict& c : t.conflicts)
    decided.insert(t.names[static_cast<std::size_t>(c.nonterminal)] + " -> " +
                   t.names[static_cast<std::size_t>(c.terminal)]);
  EXPECT_EQ(named, decided);
  EXPECT_EQ(named.size(), 2u);
}

// A cell whose expansions would repeat for ever before the same token is
// marked; the rest of the table is not.
TEST_F(TableTest, ACellThatLoopsIsMarked) {
  struct row {
    const char* rules;
    std::vector<llparse_test::named_entry> entries;
    const char* terminal;  // the look-ahead of the cell that loops
  } rows[] = {
      // left recursion
      {"s => s 'x' | 'y' #", {{"s", "'y'", 1}, {"s", "'x'", 2}}, "y"},
      // a cycle of single nonterminals
      {"s => a # a => s | 'x' #", {{"s", "'x'", 1}, {"a", "'x'", 2}}, "x"},
      // a cycle through a nonterminal that derives the empty string
      {"s => a b | 'x' # a => # b => s #", {{"s", "'x'", 1}, {"a", "'x'", 3}, {"b", "'x'", 4}, {"b", "", 4}}, "x"},
  };
  for (const row& r : rows) {
    table t = load(bytes_with(r.rules, r.entries));
    EXPECT_EQ(t.cell(t.start(), t.find_terminal(r.terminal)), table::loop_cell) << r.rules;
  }
  table t = load(bytes_with(rows[0].rules, rows[0].entries));
  EXPECT_EQ(t.cell(t.start(), t.find_terminal("x")), 2);  // 'y' comes first there: no loop
  t = table_of("s => a b 'z' # a => | 'x' # b => | 'y' #");
  for (const prepared_table::slot& c : prepared(t).slots) EXPECT_NE(c.rule, table::loop_cell);
}

/// The textbook's answers for a table: the nullable nonterminals and the
/// First sets by rounds until nothing changes, the conflict policy from
/// them, and the cells that loop by following each cell's expansions,
/// those being followed marked.
struct textbook {
  const table& t;
  std::vector<bool> nullable;
  std::vector<std::set<symbol>> first;
  std::map<std::pair<symbol, symbol>, int> chosen;
  std::set<std::pair<symbol, symbol>> loops;

  explicit textbook(const table& tab) : t(tab), nullable(tab.names.size()), first(tab.names.size()) {
    for (bool changed = true; changed;) {
      changed = false;
      for (int r = 1; r <= t.rules(); ++r) {
        symbol n = t.left[static_cast<std::size_t>(r)];
        bool empty = true;
        for (symbol x : t.right_side(r)) {
          if (t.is_special(x)) continue;
          if (t.is_terminal(x)) {
            changed |= first[n].insert(x).second;
            empty = false;
            break;
          }
          for (symbol a : std::set<symbol>(first[x])) changed |= first[n].insert(a).second;
          if (!nullable[x]) {
            empty = false;
            break;
          }
        }
        if (empty && !nullable[n]) nullable[n] = changed = true;
      }
    }
    std::map<std::pair<symbol, symbol>, std::set<int>> cells;
    for (const entry& e : t.entries) cells[{e.nonterminal, e.terminal}].insert(e.rule);
    for (const auto& [cell, rules] : cells) {
      symbol a = cell.second;
      auto begins = std::find_if(rules.begin(), rules.end(), [&](int r) { return can_begin(r, a); });
      chosen[cell] = begins != rules.end() ? *begins : *rules.begin();
    }
    std::map<std::pair<symbol, symbol>, int> state;  // 1 followed now, 2 stops or vanishes, 3 loops
    for (const auto& [cell, rule] : chosen)
      if (follow(cell.first, cell.second, state) == 3) loops.insert(cell);
  }
  bool can_begin(int r, symbol a) const {
    for (symbol x : t.right_side(r)) {
      if (t.is_special(x)) continue;
      if (t.is_terminal(x)) return a != 0 && x == a;
      if (first[x].count(a) != 0) return true;
      if (!nullable[x]) return false;
    }
    return false;
  }
  /// 2 when the expansions of (n, a) stop or vanish, 3 when they loop; vanishing is -2.
  int follow(symbol n, symbol a, std::map<std::pair<symbol, symbol>, int>& state) const {
    auto c = chosen.find({n, a});
    if (c == chosen.end()) return 2;
    int& s = state[{n, a}];
    if (s == 1) return 3;
    if (s != 0) return s;
    s = 1;
    int result = -2;
    for (symbol x : t.right_side(c->second)) {
      if (t.is_special(x)) continue;
      if (t.is_terminal(x)) {
        result = 2;
        break;
      }
      int sub = follow(x, a, state);
      if (sub != -2) {
        result = sub;
        break;
      }
    }
    return state[{n, a}] = result;
  }
};

// Random tables, left recursion and cells of several rules among them: the
// nullable nonterminals, the rule of every cell and the cells that loop are
// the textbook's, and no other cell has a rule.
TEST_F(TableTest, RandomTablesAreDecidedAsTheTextbookSays) {
  std::mt19937 rng(11);
  std::size_t conflicts = 0, loops = 0, wide = 0;
  for (int round = 0; round < 400; ++round) {
    table t = load(llparse_test::random_image(rng).bytes());
    textbook want(t);
    for (symbol a = 0; a < static_cast<symbol>(t.names.size()); ++a)
      ASSERT_EQ(prepared(t).nullable[a], want.nullable[a]) << "round " << round << " atom " << a;
    for (const auto& [cell, rule] : want.chosen)
      ASSERT_EQ(t.cell(cell.first, cell.second), want.loops.count(cell) ? table::loop_cell : rule)
          << "round " << round << " cell " << cell.first << " " << cell.second;
    std::size_t owned = 0;
    for (const prepared_table::slot& c : prepared(t).slots) owned += c.owner != 0;
    ASSERT_EQ(owned, want.chosen.size()) << "round " << round;
    std::set<symbol> asked;
    for (const conflict& c : t.conflicts) {
      EXPECT_EQ(c.chosen, want.chosen.at({c.nonterminal, c.terminal}));
      asked.insert(c.terminal);
    }
    conflicts += t.conflicts.size();
    loops += want.loops.size();
    wide += asked.size() > 64;
  }
  // What the rounds held.
  EXPECT_GT(conflicts, 1000u);
  EXPECT_GT(loops, 100u);
  EXPECT_GT(wide, 3u);
}

// However many nonterminals and terminals, the table takes a slot per cell
// and one row more: every cell has its rule, and no other cell has one.
TEST_F(TableTest, AWideTableTakesASlotPerCell) {
  const int n = capacity::velky_sklad ? 20000 : 300, terminals = capacity::velky_sklad ? 20000 : 390;
  table t = load(llparse_test::wide_image(n, terminals).bytes());
  ASSERT_EQ(t.nonterminals, n);
  ASSERT_EQ(t.entries.size(), 2u * n);
  EXPECT_LE(prepared(t).slots.size(), t.entries.size() + static_cast<std::size_t>(terminals) + 1);
  EXPECT_LE(prepared(t).shortcut_pool.size(), t.entries.size() + prepared_table::shortcut_copy);
  int wrong = 0;
  for (int i = 0; i < n; ++i) {
    auto [a, b] = llparse_test::wide_heads(i, terminals);
    wrong += t.cell(terminals + 1 + i, a) != 2 * i + 1;
    wrong += t.cell(terminals + 1 + i, b) != 2 * i + 2;
  }
  EXPECT_EQ(wrong, 0);
  // Whole rows, a sample of them: two cells with a rule each.
  for (int i = 0; i < n; i += n / 40 + 1) {
    int cells = 0;
    for (symbol a = 0; a <= terminals; ++a) cells += t.cell(terminals + 1 + i, a) != 0;
    EXPECT_EQ(cells, 2) << "x" << i;
  }
  std::size_t owned = 0;
  for (const prepared_table::slot& c : prepared(t).slots) owned += c.owner != 0;
  EXPECT_EQ(owned, t.entries.size());
}

// Shortcuts that would overflow their pool are left out, the rest stay:
// mi => m(i+1) 'b' down to mk => 't1' | .. | 'tl' leaves k - i times 'b'
// after 'tj', for every i and j.
TEST_F(TableTest, ShortcutsPastTheirPoolAreLeftOut) {
  const int k = capacity::velky_sklad ? 1000 : 690, l = capacity::velky_sklad ? 60 : 8;
  llparse_test::ll1_image g;
  g.terminals = l + 1;  // 't1' .. 'tl', 'b'
  for (int j = 1; j <= l; ++j) g.names.push_back("'t" + std::to_string(j) + "'");
  g.names.push_back("'b'");
  for (int i = 1; i <= k; ++i) g.names.push_back("m" + std::to_string(i));
  auto m = [&](int i) { return l + 1 + i; };
  for (int i = 1; i < k; ++i) {
    g.rules.push_back({m(i), {m(i + 1), l + 1}});
    for (int j = 1; j <= l; ++j) g.entries.push_back({m(i), j, i});
  }
  for (int j = 1; j <= l; ++j) {
    g.rules.push_back({m(k), {j}});
    g.entries.push_back({m(k), j, k - 1 + j});
  }
  table t = load(g.bytes());
  ASSERT_GT(std::size_t(k) * (k - 1) / 2 * l, prepared_table::shortcut_pool_size);  // what all of them would take
  EXPECT_LE(prepared(t).shortcut_pool.size(), prepared_table::shortcut_pool_size + prepared_table::shortcut_copy);
  int with = 0, without = 0;
  for (const prepared_table::slot& c : prepared(t).slots)
    if (c.owner != 0) ++(c.shortcut != 0 ? with : without);
  EXPECT_GT(with, 0);
  EXPECT_GT(without, 0);
  events quiet;
  for (int j = 1; j <= l; ++j)
    for (int bs : {k - 1, k - 2})
      for (events* ev : {static_cast<events*>(nullptr), &quiet}) {
        parser p(t, ev);
        status s = p.feed({j, "t", 1, 1});
        for (int i = 0; i < bs && s == status::more; ++i) s = p.feed({l + 1, "b", 1, 2 + i});
        if (s == status::more) s = p.feed({0, "", 1, 2 + bs});
        EXPECT_EQ(s, bs == k - 1 ? status::accepted : status::rejected) << "t" << j;
        if (bs != k - 1) {
          EXPECT_EQ(describe(t, p.error()), "chyba syntaxe: neocekavany konec vstupu, ocekavano 'b'");
        }
      }
}

// The highest rule number that a file can hold is a rule like any other,
// not the mark of a loop; one rule more is a file of the wrong form.
TEST_F(TableTest, TheHighestRuleNumberIsARule) {
  if (!capacity::velky_sklad) GTEST_SKIP() << "the default store holds 999 rules";
  llparse_test::ll1_image g;
  g.terminals = 1;
  g.names = {"'a'", "s"};
  g.rules.assign(capacity::max_pravidel - 2, {2, {}});
  g.rules.push_back({2, {1}});
  int last = static_cast<int>(g.rules.size());
  ASSERT_EQ(last, table::loop_cell - 1);
  g.entries.push_back({2, 1, last});
  table t = load(g.bytes());
  EXPECT_EQ(t.cell(2, 1), last);
  events quiet;
  for (events* ev : {static_cast<events*>(nullptr), &quiet}) {
    parser p(t, ev);
    EXPECT_EQ(p.feed({1, "a", 1, 1}), status::more);
    EXPECT_EQ(p.feed({0, "", 1, 2}), status::accepted);
  }
  g.rules.insert(g.rules.begin(), {2, {}});
  ++g.entries[0].rule;
  table none;
  load_error e;
  EXPECT_FALSE(load_table_bytes(g.bytes(), none, e));
  EXPECT_EQ(e.message, "Spatny tvar souboru LL1");
}

TEST_F(TableTest, ATableThatCannotBeUsedGivesLltablesMessage) {
  std::string good = bytes_of("s => 'x' #");
  // P = 1, V = 2: the counts stand at 2 + 2 + 4 + 2 = 10.
  struct row {
    const char* what;
    std::string bytes;
    int code;
    const char* message;
  };
  std::string sum = good, wrapped = good, entry = good;
  put_word(sum, 10, 3);
  put_word(wrapped, 12, 65535);
  put_word(wrapped, 14, 3);  // 65535 + 3 + 0 = 2: the sum holds when wrapped
  put_word(entry, good.size() - 2, 2);  // the entry's rule 2 is no rule
  const row rows[] = {
      {"counts that do not add up", sum, 0, "Spatny tvar souboru LL1"},
      {"a wrapped sum", wrapped, 201, "Runtime error 201 at cti_rozkladovou_tabulku."},
      {"an entry for no rule", entry, 0, "Spatny tvar souboru LL1"},
      {"a file that ends early", good.substr(0, good.size() - 1), 100,
       "Runtime error 100 at cti_rozkladovou_tabulku."},
      // The whole table is read before its entries are judged.
      {"an entry for no rule in a file that ends early", entry.substr(0, entry.size() - 1), 100,
       "Runtime error 100 at cti_rozkladovou_tabulku."},
      {"no rules", bytes_of(""), 0, "Gramatika nema zadne pravidlo"},
  };
  for (const row& r : rows) {
    table t;
    load_error e;
    EXPECT_FALSE(load_table_bytes(r.bytes, t, e)) << r.what;
    EXPECT_EQ(e.code, r.code) << r.what;
    EXPECT_EQ(e.message, r.message) << r.what;
  }
}

TEST_F(TableTest, AFileReadThroughTheBufferGivesTheTableOfItsBytes) {
  // In the large store the file is many times the reader's buffer, and
  // words lie across the buffer's ends.
  const int n = capacity::velky_sklad ? 20000 : 300, terminals = capacity::velky_sklad ? 20000 : 390;
  std::string bytes = llparse_test::wide_image(n, terminals).bytes();
  ASSERT_GT(bytes.size(), capacity::velky_sklad ? 200000u : 2000u);
  std::string dir = test_files::temp_name("buffer");
  ::mkdir(dir.c_str(), 0700);
  std::string file = dir + "/wide.ll1";
  test_files::put_file(file, bytes);
  table from_file;
  load_error e;
  ASSERT_TRUE(load_table(file, from_file, e)) << e.message;
  table from_bytes = load(bytes);
  EXPECT_EQ(from_file.names, from_bytes.names);
  EXPECT_EQ(from_file.left, from_bytes.left);
  EXPECT_EQ(from_file.right_start, from_bytes.right_start);
  EXPECT_EQ(from_file.right, from_bytes.right);
  ASSERT_EQ(from_file.entries.size(), from_bytes.entries.size());
  for (std::size_t i = 0; i < from_file.entries.size(); ++i) {
    const entry &a = from_file.entries[i], &b = from_bytes.entries[i];
    ASSERT_EQ(std::tuple(a.nonterminal, a.terminal, a.rule), std::tuple(b.nonterminal, b.terminal, b.rule)) << i;
  }
  EXPECT_EQ(from_file.names[1], "'t1'");
  EXPECT_EQ(from_file.names.back(), "x" + std::to_string(n - 1));
  ::unlink(file.c_str());
  ::rmdir(dir.c_str());
}

TEST_F(TableTest, AFileThatCannotBeReadGivesItsRuntimeError) {
  std::string dir = test_files::temp_name("tables");
  ::mkdir(dir.c_str(), 0700);
  std::string file = dir + "/gram.ll1";
  test_files::put_file(file, bytes_of("s => 'x' #"));
  struct row {
    std::string path;
    int code;
  } rows[] = {{file, 0}, {dir + "/none.ll1", 2}, {dir + "/none/gram.ll1", 3}, {dir, 5}};
  for (const row& r : rows) {
    table t;
    load_error e;
    EXPECT_EQ(load_table(r.path, t, e), r.code == 0) << r.path;
    EXPECT_EQ(e.code, r.code) << r.path;
    if (r.code != 0) {
      EXPECT_EQ(e.message, "Runtime error " + std::to_string(r.code) + " at cti_rozkladovou_tabulku.");
    }
  }
  ::unlink(file.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace
