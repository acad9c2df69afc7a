// The predictive parser: the stack machine over the table. The start
// symbol stands on the end of the input; a nonterminal on top is replaced
// by the right side of its cell's rule, a terminal on top must match the
// look-ahead, a special on top is reported and passed over.

#include <algorithm>
#include <cstring>
#include <new>

#include "common/ascii.h"
#include "common/markers.h"
#include "libllparse/input.h"
#include "libllparse/parser.h"
#include "libllparse/prepared_table.h"
#include "libllparse/scanner.h"

namespace llparse {

using detail::prepared_table;

void events::rule(symbol, int, std::size_t) {}
void events::token(const llparse::token&, std::size_t) {}
void events::marker(symbol, marker_kind, const llparse::token&, std::size_t) {}
void events::error(const syntax_error&) {}

static_assert(std::size(markers::znacky) == static_cast<std::size_t>(marker_kind::other),
              "a kind for every marker of the notation");

marker_kind marker_of(std::string_view name) {
  // The kinds stand in the order of the notation's markers.
  for (std::size_t i = 0; i < std::size(markers::znacky); ++i)
    if (name == markers::znacky[i].specialni) return static_cast<marker_kind>(i);
  return marker_kind::other;
}

namespace {

/// A table that load_table filled, as far as a look at its parts' sizes tells.
bool loaded(const table& t) {
  std::size_t atoms = t.names.size(), rules = static_cast<std::size_t>(t.rules());
  const prepared_table* p = t.prepared.get();
  return p != nullptr && rules >= 1 && t.terminals >= 0 && t.specials >= 0 && t.nonterminals >= 1 &&
         atoms == 1 + static_cast<std::size_t>(t.terminals + t.specials + t.nonterminals) &&
         p->row_start.size() == atoms && p->slots.size() > static_cast<std::size_t>(t.terminals) &&
         p->reversed_start.size() == rules + 2 && p->reversed.size() >= p->reversed_start.back() &&
         t.is_nonterminal(t.start());
}

}  // namespace

parser::parser(const table& t, events* ev, std::size_t stack_limit, std::size_t lookahead)
    : t_(t), ev_(ev), limit_(stack_limit), reached_(stack_limit), lookahead_(lookahead), replay_(ev != nullptr) {
  restart();
}

void parser::restart() {
  pt_ = t_.prepared.get();
  state_ = status::more;
  error_ = syntax_error{};
  size_ = 0;
  fast_top_ = 0;
  reached_ = limit_;
  deciding_ = false;
  failing_ = false;
  held_ = 0;
  queue_head_ = queue_size_ = 0;
  live_ = work_live_ = 0;
  forced_.clear();
  forced_at_ = 0;
  replay_ = ev_ != nullptr || counting_;
  if (!loaded(t_)) return;
  std::size_t peak = t_.prepared->shortcut_peak + prepared_table::shortcut_copy;
  if (!grow(std::max<std::size_t>(2, std::min(limit_, 1024 + peak)))) return;
  stack_[0] = 0;
  stack_[1] = static_cast<std::uint16_t>(t_.start());
  if (ev_ != nullptr) depth_[0] = depth_[1] = 0;
  size_ = 2;
}

bool parser::grow(std::size_t need) {
  if (need > limit_) return false;
  if (need > stack_.size()) {
    std::size_t room = stack_.size();
    std::size_t cap = std::min(limit_, std::max<std::size_t>(need, 2 * room + 64));
    try {
      stack_.resize(cap);
      if (ev_ != nullptr) depth_.resize(cap);
    } catch (const std::bad_alloc&) {
      // Both keep the room they had; the error names it as the limit.
      stack_.resize(room);
      if (ev_ != nullptr) depth_.resize(room);
      reached_ = room;
      return false;
    }
  }
  allow_shortcuts();
  return true;
}

void parser::allow_shortcuts() {
  if (t_.prepared == nullptr) return;
  std::size_t reach = t_.prepared->shortcut_peak + prepared_table::shortcut_copy;
  bool idle = !deciding_ && queue_size_ == 0 && state_ == status::more;
  fast_top_ = idle && ev_ == nullptr && stack_.size() > reach ? stack_.size() - reach : 0;
}

status parser::fail(error_kind kind, const llparse::token& tok, symbol top) {
  error_.kind = kind;
  error_.found = tok.terminal;
  error_.text.assign(tok.text);
  error_.line = tok.line;
  error_.column = tok.column;
  error_.top = top;
  error_.limit = reached_;
  error_.expected.clear();
  if (kind == error_kind::unexpected) error_.expected = failing_ ? failure_expected_ : expected_at({top});
  state_ = status::rejected;
  fast_top_ = 0;
  failing_ = false;
  deciding_ = false;
  queue_size_ = 0;
  if (ev_ != nullptr) ev_->error(error_);
  return state_;
}

template <bool with_events>
bool parser::expand(symbol x, int r) {
  const prepared_table& pt = *pt_;
  std::uint32_t from = pt.reversed_start[static_cast<std::size_t>(r)];
  std::uint32_t len = pt.reversed_start[static_cast<std::size_t>(r) + 1] - from;
  std::size_t need = size_ - 1 + len;
  if (need > stack_.size() && !grow(need)) return false;
  std::size_t depth = 0;
  if constexpr (with_events) {
    depth = depth_[size_ - 1];
    ev_->rule(x, r, depth);
  }
  --size_;
  std::copy_n(pt.reversed.data() + from, len, stack_.data() + size_);
  if constexpr (with_events) std::fill_n(depth_.data() + size_, len, depth + 1);
  size_ += len;
  return true;
}

template <bool with_events>
parser::step parser::run(const llparse::token& tok) {
  const prepared_table& pt = *pt_;
  const symbol la = tok.terminal;
  const int first_nt = t_.first_nonterminal();
  const int last_term = t_.terminals;
  const prepared_table::slot* cells = pt.slots.data() + la;
  const std::uint32_t* rows = pt.row_start.data();
  while (true) {
    symbol x = stack_[size_ - 1];
    if (x >= first_nt) {
      const prepared_table::slot& c = cells[rows[x]];
      std::uint16_t r = c.owner == x ? c.rule : 0;
      if (r == 0 || r == table::loop_cell) {
        fail(r == 0 ? error_kind::unexpected : error_kind::table_loop, tok, x);
        return step::rejected;
      }
      if (c.shortcut >= prepared_table::shortcut_conflict) {
        conflict_ = c.shortcut & ~prepared_table::shortcut_conflict;
        if (forced_at_ < forced_.size()) {
          // A decision that the lineage taken made on its way.
          r = static_cast<std::uint16_t>(t_.conflicts[conflict_].order[forced_[forced_at_++]]);
          if (counting_) {
            conflict_count& n = counts_[conflict_];
            ++n.met;
            ++n.ahead;
            n.most = std::max(n.most, forced_held_);
          }
        } else if (lookahead_ > 1) {
          return step::decide;
        } else if (counting_) {
          ++counts_[conflict_].met;
        }
      }
      if (!expand<with_events>(x, r)) {
        fail(error_kind::stack_limit, tok, x);
        return step::rejected;
      }
    } else if (x <= last_term) {
      if (x != la) {
        fail(error_kind::unexpected, tok, x);
        return step::rejected;
      }
      --size_;
      if constexpr (with_events) ev_->token(tok, depth_[size_]);
      if (la == 0) {
        state_ = status::accepted;
        fast_top_ = 0;
        return step::accepted;
      }
      return step::more;
    } else {
      --size_;
      if constexpr (with_events)
        ev_->marker(x, marker_of(t_.names[static_cast<std::size_t>(x)]), tok, depth_[size_]);
    }
  }
}

namespace {

/// Appends n symbols from `from` to a lineage's stack.
inline void push_symbols(std::vector<std::uint16_t>& own, const std::uint16_t* from, std::size_t n) {
  own.insert(own.end(), from, from + n);
}

/// The next place of `v` past its `live` ones, made when there is none; its contents are stale.
template <class lineage>
inline lineage& next_place(std::vector<lineage>& v, std::size_t& live) {
  if (live == v.size()) [[unlikely]]
    v.emplace_back();
  return v[live++];
}

}  // namespace

void parser::hold(const llparse::token& tok) {
  if (queue_size_ == queue_.size()) {
    // Full: laid out anew from its head, twice as long.
    std::vector<held_token> wider(std::max<std::size_t>(8, 2 * queue_.size()));
    for (std::size_t i = 0; i < queue_size_; ++i) wider[i] = held_at(i);
    queue_.swap(wider);
    queue_head_ = 0;
  }
  if (queue_size_ == 0) {
    held_text_.clear();
  } else if (std::size_t dead = held_at(0).from; dead > 4096 && dead > held_text_.size() / 2) {
    // The texts of tokens no longer held, cut off once they are most of it.
    held_text_.erase(0, dead);
    for (std::size_t i = 0; i < queue_size_; ++i) held_at(i).from -= dead;
  }
  held_token& h = held_at(queue_size_++);
  h.terminal = tok.terminal;
  h.from = held_text_.size();
  h.length = tok.text.size();
  h.line = tok.line;
  h.column = tok.column;
  held_text_.append(tok.text);
}

void parser::drop_held(std::size_t n) {
  queue_head_ = queue_.empty() ? 0 : (queue_head_ + n) & (queue_.size() - 1);
  queue_size_ -= n;
}

status parser::drain() {
  while (state_ == status::more) {
    if (deciding_) {
      if (held_ == queue_size_) break;
      llparse::token tok = held_view(held_++);
      advance(tok);
      continue;
    }
    if (queue_size_ == 0) break;
    step s = ev_ != nullptr ? run<true>(held_view(0)) : run<false>(held_view(0));
    if (s == step::decide)
      open();
    else if (s == step::more)
      drop_held(1);
  }
  allow_shortcuts();
  return state_;
}

void parser::open() {
  deciding_ = true;
  held_ = 0;
  base_ = size_;
  ambiguous_ = false;
  fast_top_ = 0;
  live_ = 0;
  lineage& l = next_place(lineages_, live_);
  l.pops = 0;
  l.own.clear();
  l.path.clear();
  l.first = std::uint32_t(-1);
}

parser::way parser::follow(lineage& l, symbol a, error_kind& why, symbol& top, std::uint32_t& cell) {
  const prepared_table& pt = *pt_;
  const int first_nt = t_.first_nonterminal();
  const prepared_table::slot* cells = pt.slots.data() + a;
  const std::uint32_t* rows = pt.row_start.data();
  auto pop = [&] {
    if (l.own.empty())
      ++l.pops;
    else
      l.own.pop_back();
  };
  while (true) {
    // The bottom, the end of the input, is matched only by the last token.
    symbol x = l.own.empty() ? stack_[base_ - 1 - l.pops] : l.own.back();
    std::size_t height = base_ - l.pops + l.own.size();
    if (x >= first_nt) {
      const prepared_table::slot& c = cells[rows[x]];
      std::uint16_t r = c.owner == x ? c.rule : 0;
      if (r == 0 || r == table::loop_cell) {
        why = r == 0 ? error_kind::unexpected : error_kind::table_loop;
        top = x;
        return way::died;
      }
      std::uint32_t s = c.shortcut;
      if (s >= prepared_table::shortcut_conflict) {
        cell = s & ~prepared_table::shortcut_conflict;
        return way::fork;
      }
      if (s != 0 && height - 1 + pt.shortcut_peak <= limit_) {
        pop();
        if (s & prepared_table::shortcut_vanishes) continue;
        const std::uint16_t* from = pt.shortcut_pool.data() + (s & 0xFFFFF);
        push_symbols(l.own, from, (s >> 20) & 1023);
        return way::matched;
      }
      std::uint32_t from = pt.reversed_start[r], len = pt.reversed_start[r + 1u] - from;
      if (height - 1 + len > limit_) {
        why = error_kind::stack_limit;
        top = x;
        return way::died;
      }
      pop();
      push_symbols(l.own, pt.reversed.data() + from, len);
    } else if (x <= t_.terminals) {
      if (x != a) {
        why = error_kind::unexpected;
        top = x;
        return way::died;
      }
      pop();
      return way::matched;
    } else {
      pop();
    }
  }
}

std::uint64_t parser::stack_hash(const lineage& l) {
  std::uint64_t h = 1469598103934665603ull ^ l.pops;
  for (std::uint16_t x : l.own) h = (h ^ x) * 1099511628211ull;
  return h;
}

bool parser::covers(const lineage& a, const lineage& b) const {
  // Below the entries that both keep the stacks are the same; above, from
  // the top down, each symbol of b's must be the next of a's that is not
  // passed over.
  std::size_t common = base_ - std::max(a.pops, b.pops);
  auto at = [&](const lineage& l, std::size_t k) {  // k-th entry from the bottom
    std::size_t keep = base_ - l.pops;
    return k < keep ? stack_[k] : l.own[k - keep];
  };
  std::size_t i = base_ - a.pops + a.own.size(), j = base_ - b.pops + b.own.size();
  while (j > common) {
    if (i == common) return false;
    symbol x = at(a, i - 1);
    if (x == at(b, j - 1)) {
      --i;
      --j;
    } else if (t_.is_special(x) || (t_.is_nonterminal(x) && t_.prepared->nullable[static_cast<std::size_t>(x)])) {
      --i;
    } else {
      return false;
    }
  }
  for (; i > common; --i) {
    symbol x = at(a, i - 1);
    if (!t_.is_special(x) && !(t_.is_nonterminal(x) && t_.prepared->nullable[static_cast<std::size_t>(x)])) return false;
  }
  return true;
}

void parser::advance(const llparse::token& tok) {
  const prepared_table& pt = *pt_;
  const symbol a = tok.terminal;
  // Lineages move between the lists by swaps, so that their stacks keep their room.
  std::size_t next_live = 0;
  deaths_.clear();
  // Past most_lineages ways at once the policy takes its rule among those
  // that went on to this token, as when the tokens to look at run out.
  const std::uint32_t fallback = lineages_[0].first == std::uint32_t(-1) ? 0 : lineages_[0].first;
  for (std::size_t i = 0; i < live_; ++i) {
    swap(next_place(work_, work_live_), lineages_[i]);
    if (work_rules_.size() < work_.size()) work_rules_.resize(work_.size());
    work_rules_[work_live_ - 1] = 0;
    while (work_live_ > 0) {
      lineage& l = work_[work_live_ - 1];
      int rule = work_rules_[work_live_ - 1];
      error_kind why = error_kind::unexpected;
      symbol top = 0;
      std::uint32_t cell = 0;
      way w;
      symbol x = l.own.empty() ? stack_[base_ - 1 - l.pops] : l.own.back();
      std::size_t height = base_ - l.pops + l.own.size();
      std::uint32_t from = pt.reversed_start[static_cast<std::size_t>(rule)];
      std::uint32_t len = pt.reversed_start[static_cast<std::size_t>(rule) + 1] - from;
      if (rule != 0 && height - 1 + len > limit_) {
        why = error_kind::stack_limit;
        top = x;
        w = way::died;
      } else {
        if (rule != 0) {
          if (l.own.empty())
            ++l.pops;
          else
            l.own.pop_back();
          push_symbols(l.own, pt.reversed.data() + from, len);
        }
        w = follow(l, a, why, top, cell);
      }
      --work_live_;
      if (w == way::matched) {
        swap(next_place(next_, next_live), l);
      } else if (w == way::died) {
        if (deaths_.empty()) swap(dead_, l);
        deaths_.emplace_back(top, why);
      } else {
        if (work_live_ + next_live + t_.conflicts[cell].order.size() > most_lineages) {
          work_live_ = 0;
          live_ = 0;
          return resolve(fallback, true);
        }
        // Each rule of the cell, the policy's first followed first.
        swap(forking_, l);
        const std::vector<int>& order = t_.conflicts[cell].order;
        bool top_level = forking_.first == std::uint32_t(-1);
        for (std::size_t k = order.size(); k-- > 0;) {
          lineage& n = next_place(work_, work_live_);
          if (k == 0) {
            swap(n, forking_);
          } else {
            n.pops = forking_.pops;
            n.own.assign(forking_.own.begin(), forking_.own.end());
            n.first = forking_.first;
            n.path.assign(forking_.path.begin(), forking_.path.end());
          }
          if (top_level)
            n.first = static_cast<std::uint32_t>(k);
          else
            n.path.push_back(static_cast<std::uint16_t>(k));
          if (work_rules_.size() < work_.size()) work_rules_.resize(work_.size());
          work_rules_[work_live_ - 1] = order[k];
        }
      }
    }
  }
  // A lineage whose stack is an earlier one's without some symbols that
  // derive the empty string can go on with nothing the earlier one cannot
  // (it passes over them), and the earlier is the policy's first: the
  // later one is dropped. So lineages on the same stack are kept once, and
  // the dangling else is decided at its else.
  std::size_t kept = next_live < 2 ? next_live : 0;
  for (std::size_t i = kept; i < next_live; ++i) {
    lineage& l = next_[i];
    std::size_t shared = 0;
    while (shared < l.own.size() && l.pops > 0 && l.own[shared] == stack_[base_ - l.pops]) {
      ++shared;
      --l.pops;
    }
    if (shared > 0) l.own.erase(l.own.begin(), l.own.begin() + static_cast<std::ptrdiff_t>(shared));
    // The first few earlier lineages are compared whole, the rest only
    // for the same stack, by a hash: so many ways stay cheap.
    l.hash = stack_hash(l);
    bool covered = false;
    for (std::size_t j = 0; j < kept && !covered; ++j) {
      const lineage& k = next_[j];
      if (j < compared_whole ? !covers(k, l) : k.hash != l.hash || k.pops != l.pops || k.own != l.own) continue;
      covered = true;
      ambiguous_ = ambiguous_ || k.first != l.first;
    }
    if (!covered) {
      if (kept != i) swap(next_[kept], l);
      ++kept;
    }
  }
  lineages_.swap(next_);
  live_ = kept;
  if (live_ == 0) return fail_decision(tok);
  bool one_rule = true;
  for (std::size_t i = 1; i < live_; ++i) one_rule = one_rule && lineages_[i].first == lineages_[0].first;
  if (one_rule)
    resolve(lineages_[0].first, ambiguous_);
  else if (held_ >= lookahead_)
    resolve(lineages_[0].first, true);
}

bool parser::install(const lineage& l, const llparse::token& at) {
  std::size_t keep = base_ - l.pops, size = keep + l.own.size();
  if (size > stack_.size() && !grow(size)) {
    fail(error_kind::stack_limit, at, stack_[size_ - 1]);
    return false;
  }
  std::copy(l.own.begin(), l.own.end(), stack_.begin() + static_cast<std::ptrdiff_t>(keep));
  size_ = size;
  return true;
}

void parser::take_again(int rule, const std::vector<std::uint16_t>* path) {
  deciding_ = false;
  forced_.clear();
  forced_at_ = 0;
  if (path != nullptr) {
    forced_ = *path;
    forced_held_ = held_;
  }
  symbol x = stack_[size_ - 1];
  bool room = ev_ != nullptr ? expand<true>(x, rule) : expand<false>(x, rule);
  held_ = 0;
  if (!room) fail(error_kind::stack_limit, held_view(0), x);
}

void parser::resolve(std::uint32_t rank, bool ambiguous) {
  if (counting_) {
    conflict_count& c = counts_[conflict_];
    ++c.met;
    ++(ambiguous ? c.ambiguous : c.ahead);
    c.most = std::max(c.most, held_);
  }
  auto taken = [&](const lineage& l) { return l.first == rank; };
  auto end = lineages_.begin() + static_cast<std::ptrdiff_t>(live_);
  if (std::count_if(lineages_.begin(), end, taken) == 1) {
    // The one lineage of the rule is what the stack machine comes to on
    // the held tokens, with the decisions it made on its way: its stack is
    // taken, or without that, its way again with events.
    const lineage& l = *std::find_if(lineages_.begin(), end, taken);
    if (replay_) return take_again(t_.conflicts[conflict_].order[rank], &l.path);
    deciding_ = false;
    if (!install(l, held_view(held_ - 1))) return;
    drop_held(held_);
    held_ = 0;
    if (size_ == 0) {
      state_ = status::accepted;
      queue_size_ = 0;
    }
    return;
  }
  // The rule taken again on the held tokens from the start, each decision
  // on the way made anew.
  take_again(t_.conflicts[conflict_].order[rank], nullptr);
}

void parser::fail_decision(const llparse::token& tok) {
  if (counting_) {
    ++counts_[conflict_].met;
    counts_[conflict_].most = std::max(counts_[conflict_].most, held_);
  }
  if (!failing_) {
    // The terminals that any of the rules failing last could have taken.
    std::vector<symbol> tops;
    for (const auto& [top, why] : deaths_)
      if (why == error_kind::unexpected) tops.push_back(top);
    failure_expected_ = expected_at(tops);
    failing_ = true;
  }
  if (replay_) {
    // The derivation of the first rule to fail last, taken again up to its fault.
    take_again(t_.conflicts[conflict_].order[dead_.first], &dead_.path);
    return;
  }
  // That rule's stack as it failed, and its fault.
  deciding_ = false;
  if (install(dead_, tok)) fail(deaths_.front().second, tok, deaths_.front().first);
}

std::vector<symbol> parser::expected_at(const std::vector<symbol>& tops) const {
  std::vector<bool> in(static_cast<std::size_t>(t_.terminals) + 1, false);
  for (symbol top : tops) {
    if (t_.is_nonterminal(top)) {
      for (symbol a = 0; a <= t_.terminals; ++a)
        if (t_.cell(top, a) != 0) in[static_cast<std::size_t>(a)] = true;
    } else if (t_.is_terminal(top)) {
      in[static_cast<std::size_t>(top)] = true;
    }
  }
  std::vector<symbol> out;
  for (symbol a = 0; a <= t_.terminals; ++a)
    if (in[static_cast<std::size_t>(a)]) out.push_back(a);
  return out;
}

/// The usual case of feed() in few instructions: no events, a parse going
/// on with room on the stack for any shortcut, a terminal, and cells that
/// all have one. Made only while shortcuts may be taken (fast_top_ is not
/// 0); it holds what it reads in locals, so that a run of tokens keeps
/// them in registers, and the stack's size, which the parser takes back.
struct parser::fast_path {
  explicit fast_path(parser& p)
      : cells(p.pt_->slots.data()),
        rows(p.pt_->row_start.data()),
        pool(p.pt_->shortcut_pool.data()),
        stack(p.stack_.data()),
        first_nt(p.t_.first_nonterminal()),
        terminals(p.t_.terminals),
        fast_top(p.fast_top_),
        size(p.size_) {}

  /// Takes terminal la as feed() would; false when it needs feed_slowly,
  /// the stack as far as it came (nullable nonterminals that vanished
  /// gone). With `carried`, the symbol on top is carried in x from one
  /// token to the next (see carry()), the shortcut's own giving the new
  /// one, so that a token need not wait for the stack just written.
  template <bool carried>
  [[gnu::always_inline]] bool take(symbol la) {
    if (size - 1 >= fast_top || static_cast<unsigned>(la - 1) >= static_cast<unsigned>(terminals)) return false;
    if constexpr (!carried) x = stack[size - 1];
    const prepared_table::slot* row = cells + la;
    std::uint32_t s;
    while (true) {
      if (x < first_nt) {
        if (x != la) return false;
        --size;
        if constexpr (carried) x = stack[size - 1];
        return true;
      }
      const prepared_table::slot& c = row[rows[x]];
      s = c.shortcut;
      // No shortcut, or a conflict cell to decide by looking ahead.
      if (c.owner != x || s - 1 >= prepared_table::shortcut_conflict - 1) return false;
      --size;
      if (!(s & prepared_table::shortcut_vanishes)) break;
      x = stack[size - 1];
    }
    // What stays of the cell's expansions once the token is matched.
    std::uint32_t len = (s >> 20) & 1023;
    const std::uint16_t* from = pool + (s & 0xFFFFF);
    if (len <= prepared_table::shortcut_copy)
      std::memcpy(stack + size, from, prepared_table::shortcut_copy * sizeof(std::uint16_t));
    else
      std::memcpy(stack + size, from, len * sizeof(std::uint16_t));
    size += len;
    if constexpr (carried) x = len != 0 ? from[len - 1] : stack[size - 1];
    return true;
  }

  /// Reads the symbol on top into x, for take() with it carried.
  void carry() { x = size > 0 ? stack[size - 1] : 0; }

  const prepared_table::slot* cells;
  const std::uint32_t* rows;
  const std::uint16_t* pool;
  std::uint16_t* stack;
  symbol first_nt;
  int terminals;
  std::size_t fast_top;
  std::size_t size;
  symbol x = 0;  ///< stack[size - 1]
};

status parser::feed(const llparse::token& tok) {
  if (fast_top_ != 0) {
    fast_path f(*this);
    bool taken = f.take<false>(tok.terminal);
    size_ = f.size;
    if (taken) return status::more;
  }
  return feed_slowly(tok);
}

status parser::feed_slowly(const llparse::token& tok) {
  const symbol la = tok.terminal;
  if (state_ != status::more) return state_;
  if (size_ == 0) return fail(loaded(t_) ? error_kind::stack_limit : error_kind::no_table, tok, t_.start());
  if (la < 0 || la > t_.terminals) return fail(error_kind::unknown_terminal, tok, stack_[size_ - 1]);
  if (deciding_ || queue_size_ > 0) {
    hold(tok);
    return drain();
  }
  step s = ev_ != nullptr ? run<true>(tok) : run<false>(tok);
  if (s != step::decide) return state_;
  hold(tok);
  open();
  return drain();
}

namespace {

/// A symbol's name in a message: the end of the input in words, one that
/// the table lacks by its number.
std::string terminal_words(const table& t, symbol a) {
  if (a == 0) return "konec vstupu";
  if (a < 0 || static_cast<std::size_t>(a) >= t.names.size()) return "symbol " + std::to_string(a);
  return t.names[static_cast<std::size_t>(a)];
}

/// The token found, in words: its terminal, and its text when that says more.
std::string found_words(const table& t, const syntax_error& e) {
  std::string s = terminal_words(t, e.found);
  if (e.found <= 0 || !t.is_terminal(e.found) || static_cast<std::size_t>(e.found) >= t.names.size() ||
      e.text.empty())
    return s;
  std::string_view word = bare(t.names[static_cast<std::size_t>(e.found)]);
  bool same = word.size() == e.text.size() && std::equal(word.begin(), word.end(), e.text.begin(), [](char a, char b) {
                return a == ascii::lower(b);
              });
  if (same) return s;
  // The text as the token stream writes it, cut, so that the message stays one short line.
  s += ' ';
  detail::append_shown(s, e.text);
  return s;
}

}  // namespace

std::string describe(const table& t, const syntax_error& e) {
  switch (e.kind) {
    case error_kind::stack_limit:
      return "chyba syntaxe: zasobnik prekrocil mez " + std::to_string(e.limit) + " polozek u " +
             found_words(t, e);
    case error_kind::table_loop:
      return "chyba tabulky: rozklad " + terminal_words(t, e.top) + " se zacykli u " + found_words(t, e);
    case error_kind::unknown_terminal:
      return "chyba vstupu: neznamy terminal " + std::to_string(e.found);
    case error_kind::no_table:
      return "chyba tabulky: tabulka nema zadne pravidlo";
    case error_kind::unexpected:
      break;
  }
  std::string s = "chyba syntaxe: neocekavany " + found_words(t, e);
  if (e.expected.size() == 1) {
    s += ", ocekavano " + terminal_words(t, e.expected[0]);
  } else if (!e.expected.empty()) {
    s += ", ocekavano jedno z ";
    for (std::size_t i = 0; i < e.expected.size(); ++i) {
      if (i > 0) s += ", ";
      s += terminal_words(t, e.expected[i]);
    }
  }
  return s;
}

namespace {

/// Feeds `p` from any token source until the input ends or is rejected.
template <class source>
status parse_from(source& in, parser& p, lex_error& lex_fault) {
  lex_fault = lex_error{};
  llparse::token tok;
  while (true) {
    if (!in.next(tok)) {
      lex_fault = in.error();
      return status::rejected;
    }
    status s = p.feed(tok);
    if (s != status::more) return s;
  }
}

}  // namespace

status parse(lexer& lex, parser& p, lex_error& lex_fault) {
  lex_fault = lex_error{};
  llparse::token tok;
  if (!lex.next(tok)) {
    lex_fault = lex.error();
    return status::rejected;
  }
  status s = p.feed(tok);
  if (s != status::more) return s;
  // A lexical description's scanner, now that the lexer has read its first
  // token; the built-in lexer's tokens come one at a time.
  detail::scanner_parts scanner = detail::scanner_of(lex);
  if (scanner.a == nullptr) return parse_from(lex, p, lex_fault);
  while (true) {
    // The plain tokens that the scanner found ahead go to the parser's fast
    // path straight; the first that it does not take, and any other token,
    // as feed() takes them.
    bool given = false;
    if (p.fast_top_ != 0) {
      parser::fast_path f(p);
      f.carry();
      given = detail::scan_plain(*scanner.in, *scanner.ahead, tok, [&f](symbol la) { return f.take<true>(la); });
      p.size_ = f.size;
    }
    if (!given && !lex.next(tok)) {
      lex_fault = lex.error();
      return status::rejected;
    }
    s = given ? p.feed_slowly(tok) : p.feed(tok);
    if (s != status::more) return s;
  }
}

status parse(token_reader& in, parser& p, lex_error& lex_fault) { return parse_from(in, p, lex_fault); }

}  // namespace llparse
