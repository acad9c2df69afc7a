#include "gramdoc/analysis.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "common/explain.h"
#include "common/file_data.h"
#include "common/glob_var.h"
#include "common/llfile.h"
#include "common/sets.h"
#include "gramdoc/expansion.h"
#include "gramdoc/layout.h"
#include "gramdoc/marking.h"
#include "gramdoc/output.h"
#include "gramdoc/prefix.h"
#include "platform/file_time.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace gramdoc {

namespace {

/// The store's rules as words.
table_rules rules_of_store() {
  table_rules t;
  t.left.assign(std::size_t(long(pravidel)) + 1, "");
  t.right.assign(t.left.size(), {});
  for (long r = 1; r <= pravidel; ++r) {
    t.left[std::size_t(r)] = std::string(slovo[leve[r]].view());
    for (long k = prave[r]; k < long(prave[r + 1]); ++k) t.right[std::size_t(r)].emplace_back(slovo[vektor[k]].view());
  }
  return t;
}

/// The store's grammar as the prefix search takes it, with its sets.
prefix_grammar grammar_of_store(const sets::mnoziny& m) {
  prefix_grammar g;
  std::size_t atoms = std::size_t(long(glob_var::atoms)) + 1;
  g.left.assign(std::size_t(long(pravidel)) + 1, 0);
  g.right.assign(g.left.size(), {});
  for (long r = 1; r <= pravidel; ++r) {
    g.left[std::size_t(r)] = std::int32_t(long(leve[r]));
    for (long k = prave[r]; k < long(prave[r + 1]); ++k) g.right[std::size_t(r)].push_back(std::int32_t(long(vektor[k])));
  }
  g.terminal.assign(atoms, false);
  g.special.assign(atoms, false);
  for (std::size_t a = 0; a < atoms; ++a) {
    g.terminal[a] = sets::je_terminal(long(a));
    g.special[a] = sets::je_specialni(long(a));
  }
  g.nullable = m.prazdny;
  g.first = m.first;
  g.start = pravidel > 0 ? std::int32_t(long(leve[1])) : 0;
  return g;
}

/// The sets and the table of the store, as the page lists them.
void lists_of_store(const sets::mnoziny& m, analysis& a) {
  long first_net = long(terms) + long(specs) + 1;
  for (long n = first_net; n <= glob_var::atoms; ++n) a.nonterminals.emplace_back(slovo[n].view());
  for (long t = 1; t <= terms; ++t) a.terminals.emplace_back(slovo[t].view());
  a.terminals.emplace_back("");  // the end of the input
  auto column = [&](long t) { return std::uint32_t(t == 0 ? long(terms) : t - 1); };
  // A set holds its terminals ascending, the end of the input (0) first,
  // which the page shows last.
  auto shown = [&](const sets::terminaly& s) {
    shown_set out;
    out.size = s.size();
    bool end = !s.empty() && s[0] == 0;
    for (std::size_t i = end ? 1 : 0; i < s.size() && out.first.size() < set_shown; ++i) out.first.push_back(column(s[i]));
    if (end && out.first.size() < set_shown) out.first.push_back(column(0));
    return out;
  };
  for (long n = first_net; n <= glob_var::atoms; ++n) {
    a.nullable.push_back(m.prazdny[std::size_t(n)]);
    a.first.push_back(shown(m.first[std::size_t(n)]));
    a.follow.push_back(shown(m.follow[std::size_t(n)]));
  }
  // The cells, each with its rules; a cell of several is linked to its first conflict.
  std::map<std::pair<long, long>, int> conflict_of;
  const tabulka_typ& tab = *tabulka;
  int number = 0;
  for (long i = 1; i < t_; ++i)
    if (explain::je_konflikt(tab[i], tab[i + 1])) conflict_of.emplace(std::pair{long(tab[i].net), long(tab[i].ter)}, ++number);
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<int>> cells;
  for (long i = 1; i <= t_; ++i)
    cells[{std::uint32_t(long(tab[i].net) - first_net), column(tab[i].ter)}].push_back(int(long(tab[i].prav)));
  for (auto& [at, rules] : cells) {
    long net = long(at.first) + first_net, ter = at.second == std::uint32_t(long(terms)) ? 0 : long(at.second) + 1;
    auto c = conflict_of.find({net, ter});
    a.cells.push_back({at.first, at.second, std::move(rules), c == conflict_of.end() ? 0 : c->second});
  }
}

}  // namespace

analysis analyse(const files& f, syntax& text) {
  platform::place here("rozbor_tabulky");
  analysis a;
  a.file = f.ll1;
  if (!platform::modified_ns(f.ll1)) return a;  // no table beside the text

  // 1. The table into the store; a file of the wrong form is refused as lltable refuses it.
  hlas_soubor("Ctu rozkladovou tabulku (LL1) ze souboru ", f.ll1);
  if (!llfile::zkus_cist_rozkladovou_tabulku(f.ll1)) {
    a.st = analysis::state::refused;
    a.message = file_data::spatny_tvar_ll1;
    stdout_.writeln(a.message);
    return a;
  }
  a.st = analysis::state::loaded;
  auto syn_time = platform::modified_ns(f.syn), ll1_time = platform::modified_ns(f.ll1);
  if (syn_time && ll1_time && *ll1_time < *syn_time) {
    a.older = true;
    stdout_.writeln(" ! Soubor " + f.ll1 + " je starsi nez " + f.syn + " : tabulka nemusi odpovidat gramatice");
  }

  // 2. Its rules found among those the text makes.
  std::vector<plain_rule> plain = expand(text);
  placement places = place_rules(plain, rules_of_store());
  a.unplaced = places.unplaced;
  if (a.unplaced > 0)
    stdout_.writeln(" ! " + std::to_string(a.unplaced) + " pravidel tabulky nema misto v obecne syntaxi");

  // 3. The conflicts, explained as lltable explains them, marked on the text.
  explain::vysvetleni v = explain::priprav_vysvetleni();
  const tabulka_typ& tab = *tabulka;
  std::vector<pek> cell;  // per conflict: its first entry
  for (long i = 1; i < t_; ++i) {
    const pek& x = tab[i];
    const pek& y = tab[i + 1];
    if (!explain::je_konflikt(x, y)) continue;
    conflict c;
    c.line = explain::radek_konfliktu(x);
    c.explain = explain::vysvetli(v, x, y);
    c.kind = explain::jmeno_druhu(explain::druh_konfliktu(v, x, y));
    c.nonterminal = slovo[x.net].view();
    c.terminal = x.ter == 0 ? "" : std::string(slovo[x.ter].view());
    c.rule_a = int(long(x.prav));
    c.rule_b = int(long(y.prav));
    int number = int(a.conflicts.size() + 1);
    c.places = mark_conflict(places, conflict_mark(number, c.terminal, c.line), c.rule_a, c.rule_b);
    a.conflicts.push_back(std::move(c));
    cell.push_back(x);
  }

  // 4. The shortest input that reaches each: the conflicts by terminal, so
  // that the search made for one serves the next.
  prefix_grammar g = grammar_of_store(v.m);
  prefixes search(g);
  std::vector<std::size_t> order(a.conflicts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t p, std::size_t q) { return long(cell[p].ter) < long(cell[q].ter); });
  for (std::size_t i : order) {
    conflict& c = a.conflicts[i];
    auto w = search.shortest(std::int32_t(long(cell[i].net)), std::int32_t(long(cell[i].ter)), c.rule_a, c.rule_b);
    c.reached = w.has_value();
    if (!w) continue;
    for (std::int32_t t : w->terminals) c.prefix.push_back(terminal_text(std::string(slovo[t].view())));
    c.prefix_length = w->length;
  }

  // 5. The sets and the table.
  lists_of_store(v.m, a);
  return a;
}

}  // namespace gramdoc
