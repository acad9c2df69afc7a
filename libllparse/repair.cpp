// The parser's recovery from syntax errors: the terminals it could have
// gone on with, the least costly repair of the input within a few tokens
// (tokens left out, terminals put in, a whole missing construct by the
// shortest string its nonterminal derives), else skipping to a token that
// the stack can take; and the held tokens edited, so that the stack
// machine goes on by parsing the repaired input.

#include <algorithm>

#include "common/ascii.h"
#include "libllparse/parser.h"
#include "libllparse/prepared_table.h"

namespace llparse {

using detail::prepared_table;

namespace {

/// Tokens from the one at the error on that a repair may leave out.
constexpr std::size_t most_deleted = 3;
/// Tokens that the parse must take after a repair within a few tokens
/// (unless the input ends first), else it skips to a token the stack can
/// take.
constexpr std::size_t least_reach = 2;
/// Tokens after a repair looked at to choose among repairs: the one the
/// parse goes on furthest after wins, then the cheaper.
constexpr std::size_t reach_seen = 40;
/// The longest string put in for a missing construct.
constexpr std::size_t most_construct = 8;
/// The most terminals put in at once (the rest of a deep stack at the end of the input).
constexpr std::size_t most_inserted = 1 << 20;
/// The entries from the top of the stack that skipping looks at for a token
/// that one of them can take.
constexpr std::size_t most_walked = 256;
/// Tokens held more at a time while looking for one to skip to, and the
/// most looked at: past them, those held are left out (all but the last,
/// where the parse goes on), and the rest in repairs of their own.
constexpr std::size_t skip_step = 16;
constexpr std::size_t most_skipped = 64;

/// Two words that differ in at most a third of their letters (by the
/// fewest letters changed, left out or put in), case aside: a keyword
/// misspelt as the other.
bool close_words(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    next[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      bool same = ascii::lower(a[i - 1]) == ascii::lower(b[j - 1]);
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (same ? 0 : 1)});
    }
    row.swap(next);
  }
  return 3 * row[b.size()] <= std::max(a.size(), b.size());
}

/// What a repair within a few tokens puts in.
enum class insertion_kind { none, one, two, construct };
/// A repair within a few tokens: the tokens it leaves out and what it puts in.
struct repair_shape {
  std::size_t deleted;
  insertion_kind inserted;
};
/// The repairs within a few tokens, cheapest first, a group for each cost:
/// a token left out or a terminal put in costs 2, a token replaced by a
/// terminal 3, a missing construct 3 (a token replaced by one 4).
const std::vector<std::vector<repair_shape>> costs = {
    {{0, insertion_kind::one}, {1, insertion_kind::none}},
    {{1, insertion_kind::one}, {0, insertion_kind::construct}},
    {{0, insertion_kind::two}, {2, insertion_kind::none}, {1, insertion_kind::construct}},
    {{1, insertion_kind::two}, {2, insertion_kind::one}},
    {{3, insertion_kind::none}, {2, insertion_kind::construct}},
};

}  // namespace

/// The searches of a repair, over the parser's stack and held tokens.
struct detail::repair_search {
  using lineage = parser::lineage;
  /// How looking for a token to skip to ended.
  enum class skip_end { found, wait, none };
  /// Terminals put in, and the lineages they leave.
  struct insertion {
    std::vector<symbol> terminals;
    std::vector<lineage> after;
  };

  parser& p;
  const table& t;

  std::size_t height(const lineage& l) const { return p.base_ - l.pops + l.own.size(); }
  /// The entry at height h of l's stack (0 the bottom).
  symbol entry(const lineage& l, std::size_t h) const {
    std::size_t below = p.base_ - l.pops;
    return h < below ? p.stack_[h] : l.own[h - below];
  }
  /// l's stack from the bottom up to height h.
  lineage cut(const lineage& l, std::size_t h) const {
    lineage c;
    std::size_t below = p.base_ - l.pops;
    if (h >= below) {
      c.pops = l.pops;
      c.own.assign(l.own.begin(), l.own.begin() + static_cast<std::ptrdiff_t>(h - below + 1));
    } else {
      c.pops = p.base_ - h - 1;
    }
    return c;
  }
  /// The lineages of `at` after terminal a (none past the most there may be).
  std::vector<lineage> after(const std::vector<lineage>& at, symbol a) {
    if (p.lineages_.size() < at.size()) p.lineages_.resize(at.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
      p.lineages_[i].pops = at[i].pops;
      p.lineages_[i].own.assign(at[i].own.begin(), at[i].own.end());
      p.lineages_[i].first = at[i].first;
      p.lineages_[i].path.assign(at[i].path.begin(), at[i].path.end());
    }
    p.live_ = at.size();
    if (!p.spread(a)) return {};
    return std::vector<lineage>(p.lineages_.begin(), p.lineages_.begin() + static_cast<std::ptrdiff_t>(p.live_));
  }
  /// Lineage l can take terminal a: its top (past the specials) has a cell
  /// or is a, and following it matches a.
  bool takes(const lineage& l, symbol a) {
    std::size_t h = height(l);
    symbol x = 0;
    while (h-- > 0 && t.is_special(x = entry(l, h))) {
    }
    if (t.is_terminal(x)) return x == a;
    if (t.cell(x, a) == 0) return false;
    return !after({l}, a).empty();
  }
  /// The input's tokens from held token `from` on that the lineages take,
  /// at most reach_seen; reach_seen when they take the end of the input.
  std::size_t reach(std::vector<lineage> at, std::size_t from) {
    std::size_t got = 0;
    for (std::size_t i = from; i < p.queue_size_ && got < reach_seen; ++i, ++got) {
      symbol a = p.held_at(i).terminal;
      at = after(at, a);
      if (at.empty()) return got;
      if (a == 0) return reach_seen;
    }
    return got;
  }
  /// The fewest terminals that l's entries from height `above` up derive,
  /// the top's first.
  bool complete(const lineage& l, std::size_t above, std::vector<symbol>& out) {
    for (std::size_t h = height(l); h-- > above;)
      if (!p.shortest(entry(l, h), most_inserted - out.size(), out)) return false;
    return true;
  }

  /// The least costly repair of the error at held token k within a few
  /// tokens; with `forced`, one that leaves out a token at least.
  bool least_cost(std::size_t k, bool forced, std::size_t& deleted, std::vector<symbol>& inserted) {
    std::vector<lineage>& at = p.before_;
    if (p.held_at(k).terminal == 0) {
      // At the end of the input: the shortest continuation of any lineage.
      if (forced) return false;
      bool any = false;
      for (const lineage& l : at) {
        std::vector<symbol> c;
        if (complete(l, 1, c) && (!any || c.size() < inserted.size())) {
          inserted = std::move(c);
          any = true;
        }
      }
      deleted = 0;
      return any;
    }
    std::vector<insertion> none{{{}, at}}, one, two, constructs;
    bool have_one = false, have_two = false, have_constructs = false;
    auto options = [&](insertion_kind kind) -> const std::vector<insertion>& {
      if ((kind == insertion_kind::one || kind == insertion_kind::two) && !have_one) {
        have_one = true;
        for (symbol a : p.expected_of(at))
          if (a != 0) one.push_back({{a}, after(at, a)});
      }
      if (kind == insertion_kind::two && !have_two) {
        have_two = true;
        for (insertion& first : one)
          for (symbol b : p.expected_of(first.after))
            if (b != 0) two.push_back({{first.terminals[0], b}, after(first.after, b)});
      }
      if (kind == insertion_kind::construct && !have_constructs) {
        have_constructs = true;
        for (const lineage& l : at) {
          for (std::size_t h = height(l); h-- > 0;) {
            symbol x = entry(l, h);
            if (t.is_special(x)) continue;
            if (t.is_terminal(x)) break;
            std::vector<symbol> s;
            if (p.shortest(x, most_construct, s) && s.size() >= 2 &&
                std::none_of(constructs.begin(), constructs.end(),
                             [&](const insertion& c) { return c.terminals == s; })) {
              std::vector<lineage> then = at;
              for (symbol a : s) then = after(then, a);
              if (!then.empty()) constructs.push_back({std::move(s), std::move(then)});
            }
            if (!t.prepared->nullable[static_cast<std::size_t>(x)]) break;
          }
        }
      }
      switch (kind) {
        case insertion_kind::none:
          return none;
        case insertion_kind::one:
          return one;
        case insertion_kind::two:
          return two;
        case insertion_kind::construct:
          break;
      }
      return constructs;
    };
    // The tokens from k on that can be left out: up to the end of the input.
    std::size_t deletable = 0;
    while (deletable < most_deleted && k + deletable + 1 < p.queue_size_ && p.held_at(k + deletable).terminal != 0)
      ++deletable;
    // The terminals the stack has at the error, past what can vanish: those
    // the parse must take unless an optional part comes first.
    std::vector<symbol> due;
    for (const lineage& l : at) {
      for (std::size_t h = height(l); h-- > 0;) {
        symbol x = entry(l, h);
        if (t.is_terminal(x)) due.push_back(x);
        if (!t.is_special(x) && (t.is_terminal(x) || !t.prepared->nullable[static_cast<std::size_t>(x)])) break;
      }
    }
    // How much a repair that replaces a token looks like a slip: 2 when the
    // terminal put in is spelt nearly as the token left out (a misspelt
    // keyword), 1 when it is one the stack has (it completes what was
    // begun), else 0.
    auto likeness = [&](std::size_t deleted_here, const std::vector<symbol>& ins) {
      if (deleted_here == 0 || ins.empty()) return 0;
      if (close_words(p.held_view(k).text, bare(t.names[static_cast<std::size_t>(ins[0])]))) return 2;
      return std::find(due.begin(), due.end(), ins[0]) != due.end() ? 1 : 0;
    };
    // The repair the parse goes on furthest after (as far as reach_seen),
    // of those the cheapest, then the one most like a slip, then the one
    // leaving out the fewest tokens, then the first tried. Dearer groups
    // are tried until one goes as far as is looked.
    bool found = false;
    int best_like = 0;
    std::size_t best_reach = 0;
    for (const std::vector<repair_shape>& group : costs) {
      bool here = false;  // found in this group
      for (const repair_shape& shape : group) {
        if ((forced && shape.deleted == 0) || shape.deleted > deletable) continue;
        for (const insertion& ins : options(shape.inserted)) {
          if (ins.after.empty()) continue;
          std::size_t r = reach(ins.after, k + shape.deleted);
          if (r < least_reach || (found && r < best_reach)) continue;
          int like = likeness(shape.deleted, ins.terminals);
          if (found && r == best_reach &&
              (!here || like < best_like || (like == best_like && shape.deleted >= deleted)))
            continue;
          found = here = true;
          best_reach = r;
          best_like = like;
          deleted = shape.deleted;
          inserted = ins.terminals;
        }
      }
      if (found && best_reach >= reach_seen) return true;
    }
    return found;
  }

  /// The lowest height of l's stack that skipping looks at for token a:
  /// the top most_walked entries, so that a deep stack costs no more; the
  /// end of the input goes to the bottom, which takes it.
  std::size_t floor(const lineage& l, symbol a) const {
    std::size_t h = height(l);
    return a != 0 && h > most_walked ? h - most_walked : 0;
  }

  /// Whether a token can be skipped to depends on its terminal alone (the
  /// lineages stay as they are): true the first time terminal a is looked
  /// at, so that a run of one terminal costs what one token does.
  static bool first_look(std::vector<bool>& tried, symbol a) {
    if (tried[static_cast<std::size_t>(a)]) return false;
    tried[static_cast<std::size_t>(a)] = true;
    return true;
  }

  /// Skipping to a token that some symbol on a lineage's stack can take,
  /// the symbols above it completed by their shortest strings.
  skip_end skip(std::size_t k, bool forced, std::size_t& deleted, std::vector<symbol>& inserted) {
    std::vector<bool> tried(static_cast<std::size_t>(t.terminals) + 1, false);
    for (std::size_t j = k + (forced ? 1 : 0); j < p.queue_size_; ++j) {
      symbol a = p.held_at(j).terminal;
      if (!first_look(tried, a)) continue;
      for (const lineage& l : p.before_) {
        for (std::size_t h = a == 0 ? 1 : height(l), low = floor(l, a); h-- > low;) {
          symbol x = entry(l, h);
          if (t.is_special(x)) continue;
          bool can = t.is_terminal(x) ? x == a : t.cell(x, a) != 0 && takes(cut(l, h), a);
          std::vector<symbol> c;
          if (!can || !complete(l, h + 1, c)) continue;
          deleted = j - k;
          inserted = std::move(c);
          return skip_end::found;
        }
      }
      if (a == 0) return skip_end::none;
    }
    return too_far(k, deleted, inserted);
  }

  /// Panic mode: skipping to a token that a symbol on the stack has a cell
  /// for, or that its Follow set holds (then it is completed too).
  skip_end panic(std::size_t k, bool forced, std::size_t& deleted, std::vector<symbol>& inserted) {
    const lineage& l = p.before_.front();
    std::vector<bool> tried(static_cast<std::size_t>(t.terminals) + 1, false);
    for (std::size_t j = k + (forced ? 1 : 0); j < p.queue_size_; ++j) {
      symbol a = p.held_at(j).terminal;
      if (!first_look(tried, a)) continue;
      for (std::size_t h = a == 0 ? 1 : height(l), low = floor(l, a); h-- > low;) {
        symbol x = entry(l, h);
        if (t.is_special(x)) continue;
        std::size_t keep;  // the entries kept: those below height `keep`
        if (t.is_terminal(x) ? x == a : t.cell(x, a) != 0)
          keep = h + 1;
        else if (t.is_nonterminal(x) && (p.follow_sets_[static_cast<std::size_t>(x)][static_cast<std::size_t>(a) / 64] >>
                                         (static_cast<std::size_t>(a) % 64) & 1) != 0)
          keep = h;
        else
          continue;
        std::vector<symbol> c;
        // Nothing left out nor put in is no repair.
        if (!complete(l, keep, c) || (j == k && c.empty())) continue;
        deleted = j - k;
        inserted = std::move(c);
        return skip_end::found;
      }
      if (a == 0) return skip_end::none;
    }
    return too_far(k, deleted, inserted);
  }

  /// No token to skip to among those held: wait for more, or past
  /// most_skipped of them, leave out all but the last.
  skip_end too_far(std::size_t k, std::size_t& deleted, std::vector<symbol>& inserted) const {
    if (p.end_held()) return skip_end::none;
    if (p.queue_size_ - k < most_skipped) return skip_end::wait;
    deleted = p.queue_size_ - k - 1;
    inserted.clear();
    return skip_end::found;
  }

  /// The held tokens with `deleted` of them left out from k on and the
  /// terminals put in there, the repair's mark on the first of them.
  void edit(std::size_t k, std::size_t deleted, const std::vector<symbol>& inserted, std::uint32_t mark) {
    using held = parser::held_token;
    std::size_t n = p.queue_size_ - deleted + inserted.size(), room = 8;
    while (room <= n) room *= 2;
    std::vector<held> q;
    q.reserve(room);
    for (std::size_t i = 0; i < k; ++i) q.push_back(p.held_at(i));
    const held& next = p.held_at(k + deleted);
    for (symbol a : inserted) {
      held h;
      h.terminal = a;
      h.from = next.from;
      h.line = next.line;
      h.column = next.column;
      h.inserted = true;
      h.number = next.number;
      q.push_back(h);
    }
    for (std::size_t i = k + deleted; i < p.queue_size_; ++i) q.push_back(p.held_at(i));
    if (mark != held::none) q[k].mark = mark;
    p.queue_size_ = n;
    q.resize(room);
    p.queue_.swap(q);
    p.queue_head_ = 0;
  }
};

void parser::recover(std::size_t max_errors, recovery how) {
  max_errors_ = max_errors;
  how_ = how;
  follow_sets_.clear();
  if (how != recovery::panic || t_.prepared == nullptr) return;
  // The First and Follow sets of the nonterminals, as bits, to a fixed point.
  const std::size_t atoms = t_.names.size(), words = static_cast<std::size_t>(t_.terminals) / 64 + 1;
  const std::vector<bool>& nullable = t_.prepared->nullable;
  std::vector<std::vector<std::uint64_t>> first(atoms, std::vector<std::uint64_t>(words, 0));
  follow_sets_.assign(atoms, std::vector<std::uint64_t>(words, 0));
  auto add = [&](std::vector<std::uint64_t>& to, const std::vector<std::uint64_t>& from) {
    bool changed = false;
    for (std::size_t w = 0; w < words; ++w) {
      changed = changed || (from[w] & ~to[w]) != 0;
      to[w] |= from[w];
    }
    return changed;
  };
  auto add_terminal = [&](std::vector<std::uint64_t>& to, symbol a) {
    std::uint64_t bit = std::uint64_t{1} << (static_cast<std::size_t>(a) % 64);
    bool changed = (to[static_cast<std::size_t>(a) / 64] & bit) == 0;
    to[static_cast<std::size_t>(a) / 64] |= bit;
    return changed;
  };
  // Adds the First set of rhs[from ..] to `to`; true in `vanishes` when it can derive the empty string.
  auto first_of = [&](std::span<const symbol> rhs, std::size_t from, std::vector<std::uint64_t>& to, bool& vanishes) {
    bool changed = false;
    vanishes = true;
    for (std::size_t i = from; i < rhs.size() && vanishes; ++i) {
      symbol x = rhs[i];
      if (t_.is_special(x)) continue;
      if (t_.is_terminal(x)) {
        changed = add_terminal(to, x) || changed;
        vanishes = false;
      } else if (t_.is_nonterminal(x)) {
        changed = add(to, first[static_cast<std::size_t>(x)]) || changed;
        vanishes = nullable[static_cast<std::size_t>(x)];
      }
    }
    return changed;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 1; r <= t_.rules(); ++r) {
      symbol n = t_.left[static_cast<std::size_t>(r)];
      bool vanishes;
      if (t_.is_nonterminal(n)) changed = first_of(t_.right_side(r), 0, first[static_cast<std::size_t>(n)], vanishes) || changed;
    }
  }
  add_terminal(follow_sets_[static_cast<std::size_t>(t_.start())], 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 1; r <= t_.rules(); ++r) {
      symbol n = t_.left[static_cast<std::size_t>(r)];
      std::span<const symbol> rhs = t_.right_side(r);
      if (!t_.is_nonterminal(n)) continue;
      for (std::size_t i = 0; i < rhs.size(); ++i) {
        if (!t_.is_nonterminal(rhs[i])) continue;
        std::vector<std::uint64_t>& to = follow_sets_[static_cast<std::size_t>(rhs[i])];
        bool vanishes;
        changed = first_of(rhs, i + 1, to, vanishes) || changed;
        if (vanishes) changed = add(to, follow_sets_[static_cast<std::size_t>(n)]) || changed;
      }
    }
  }
}

bool parser::shortest(symbol x, std::size_t most, std::vector<symbol>& out) const {
  const prepared_table::shortest_strings& pt = t_.prepared->shortest(t_);
  if (t_.is_special(x)) return true;
  if (t_.is_terminal(x)) {
    if (most == 0) return false;
    out.push_back(x);
    return true;
  }
  std::uint32_t length = pt.length[static_cast<std::size_t>(x)];
  if (length == prepared_table::no_string || length > most) return false;
  std::vector<symbol> todo{x};
  while (!todo.empty()) {
    symbol y = todo.back();
    todo.pop_back();
    if (t_.is_terminal(y)) {
      out.push_back(y);
    } else if (t_.is_nonterminal(y)) {
      std::span<const symbol> rhs = t_.right_side(pt.rule[static_cast<std::size_t>(y)]);
      todo.insert(todo.end(), rhs.rbegin(), rhs.rend());
    }
  }
  return true;
}

std::vector<symbol> parser::expected_of(std::vector<lineage>& at) {
  detail::repair_search s{*this, t_};
  std::vector<symbol> out;
  for (symbol a = 0; a <= t_.terminals; ++a)
    if (std::any_of(at.begin(), at.end(), [&](const lineage& l) { return s.takes(l, a); })) out.push_back(a);
  return out;
}

std::vector<symbol> parser::expected_before_token() {
  // The stack as the token found it: the entries below low_, then those taken off since, the top last.
  std::size_t base = base_;
  base_ = low_;
  std::vector<lineage> at(1);
  at[0].own.assign(undo_.rbegin(), undo_.rend());
  std::vector<symbol> out = expected_of(at);
  base_ = base;
  return out;
}

std::vector<parser::lineage> parser::decision_before(std::size_t k) {
  detail::repair_search s{*this, t_};
  std::vector<lineage> at(1);
  at[0].first = std::uint32_t(-1);
  for (std::size_t i = 0; i < k; ++i) at = s.after(at, held_at(i).terminal);
  return at;
}

void parser::begin_repair(std::size_t k, std::vector<lineage> at, const llparse::token& tok, symbol top) {
  found_ = error_at(error_kind::unexpected, tok, top);
  found_.expected = expected_of(at);
  before_ = std::move(at);
  // The input is taken again once repaired: no way of a lineage is followed.
  forced_.clear();
  forced_at_ = 0;
  error_at_ = k;
  repairing_ = true;
  local_tried_ = false;
  awaited_ = k + 1 + most_deleted + reach_seen;
  fast_top_ = 0;
}

void parser::make_repair() {
  detail::repair_search s{*this, t_};
  std::size_t k = error_at_;
  // An error at a terminal that the last repair put in: the rest of that
  // insertion goes, and the error stands at the input's next token.
  if (held_at(k).inserted) {
    std::size_t n = 0;
    while (k + n < queue_size_ && held_at(k + n).inserted) {
      if (held_at(k + n).mark != held_token::none) fire_mark(held_at(k + n));
      ++n;
    }
    s.edit(k, n, {}, held_token::none);
    if (queue_size_ < awaited_ && !end_held()) return;
  }
  // Where no token was matched since the last repair, this one leaves one out.
  bool forced = held_at(k).number == resumed_;
  bool reportable = this->reportable(held_at(k).number);
  std::size_t deleted = 0;
  std::vector<symbol> inserted;
  bool found = false;
  if (how_ == recovery::least_cost && !local_tried_) {
    local_tried_ = true;
    found = s.least_cost(k, forced, deleted, inserted);
  }
  if (!found) {
    auto end = how_ == recovery::panic ? s.panic(k, forced, deleted, inserted) : s.skip(k, forced, deleted, inserted);
    if (end == detail::repair_search::skip_end::wait) {
      awaited_ = queue_size_ + skip_step;
      return;
    }
    if (end == detail::repair_search::skip_end::none) {
      // Nothing to go on with: the parse ends at this error.
      end_with(found_, reportable);
      return;
    }
  }
  if (reportable && max_errors_ != 0 && errors_ >= max_errors_) {
    end_with(found_, true);
    return;
  }
  syntax_error e = found_;
  for (std::size_t i = 0; i < deleted; ++i) {
    if (held_at(k + i).mark != held_token::none) fire_mark(held_at(k + i));
    llparse::token d = held_view(k + i);
    e.repaired.deleted.push_back({d.terminal, std::string(d.text), d.line, d.column});
  }
  e.repaired.inserted = inserted;
  if (reportable && errors_++ == 0) error_ = e;
  marks_.push_back({std::move(e), reportable});
  s.edit(k, deleted, inserted, marks_first_ + static_cast<std::uint32_t>(marks_.size() - 1));
  lost_ = how_ == recovery::least_cost && resumed_ != no_repair && held_at(k).number - resumed_ < burst_tokens;
  resumed_ = held_at(k + inserted.size()).number;
  repairing_ = false;
  before_.clear();
  deciding_ = false;
  held_ = 0;
}

void parser::stop() {
  if (state_ != status::more) return;
  // Between feeds, the errors of the latest feed are done with.
  if (!feeding_) new_errors_.clear();
  bool reportable = repairing_ && this->reportable(held_at(error_at_).number);
  end_with(found_, reportable);
}

void parser::fire_mark(held_token& h) {
  mark& m = marks_[h.mark - marks_first_];
  h.mark = held_token::none;
  const syntax_error& e = m.error;
  if (m.reported) {
    new_errors_.push_back(e);
    if (ev_ != nullptr) ev_->error(new_errors_.back());
  }
  if (ev_ != nullptr)
    for (const token_copy& d : e.repaired.deleted)
      if (state_ == status::more) ev_->skipped({d.terminal, d.text, d.line, d.column}, depth_[size_ - 1]);
  m.fired = true;
  // Those reported, in order, are let go; the numbers begin again once none is left.
  while (!marks_.empty() && marks_.front().fired) {
    marks_.pop_front();
    ++marks_first_;
  }
  if (marks_.empty()) marks_first_ = 0;
}

}  // namespace llparse
