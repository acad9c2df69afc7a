// Fuzzes llparse on tables: the input is an LL1 file (first byte odd), or
// (first byte even) the makings of one that the reader always takes, any
// grammar and any entries, then tokens. A table that loads must hold a
// cell for every entry and no other, and the tokens must parse alike with
// events and without.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/llparse_fuzz.h"
#include "libllparse/ll1_image.h"
#include "libllparse/prepared_table.h"

namespace {

/// The input's bytes one at a time, 0 once they are used up.
struct bytes {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  int next() { return at < size ? data[at++] : 0; }
};

/// An LL1 file of a grammar of few atoms made from the input's bytes.
std::string made_table(bytes& in) {
  llparse_test::ll1_image g;
  g.terminals = 1 + in.next() % 48;
  g.specials = in.next() % 3;
  int nonterminals = 1 + in.next() % 24;
  int first_nt = g.terminals + g.specials + 1, atoms = first_nt + nonterminals - 1;
  g.rules.resize(static_cast<std::size_t>(1 + in.next() % 64));
  for (auto& [left, right] : g.rules) {
    left = first_nt + in.next() % nonterminals;
    for (int k = in.next() % 5; k > 0; --k) right.push_back(1 + in.next() % atoms);
  }
  const char* marks[] = {"[,]", "[n]"};
  for (int a = 1; a <= atoms; ++a)
    g.names.push_back(a <= g.terminals ? "'t" + std::to_string(a) + "'"
                      : a < first_nt   ? marks[a - g.terminals - 1]
                                       : "n" + std::to_string(a));
  for (int e = in.next() * 2; e > 0; --e) {
    llparse::entry x;
    x.nonterminal = first_nt + in.next() % nonterminals;
    x.terminal = in.next() % (g.terminals + 1);
    x.rule = 1 + in.next() % static_cast<int>(g.rules.size());
    g.entries.push_back(x);
  }
  return g.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bytes in{data + 1, size - 1};
  std::string file = data[0] & 1 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : made_table(in);
  llparse::table t;
  llparse::load_error e;
  if (!llparse::load_table_bytes(file, t, e)) {
    if (e.message.empty() || (data[0] & 1) == 0) std::abort();
    return 0;
  }
  std::set<std::pair<int, int>> cells;
  for (const llparse::entry& x : t.entries) {
    cells.insert({x.nonterminal, x.terminal});
    if (t.cell(x.nonterminal, x.terminal) == 0) std::abort();
  }
  std::size_t owned = 0;
  for (const llparse::detail::prepared_table::slot& s : t.prepared->slots) owned += s.owner != 0;
  if (owned != cells.size()) std::abort();
  std::size_t limit = 2 + in.next() % 64;
  unsigned pick = static_cast<unsigned>(in.next());
  std::size_t lookahead = llparse_fuzz::lookahead_of(pick), max_errors = llparse_fuzz::max_errors_of(pick);
  std::vector<llparse::token> list;
  for (long column = 1; in.at < in.size; ++column) list.push_back({in.next() % (t.terminals + 1), "x", 1, column});
  list.push_back({0, {}, 1, static_cast<long>(list.size()) + 1});
  llparse_fuzz::parse_list_twice(list, limit, t, lookahead, max_errors);
  return 0;
}
