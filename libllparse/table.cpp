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

/// The right side of rule r (1 .. rules) of a table from the reader, whose
/// starts it found rising within the vector: not checked again.
std::span<const symbol> rhs_of(const table& t, std::size_t r) {
  return {t.right.data() + t.right_start[r], t.right.data() + t.right_start[r + 1]};
}

/// The nullable nonterminals: a rule's left side derives the empty string
/// once every symbol of its right side but the specials does. Each
/// nonterminal found is followed to the rules that hold it, so the rules
/// are gone through a fixed number of times.
std::vector<bool> find_nullable(const table& t) {
  const std::size_t atoms = t.names.size();
  const std::size_t rules = static_cast<std::size_t>(t.rules());
  const symbol first_nt = t.first_nonterminal();
  const std::size_t count = atoms > static_cast<std::size_t>(first_nt) ? atoms - static_cast<std::size_t>(first_nt) : 0;
  std::vector<bool> nullable(atoms, false);
  std::vector<symbol> found;
  auto mark = [&](symbol n) {
    if (nullable[static_cast<std::size_t>(n)]) return;
    nullable[static_cast<std::size_t>(n)] = true;
    found.push_back(n);
  };
  // The rules that can make their left side nullable once their
  // nonterminals are (a nonterminal's, without a terminal, with a
  // nonterminal): candidate c is rule rule_of[c], pending[c] of its
  // nonterminals not yet found nullable. The candidates that hold
  // nonterminal first_nt + i are uses[first[i] .. first[i + 1]).
  std::vector<std::uint32_t> rule_of, pending, first(count + 1, 0), uses;
  for (std::size_t r = 1; r <= rules; ++r) {
    if (!t.is_nonterminal(t.left[r])) continue;
    std::span<const symbol> rhs = rhs_of(t, r);
    std::uint32_t held = 0;
    bool terminal = false;
    for (symbol x : rhs) {
      if (x >= first_nt) {
        ++held;
      } else if (t.is_terminal(x)) {
        terminal = true;
        break;
      }
    }
    if (terminal) continue;
    if (held == 0) {
      mark(t.left[r]);
      continue;
    }
    rule_of.push_back(static_cast<std::uint32_t>(r));
    pending.push_back(held);
    for (symbol x : rhs)
      if (x >= first_nt) ++first[static_cast<std::size_t>(x - first_nt)];
  }
  // Counted up to the end of each nonterminal's part, then placed from
  // its end down, so that first[i] ends at its start.
  for (std::size_t i = 1; i <= count; ++i) first[i] += first[i - 1];
  uses.resize(first[count]);
  for (std::uint32_t c = 0; c < rule_of.size(); ++c)
    for (symbol x : rhs_of(t, rule_of[c]))
      if (x >= first_nt) uses[--first[static_cast<std::size_t>(x - first_nt)]] = c;
  while (!found.empty()) {
    std::size_t i = static_cast<std::size_t>(found.back() - first_nt);
    found.pop_back();
    for (std::uint32_t k = first[i]; k < first[i + 1]; ++k)
      if (--pending[uses[k]] == 0) mark(t.left[rule_of[uses[k]]]);
  }
  return nullable;
}

/// The fewest terminals each nonterminal derives, and the rule that begins
/// such a derivation, as Knuth's generalisation of Dijkstra's method finds
/// them: a rule is weighed once all nonterminals of its right side are, and
/// the lightest rule weighed gives its left side its length. Ties go to the
/// lowest-numbered rule.
void find_shortest(const table& t, prepared_table::shortest_strings& p) {
  const std::size_t atoms = t.names.size(), rules = static_cast<std::size_t>(t.rules());
  p.length.assign(atoms, prepared_table::no_string);
  p.rule.assign(atoms, 0);
  // The rules that hold nonterminal a: uses[first[a] .. first[a + 1]), once per place.
  std::vector<std::uint32_t> first(atoms + 1, 0), uses, pending(rules + 1, 0);
  std::vector<std::uint64_t> sum(rules + 1, 0);
  for (std::size_t r = 1; r <= rules; ++r)
    for (symbol x : rhs_of(t, r)) {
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
    for (symbol x : rhs_of(t, r))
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
    p.length[n] = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, prepared_table::no_string));
    p.rule[n] = static_cast<std::uint16_t>(r);
    for (std::uint32_t i = first[n]; i < first[n + 1]; ++i) {
      std::uint32_t u = uses[i];
      sum[u] = std::min<std::uint64_t>(sum[u] + length, prepared_table::no_string);
      symbol n2 = t.left[u];
      if (--pending[u] == 0 && t.is_nonterminal(n2) && !done[static_cast<std::size_t>(n2)]) ready.emplace(sum[u], u);
    }
  }
  // A length past a 32-bit count is as good as none.
  for (std::size_t n = 0; n < atoms; ++n)
    if (p.length[n] == prepared_table::no_string) p.rule[n] = 0;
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
    for (symbol x : rhs_of(t, static_cast<std::size_t>(r))) {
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

/// Sorts `items` stably by key(item), a number below `range`, by counting;
/// `scratch` is the room it sorts into.
template <class item, class key_fn>
void sort_counting(std::vector<item>& items, std::vector<item>& scratch, std::size_t range, key_fn key) {
  std::vector<std::uint32_t> at(range + 1, 0);
  for (const item& x : items) ++at[static_cast<std::size_t>(key(x)) + 1];
  for (std::size_t k = 1; k <= range; ++k) at[k] += at[k - 1];
  scratch.resize(items.size());
  for (const item& x : items) scratch[at[static_cast<std::size_t>(key(x))]++] = x;
  items.swap(scratch);
}

/// The cells of the table by nonterminal and terminal, each with the rule
/// that the conflict policy gives it: the lowest-numbered rule whose right
/// side can begin with the cell's terminal, else the lowest-numbered one.
/// The cells with several rules go to t.conflicts, their rules in the
/// policy's order: those that can begin with the terminal, then the
/// others, each by number. lltable writes its entries in order of cell, a
/// rule to a cell: then they are the cells, and `own` stays empty; else the
/// cells are put into `own`, in that order by counting. Returns the cells.
const std::vector<entry>& decide_cells(table& t, const std::vector<bool>& nullable, std::vector<entry>& own) {
  auto cell_key = [](const entry& e) { return std::pair(e.nonterminal, e.terminal); };
  if (std::adjacent_find(t.entries.begin(), t.entries.end(), [&](const entry& a, const entry& b) {
        return cell_key(a) >= cell_key(b);
      }) == t.entries.end())
    return t.entries;
  auto key = [](const entry& e) { return std::tuple(e.nonterminal, e.terminal, e.rule); };
  own = t.entries;
  std::vector<entry> scratch;
  sort_counting(own, scratch, static_cast<std::size_t>(t.rules()) + 1, [](const entry& e) { return e.rule; });
  sort_counting(own, scratch, static_cast<std::size_t>(t.terminals) + 1, [](const entry& e) { return e.terminal; });
  sort_counting(own, scratch, t.names.size(), [](const entry& e) { return e.nonterminal; });
  own.erase(std::unique(own.begin(), own.end(), [&](const entry& a, const entry& b) { return key(a) == key(b); }),
            own.end());
  // The runs of entries of one cell: [i, end_of(i)).
  auto end_of = [&](std::size_t i) {
    std::size_t j = i + 1;
    while (j < own.size() && cell_key(own[j]) == cell_key(own[i])) ++j;
    return j;
  };
  std::vector<std::pair<int, symbol>> asked;
  for (std::size_t i = 0, j; i < own.size(); i = j)
    if ((j = end_of(i)) - i > 1)
      for (std::size_t k = i; k < j; ++k) asked.emplace_back(own[k].rule, own[k].terminal);
  std::vector<bool> can = can_begin(t, nullable, asked);
  // Each cell takes the place of the first entry of its own: entries are
  // read before any cell is put over them.
  std::size_t q = 0, cells = 0;
  for (std::size_t i = 0, j; i < own.size(); i = j) {
    j = end_of(i);
    entry cell = own[i];
    if (j - i > 1) {
      conflict c{cell.nonterminal, cell.terminal, {}, 0, {}, false};
      for (std::size_t k = i; k < j; ++k) {
        c.rules.push_back(own[k].rule);
        if (can[q + k - i]) c.order.push_back(own[k].rule);
      }
      for (std::size_t k = i; k < j; ++k)
        if (!can[q + k - i]) c.order.push_back(own[k].rule);
      c.chosen = c.order.front();
      q += j - i;
      cell.rule = c.chosen;
      t.conflicts.push_back(std::move(c));
    }
    own[cells++] = cell;
  }
  own.resize(cells);
  return own;
}

/// The slots in use while the rows are laid: a bit per slot, and for each
/// word of them a link towards the first word from it on that is not full,
/// shortened as it is followed, so that the lowest free slot from any slot
/// on is found in a few steps however many full words lie between.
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
  std::size_t next_free(std::size_t i) {
    std::size_t w = i / 64;
    if (w >= used_.size()) return i;
    if (std::uint64_t free = ~used_[w] & (~std::uint64_t{0} << (i % 64))) return w * 64 + std::countr_zero(free);
    std::size_t v = open_from(w + 1);
    if (v >= used_.size()) return std::max(i, used_.size() * 64);
    return v * 64 + std::countr_zero(~used_[v]);
  }
  void take(std::size_t i) {
    std::size_t w = i / 64;
    while (w >= used_.size()) {
      next_.push_back(static_cast<std::uint32_t>(used_.size()));
      used_.push_back(0);
    }
    used_[w] |= std::uint64_t{1} << (i % 64);
    if (used_[w] == ~std::uint64_t{0}) next_[w] = static_cast<std::uint32_t>(w + 1);
  }

 private:
  /// The first word from word w on that is not full; used_.size() for none.
  std::size_t open_from(std::size_t w) {
    while (w < next_.size() && next_[w] != w) {
      std::size_t up = next_[w];
      if (up < next_.size()) next_[w] = next_[up];
      w = up;
    }
    return w;
  }

  std::vector<std::uint64_t> used_;
  std::vector<std::uint32_t> next_;  ///< next_[w] == w: word w is not full; else a word before the first that is not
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
  // The rows: row g holds cells[begin[g] .. begin[g + 1]).
  std::vector<std::uint32_t> begin;
  std::size_t widest = 0;
  for (std::size_t i = 0, j; i < cells.size(); i = j) {
    for (j = i + 1; j < cells.size() && cells[j].nonterminal == cells[i].nonterminal; ++j) {
    }
    begin.push_back(static_cast<std::uint32_t>(i));
    widest = std::max(widest, j - i);
  }
  begin.push_back(static_cast<std::uint32_t>(cells.size()));
  std::size_t count = begin.size() - 1;
  // The fullest first, rows of as many cells in the order of their
  // nonterminals: counted into place.
  std::vector<std::uint32_t> rows(count), place(widest + 2, 0);
  auto rank = [&](std::size_t g) { return widest - (begin[g + 1] - begin[g]); };
  for (std::size_t g = 0; g < count; ++g) ++place[rank(g) + 1];
  for (std::size_t k = 1; k < place.size(); ++k) place[k] += place[k - 1];
  for (std::size_t g = 0; g < count; ++g) rows[place[rank(g)]++] = static_cast<std::uint32_t>(g);
  slot_bits used;
  p.row_start.assign(t.names.size(), 0);
  std::size_t last_start = 0;
  for (std::uint32_t g : rows) {
    const std::size_t first = begin[g], end = begin[g + 1];
    std::size_t lead = static_cast<std::size_t>(cells[first].terminal);
    std::size_t start = used.next_free(lead) - lead;
    for (;;) {
      std::uint64_t taken = 0;  // bit k: the start start + k puts a cell on a slot in use
      for (std::size_t k = first; k < end && taken != ~std::uint64_t{0}; ++k)
        taken |= used.from(start + static_cast<std::size_t>(cells[k].terminal));
      if (taken != ~std::uint64_t{0}) {
        start += static_cast<std::size_t>(std::countr_one(taken));
        break;
      }
      start = used.next_free(start + 64 + lead) - lead;
    }
    for (std::size_t k = first; k < end; ++k) used.take(start + static_cast<std::size_t>(cells[k].terminal));
    p.row_start[static_cast<std::size_t>(cells[first].nonterminal)] = static_cast<std::uint32_t>(start);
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
  if (t.conflicts.empty()) return;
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
        for (symbol x : rhs_of(t, static_cast<std::size_t>(r))) {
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
  /// The shortcut its cells' slots take, 0 for none; for one that matches,
  /// what stays on the stack is shortcut_pool[from .. from + length) of it.
  std::uint32_t shortcut = 0;
  std::uint16_t peak = 0;  ///< the most entries its expansions hold, from the nonterminal alone (capped)
  outcome result = outcome::unknown;
  /// matched: it stops at its own terminal, which is matched; decided: it
  /// expands a conflict cell that the parser decides by looking ahead (no shortcut).
  std::uint8_t flags = 0;
  static constexpr std::uint8_t matched = 1, decided = 2;
  std::uint32_t length() const { return shortcut >> 20 & 0x3FF; }
  std::uint32_t from() const { return shortcut & 0xFFFFF; }
};
static_assert(4 * prepared_table::shortcut_length + 1 <= 0xFFFF, "a walk's capped peak fits its field");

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
void follow_cells(const table& t, const std::vector<entry>& cells, prepared_table& p) {
  // Peaks above this get no shortcut, so they are counted only this far.
  constexpr std::size_t most_peak = 4 * prepared_table::shortcut_length, too_deep = most_peak + 1;
  // The symbols of rule r that the walk looks at, as place << 16 | symbol
  // (a right side holds fewer than 2^16 symbols): heads[head_start[r] ..
  // head_start[r + 1]).
  const std::size_t rules = static_cast<std::size_t>(t.rules());
  std::vector<std::uint32_t> head_start(rules + 2, 0), heads;
  heads.reserve(t.right.size());
  {
    std::vector<bool> met(t.names.size(), false);  // the symbols of the rule at hand met so far
    for (std::size_t r = 1; r <= rules; ++r) {
      head_start[r] = static_cast<std::uint32_t>(heads.size());
      std::span<const symbol> rhs = rhs_of(t, r);
      for (std::uint32_t pos = 0; pos < rhs.size(); ++pos) {
        symbol x = rhs[pos];
        if (t.is_special(x) || met[static_cast<std::size_t>(x)]) continue;
        met[static_cast<std::size_t>(x)] = true;
        heads.push_back(pos << 16 | static_cast<std::uint32_t>(x));
        if (t.is_terminal(x)) break;
      }
      for (std::size_t h = head_start[r]; h < heads.size(); ++h) met[heads[h] & 0xFFFF] = false;
    }
    head_start[rules + 1] = static_cast<std::uint32_t>(heads.size());
  }

  // The slots of the conflict cells that the parser decides by looking
  // ahead (tag_conflicts tagged them): their tags are put back at the end.
  std::vector<bool> decides(t.conflicts.empty() ? 0 : p.slots.size(), false);
  auto tags = [&](auto&& each) {
    for (std::size_t i = 0; i < t.conflicts.size(); ++i)
      if (t.conflicts[i].ahead)
        each(p.row_start[static_cast<std::size_t>(t.conflicts[i].nonterminal)] +
                 static_cast<std::size_t>(t.conflicts[i].terminal),
             static_cast<std::uint32_t>(i));
  };
  tags([&](std::size_t s, std::uint32_t) { decides[s] = true; });
  auto decided = [&](std::size_t s) { return !decides.empty() && decides[s]; };

  // The walks, one per rule and terminal of a cell. Until the walks are
  // done, the shortcut of a cell's slot holds the number of its walk. In a
  // table that lltable wrote, a rule belongs to the nonterminal of its left
  // side alone, so each cell is a walk of its own, walk i cell i; else the
  // cells are put in order by rule by counting, those of one rule and
  // terminal share one walk, and walk w follows cell of_walk[w].
  auto slot_of = [&](const entry& e) {
    return p.row_start[static_cast<std::size_t>(e.nonterminal)] + static_cast<std::size_t>(e.terminal);
  };
  std::vector<std::uint32_t> of_walk;
  std::size_t walks = cells.size();
  if (std::all_of(cells.begin(), cells.end(), [&](const entry& e) { return t.left[e.rule] == e.nonterminal; })) {
    for (std::uint32_t i = 0; i < cells.size(); ++i) p.slots[slot_of(cells[i])].shortcut = i;
  } else {
    std::vector<std::uint32_t> order(cells.size()), scratch;
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    sort_counting(order, scratch, rules + 1, [&](std::uint32_t i) { return cells[i].rule; });
    scratch = {};
    // The walk of terminal a in the rule at hand is walk_of[a], when in_rule[a] is that rule.
    std::vector<std::uint32_t> in_rule(static_cast<std::size_t>(t.terminals) + 1, 0), walk_of(in_rule.size());
    for (std::uint32_t i : order) {
      const entry& e = cells[i];
      std::size_t a = static_cast<std::size_t>(e.terminal);
      if (in_rule[a] != static_cast<std::uint32_t>(e.rule)) {
        in_rule[a] = static_cast<std::uint32_t>(e.rule);
        walk_of[a] = static_cast<std::uint32_t>(of_walk.size());
        of_walk.push_back(i);
      }
      p.slots[slot_of(e)].shortcut = walk_of[a];
    }
    walks = of_walk.size();
  }
  auto cell_of = [&](std::uint32_t w) -> const entry& { return cells[of_walk.empty() ? w : of_walk[w]]; };

  std::vector<followed> seen(walks);
  struct frame {
    std::uint32_t walk, head;  // the walk, and the place in heads at hand
    std::size_t peak;
    bool decided;
  };
  std::vector<frame> frames;
  auto start = [&](std::uint32_t w) {
    seen[w].result = outcome::open;
    const entry& e = cell_of(w);
    std::size_t r = static_cast<std::size_t>(e.rule);
    std::size_t length = rhs_of(t, r).size();
    // A cell decided by looking ahead takes no shortcut: a walk that is its
    // alone makes none.
    bool own = of_walk.empty() && decided(slot_of(e));
    frames.push_back({w, head_start[r], std::clamp<std::size_t>(length, 1, too_deep), own});
  };
  for (std::uint32_t w0 = 0; w0 < walks; ++w0) {
    if (seen[w0].result != outcome::unknown) continue;
    start(w0);
    while (!frames.empty()) {
      frame f = frames.back();
      std::size_t r = static_cast<std::size_t>(cell_of(f.walk).rule);
      symbol la = cell_of(f.walk).terminal;
      std::span<const symbol> rhs = rhs_of(t, r);
      followed done;
      done.result = outcome::vanishes;
      std::size_t rest = 0;         // the symbols after the one it stops at
      std::uint32_t below = unset;  // the walk whose shortcut ends this one's
      std::uint32_t deeper = unset;  // a walk to follow first
      for (; f.head < head_start[r + 1]; ++f.head) {
        std::size_t pos = heads[f.head] >> 16;
        symbol x = static_cast<symbol>(heads[f.head] & 0xFFFF);
        rest = rhs.size() - pos - 1;
        if (t.is_terminal(x)) {
          done.result = outcome::stops;
          if (x == la) done.flags = followed::matched;
          break;
        }
        std::size_t at = p.row_start[static_cast<std::size_t>(x)] + static_cast<std::size_t>(la);
        const prepared_table::slot& c = p.slots[at];
        if (c.owner != x) {
          done.result = outcome::stops;
          break;
        }
        const followed& sub = seen[c.shortcut];
        if (sub.result == outcome::unknown) {
          deeper = c.shortcut;
          break;
        }
        if (sub.result == outcome::open || sub.result == outcome::loops) {
          done.result = outcome::loops;
          break;
        }
        f.peak = std::min(too_deep, std::max(f.peak, rest + sub.peak));
        // The cell itself, whatever rules it holds, or one its walk passes.
        f.decided = f.decided || decided(at) || (sub.flags & followed::decided) != 0;
        if (sub.result == outcome::vanishes) continue;
        done.result = outcome::stops;
        done.flags = sub.flags & followed::matched;
        below = c.shortcut;
        break;
      }
      if (deeper != unset) {
        frames.back() = f;
        start(deeper);
        continue;
      }
      frames.pop_back();
      done.peak = static_cast<std::uint16_t>(f.peak);
      if (f.decided) {
        done.flags |= followed::decided;
        // The cell, or one its expansions pass, is decided as the parse goes.
      } else if (done.result == outcome::vanishes) {
        if (done.peak <= most_peak) done.shortcut = prepared_table::shortcut_vanishes;
      } else if (done.flags & followed::matched) {
        // What stays: the rest of the right side, then what the walk below leaves.
        std::size_t length = rest + (below != unset ? seen[below].length() : 0);
        if ((below == unset || seen[below].shortcut != 0) && done.peak <= most_peak &&
            length <= prepared_table::shortcut_length &&
            p.shortcut_pool.size() + length <= prepared_table::shortcut_pool_size) {
          done.shortcut = prepared_table::shortcut_matches | static_cast<std::uint32_t>(length) << 20 |
                          static_cast<std::uint32_t>(p.shortcut_pool.size());
          for (std::size_t i = rhs.size(); i-- > rhs.size() - rest;)
            p.shortcut_pool.push_back(static_cast<std::uint16_t>(rhs[i]));
          if (below != unset)
            for (std::uint32_t i = 0; i < seen[below].length(); ++i) {
              std::uint16_t a = p.shortcut_pool[seen[below].from() + i];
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
    const followed& w = seen[c.shortcut];
    c.shortcut = 0;
    if (w.result == outcome::loops) {
      c.rule = table::loop_cell;
    } else if (w.shortcut != 0 && !decided(s)) {
      c.shortcut = w.shortcut;
      p.shortcut_peak = std::max<std::size_t>(p.shortcut_peak, w.peak);
    }
  }
  tags([&](std::size_t s, std::uint32_t i) { p.slots[s].shortcut = prepared_table::shortcut_conflict | i; });
  p.shortcut_pool.resize(p.shortcut_pool.size() + prepared_table::shortcut_copy);
}

/// Builds the table from what the reader gave and prepares it for the parser.
void prepare(file_data::gramatika_jako<symbol>&& g, std::vector<entry>&& tab, table& t) {
  t = table{};
  t.terminals = g.terms;
  t.specials = g.specs;
  t.nonterminals = g.neterms;
  t.names = std::move(g.slovo);
  t.names[0].clear();
  t.left = std::move(g.leve);
  t.right_start = std::move(g.prave);
  t.right = std::move(g.vektor);
  t.entries = std::move(tab);

  auto p = std::make_shared<prepared_table>();
  p->nullable = find_nullable(t);
  std::vector<entry> own;
  const std::vector<entry>& cells = decide_cells(t, p->nullable, own);
  pack(t, cells, *p);
  tag_conflicts(t, *p);
  p->reversed_start.assign(static_cast<std::size_t>(t.rules()) + 2, 0);
  p->reversed.reserve(t.right.size());
  for (int r = 1; r <= t.rules(); ++r) {
    p->reversed_start[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(p->reversed.size());
    std::span<const symbol> rhs = rhs_of(t, static_cast<std::size_t>(r));
    for (auto it = rhs.rbegin(); it != rhs.rend(); ++it) p->reversed.push_back(static_cast<std::uint16_t>(*it));
  }
  p->reversed_start[static_cast<std::size_t>(t.rules()) + 1] = static_cast<std::uint32_t>(p->reversed.size());
  follow_cells(t, cells, *p);
  t.prepared = std::move(p);
}

/// Reads the file with `read` and prepares the table; false with `error`
/// filled when it cannot be used. `io_code` gives the run-time error of a
/// read that failed (100 when the file only ended).
template <class read_fn>
bool load(read_fn&& read, const int& io_code, table& out, load_error& error) {
  file_data::gramatika_jako<symbol> g;
  std::vector<entry> tab;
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
  prepare(std::move(g), std::move(tab), out);
  return true;
}

}  // namespace

namespace detail {

const prepared_table::shortest_strings& prepared_table::shortest(const table& t) const {
  std::call_once(shortest_made_, [&] { find_shortest(t, shortest_); });
  return shortest_;
}

}  // namespace detail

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

namespace {

/// An LL1 file's bytes in memory, as the reader takes them.
struct bytes_reader {
  std::string_view bytes;
  std::size_t pos = 0;
  bool operator()(void* into, std::size_t n) {
    const char* from = ukaz(n);
    if (from == nullptr) return false;
    if (n > 0) std::memcpy(into, from, n);
    return true;
  }
  /// The next n bytes where they lie; nullptr when the file ends first.
  const char* ukaz(std::size_t n) {
    if (bytes.size() - pos < n) return nullptr;
    pos += n;
    return bytes.data() + pos - n;
  }
};

/// An LL1 file read through a buffer of 64 KiB, as the reader takes it;
/// `io_code` is the run-time error of a read that failed.
struct file_reader {
  int fd;
  std::vector<char> buf = std::vector<char>(1 << 16);
  std::size_t pos = 0, end = 0;
  int io_code = 0;
  bool operator()(void* into, std::size_t n) {
    char* out_bytes = static_cast<char*>(into);
    while (n > 0) {
      if (pos == end && !fill()) return false;
      std::size_t take = std::min(n, end - pos);
      std::memcpy(out_bytes, buf.data() + pos, take);
      out_bytes += take;
      pos += take;
      n -= take;
    }
    return true;
  }
  /// The next n bytes in the buffer, when they are all there (the buffer
  /// is filled anew when it is used up); else nullptr, and nothing taken.
  const char* ukaz(std::size_t n) {
    if (end - pos < n && (pos != end || !fill() || end - pos < n)) return nullptr;
    pos += n;
    return buf.data() + pos - n;
  }
  bool fill() {
    long got = platform::read_fd(fd, buf.data(), buf.size());
    if (got < 0) io_code = platform::io_error_code(errno, false);
    if (got <= 0) return false;
    pos = 0;
    end = static_cast<std::size_t>(got);
    return true;
  }
};

}  // namespace

bool load_table_bytes(std::string_view bytes, table& out, load_error& error) {
  bytes_reader read{bytes};
  int io_code = 0;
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
  file_reader read{fd};
  bool ok = load(read, read.io_code, out, error);
  ::close(fd);
  return ok;
}

}  // namespace llparse
