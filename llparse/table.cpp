// The table: loaded with lltable's LL1 reader, then prepared for the
// parser: one rule per cell by the conflict policy, loops found, right
// sides reversed.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "llparse/llparse.h"
#include "lltable/llfile.h"
#include "platform/file.h"
#include "platform/runtime.h"

namespace llparse {

namespace {

/// Where lltable's reader names itself in a run-time error.
constexpr const char* reader_place = "cti_rozkladovou_tabulku";

/// The line lltable ends with for run-time error `code`.
load_error runtime_fault(int code) {
  return {code, "Runtime error " + std::to_string(code) + " at " + reader_place + "."};
}

/// Terminals as bits, one set per nonterminal.
using bits = std::vector<std::uint64_t>;

/// True when terminal t is in the set.
bool has(const bits& b, symbol t) { return (b[static_cast<std::size_t>(t) >> 6] >> (t & 63)) & 1; }

/// Nullable nonterminals and First sets of the grammar, by the usual rounds
/// until nothing changes; specials in a right side are passed over.
struct first_sets {
  std::vector<bool> nullable;
  std::vector<bits> first;  // per atom; empty for all but nonterminals

  explicit first_sets(const table& t) : nullable(t.names.size(), false), first(t.names.size()) {
    std::size_t words = static_cast<std::size_t>(t.terminals) / 64 + 1;
    for (symbol a = t.first_nonterminal(); a < static_cast<symbol>(t.names.size()); ++a)
      first[static_cast<std::size_t>(a)].assign(words, 0);
    for (bool changed = true; changed;) {
      changed = false;
      for (int r = 1; r <= t.rules(); ++r) {
        symbol n = t.left[static_cast<std::size_t>(r)];
        if (!t.is_nonterminal(n)) continue;
        bits& into = first[static_cast<std::size_t>(n)];
        bool empty = true;
        for (symbol x : t.right_side(r)) {
          if (t.is_special(x)) continue;
          if (t.is_terminal(x)) {
            std::uint64_t& w = into[static_cast<std::size_t>(x) >> 6];
            std::uint64_t bit = std::uint64_t{1} << (x & 63);
            changed |= (w & bit) == 0;
            w |= bit;
            empty = false;
            break;
          }
          const bits& from = first[static_cast<std::size_t>(x)];
          for (std::size_t i = 0; i < words; ++i) {
            changed |= (from[i] & ~into[i]) != 0;
            into[i] |= from[i];
          }
          if (!nullable[static_cast<std::size_t>(x)]) {
            empty = false;
            break;
          }
        }
        if (empty && !nullable[static_cast<std::size_t>(n)]) {
          nullable[static_cast<std::size_t>(n)] = true;
          changed = true;
        }
      }
    }
  }

  /// True when rule r's right side can begin with terminal t.
  bool begins_with(const table& tab, int r, symbol t) const {
    if (t == 0) return false;
    for (symbol x : tab.right_side(r)) {
      if (tab.is_special(x)) continue;
      if (tab.is_terminal(x)) return x == t;
      if (has(first[static_cast<std::size_t>(x)], t)) return true;
      if (!nullable[static_cast<std::size_t>(x)]) return false;
    }
    return false;
  }
};

/// What expanding a nonterminal before a fixed look-ahead comes to.
enum class outcome : std::uint8_t { unknown, open, stops, vanishes, loops };

/// Follows the expansions of cells from (n, t) on as the parser would make
/// them before look-ahead t: they stop at a terminal (or a cell without a
/// rule), derive the empty string, or reach a cell that is still open,
/// which would repeat for ever. Calls nest once per nonterminal at most.
outcome follow_cell(const table& t, symbol n, symbol la, std::vector<outcome>& seen) {
  std::size_t idx = static_cast<std::size_t>(n - t.first_nonterminal()) * (t.terminals + 1) + la;
  std::uint16_t r = t.cells[idx];
  if (r == 0) return outcome::stops;
  if (seen[idx] == outcome::open) return outcome::loops;
  if (seen[idx] != outcome::unknown) return seen[idx];
  seen[idx] = outcome::open;
  outcome result = outcome::vanishes;
  for (symbol x : t.right_side(r)) {
    if (t.is_special(x)) continue;
    if (t.is_terminal(x)) {
      result = outcome::stops;
      break;
    }
    outcome sub = follow_cell(t, x, la, seen);
    if (sub != outcome::vanishes) {
      result = sub;
      break;
    }
  }
  seen[idx] = result;
  return result;
}

/// Works out the shortcut of every cell that has a rule, by making its
/// expansions on a stack of its own.
void make_shortcuts(table& t) {
  constexpr std::size_t most_steps = 10000, most_length = 1023, most_pool = std::size_t{1} << 20;
  t.shortcuts.assign(t.cells.size(), 0);
  std::vector<std::uint16_t> local;
  const std::size_t width = static_cast<std::size_t>(t.terminals) + 1;
  for (std::size_t idx = 0; idx < t.cells.size(); ++idx) {
    std::uint16_t r = t.cells[idx];
    if (r == 0 || r == table::loop_cell) continue;
    symbol la = static_cast<symbol>(idx % width);
    local.assign(1, static_cast<std::uint16_t>(t.first_nonterminal() + static_cast<symbol>(idx / width)));
    std::size_t peak = 1;
    std::uint32_t kind = 0;
    for (std::size_t steps = 0; steps < most_steps && peak <= 4 * most_length; ++steps) {
      if (local.empty()) {
        kind = table::shortcut_vanishes;
        break;
      }
      symbol x = local.back();
      if (t.is_special(x)) {
        local.pop_back();
        continue;
      }
      if (t.is_terminal(x)) {
        if (x == la) {
          local.pop_back();
          kind = table::shortcut_matches;
        }
        break;
      }
      std::uint16_t rx = t.cell(x, la);
      if (rx == 0 || rx == table::loop_cell) break;
      local.pop_back();
      local.insert(local.end(), t.reversed.begin() + t.reversed_start[rx],
                   t.reversed.begin() + t.reversed_start[rx + 1]);
      peak = std::max(peak, local.size());
    }
    if (kind == 0 || peak > 4 * most_length || local.size() > most_length ||
        t.shortcut_pool.size() + local.size() > most_pool)
      continue;
    t.shortcuts[idx] = kind | static_cast<std::uint32_t>(local.size()) << 20 |
                       static_cast<std::uint32_t>(t.shortcut_pool.size());
    t.shortcut_pool.insert(t.shortcut_pool.end(), local.begin(), local.end());
    t.shortcut_peak = std::max(t.shortcut_peak, peak);
  }
  t.shortcut_pool.resize(t.shortcut_pool.size() + table::shortcut_copy);
}

/// Builds the table from what the reader gave and prepares it for the parser.
void prepare(const symfile::gramatika& g, const std::vector<lltable::polozka>& tab, table& t) {
  t = table{};
  t.terminals = g.terms;
  t.specials = g.specs;
  t.nonterminals = g.neterms;
  t.names = g.slovo;
  t.names[0].clear();
  t.left.assign(g.leve.begin(), g.leve.end());
  t.right_start.assign(g.prave.begin(), g.prave.end());
  t.right.assign(g.vektor.begin(), g.vektor.end());
  for (const lltable::polozka& e : tab) t.entries.push_back({e.net, e.ter, e.prav});

  first_sets fs(t);
  t.nullable = fs.nullable;

  // The distinct rules of each cell, in cell order.
  std::map<std::pair<symbol, symbol>, std::vector<int>> by_cell;
  for (const entry& e : t.entries) {
    std::vector<int>& rules = by_cell[{e.nonterminal, e.terminal}];
    if (std::find(rules.begin(), rules.end(), e.rule) == rules.end()) rules.push_back(e.rule);
  }
  t.cells.assign(static_cast<std::size_t>(t.nonterminals) * (t.terminals + 1), 0);
  for (auto& [cell, rules] : by_cell) {
    std::sort(rules.begin(), rules.end());
    // The policy: the lowest-numbered rule whose right side can begin with
    // the look-ahead, else the lowest-numbered one.
    int chosen = rules.front();
    for (int r : rules)
      if (fs.begins_with(t, r, cell.second)) {
        chosen = r;
        break;
      }
    t.cells[static_cast<std::size_t>(cell.first - t.first_nonterminal()) * (t.terminals + 1) +
            cell.second] = static_cast<std::uint16_t>(chosen);
    if (rules.size() > 1) t.conflicts.push_back({cell.first, cell.second, rules, chosen});
  }

  std::vector<outcome> seen(t.cells.size(), outcome::unknown);
  std::vector<std::size_t> loops;
  for (symbol n = t.first_nonterminal(); n < static_cast<symbol>(t.names.size()); ++n)
    for (symbol la = 0; la <= t.terminals; ++la)
      if (follow_cell(t, n, la, seen) == outcome::loops)
        loops.push_back(static_cast<std::size_t>(n - t.first_nonterminal()) * (t.terminals + 1) + la);
  for (std::size_t idx : loops) t.cells[idx] = table::loop_cell;

  t.reversed_start.assign(static_cast<std::size_t>(t.rules()) + 2, 0);
  for (int r = 1; r <= t.rules(); ++r) {
    t.reversed_start[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(t.reversed.size());
    std::span<const symbol> rhs = t.right_side(r);
    for (auto it = rhs.rbegin(); it != rhs.rend(); ++it) t.reversed.push_back(static_cast<std::uint16_t>(*it));
  }
  t.reversed_start[static_cast<std::size_t>(t.rules()) + 1] = static_cast<std::uint32_t>(t.reversed.size());
  make_shortcuts(t);
}

/// Reads the file with `read` and prepares the table; false with `error`
/// filled when it cannot be used. `io_code` gives the run-time error of a
/// read that failed (100 when the file only ended).
bool load(const symfile::cti_bajty& read, const int& io_code, table& out, load_error& error) {
  symfile::gramatika g;
  std::vector<lltable::polozka> tab;
  switch (lltable::nacti_rozkladovou_tabulku(read, g, tab)) {
    case symfile::chyba_cteni::zadna:
      break;
    case symfile::chyba_cteni::rozsah:
      error = runtime_fault(platform::range_error);
      return false;
    case symfile::chyba_cteni::konec_souboru:
      error = runtime_fault(io_code != 0 ? io_code : platform::disk_read_error);
      return false;
    default:
      error = {0, lltable::spatny_tvar_ll1};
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

symbol table::find_terminal(std::string_view name) const {
  for (symbol a = 1; a <= terminals; ++a)
    if (names[static_cast<std::size_t>(a)] == name) return a;
  for (symbol a = 1; a <= terminals; ++a)
    if (bare(names[static_cast<std::size_t>(a)]) == name) return a;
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
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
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
        ssize_t got = ::read(fd, buf.data(), buf.size());
        if (got < 0 && errno == EINTR) continue;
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
