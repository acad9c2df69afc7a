// The automaton compiler: the patterns of a description, the terminals'
// own texts, its skips and its comments' openers into one nondeterministic
// automaton over byte classes (Thompson's construction), made
// deterministic by the subset construction and minimised by refining the
// partition of its states (Moore's method). An accepting state takes the
// action of lowest number among those it holds: a terminal's own text
// first, then the lines of the description in their order, then the
// default skip, so the longest match is decided on a tie as the
// description says.

#include "libllparse/automaton.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "common/ascii.h"

namespace llparse::detail {

namespace {

/// The bytes a keyword's byte stands for in each case mode.
byte_set fold_any(unsigned char b) {
  byte_set s;
  s.set(b);
  if (b >= 'a' && b <= 'z') s.set(b - 'a' + 'A');
  if (b >= 'A' && b <= 'Z') s.set(b - 'A' + 'a');
  return s;
}
byte_set fold_lower(unsigned char b) {
  byte_set s;
  s.set(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
  return s;
}
byte_set fold_upper(unsigned char b) {
  byte_set s;
  s.set(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
  return s;
}

/// True when a terminal's text is a keyword: letters, digits and "_", a letter among them.
bool is_keyword(std::string_view w) {
  bool letter = false;
  for (char c : w) {
    if (!ascii::is_word_char(c)) return false;
    letter |= ascii::is_letter(c);
  }
  return letter;
}

/// A state of the nondeterministic automaton: a move on a set of byte
/// classes to `to`, moves on no byte (a list in `eps`), an action accepted.
struct nfa_state {
  int set = -1;
  int to = -1;
  int eps = -1;  ///< the first of its empty moves in nfa::edges
  int action = 0;
};

/// The nondeterministic automaton of every pattern.
struct nfa {
  std::vector<nfa_state> states;
  std::vector<std::pair<int, int>> edges;          ///< an empty move: its target, the next of the same state
  std::vector<std::vector<std::uint8_t>> sets;     ///< the classes of each distinct byte set
  std::unordered_map<byte_set, int> set_index;
  std::array<std::uint8_t, 256> classes{};
  const pattern_pool* pool = nullptr;
  bool too_big = false;

  int add() {
    if (states.size() >= max_nfa_states) {
      too_big = true;
      return 0;
    }
    states.emplace_back();
    return static_cast<int>(states.size()) - 1;
  }
  void empty_move(int from, int to) {
    edges.emplace_back(to, states[static_cast<std::size_t>(from)].eps);
    states[static_cast<std::size_t>(from)].eps = static_cast<int>(edges.size()) - 1;
  }
  /// The set of classes of a byte set, shared by all that have the same bytes.
  int classes_of(const byte_set& bytes) {
    auto [it, fresh] = set_index.try_emplace(bytes, static_cast<int>(sets.size()));
    if (fresh) {
      std::vector<std::uint8_t> list;
      for (int b = 0; b < 256; ++b)
        if (bytes.test(static_cast<std::size_t>(b))) list.push_back(classes[static_cast<std::size_t>(b)]);
      std::sort(list.begin(), list.end());
      list.erase(std::unique(list.begin(), list.end()), list.end());
      sets.push_back(std::move(list));
    }
    return it->second;
  }
  /// The automaton of node n between `from` and a new state, which it returns.
  int emit(int n, int from) {
    if (too_big) return from;
    const pattern_node& node = pool->nodes[static_cast<std::size_t>(n)];
    switch (node.kind) {
      case pattern_node::bytes: {
        int to = add();
        if (too_big) return from;
        states[static_cast<std::size_t>(from)].set = classes_of(node.set);
        states[static_cast<std::size_t>(from)].to = to;
        return to;
      }
      case pattern_node::sequence: {
        // A state that has its move on bytes takes no other: each child begins in a fresh one.
        for (int c : node.children) {
          int start = add();
          if (too_big) return from;
          empty_move(from, start);
          from = emit(c, start);
        }
        return from;
      }
      case pattern_node::choice: {
        int end = add();
        for (int c : node.children) {
          int start = add();
          if (too_big) return from;
          empty_move(from, start);
          empty_move(emit(c, start), end);
        }
        return end;
      }
      case pattern_node::repeat: {
        int child = node.children[0];
        // Without a bound the last copy of the least count loops back to
        // itself, so that X+ holds X once (repeats nested in repeats stay
        // the size of the pattern).
        int copies = node.max < 0 && node.min > 0 ? node.min - 1 : node.min;
        for (int k = 0; k < copies && !too_big; ++k) {
          int start = add();
          if (too_big) return from;
          empty_move(from, start);
          from = emit(child, start);
        }
        if (node.max < 0 && node.min > 0) {
          int start = add(), end = add();
          if (too_big) return from;
          empty_move(from, start);
          int done = emit(child, start);
          if (too_big) return from;
          empty_move(done, start);
          empty_move(done, end);
          return end;
        }
        if (node.max < 0) {
          int loop = add(), start = add(), end = add();
          if (too_big) return from;
          empty_move(from, loop);
          empty_move(loop, start);
          empty_move(loop, end);
          empty_move(emit(child, start), loop);
          return end;
        }
        int end = add();
        for (int k = node.min; k < node.max && !too_big; ++k) {
          int start = add();
          if (too_big) return from;
          empty_move(from, start);
          empty_move(from, end);
          from = emit(child, start);
        }
        if (!too_big) empty_move(from, end);
        return end;
      }
    }
    return from;
  }
};

/// The classes of bytes that every byte set of the pool treats alike.
std::array<std::uint8_t, 256> byte_classes(const pattern_pool& pool, std::size_t& count) {
  std::array<std::uint8_t, 256> cls{};
  std::unordered_map<byte_set, bool> seen;
  count = 1;
  for (const pattern_node& n : pool.nodes) {
    if (n.kind != pattern_node::bytes || !seen.try_emplace(n.set, true).second) continue;
    std::array<int, 512> renumber;
    renumber.fill(-1);
    std::size_t next = 0;
    for (int b = 0; b < 256; ++b) {
      int& id = renumber[static_cast<std::size_t>(cls[static_cast<std::size_t>(b)] * 2 + n.set.test(static_cast<std::size_t>(b)))];
      if (id < 0) id = static_cast<int>(next++);
      cls[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(id);
    }
    count = next;
  }
  return cls;
}

/// Numbers for sequences of integers, 0, 1, ... in the order they are
/// first met, each found again by its hash (open addressing): the sets of
/// the subset construction, the signatures of Moore's method.
template <class T>
class numbering {
 public:
  /// The number of s[0 .. n); `fresh` when it is new.
  std::uint32_t number(const T* s, std::size_t n, bool& fresh) {
    if (2 * (hashes_.size() + 1) > slots_.size()) rehash(std::max<std::size_t>(64, 2 * slots_.size()));
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<std::uint64_t>(s[i])) * 1099511628211ull;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      std::uint32_t id = slots_[i];
      if (id == 0) {
        slots_[i] = static_cast<std::uint32_t>(hashes_.size()) + 1;
        hashes_.push_back(h);
        values_.insert(values_.end(), s, s + n);
        starts_.push_back(values_.size());
        fresh = true;
        return static_cast<std::uint32_t>(hashes_.size()) - 1;
      }
      --id;
      if (hashes_[id] == h && starts_[id + 1] - starts_[id] == n &&
          std::equal(s, s + n, values_.begin() + static_cast<std::ptrdiff_t>(starts_[id]))) {
        fresh = false;
        return id;
      }
    }
  }
  std::uint32_t number(const T* s, std::size_t n) {
    bool fresh;
    return number(s, n, fresh);
  }
  /// The sequences numbered so far.
  std::size_t size() const { return hashes_.size(); }
  void clear() {
    values_.clear();
    starts_.assign(1, 0);
    hashes_.clear();
    std::fill(slots_.begin(), slots_.end(), 0);
  }

 private:
  void rehash(std::size_t room) {
    slots_.assign(room, 0);
    for (std::size_t id = 0; id < hashes_.size(); ++id) {
      std::size_t i = hashes_[id] & (room - 1);
      while (slots_[i] != 0) i = (i + 1) & (room - 1);
      slots_[i] = static_cast<std::uint32_t>(id) + 1;
    }
  }

  std::vector<T> values_;
  std::vector<std::size_t> starts_ = {0};  ///< sequence k is values_[starts_[k] .. starts_[k + 1])
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> slots_;  ///< a sequence's number plus 1, or 0 for none
};

/// The subset construction: the deterministic automaton as a dense table
/// of state numbers (state 0 the empty set, 1 the start), its accepted
/// action per state. False when it grows past max_states.
bool determinise(const nfa& a, int start, std::size_t classes, std::vector<std::uint32_t>& moves,
                 std::vector<int>& accept) {
  std::vector<std::uint32_t> mark(a.states.size(), 0);
  std::uint32_t stamp = 0;
  std::vector<int> stack;
  // The states reached from `seeds` by empty moves that move on bytes or accept, sorted.
  auto closure = [&](const std::vector<int>& seeds, std::vector<int>& out) {
    ++stamp;
    out.clear();
    stack.assign(seeds.begin(), seeds.end());
    for (int s : seeds) mark[static_cast<std::size_t>(s)] = stamp;
    while (!stack.empty()) {
      int s = stack.back();
      stack.pop_back();
      const nfa_state& st = a.states[static_cast<std::size_t>(s)];
      if (st.set >= 0 || st.action != 0) out.push_back(s);
      for (int e = st.eps; e >= 0; e = a.edges[static_cast<std::size_t>(e)].second) {
        int to = a.edges[static_cast<std::size_t>(e)].first;
        if (mark[static_cast<std::size_t>(to)] != stamp) {
          mark[static_cast<std::size_t>(to)] = stamp;
          stack.push_back(to);
        }
      }
    }
    std::sort(out.begin(), out.end());
  };
  std::vector<std::vector<int>> sets(2);
  numbering<int> ids;
  ids.number(sets[0].data(), 0);
  closure({start}, sets[1]);
  ids.number(sets[1].data(), sets[1].size());
  std::vector<std::vector<int>> buckets(classes);
  std::vector<int> target;
  numbering<int> seeds;               // the seeds of the closures made
  std::vector<std::uint32_t> seed_set;  // the set each came to
  moves.assign(2 * classes, 0);
  for (std::size_t d = 1; d < sets.size(); ++d) {
    for (auto& b : buckets) b.clear();
    for (int s : sets[d]) {
      const nfa_state& st = a.states[static_cast<std::size_t>(s)];
      if (st.set < 0) continue;
      for (std::uint8_t c : a.sets[static_cast<std::size_t>(st.set)]) buckets[c].push_back(st.to);
    }
    for (std::size_t c = 0; c < classes; ++c) {
      if (buckets[c].empty()) continue;
      // The same seeds (most classes of most sets have those of another)
      // come to the same set: its closure is made once.
      bool fresh;
      std::uint32_t seed = seeds.number(buckets[c].data(), buckets[c].size(), fresh);
      if (!fresh) {
        moves[d * classes + c] = seed_set[seed];
        continue;
      }
      closure(buckets[c], target);
      std::uint32_t id = ids.number(target.data(), target.size(), fresh);
      if (fresh) {
        if (sets.size() >= max_states) return false;
        sets.push_back(target);
        moves.resize(moves.size() + classes, 0);
      }
      seed_set.push_back(id);
      moves[d * classes + c] = id;
    }
  }
  accept.assign(sets.size(), 0);
  for (std::size_t d = 0; d < sets.size(); ++d)
    for (int s : sets[d]) {
      int act = a.states[static_cast<std::size_t>(s)].action;
      if (act != 0 && (accept[d] == 0 || act < accept[d])) accept[d] = act;
    }
  return true;
}

/// Moore's method: the block of every state in the coarsest partition that
/// keeps accepted actions apart and is closed under the moves.
std::vector<std::uint32_t> minimise(const std::vector<std::uint32_t>& moves, const std::vector<int>& accept,
                                    std::size_t classes, std::size_t& blocks) {
  std::size_t n = accept.size();
  std::vector<std::uint32_t> block(n), next(n);
  numbering<int> actions;
  for (std::size_t s = 0; s < n; ++s) block[s] = actions.number(&accept[s], 1);
  blocks = actions.size();
  numbering<std::uint32_t> ids;
  std::vector<std::uint32_t> signature(classes + 1);
  while (true) {
    ids.clear();
    for (std::size_t s = 0; s < n; ++s) {
      signature[0] = block[s];
      for (std::size_t c = 0; c < classes; ++c) signature[c + 1] = block[moves[s * classes + c]];
      next[s] = ids.number(signature.data(), signature.size());
    }
    bool stable = ids.size() == blocks;
    blocks = ids.size();
    block.swap(next);
    if (stable) return block;
  }
}

/// The terminal of `t` that a class line names, or 0.
symbol class_terminal(const table& t, const description_line& l) {
  symbol a = t.find_terminal(bare(l.terminal));
  return a != 0 && t.is_terminal(a) ? a : 0;
}

}  // namespace

bool check_terminals(const table& t, const description& d, std::vector<description_fault>& faults) {
  std::size_t before = faults.size();
  for (const description_line& l : d.lines) {
    if (l.kind != description_line::token || class_terminal(t, l) != 0) continue;
    std::string message = "gramatika nema terminal '";
    append_shown(message, bare(l.terminal));
    faults.push_back({l.line, l.column, message + "'"});
  }
  return faults.size() == before;
}

bool compile(const table& t, const description& d, automaton& out, std::vector<description_fault>& faults) {
  if (!check_terminals(t, d, faults)) return false;
  pattern_pool pool = d.pool;
  // The roots with their actions, in the order of their rank.
  std::vector<std::pair<int, action>> roots;
  std::vector<bool> has_pattern(t.names.size(), false);
  for (const description_line& l : d.lines)
    if (l.kind == description_line::token) has_pattern[static_cast<std::size_t>(class_terminal(t, l))] = true;

  byte_set (*fold)(unsigned char) = d.keywords == keyword_case::lower   ? fold_lower
                                    : d.keywords == keyword_case::upper ? fold_upper
                                                                        : fold_any;
  symbol last = std::min<symbol>(t.terminals, static_cast<symbol>(t.names.size()) - 1);
  for (symbol a = 1; a <= last; ++a) {
    std::string_view w = bare(t.names[static_cast<std::size_t>(a)]);
    if (w.empty() || has_pattern[static_cast<std::size_t>(a)]) continue;
    action act;
    act.terminal = a;
    act.line_ends = w.find_first_of("\r\n") != std::string_view::npos;
    roots.emplace_back(literal(pool, w, is_keyword(w) ? fold : nullptr), act);
  }
  byte_set line_end;
  line_end.set('\r');
  line_end.set('\n');
  for (const description_line& l : d.lines) {
    action act;
    act.kind = l.kind == description_line::token  ? action::token
               : l.kind == description_line::skip ? action::skip
               : l.kind == description_line::comment ? action::comment
                                                     : action::line_comment;
    if (l.kind == description_line::token) act.terminal = class_terminal(t, l);
    act.line_ends = may_hold(pool, l.pattern, line_end);
    act.open = l.open;
    act.close = l.close;
    act.nested = l.nested;
    roots.emplace_back(l.pattern, act);
  }
  if (!d.skips) {
    // Without a %skip line: blanks, tabs and line ends.
    pattern_node blanks;
    blanks.set.set(' ');
    blanks.set.set('\t');
    blanks.set.set('\r');
    blanks.set.set('\n');
    pattern_node more;
    more.kind = pattern_node::repeat;
    more.min = 1;
    more.max = -1;
    more.children.push_back(pool.add(blanks));
    action act;
    act.kind = action::skip;
    act.line_ends = true;
    roots.emplace_back(pool.add(more), act);
  }

  nfa a;
  a.pool = &pool;
  std::size_t classes = 0;
  a.classes = byte_classes(pool, classes);
  out.classes = a.classes;
  out.actions.assign(1, action{});
  int start = a.add();
  for (auto& [root, act] : roots) {
    int from = a.add();
    if (a.too_big) break;
    a.empty_move(start, from);
    int end = a.emit(root, from);
    if (a.too_big) break;
    out.actions.push_back(act);
    a.states[static_cast<std::size_t>(end)].action = static_cast<int>(out.actions.size()) - 1;
  }
  std::vector<std::uint32_t> moves;
  std::vector<int> accept;
  if (a.too_big || !determinise(a, start, classes, moves, accept)) {
    faults.push_back({1, 1, "popis je prilis slozity pro automat o " + std::to_string(max_states) + " stavech"});
    return false;
  }
  a = nfa{};

  std::size_t blocks = 0;
  std::vector<std::uint32_t> block = minimise(moves, accept, classes, blocks);
  // Rows in the order a walk from the start meets them: the dead state
  // first, the start second, neighbours near each other.
  std::vector<std::uint32_t> row(blocks, UINT32_MAX), rep(blocks, 0), order;
  for (std::size_t s = accept.size(); s-- > 0;) rep[block[s]] = static_cast<std::uint32_t>(s);
  for (std::uint32_t seed : {block[0], block[1]}) {
    if (row[seed] != UINT32_MAX) continue;
    row[seed] = static_cast<std::uint32_t>(order.size());
    order.push_back(seed);
  }
  for (std::size_t k = 1; k < order.size(); ++k)
    for (std::size_t c = 0; c < classes; ++c) {
      std::uint32_t b = block[moves[rep[order[k]] * classes + c]];
      if (row[b] == UINT32_MAX) {
        row[b] = static_cast<std::uint32_t>(order.size());
        order.push_back(b);
      }
    }
  out.width = static_cast<std::uint32_t>(classes + 1);
  out.start = out.width;
  out.next.assign(order.size() * out.width, 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::uint32_t s = rep[order[k]];
    for (std::size_t c = 0; c < classes; ++c)
      out.next[k * out.width + c] = row[block[moves[s * classes + c]]] * out.width;
    const action& act = out.actions[static_cast<std::size_t>(accept[s])];
    bool plain = accept[s] != 0 && act.kind == action::token && !act.line_ends;
    out.next[k * out.width + classes] =
        plain ? static_cast<std::uint32_t>(act.terminal)
              : automaton::not_plain | (accept[s] != 0 && act.kind == action::skip ? automaton::skipped : 0) |
                    static_cast<std::uint32_t>(accept[s]);
  }

  out.restart.assign(out.next.begin(), out.next.end());
  for (std::size_t k = 0; k < out.next.size(); k += out.width)
    for (std::size_t c = 0; c < classes; ++c)
      if (out.next[k + c] == 0)
        out.restart[k + c] = out.next[out.start + c] | automaton::ending(out.accepts(static_cast<std::uint32_t>(k)));
  out.closed.assign(order.size(), true);
  for (std::size_t k = 0; k < order.size(); ++k)
    for (std::size_t c = 0; c < classes; ++c)
      if (out.next[k * out.width + c] != 0) out.closed[k] = false;

  // Blanks: a byte whose move from the start leads to a skip that moves on
  // exactly the bytes that lead there from the start, and on none else.
  for (std::size_t c = 0; c < classes; ++c) {
    std::uint32_t x = out.next[out.start + c];
    std::uint32_t accepted = out.accepts(x);
    if (x == 0 || !(accepted & automaton::skipped))
      continue;
    bool loops = true;
    for (std::size_t e = 0; e < classes && loops; ++e) {
      std::uint32_t to = out.next[x + e];
      loops = to == (out.next[out.start + e] == x ? x : 0);
    }
    if (!loops) continue;
    for (int b = 0; b < 256; ++b)
      if (out.classes[static_cast<std::size_t>(b)] == c) out.blank[static_cast<std::size_t>(b)] = true;
  }
  return true;
}

}  // namespace llparse::detail
