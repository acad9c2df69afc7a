// The table: loaded with the LL1 reader that lltable shares, then prepared
// for the parser: one rule per cell by the conflict policy, the rows of
// cells laid over one another, loops found, right sides reversed, shortcuts
// made. The work and the memory grow with the grammar and the table's
// entries, not with nonterminals times terminals.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <functional>
#include <queue>
#include <tuple>

#include "common/ascii.h"
#include "common/capacity.h"
#include "common/components.h"
#include "common/file_data.h"
#include "libllparse/prepared_table.h"
#include "libllparse/table.h"
#include "platform/io.h"
#include "platform/runtime.h"

namespace llparse {

using detail::prepared_table;

static_assert(capacity::max_atom <= 0xFFFF, "atoms stand on the parser's stack and in slots as 16-bit numbers");
static_assert(capacity::max_pravidel - 1 < table::loop_cell, "no rule the reader takes is numbered as the loop mark");
static_assert(prepared_table::shortcut_length < (1u << 10) && prepared_table::shortcut_pool_size <= (1u << 20),
              "a shortcut's length and start fit its bits");

namespace {

/// Where lltable's reader names itself in a run-time error.
constexpr const char* reader_place = "cti_rozkladovou_tabulku";

/// The line lltable ends with for run-time error `code`.
load_error runtime_fault(int code) {
  return {code, "Runtime error " + std::to_string(code) + " at " + reader_place + "."};
}

/// Marks for a nonterminal not yet met, or a value not yet known.
constexpr std::uint32_t unset = 0xFFFFFFFF;

/// The nullable nonterminals: a rule's left side derives the empty string
/// once every symbol of its right side but the specials does. Each
/// nonterminal found is followed to the rules that hold it, so the rules
/// are gone through a fixed number of times.
std::vector<bool> find_nullable(const table& t) {
  const std::size_t atoms = t.names.size();
  std::vector<bool> nullable(atoms, false);
  // A rule can make its left side nullable: a nonterminal's, without a terminal.
  auto may_vanish = [&](int r) {
    if (!t.is_nonterminal(t.left[static_cast<std::size_t>(r)])) return false;
    std::span<const symbol> rhs = t.right_side(r);
    return std::none_of(rhs.begin(), rhs.end(), [&](symbol x) { return t.is_terminal(x); });
  };
  // pending[r]: the nonterminals of rule r not yet found nullable; the rules
  // that hold nonterminal a are uses[first[a] .. first[a + 1]).
  std::vector<std::uint32_t> pending(static_cast<std::size_t>(t.rules()) + 1, 0);
  std::vector<std::uint32_t> first(atoms + 1, 0), uses;
  for (int r = 1; r <= t.rules(); ++r)
    if (may_vanish(r))
      for (symbol x : t.right_side(r))
        if (t.is_nonterminal(x)) ++first[static_cast<std::size_t>(x) + 1];
  for (std::size_t a = 0; a < atoms; ++a) first[a + 1] += first[a];
  uses.resize(first[atoms]);
  std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
  std::vector<symbol> found;
  auto mark = [&](symbol n) {
    if (nullable[static_cast<std::size_t>(n)]) return;
    nullable[static_cast<std::size_t>(n)] = true;
    found.push_back(n);
  };
  for (int r = 1; r <= t.rules(); ++r) {
    if (!may_vanish(r)) continue;
    for (symbol x : t.right_side(r))
      if (t.is_nonterminal(x)) {
        uses[next[static_cast<std::size_t>(x)]++] = static_cast<std::uint32_t>(r);
        ++pending[static_cast<std::size_t>(r)];
      }
    if (pending[static_cast<std::size_t>(r)] == 0) mark(t.left[static_cast<std::size_t>(r)]);
  }
  while (!found.empty()) {
    std::size_t a = static_cast<std::size_t>(found.back());
    found.pop_back();
    for (std::uint32_t i = first[a]; i < first[a + 1]; ++i)
      if (--pending[uses[i]] == 0) mark(t.left[uses[i]]);
  }
  return nullable;
}

/// The fewest terminals each nonterminal derives, and the rule that begins
/// such a derivation, as Knuth's generalisation of Dijkstra's method finds
/// them: a rule is weighed once all nonterminals of its right side are, and
/// the lightest rule weighed gives its left side its length. Ties go to the
/// lowest-numbered rule.
void find_shortest(const table& t, prepared_table& p) {
  const std::size_t atoms = t.names.size(), rules = static_cast<std::size_t>(t.rules());
  p.shortest_length.assign(atoms, prepared_table::no_string);
  p.shortest_rule.assign(atoms, 0);
  // The rules that hold nonterminal a: uses[first[a] .. first[a + 1]), once per place.
  std::vector<std::uint32_t> first(atoms + 1, 0), uses, pending(rules + 1, 0);
  std::vector<std::uint64_t> sum(rules + 1, 0);
  for (std::size_t r = 1; r <= rules; ++r)
    for (symbol x : t.right_side(static_cast<int>(r))) {
      if (t.is_nonterminal(x)) {
        ++first[static_cast<std::size_t>(x) + 1];
        ++pending[r];
      } else if (t.is_terminal(x)) {
        ++sum[r];
      }
    }
  for (std::size_t a = 0; a < atoms; ++a) first[a + 1] += first[a];
  uses.resize(first[atoms]);
  std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
  for (std::size_t r = 1; r <= rules; ++r)
    for (symbol x : t.right_side(static_cast<int>(r)))
      if (t.is_nonterminal(x)) uses[next[static_cast<std::size_t>(x)]++] = static_cast<std::uint32_t>(r);
  using weighed = std::pair<std::uint64_t, std::uint32_t>;  // length, rule
  std::priority_queue<weighed, std::vector<weighed>, std::greater<weighed>> ready;
  for (std::size_t r = 1; r <= rules; ++r)
    if (pending[r] == 0 && t.is_nonterminal(t.left[r])) ready.emplace(sum[r], static_cast<std::uint32_t>(r));
  std::vector<bool> done(atoms, false);
  while (!ready.empty()) {
    auto [length, r] = ready.top();
    ready.pop();
    std::size_t n = static_cast<std::size_t>(t.left[r]);
    if (done[n]) continue;
    done[n] = true;
    p.shortest_length[n] = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, prepared_table::no_string));
    p.shortest_rule[n] = static_cast<std::uint16_t>(r);
    for (std::uint32_t i = first[n]; i < first[n + 1]; ++i) {
      std::uint32_t u = uses[i];
      sum[u] = std::min<std::uint64_t>(sum[u] + length, prepared_table::no_string);
      symbol n2 = t.left[u];
      if (--pending[u] == 0 && t.is_nonterminal(n2) && !done[static_cast<std::size_t>(n2)]) ready.emplace(sum[u], u);
    }
  }
  // A length past a 32-bit count is as good as none.
  for (std::size_t n = 0; n < atoms; ++n)
    if (p.shortest_length[n] == prepared_table::no_string) p.shortest_rule[n] = 0;
}

/// Answers, for each (rule, terminal) asked, whether the rule's right side
/// can begin with the terminal (never with the end of the input). The
/// nonterminals that can stand first in one another's rules make a graph;
/// the members of one of its strongly connected components share their
/// First set. The sets are made for the terminals asked about only, 64 at
/// a time, each time in one pass over the components, sinks first.
std::vector<bool> can_begin(const table& t, const std::vector<bool>& nullable,
                            const std::vector<std::pair<int, symbol>>& asked) {
  std::vector<bool> answers(asked.size(), false);
  const symbol first_nt = t.first_nonterminal();
  const std::size_t count = t.names.size() - static_cast<std::size_t>(first_nt);
  if (asked.empty() || count == 0) return answers;
  auto node = [&](symbol a) { return static_cast<std::uint32_t>(a - first_nt); };
  // Calls f for every symbol that can stand first in rule r.
  auto heads = [&](int r, auto&& f) {
    for (symbol x : t.right_side(r)) {
      if (t.is_special(x)) continue;
      f(x);
      if (t.is_terminal(x) || !nullable[static_cast<std::size_t>(x)]) return;
    }
  };

  // The edges of node i are edges[edge_start[i] .. edge_start[i + 1]);
  // seeds: the terminals that stand first in a rule of a node.
  std::vector<std::uint32_t> edge_start(count + 1, 0), edges;
  std::vector<std::pair<std::uint32_t, symbol>> seeds;
  for (int r = 1; r <= t.rules(); ++r) {
    symbol n = t.left[static_cast<std::size_t>(r)];
    if (!t.is_nonterminal(n)) continue;
    heads(r, [&](symbol x) {
      if (t.is_terminal(x))
        seeds.emplace_back(node(n), x);
      else
        ++edge_start[node(n) + 1];
    });
  }
  for (std::size_t i = 0; i < count; ++i) edge_start[i + 1] += edge_start[i];
  edges.resize(edge_start[count]);
  std::vector<std::uint32_t> fill(edge_start.begin(), edge_start.end() - 1);
  for (int r = 1; r <= t.rules(); ++r) {
    symbol n = t.left[static_cast<std::size_t>(r)];
    if (!t.is_nonterminal(n)) continue;
    heads(r, [&](symbol x) {
      if (!t.is_terminal(x)) edges[fill[node(n)]++] = node(x);
    });
  }

  // Numbered as they close, so the components a node's edges reach come
  // before its own.
  std::vector<std::uint32_t> comp = components::strong_components(edge_start, edges);
  std::uint32_t parts = 0;
  for (std::uint32_t c : comp) parts = std::max(parts, c + 1);
  // The members of component c are members[member_start[c] .. member_start[c + 1]).
  std::vector<std::uint32_t> member_start(parts + 1, 0), members(count);
  for (std::uint32_t c : comp) ++member_start[c + 1];
  for (std::uint32_t c = 0; c < parts; ++c) member_start[c + 1] += member_start[c];
  std::vector<std::uint32_t> place(member_start.begin(), member_start.end() - 1);
  for (std::uint32_t i = 0; i < count; ++i) members[place[comp[i]]++] = i;

  std::vector<symbol> terminals;
  std::vector<int> rules;
  for (const auto& [r, a] : asked) {
    if (a != 0) terminals.push_back(a);
    rules.push_back(r);
  }
  for (std::vector<int>* v : {&terminals, &rules}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  std::vector<int> bit(static_cast<std::size_t>(t.terminals) + 1, -1);
  std::vector<std::uint64_t> first(parts), of_rule(static_cast<std::size_t>(t.rules()) + 1);
  for (std::size_t from = 0; from < terminals.size(); from += 64) {
    std::size_t to = std::min(terminals.size(), from + 64);
    for (std::size_t k = from; k < to; ++k) bit[static_cast<std::size_t>(terminals[k])] = static_cast<int>(k - from);
    // The bit of a terminal of this round, if it is one.
    auto bit_of = [&](symbol a) {
      int b = bit[static_cast<std::size_t>(a)];
      return b < 0 ? std::uint64_t{0} : std::uint64_t{1} << b;
    };
    std::fill(first.begin(), first.end(), 0);
    for (const auto& [i, x] : seeds) first[comp[i]] |= bit_of(x);
    for (std::uint32_t c = 0; c < parts; ++c)
      for (std::uint32_t m = member_start[c]; m < member_start[c + 1]; ++m)
        for (std::uint32_t e = edge_start[members[m]]; e < edge_start[members[m] + 1]; ++e)
          first[c] |= first[comp[edges[e]]];
    for (int r : rules) {
      std::uint64_t& w = of_rule[static_cast<std::size_t>(r)];
      w = 0;
      heads(r, [&](symbol x) { w |= t.is_terminal(x) ? bit_of(x) : first[comp[node(x)]]; });
    }
    for (std::size_t q = 0; q < asked.size(); ++q)
      if (auto [r, a] = asked[q]; a != 0 && bit[static_cast<std::size_t>(a)] >= 0)
        answers[q] = (of_rule[static_cast<std::size_t>(r)] & bit_of(a)) != 0;
    for (std::size_t k = from; k < to; ++k) bit[static_cast<std::size_t>(terminals[k])] = -1;
  }
  return answers;
}

/// The cells of the table by nonterminal and terminal, each with the rule
/// that the conflict policy gives it: the lowest-numbered rule whose right
/// side can begin with the cell's terminal, else the lowest-numbered one.
/// The cells with several rules go to t.conflicts, their rules in the
/// policy's order: those that can begin with the terminal, then the
/// others, each by number.
std::vector<entry> decide_cells(table& t, const std::vector<bool>& nullable) {
  std::vector<entry> all = t.entries;
  auto key = [](const entry& e) { return std::tuple(e.nonterminal, e.terminal, e.rule); };
  std::sort(all.begin(), all.end(), [&](const entry& a, const entry& b) { return key(a) < key(b); });
  all.erase(std::unique(all.begin(), all.end(), [&](const entry& a, const entry& b) { return key(a) == key(b); }),
            all.end());
  auto same_cell = [](const entry& a, const entry& b) {
    return a.nonterminal == b.nonterminal && a.terminal == b.terminal;
  };
  std::vector<std::pair<int, symbol>> asked;
  for (std::size_t i = 0, j; i < all.size(); i = j) {
    for (j = i + 1; j < all.size() && same_cell(all[i], all[j]); ++j) {
    }
    if (j - i > 1)
      for (std::size_t k = i; k < j; ++k) asked.emplace_back(all[k].rule, all[k].terminal);
  }
  std::vector<bool> can = can_begin(t, nullable, asked);
  std::vector<entry> cells;
  std::size_t q = 0;
  for (std::size_t i = 0, j; i < all.size(); i = j) {
    for (j = i + 1; j < all.size() && same_cell(all[i], all[j]); ++j) {
    }
    entry cell = all[i];
    if (j - i > 1) {
      conflict c{cell.nonterminal, cell.terminal, {}, 0, {}, false};
      for (std::size_t k = i; k < j; ++k) {
        c.rules.push_back(all[k].rule);
        if (can[q + k - i]) c.order.push_back(all[k].rule);
      }
      for (std::size_t k = i; k < j; ++k)
        if (!can[q + k - i]) c.order.push_back(all[k].rule);
      c.chosen = c.order.front();
      q += j - i;
      cell.rule = c.chosen;
      t.conflicts.push_back(std::move(c));
    }
    cells.push_back(cell);
  }
  return cells;
}

/// The slots in use while the rows are laid: a bit per slot, and a bit per
/// word of them that is full, so that the lowest free slot from any slot
/// on is found a word of words (4096 slots) at a step.
class slot_bits {
 public:
  /// The bits of the 64 slots from slot i on, the first lowest.
  std::uint64_t from(std::size_t i) const {
    std::size_t w = i / 64, shift = i % 64;
    std::uint64_t low = w < used_.size() ? used_[w] : 0;
    if (shift == 0) return low;
    std::uint64_t high = w + 1 < used_.size() ? used_[w + 1] : 0;
    return low >> shift | high << (64 - shift);
  }
  /// The lowest free slot from slot i on.
  std::size_t next_free(std::size_t i) const {
    std::size_t w = i / 64;
    if (w >= used_.size()) return i;
    if (std::uint64_t free = ~used_[w] & (~std::uint64_t{0} << (i % 64))) return w * 64 + std::countr_zero(free);
    // The next word that is not full.
    std::size_t f = (w + 1) / 64;
    std::uint64_t open = f < full_.size() ? ~full_[f] & (~std::uint64_t{0} << ((w + 1) % 64)) : 0;
    while (open == 0 && ++f < full_.size()) open = ~full_[f];
    std::size_t v = f * 64 + (open != 0 ? std::countr_zero(open) : 0);
    if (v >= used_.size()) return std::max(i, used_.size() * 64);
    return v * 64 + std::countr_zero(~used_[v]);
  }
  void take(std::size_t i) {
    std::size_t w = i / 64;
    if (w >= used_.size()) {
      used_.resize(w + 1, 0);
      full_.resize(w / 64 + 1, 0);
    }
    used_[w] |= std::uint64_t{1} << (i % 64);
    if (used_[w] == ~std::uint64_t{0}) full_[w / 64] |= std::uint64_t{1} << (w % 64);
  }

 private:
  std::vector<std::uint64_t> used_, full_;
};

/// Lays the rows of the cells (by nonterminal and terminal) over one
/// another into p.slots: each row, the fullest first, at the lowest start
/// where every cell of it finds its slot free. Starts are tried 64 at a
/// time: each cell of the row rules out those that would put it on a slot
/// in use, as one word of the bits of the slots. The starts tried first
/// put the row's first cell on the lowest free slot it can take, and when
/// 64 starts in a row fail, the next tried put it on the next free slot:
/// the holes below, which no row fits, are passed over a word of words
/// at a time, not searched by every row again.
void pack(const table& t, const std::vector<entry>& cells, prepared_table& p) {
  struct row {
    symbol nonterminal;
    std::size_t begin, end;  // its cells
  };
  std::vector<row> by_nonterminal;
  std::size_t widest = 0;
  for (std::size_t i = 0, j; i < cells.size(); i = j) {
    for (j = i + 1; j < cells.size() && cells[j].nonterminal == cells[i].nonterminal; ++j) {
    }
    by_nonterminal.push_back({cells[i].nonterminal, i, j});
    widest = std::max(widest, j - i);
  }
  // The fullest first, rows of as many cells in the order of their
  // nonterminals: counted into place.
  std::vector<std::size_t> place(widest + 2, 0);
  for (const row& r : by_nonterminal) ++place[widest - (r.end - r.begin) + 1];
  for (std::size_t k = 1; k < place.size(); ++k) place[k] += place[k - 1];
  std::vector<row> rows(by_nonterminal.size());
  for (const row& r : by_nonterminal) rows[place[widest - (r.end - r.begin)]++] = r;
  slot_bits used;
  p.row_start.assign(t.names.size(), 0);
  std::size_t last_start = 0;
  for (const row& r : rows) {
    std::size_t lead = static_cast<std::size_t>(cells[r.begin].terminal);
    std::size_t start = used.next_free(lead) - lead;
    for (;;) {
      std::uint64_t taken = 0;  // bit k: the start start + k puts a cell on a slot in use
      for (std::size_t k = r.begin; k < r.end && taken != ~std::uint64_t{0}; ++k)
        taken |= used.from(start + static_cast<std::size_t>(cells[k].terminal));
      if (taken != ~std::uint64_t{0}) {
        start += static_cast<std::size_t>(std::countr_one(taken));
        break;
      }
      start = used.next_free(start + 64 + lead) - lead;
    }
    for (std::size_t k = r.begin; k < r.end; ++k) used.take(start + static_cast<std::size_t>(cells[k].terminal));
    p.row_start[static_cast<std::size_t>(r.nonterminal)] = static_cast<std::uint32_t>(start);
    last_start = std::max(last_start, start);
  }
  p.slots.assign(last_start + static_cast<std::size_t>(t.terminals) + 1, prepared_table::slot{});
  for (const entry& e : cells)
    p.slots[p.row_start[static_cast<std::size_t>(e.nonterminal)] + static_cast<std::size_t>(e.terminal)] = {
        static_cast<std::uint16_t>(e.nonterminal), static_cast<std::uint16_t>(e.rule), 0};
}

/// Tags the slot of every conflict cell with its number in t.conflicts,
/// for the parser to decide it by looking ahead, save the cells that the
/// expansions of their rules can come back to before a token is read (a
/// left recursion, which lltable refuses): these keep the rule the policy
/// gives them, so that following the rules of a cell always ends. The
/// cells make a graph, a cell leading to the cell of each nonterminal that
/// its rules (every rule of a conflict) can expand first, past those that
/// can vanish; a conflict cell on a cycle of it is left untagged.
void tag_conflicts(table& t, prepared_table& p) {
  auto slot_of = [&](symbol n, symbol a) -> std::uint32_t {
    std::size_t at = p.row_start[static_cast<std::size_t>(n)] + static_cast<std::size_t>(a);
    return at < p.slots.size() && p.slots[at].owner == n ? static_cast<std::uint32_t>(at) : unset;
  };
  std::vector<std::uint32_t> conflict_of(p.slots.size(), unset);
  for (std::size_t i = 0; i < t.conflicts.size(); ++i)
    conflict_of[slot_of(t.conflicts[i].nonterminal, t.conflicts[i].terminal)] = static_cast<std::uint32_t>(i);
  // The edges of slot s are edges[edge_start[s] .. edge_start[s + 1]).
  std::vector<std::uint32_t> edge_start(p.slots.size() + 1, 0), edges;
  for (std::size_t s = 0; s < p.slots.size(); ++s) {
    const prepared_table::slot& c = p.slots[s];
    if (c.owner != 0) {
      symbol a = static_cast<symbol>(s - p.row_start[c.owner]);
      auto lead = [&](int r) {
        for (symbol x : t.right_side(r)) {
          if (t.is_special(x)) continue;
          if (t.is_terminal(x)) break;
          if (std::uint32_t to = slot_of(x, a); to != unset) edges.push_back(to);
          if (!p.nullable[static_cast<std::size_t>(x)]) break;
        }
      };
      if (conflict_of[s] != unset)
        for (int r : t.conflicts[conflict_of[s]].rules) lead(r);
      else if (c.rule != table::loop_cell)
        lead(c.rule);
    }
    edge_start[s + 1] = static_cast<std::uint32_t>(edges.size());
  }
  std::vector<std::uint32_t> comp = components::strong_components(edge_start, edges);
  std::vector<std::uint32_t> members(p.slots.size() + 1, 0);
  for (std::uint32_t c : comp) ++members[c];
  for (std::size_t s = 0; s < p.slots.size(); ++s) {
    if (conflict_of[s] == unset) continue;
    bool cycle = members[comp[s]] > 1 ||
                 std::find(edges.begin() + edge_start[s], edges.begin() + edge_start[s + 1], s) !=
                     edges.begin() + edge_start[s + 1];
    t.conflicts[conflict_of[s]].ahead = !cycle;
    if (!cycle) p.slots[s].shortcut = prepared_table::shortcut_conflict | conflict_of[s];
  }
}

/// What following a cell's expansions before its terminal comes to: they
/// stop at a terminal (or a cell without a rule), derive the empty string,
/// or reach a cell still being followed, which would repeat for ever.
enum class outcome : std::uint8_t { unknown, open, stops, vanishes, loops };

/// A cell as following it left it.
struct followed {
  outcome result = outcome::unknown;
  bool matches = false;  ///< it stops at its own terminal, which is matched
  bool stored = false;   ///< it gets a shortcut: what stays is in the pool
  bool decided = false;  ///< it expands a conflict cell that the parser decides by looking ahead: no shortcut
  std::uint32_t from = 0, length = 0;  ///< what stays on the stack: shortcut_pool[from .. from + length)
  std::size_t peak = 0;  ///< the most entries its expansions hold, from the nonterminal alone
};

/// Follows the expansions of every cell as the parser would make them
/// before the cell's terminal, with a stack of its own: marks the cells
/// that loop, and gives every other cell whose expansions fit its
/// shortcut, made of its right side and the shortcut of the cell it
/// expands into. What a cell comes to depends on its rule and its terminal
/// alone, so the cells that share both are followed once; and a right side
/// is gone through by its distinct symbols up to its first terminal, each
/// at its first place (a nonterminal that vanished there vanishes again
/// further on, holding fewer entries), so that the work stays near the
/// size of the grammar and of the table.
void follow_cells(const table& t, prepared_table& p) {
  constexpr std::size_t most_peak = 4 * prepared_table::shortcut_length;
  // The symbols of rule r that the walk looks at, as (place, symbol):
  // heads[head_start[r] .. head_start[r + 1]).
  const std::size_t rules = static_cast<std::size_t>(t.rules());
  std::vector<std::uint32_t> head_start(rules + 2, 0), stamp(t.names.size(), 0);
  std::vector<std::pair<std::uint32_t, symbol>> heads;
  for (std::size_t r = 1; r <= rules; ++r) {
    head_start[r] = static_cast<std::uint32_t>(heads.size());
    std::span<const symbol> rhs = t.right_side(static_cast<int>(r));
    for (std::uint32_t pos = 0; pos < rhs.size(); ++pos) {
      symbol x = rhs[pos];
      if (t.is_special(x) || stamp[static_cast<std::size_t>(x)] == r) continue;
      stamp[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(r);
      heads.emplace_back(pos, x);
      if (t.is_terminal(x)) break;
    }
  }
  head_start[rules + 1] = static_cast<std::uint32_t>(heads.size());

  // The walks, one per rule and terminal of a cell, as rule << 32 | terminal;
  // the cell in slot s takes walk walk_of[s].
  std::vector<std::uint64_t> walks;
  auto key = [&](std::size_t s) {
    const prepared_table::slot& c = p.slots[s];
    return std::uint64_t{c.rule} << 32 | (s - p.row_start[c.owner]);
  };
  for (std::size_t s = 0; s < p.slots.size(); ++s)
    if (p.slots[s].owner != 0) walks.push_back(key(s));
  std::sort(walks.begin(), walks.end());
  walks.erase(std::unique(walks.begin(), walks.end()), walks.end());
  std::vector<std::uint32_t> walk_of(p.slots.size(), unset);
  for (std::size_t s = 0; s < p.slots.size(); ++s)
    if (p.slots[s].owner != 0)
      walk_of[s] = static_cast<std::uint32_t>(std::lower_bound(walks.begin(), walks.end(), key(s)) - walks.begin());

  std::vector<followed> seen(walks.size());
  struct frame {
    std::uint32_t walk, head;  // the walk, and the place in heads at hand
    std::size_t peak;
    bool decided;
  };
  std::vector<frame> frames;
  // A slot whose cell the parser decides by looking ahead.
  auto tagged = [&](std::size_t s) { return p.slots[s].shortcut >= prepared_table::shortcut_conflict; };
  auto start = [&](std::uint32_t w) {
    seen[w].result = outcome::open;
    std::size_t r = static_cast<std::size_t>(walks[w] >> 32);
    symbol la = static_cast<symbol>(walks[w] & 0xFFFFFFFF);
    std::size_t own = p.row_start[static_cast<std::size_t>(t.left[r])] + static_cast<std::size_t>(la);
    frames.push_back({w, head_start[r], std::max<std::size_t>(1, t.right_side(static_cast<int>(r)).size()),
                      tagged(own)});
  };
  for (std::uint32_t w0 = 0; w0 < walks.size(); ++w0) {
    if (seen[w0].result != outcome::unknown) continue;
    start(w0);
    while (!frames.empty()) {
      frame f = frames.back();
      std::size_t r = static_cast<std::size_t>(walks[f.walk] >> 32);
      symbol la = static_cast<symbol>(walks[f.walk] & 0xFFFFFFFF);
      std::span<const symbol> rhs = t.right_side(static_cast<int>(r));
      followed done;
      done.result = outcome::vanishes;
      std::size_t rest = 0;         // the symbols after the one it stops at
      std::uint32_t below = unset;  // the walk whose shortcut ends this one's
      std::uint32_t deeper = unset;  // a walk to follow first
      for (; f.head < head_start[r + 1]; ++f.head) {
        auto [pos, x] = heads[f.head];
        rest = rhs.size() - pos - 1;
        if (t.is_terminal(x)) {
          done.result = outcome::stops;
          done.matches = x == la;
          break;
        }
        std::size_t s = p.row_start[static_cast<std::size_t>(x)] + static_cast<std::size_t>(la);
        if (p.slots[s].owner != x) {
          done.result = outcome::stops;
          break;
        }
        const followed& sub = seen[walk_of[s]];
        if (sub.result == outcome::unknown) {
          deeper = walk_of[s];
          break;
        }
        if (sub.result == outcome::open || sub.result == outcome::loops) {
          done.result = outcome::loops;
          break;
        }
        f.peak = std::max(f.peak, rest + sub.peak);
        f.decided = f.decided || sub.decided;
        if (sub.result == outcome::vanishes) continue;
        done.result = outcome::stops;
        done.matches = sub.matches;
        below = walk_of[s];
        break;
      }
      if (deeper != unset) {
        frames.back() = f;
        start(deeper);
        continue;
      }
      frames.pop_back();
      done.peak = f.peak;
      done.decided = f.decided;
      if (done.decided) {
        // The cell, or one its expansions pass, is decided as the parse goes.
      } else if (done.result == outcome::vanishes) {
        done.stored = done.peak <= most_peak;
      } else if (done.matches) {
        // What stays: the rest of the right side, then what the walk below leaves.
        std::size_t length = rest + (below != unset ? seen[below].length : 0);
        if ((below == unset || seen[below].stored) && done.peak <= most_peak && length <= prepared_table::shortcut_length &&
            p.shortcut_pool.size() + length <= prepared_table::shortcut_pool_size) {
          done.stored = true;
          done.from = static_cast<std::uint32_t>(p.shortcut_pool.size());
          done.length = static_cast<std::uint32_t>(length);
          for (std::size_t i = rhs.size(); i-- > rhs.size() - rest;)
            p.shortcut_pool.push_back(static_cast<std::uint16_t>(rhs[i]));
          if (below != unset)
            for (std::uint32_t i = 0; i < seen[below].length; ++i) {
              std::uint16_t a = p.shortcut_pool[seen[below].from + i];
              p.shortcut_pool.push_back(a);
            }
        }
      }
      seen[f.walk] = done;
    }
  }
  for (std::size_t s = 0; s < p.slots.size(); ++s) {
    prepared_table::slot& c = p.slots[s];
    if (c.owner == 0) continue;
    const followed& w = seen[walk_of[s]];
    if (w.result == outcome::loops) {
      c.rule = table::loop_cell;
    } else if (w.stored && c.shortcut < prepared_table::shortcut_conflict) {
      c.shortcut = w.result == outcome::vanishes ? prepared_table::shortcut_vanishes
                                                 : prepared_table::shortcut_matches | w.length << 20 | w.from;
      p.shortcut_peak = std::max(p.shortcut_peak, w.peak);
    }
  }
  p.shortcut_pool.resize(p.shortcut_pool.size() + prepared_table::shortcut_copy);
}

/// Builds the table from what the reader gave and prepares it for the parser.
void prepare(const file_data::gramatika& g, const std::vector<file_data::polozka>& tab, table& t) {
  t = table{};
  t.terminals = g.terms;
  t.specials = g.specs;
  t.nonterminals = g.neterms;
  t.names = g.slovo;
  t.names[0].clear();
  t.left.assign(g.leve.begin(), g.leve.end());
  t.right_start.assign(g.prave.begin(), g.prave.end());
  t.right.assign(g.vektor.begin(), g.vektor.end());
  for (const file_data::polozka& e : tab) t.entries.push_back({e.net, e.ter, e.prav});

  auto p = std::make_shared<prepared_table>();
  p->nullable = find_nullable(t);
  find_shortest(t, *p);
  pack(t, decide_cells(t, p->nullable), *p);
  tag_conflicts(t, *p);
  p->reversed_start.assign(static_cast<std::size_t>(t.rules()) + 2, 0);
  for (int r = 1; r <= t.rules(); ++r) {
    p->reversed_start[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(p->reversed.size());
    std::span<const symbol> rhs = t.right_side(r);
    for (auto it = rhs.rbegin(); it != rhs.rend(); ++it) p->reversed.push_back(static_cast<std::uint16_t>(*it));
  }
  p->reversed_start[static_cast<std::size_t>(t.rules()) + 1] = static_cast<std::uint32_t>(p->reversed.size());
  follow_cells(t, *p);
  t.prepared = std::move(p);
}

/// Reads the file with `read` and prepares the table; false with `error`
/// filled when it cannot be used. `io_code` gives the run-time error of a
/// read that failed (100 when the file only ended).
bool load(const file_data::cti_bajty& read, const int& io_code, table& out, load_error& error) {
  file_data::gramatika g;
  std::vector<file_data::polozka> tab;
  switch (file_data::nacti_rozkladovou_tabulku(read, g, tab)) {
    case file_data::chyba_cteni::zadna:
      break;
    case file_data::chyba_cteni::rozsah:
      error = runtime_fault(platform::range_error);
      return false;
    case file_data::chyba_cteni::konec_souboru:
      error = runtime_fault(io_code != 0 ? io_code : platform::disk_read_error);
      return false;
    default:
      error = {0, file_data::spatny_tvar_ll1};
      return false;
  }
  if (g.leve.size() < 2) {
    error = {0, "Gramatika nema zadne pravidlo"};
    return false;
  }
  prepare(g, tab, out);
  return true;
}

}  // namespace

std::string_view bare(std::string_view name) {
  if (!name.empty() && name.front() == '\'') name.remove_prefix(1);
  if (!name.empty() && name.back() == '\'') name.remove_suffix(1);
  return name;
}

std::uint16_t table::cell(symbol n, symbol t) const {
  if (!is_nonterminal(n) || !is_terminal(t) || prepared == nullptr ||
      static_cast<std::size_t>(n) >= prepared->row_start.size())
    return 0;
  std::size_t at = prepared->row_start[static_cast<std::size_t>(n)] + static_cast<std::size_t>(t);
  return at < prepared->slots.size() && prepared->slots[at].owner == n ? prepared->slots[at].rule : 0;
}

symbol table::find_terminal(std::string_view name) const {
  symbol last = std::min<symbol>(terminals, static_cast<symbol>(names.size()) - 1);
  for (symbol a = 1; a <= last; ++a)
    if (names[static_cast<std::size_t>(a)] == name) return a;
  for (symbol a = 1; a <= last; ++a)
    if (bare(names[static_cast<std::size_t>(a)]) == name) return a;
  // The grammar's words are lower case: "IDENT" names 'ident'.
  for (symbol a = 1; a <= last; ++a)
    if (ascii::same_letters(bare(names[static_cast<std::size_t>(a)]), bare(name))) return a;
  return 0;
}

bool load_table_bytes(std::string_view bytes, table& out, load_error& error) {
  std::size_t pos = 0;
  int io_code = 0;
  auto read = [&](void* buf, std::size_t n) {
    if (bytes.size() - pos < n) return false;
    if (n > 0) std::memcpy(buf, bytes.data() + pos, n);
    pos += n;
    return true;
  };
  return load(read, io_code, out, error);
}

bool load_table(const std::string& path, table& out, load_error& error) {
  int fd = platform::open_fd(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = runtime_fault(platform::open_error_code(path, errno, false));
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = runtime_fault(platform::access_denied);
    return false;
  }
  // The reader asks for a few bytes at a time: they come from a buffer.
  std::vector<char> buf(1 << 16);
  std::size_t pos = 0, end = 0;
  int io_code = 0;
  auto read = [&](void* into, std::size_t n) {
    char* out_bytes = static_cast<char*>(into);
    while (n > 0) {
      if (pos == end) {
        long got = platform::read_fd(fd, buf.data(), buf.size());
        if (got < 0) io_code = platform::io_error_code(errno, false);
        if (got <= 0) return false;
        pos = 0;
        end = static_cast<std::size_t>(got);
      }
      std::size_t take = std::min(n, end - pos);
      std::memcpy(out_bytes, buf.data() + pos, take);
      out_bytes += take;
      pos += take;
      n -= take;
    }
    return true;
  };
  bool ok = load(read, io_code, out, error);
  ::close(fd);
  return ok;
}

}  // namespace llparse
