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
void events::inserted(const llparse::token&, std::size_t) {}
void events::skipped(const llparse::token&, std::size_t) {}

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
  undo_.clear();
  undo_depth_.clear();
  pending_.clear();
  counted_.clear();
  sure_ = false;
  low_ = 0;
  errors_ = 0;
  left_out_ = false;
  new_errors_.clear();
  repairing_ = false;
  before_.clear();
  resumed_ = no_repair;
  lost_ = false;
  marks_.clear();
  marks_first_ = 0;
  taking_inserted_ = false;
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
  bool idle = !deciding_ && !repairing_ && queue_size_ == 0 && state_ == status::more && new_errors_.empty() &&
              (resumed_ == no_repair || fed_ >= resumed_ + burst_tokens);
  fast_top_ = idle && ev_ == nullptr && stack_.size() > reach ? stack_.size() - reach : 0;
}

syntax_error parser::error_at(error_kind kind, const llparse::token& tok, symbol top) const {
  syntax_error e;
  e.kind = kind;
  e.found = tok.terminal;
  e.text.assign(tok.text);
  e.line = tok.line;
  e.column = tok.column;
  e.top = top;
  e.limit = reached_;
  return e;
}

status parser::fail(error_kind kind, const llparse::token& tok, symbol top) {
  syntax_error e = error_at(kind, tok, top);
  if (kind == error_kind::unexpected) e.expected = failing_ ? failure_expected_ : expected_before_token();
  end_with(std::move(e), true);
  return state_;
}

void parser::end_with(syntax_error e, bool reportable) {
  // The repairs before it are reported first.
  for (std::size_t i = 0; i < queue_size_ && state_ == status::more; ++i)
    if (held_at(i).mark != held_token::none) fire_mark(held_at(i));
  bool within = max_errors_ == 0 || errors_ < max_errors_;
  left_out_ = reportable && !within;
  state_ = status::rejected;
  fast_top_ = 0;
  failing_ = false;
  deciding_ = false;
  repairing_ = false;
  queue_size_ = 0;
  if (!reportable || !within) return;
  if (errors_++ == 0) error_ = e;
  new_errors_.push_back(std::move(e));
  if (ev_ != nullptr) ev_->error(new_errors_.back());
}

void parser::finish() {
  state_ = errors_ > 0 ? status::rejected : status::accepted;
  fast_top_ = 0;
}

template <bool with_events>
inline void parser::pop_entry() {
  --size_;
  if (size_ < low_) [[unlikely]] {
    low_ = size_;
    undo_.push_back(stack_[size_]);
    if constexpr (with_events) undo_depth_.push_back(depth_[size_]);
  }
}

void parser::undo() {
  // The conflict cells met for the token are met again once it is repaired.
  for (std::uint32_t c : counted_) --counts_[c].met;
  counted_.clear();
  size_ = low_;
  for (std::size_t i = undo_.size(); i-- > 0; ++size_) {
    stack_[size_] = undo_[i];
    if (ev_ != nullptr) depth_[size_] = undo_depth_[i];
  }
  undo_.clear();
  undo_depth_.clear();
  pending_.clear();
  sure_ = false;
}

template <bool with_events>
void parser::settle(const llparse::token& tok) {
  undo_.clear();
  sure_ = false;
  if (!counted_.empty()) counted_.clear();
  if constexpr (with_events) {
    undo_depth_.clear();
    if (!pending_.empty()) report_pending(tok);
  }
}

void parser::report_pending(const llparse::token& tok) {
  for (const pending_event& p : pending_) {
    if (p.rule != 0)
      ev_->rule(p.x, p.rule, p.depth);
    else
      ev_->marker(p.x, marker_of(t_.names[static_cast<std::size_t>(p.x)]), tok, p.depth);
  }
  pending_.clear();
}

parser::step parser::unexpected(const llparse::token& tok, symbol top) {
  if (max_errors_ == 1) {
    if (ev_ != nullptr) report_pending(tok);
    fail(error_kind::unexpected, tok, top);
    return step::rejected;
  }
  undo();
  base_ = size_;
  begin_repair(0, std::vector<lineage>(1), tok, top);
  return step::repair;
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
    if (sure_)
      ev_->rule(x, r, depth);
    else
      pending_.push_back({x, r, depth});
  }
  pop_entry<with_events>();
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
  // Nothing is taken off the stack for this token yet.
  if (undo_.empty()) low_ = size_;
  while (true) {
    symbol x = stack_[size_ - 1];
    if (x >= first_nt) {
      const prepared_table::slot& c = cells[rows[x]];
      std::uint16_t r = c.owner == x ? c.rule : 0;
      if (r == 0) return unexpected(tok, x);
      if (r == table::loop_cell) {
        fail(error_kind::table_loop, tok, x);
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
          counted_.push_back(conflict_);
        }
      }
      // A cell whose expansions are known to match the token: those before
      // it and its own are reported as they come, none being taken back.
      if constexpr (with_events) {
        if (!sure_ && c.shortcut >= prepared_table::shortcut_matches &&
            c.shortcut < prepared_table::shortcut_vanishes) {
          if (!pending_.empty()) report_pending(tok);
          sure_ = true;
        }
      }
      if (!expand<with_events>(x, r)) {
        fail(error_kind::stack_limit, tok, x);
        return step::rejected;
      }
    } else if (x <= last_term) {
      if (x != la) return unexpected(tok, x);
      --size_;
      settle<with_events>(tok);
      if constexpr (with_events) {
        if (taking_inserted_)
          ev_->inserted(tok, depth_[size_]);
        else
          ev_->token(tok, depth_[size_]);
      }
      if (la == 0) {
        finish();
        return step::accepted;
      }
      return step::more;
    } else {
      pop_entry<with_events>();
      if constexpr (with_events) {
        if (sure_)
          ev_->marker(x, marker_of(t_.names[static_cast<std::size_t>(x)]), tok, depth_[size_]);
        else
          pending_.push_back({x, 0, depth_[size_]});
      }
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
  h.inserted = false;
  h.number = fed_;
  h.mark = held_token::none;
  held_text_.append(tok.text);
}

void parser::drop_held(std::size_t n) {
  for (std::size_t i = 0; i < n && state_ == status::more; ++i)
    if (held_at(i).mark != held_token::none) fire_mark(held_at(i));
  queue_head_ = queue_.empty() ? 0 : (queue_head_ + n) & (queue_.size() - 1);
  queue_size_ -= n;
}

status parser::drain() {
  while (state_ == status::more) {
    if (repairing_) {
      if (queue_size_ < awaited_ && !end_held()) break;
      make_repair();
      continue;
    }
    if (deciding_) {
      if (held_ == queue_size_) break;
      llparse::token tok = held_view(held_++);
      advance(tok);
      continue;
    }
    if (queue_size_ == 0) break;
    if (held_at(0).mark != held_token::none) {
      fire_mark(held_at(0));
      if (state_ != status::more) break;
    }
    taking_inserted_ = held_at(0).inserted;
    step s = ev_ != nullptr ? run<true>(held_view(0)) : run<false>(held_view(0));
    taking_inserted_ = false;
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

bool parser::spread(symbol a) {
  const prepared_table& pt = *pt_;
  // Lineages move between the lists by swaps, so that their stacks keep their room.
  std::size_t next_live = 0, followed = 0;
  deaths_.clear();
  for (std::size_t i = 0; i < live_; ++i) {
    swap(next_place(work_, work_live_), lineages_[i]);
    if (work_rules_.size() < work_.size()) work_rules_.resize(work_.size());
    work_rules_[work_live_ - 1] = 0;
    while (work_live_ > 0) {
      // Ways that fork again and again without taking the token (nullable
      // conflicts one below the other) grow as a power: past most_followed
      // of them, as past most_lineages at once.
      if (++followed > most_followed) {
        work_live_ = 0;
        live_ = 0;
        return false;
      }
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
      } else if (lookahead_ <= 1) {
        // The policy alone, as the stack machine takes it: l followed again.
        work_rules_[work_live_++] = t_.conflicts[cell].chosen;
      } else {
        if (work_live_ + next_live + t_.conflicts[cell].order.size() > most_lineages) {
          work_live_ = 0;
          live_ = 0;
          return false;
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
  return true;
}

void parser::advance(const llparse::token& tok) {
  // Past most_lineages ways at once the policy takes its rule among those
  // that went on to this token, as when the tokens to look at run out.
  const std::uint32_t fallback = lineages_[0].first == std::uint32_t(-1) ? 0 : lineages_[0].first;
  if (!spread(tok.terminal)) return resolve(fallback, true);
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
    undo_.clear();
    drop_held(held_);
    held_ = 0;
    if (size_ == 0) {
      finish();
      queue_size_ = 0;
    }
    return;
  }
  // The rule taken again on the held tokens from the start, each decision
  // on the way made anew.
  take_again(t_.conflicts[conflict_].order[rank], nullptr);
}

void parser::fail_decision(const llparse::token& tok) {
  symbol top = deaths_.front().first;
  std::size_t k = held_ - 1;
  if (max_errors_ != 1) {
    // The decision is taken again once the input is repaired (and counted then).
    deciding_ = false;
    if (k == 0) {
      // Every rule failed at the decision's first token: the error is the
      // stack machine's, on the stack as that token found it.
      undo();
      base_ = size_;
      begin_repair(0, std::vector<lineage>(1), tok, top);
    } else {
      begin_repair(k, decision_before(k), tok, top);
    }
    return;
  }
  if (counting_) {
    ++counts_[conflict_].met;
    counts_[conflict_].most = std::max(counts_[conflict_].most, held_);
  }
  if (!failing_) {
    // The terminals that the parse could have gone on with: from the
    // lineages before the token, or before the decision's first token.
    lineage dead;
    swap(dead, dead_);
    std::vector<std::pair<symbol, error_kind>> deaths = std::move(deaths_);
    if (k == 0) {
      failure_expected_ = expected_before_token();
    } else {
      std::vector<lineage> before = decision_before(k);
      failure_expected_ = expected_of(before);
    }
    swap(dead, dead_);
    deaths_ = std::move(deaths);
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
  /// the stack as the token found it (so that an error sees the stack
  /// before the steps, which are taken again one at a time). With
  /// `carried`, the symbol on top is carried in x from one token to the
  /// next (see carry()), the shortcut's own giving the new one, so that a
  /// token need not wait for the stack just written.
  template <bool carried>
  [[gnu::always_inline]] bool take(symbol la) {
    if (size - 1 >= fast_top || static_cast<unsigned>(la - 1) >= static_cast<unsigned>(terminals)) return false;
    symbol y = carried ? x : stack[size - 1];
    std::size_t n = size;
    const prepared_table::slot* row = cells + la;
    std::uint32_t s;
    while (true) {
      if (y < first_nt) {
        if (y != la) return false;
        size = n - 1;
        if constexpr (carried) x = stack[size - 1];
        return true;
      }
      const prepared_table::slot& c = row[rows[y]];
      s = c.shortcut;
      // No shortcut, or a conflict cell to decide by looking ahead.
      if (c.owner != y || s - 1 >= prepared_table::shortcut_conflict - 1) return false;
      --n;
      if (!(s & prepared_table::shortcut_vanishes)) break;
      y = stack[n - 1];
    }
    // What stays of the cell's expansions once the token is matched.
    std::uint32_t len = (s >> 20) & 1023;
    const std::uint16_t* from = pool + (s & 0xFFFFF);
    if (len <= prepared_table::shortcut_copy)
      std::memcpy(stack + n, from, prepared_table::shortcut_copy * sizeof(std::uint16_t));
    else
      std::memcpy(stack + n, from, len * sizeof(std::uint16_t));
    size = n + len;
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
  // The tokens that take this way are numbered (so are all those held
  // after a repair, which is what the repairs count).
  ++fed_;
  bool reported = !new_errors_.empty();
  if (reported) new_errors_.clear();
  /// Marks the parser as in feed() until it returns, for stop().
  struct within {
    bool& flag;
    explicit within(bool& f) : flag(f) { flag = true; }
    ~within() { flag = false; }
  } feeding(feeding_);
  if (size_ == 0) return fail(loaded(t_) ? error_kind::stack_limit : error_kind::no_table, tok, t_.start());
  if (la < 0 || la > t_.terminals) return fail(error_kind::unknown_terminal, tok, stack_[size_ - 1]);
  if (deciding_ || repairing_ || queue_size_ > 0) {
    hold(tok);
    return drain();
  }
  step s = ev_ != nullptr ? run<true>(tok) : run<false>(tok);
  if (s == step::decide) {
    hold(tok);
    open();
    return drain();
  }
  if (s == step::repair) {
    hold(tok);
    return drain();
  }
  // The shortcuts again once the errors are taken and the tokens after a repair past.
  if (reported || (resumed_ != no_repair && fed_ <= resumed_ + burst_tokens)) allow_shortcuts();
  return state_;
}

namespace {

/// A symbol's name in a message: the end of the input in words, one that
/// the table lacks by its number.
std::string terminal_words(const table& t, symbol a) {
  if (a == 0) return "konec vstupu";
  if (a < 0 || static_cast<std::size_t>(a) >= t.names.size()) return "symbol " + std::to_string(a);
  return t.names[static_cast<std::size_t>(a)];
}

/// A token in words: its terminal, and its text when that says more.
std::string token_words(const table& t, symbol terminal, std::string_view text) {
  std::string s = terminal_words(t, terminal);
  if (terminal <= 0 || !t.is_terminal(terminal) || static_cast<std::size_t>(terminal) >= t.names.size() ||
      text.empty())
    return s;
  std::string_view word = bare(t.names[static_cast<std::size_t>(terminal)]);
  bool same = word.size() == text.size() && std::equal(word.begin(), word.end(), text.begin(), [](char a, char b) {
                return a == ascii::lower(b);
              });
  if (same) return s;
  // The text as the token stream writes it, cut, so that the message stays one short line.
  s += ' ';
  detail::append_shown(s, text);
  return s;
}

/// The token found, in words.
std::string found_words(const table& t, const syntax_error& e) { return token_words(t, e.found, e.text); }

/// What a repair did, after the error's words: ", vynechano T TEXT ...",
/// ", vlozeno T ...", the first few of each and how many more.
std::string repair_words(const table& t, const repair& r) {
  constexpr std::size_t listed = 5;
  std::string s;
  auto list = [&](const char* verb, std::size_t n, auto&& word) {
    if (n == 0) return;
    s += ", ";
    s += verb;
    for (std::size_t i = 0; i < n && i < listed; ++i) s += ' ' + word(i);
    if (n > listed) s += " a dalsich " + std::to_string(n - listed);
  };
  list("vynechano", r.deleted.size(),
       [&](std::size_t i) { return token_words(t, r.deleted[i].terminal, r.deleted[i].text); });
  list("vlozeno", r.inserted.size(), [&](std::size_t i) { return terminal_words(t, r.inserted[i]); });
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
  return s + repair_words(t, e.repaired);
}

namespace {

/// Ends the parse at the lexical fault of `in`, which comes back in `lex_fault`.
template <class source>
status stopped(source& in, parser& p, lex_error& lex_fault) {
  lex_fault = in.error();
  p.stop();
  return status::rejected;
}

/// Feeds `p` from any token source until the input ends or is rejected, or
/// a feed() reports errors.
template <class source>
status parse_from(source& in, parser& p, lex_error& lex_fault) {
  lex_fault = lex_error{};
  llparse::token tok;
  while (true) {
    if (!in.next(tok)) return stopped(in, p, lex_fault);
    status s = p.feed(tok);
    if (s != status::more || !p.new_errors().empty()) return s;
  }
}

}  // namespace

status parse(lexer& lex, parser& p, lex_error& lex_fault) {
  lex_fault = lex_error{};
  llparse::token tok;
  if (!lex.next(tok)) return stopped(lex, p, lex_fault);
  status s = p.feed(tok);
  if (s != status::more || !p.new_errors().empty()) return s;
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
    if (!given && !lex.next(tok)) return stopped(lex, p, lex_fault);
    s = given ? p.feed_slowly(tok) : p.feed(tok);
    if (s != status::more || !p.new_errors().empty()) return s;
  }
}

status parse(token_reader& in, parser& p, lex_error& lex_fault) { return parse_from(in, p, lex_fault); }

}  // namespace llparse
