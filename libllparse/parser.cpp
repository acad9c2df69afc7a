// The predictive parser: the stack machine over the table. The start
// symbol stands on the end of the input; a nonterminal on top is replaced
// by the right side of its cell's rule, a terminal on top must match the
// look-ahead, a special on top is reported and passed over.

#include <algorithm>
#include <cstring>
#include <new>

#include "common/ascii.h"
#include "libllparse/parser.h"
#include "libllparse/prepared_table.h"

namespace llparse {

using detail::prepared_table;

void events::rule(symbol, int, std::size_t) {}
void events::token(const llparse::token&, std::size_t) {}
void events::marker(symbol, marker_kind, const llparse::token&, std::size_t) {}
void events::error(const syntax_error&) {}

marker_kind marker_of(std::string_view name) {
  if (name == "[,]") return marker_kind::comma;
  if (name == "[>]") return marker_kind::greater;
  if (name == "[n]") return marker_kind::semicolon;
  if (name == "[~]") return marker_kind::tilde;
  if (name == "[<]") return marker_kind::less;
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

parser::parser(const table& t, events* ev, std::size_t stack_limit)
    : t_(t), ev_(ev), limit_(stack_limit), reached_(stack_limit) {
  restart();
}

void parser::restart() {
  state_ = status::more;
  error_ = syntax_error{};
  size_ = 0;
  fast_top_ = 0;
  reached_ = limit_;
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
  std::size_t reach = t_.prepared->shortcut_peak + prepared_table::shortcut_copy;
  fast_top_ = ev_ == nullptr && stack_.size() > reach ? stack_.size() - reach : 0;
  return true;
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
  if (kind == error_kind::unexpected) {
    if (t_.is_nonterminal(top)) {
      for (symbol a = 0; a <= t_.terminals; ++a)
        if (t_.cell(top, a) != 0) error_.expected.push_back(a);
    } else if (t_.is_terminal(top)) {
      error_.expected.push_back(top);
    }
  }
  state_ = status::rejected;
  fast_top_ = 0;
  if (ev_ != nullptr) ev_->error(error_);
  return state_;
}

template <bool with_events>
status parser::run(const llparse::token& tok) {
  const symbol la = tok.terminal;
  const int first_nt = t_.first_nonterminal();
  const int last_term = t_.terminals;
  const prepared_table& p = *t_.prepared;
  const prepared_table::slot* cells = p.slots.data() + la;
  const std::uint32_t* rows = p.row_start.data();
  const std::uint16_t* reversed = p.reversed.data();
  const std::uint32_t* starts = p.reversed_start.data();
  std::size_t size = size_;
  std::uint16_t* stack = stack_.data();
  while (true) {
    symbol x = stack[size - 1];
    if (x >= first_nt) {
      const prepared_table::slot& c = cells[rows[x]];
      std::uint16_t r = c.owner == x ? c.rule : 0;
      if (r == 0 || r == table::loop_cell) {
        size_ = size;
        return fail(r == 0 ? error_kind::unexpected : error_kind::table_loop, tok, x);
      }
      std::uint32_t from = starts[r], len = starts[r + 1] - from;
      std::size_t need = size - 1 + len;
      if (need > stack_.size()) {
        if (!grow(need)) {
          size_ = size;
          return fail(error_kind::stack_limit, tok, x);
        }
        stack = stack_.data();
      }
      std::size_t depth = 0;
      if constexpr (with_events) {
        depth = depth_[size - 1];
        ev_->rule(x, r, depth);
      }
      --size;
      for (std::uint32_t i = 0; i < len; ++i) stack[size + i] = reversed[from + i];
      if constexpr (with_events) std::fill_n(depth_.data() + size, len, depth + 1);
      size += len;
    } else if (x <= last_term) {
      if (x != la) {
        size_ = size;
        return fail(error_kind::unexpected, tok, x);
      }
      --size;
      size_ = size;
      if constexpr (with_events) ev_->token(tok, depth_[size]);
      if (la == 0) {
        state_ = status::accepted;
        fast_top_ = 0;
      }
      return state_;
    } else {
      --size;
      if constexpr (with_events)
        ev_->marker(x, marker_of(t_.names[static_cast<std::size_t>(x)]), tok, depth_[size]);
    }
  }
}

status parser::feed(const llparse::token& tok) {
  const symbol la = tok.terminal;
  // The usual case in few instructions: no events, a parse going on with
  // room on the stack for any shortcut, a terminal, and cells that all
  // have one.
  if (size_ - 1 < fast_top_ && static_cast<unsigned>(la - 1) < static_cast<unsigned>(t_.terminals)) {
    const prepared_table& p = *t_.prepared;
    const prepared_table::slot* cells = p.slots.data() + la;
    const std::uint32_t* rows = p.row_start.data();
    const std::uint16_t* pool = p.shortcut_pool.data();
    const symbol first_nt = t_.first_nonterminal();
    std::uint16_t* stack = stack_.data();
    std::size_t size = size_;
    while (true) {
      symbol x = stack[size - 1];
      if (x >= first_nt) {
        const prepared_table::slot& c = cells[rows[x]];
        std::uint32_t s = c.shortcut;
        if (c.owner != x || s == 0) break;
        --size;
        if (s & prepared_table::shortcut_vanishes) continue;
        std::uint32_t len = (s >> 20) & 1023;
        const std::uint16_t* from = pool + (s & 0xFFFFF);
        if (len <= prepared_table::shortcut_copy)
          std::memcpy(stack + size, from, prepared_table::shortcut_copy * sizeof(std::uint16_t));
        else
          std::memcpy(stack + size, from, len * sizeof(std::uint16_t));
        size_ = size + len;
        return status::more;
      }
      if (x != la) break;
      size_ = size - 1;
      return status::more;
    }
    size_ = size;
  }
  if (state_ != status::more) return state_;
  if (size_ == 0) return fail(loaded(t_) ? error_kind::stack_limit : error_kind::no_table, tok, t_.start());
  if (la < 0 || la > t_.terminals) return fail(error_kind::unknown_terminal, tok, stack_[size_ - 1]);
  return ev_ != nullptr ? run<true>(tok) : run<false>(tok);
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
  // The text as the token stream writes it, so that the message stays one line.
  s += ' ';
  escape_text(s, e.text);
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

status parse(lexer& lex, parser& p, lex_error& lex_fault) { return parse_from(lex, p, lex_fault); }
status parse(token_reader& in, parser& p, lex_error& lex_fault) { return parse_from(in, p, lex_fault); }

}  // namespace llparse
