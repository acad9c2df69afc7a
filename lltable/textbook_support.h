#pragma once
// Shared by the builder's unit tests: random grammars, and nullable, FIRST,
// FOLLOW and the LL(1) table of the textbook, by plain fixpoint iteration,
// to hold the builder's results against.

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/glob_var.h"

namespace textbook {

using namespace glob_var;

/// A generated grammar: symbols are terminals 1..T, specials T+1..T+S,
/// nonterminals T+S+1..T+S+N; rules[r] = (left side, right side), start first.
struct vzor {
  long T = 0, S = 0, N = 0, start = 0;
  std::vector<std::pair<long, std::vector<long>>> rules;
  bool je_ter(long x) const { return x >= 1 && x <= T; }
  bool je_spec(long x) const { return x > T && x <= T + S; }
};

/// Textbook nullable, FIRST and FOLLOW by plain fixpoint iteration.
struct ucebnice {
  const vzor& g;
  std::vector<bool> nullable;
  std::vector<std::set<long>> first, follow;  // follow: 0 is the end of the input

  explicit ucebnice(const vzor& gr) : g(gr) {
    long A = g.T + g.S + g.N + 1;
    nullable.assign(A, false);
    first.assign(A, {});
    follow.assign(A, {});
    for (bool zmena = true; zmena;) {
      zmena = false;
      for (const auto& [lhs, rhs] : g.rules) {
        bool nul = false;
        std::set<long> f = first_of(rhs, 0, nul);
        if (nul && !nullable[lhs]) nullable[lhs] = zmena = true;
        for (long t : f) zmena |= first[lhs].insert(t).second;
      }
    }
    follow[g.start].insert(0);
    for (bool zmena = true; zmena;) {
      zmena = false;
      for (const auto& [lhs, rhs] : g.rules)
        for (std::size_t i = 0; i < rhs.size(); ++i) {
          long B = rhs[i];
          if (g.je_ter(B) || g.je_spec(B)) continue;
          bool nul = false;
          for (long t : first_of(rhs, i + 1, nul)) zmena |= follow[B].insert(t).second;
          if (nul)
            for (long t : std::set<long>(follow[lhs])) zmena |= follow[B].insert(t).second;
        }
    }
  }
  /// FIRST of rhs[from..]; `nul` tells whether it can vanish.
  std::set<long> first_of(const std::vector<long>& rhs, std::size_t from, bool& nul) const {
    std::set<long> f;
    for (std::size_t i = from; i < rhs.size(); ++i) {
      long x = rhs[i];
      if (g.je_spec(x)) continue;
      if (g.je_ter(x)) {
        f.insert(x);
        nul = false;
        return f;
      }
      f.insert(first[x].begin(), first[x].end());
      if (!nullable[x]) {
        nul = false;
        return f;
      }
    }
    nul = true;
    return f;
  }
  /// The LL(1) table, sorted.
  std::vector<std::tuple<long, long, long>> tabulka() const {
    std::set<std::tuple<long, long, long>> t;
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
      const auto& [lhs, rhs] = g.rules[r];
      bool nul = false;
      for (long x : first_of(rhs, 0, nul)) t.insert({lhs, x, long(r) + 1});
      if (nul)
        for (long x : follow[lhs]) t.insert({lhs, x, long(r) + 1});
    }
    return {t.begin(), t.end()};
  }
  /// True when some nonterminal is its own left corner.
  bool leva_rekurze() const {
    long A = g.T + g.S + g.N + 1;
    std::vector<std::set<long>> roh(A);
    for (const auto& [lhs, rhs] : g.rules)
      for (long x : rhs) {
        if (g.je_spec(x)) continue;
        if (g.je_ter(x)) break;
        roh[lhs].insert(x);
        if (!nullable[x]) break;
      }
    for (long a = g.T + g.S + 1; a < A; ++a) {
      std::set<long> videno, fronta(roh[a]);
      while (!fronta.empty()) {
        long x = *fronta.begin();
        fronta.erase(fronta.begin());
        if (x == a) return true;
        if (videno.insert(x).second) fronta.insert(roh[x].begin(), roh[x].end());
      }
    }
    return false;
  }
  /// True when every nonterminal is reachable from the start and derives a terminal string.
  bool redukovana() const {
    long A = g.T + g.S + g.N + 1;
    std::vector<bool> prod(A, false), dos(A, false);
    for (bool zmena = true; zmena;) {
      zmena = false;
      for (const auto& [lhs, rhs] : g.rules) {
        bool ok = true;
        for (long x : rhs) ok = ok && (g.je_ter(x) || g.je_spec(x) || prod[x]);
        if (ok && !prod[lhs]) prod[lhs] = zmena = true;
      }
    }
    dos[g.start] = true;
    for (bool zmena = true; zmena;) {
      zmena = false;
      for (const auto& [lhs, rhs] : g.rules)
        if (dos[lhs])
          for (long x : rhs)
            if (!g.je_ter(x) && !g.je_spec(x) && !dos[x]) dos[x] = zmena = true;
    }
    for (long a = g.T + g.S + 1; a < A; ++a)
      if (!prod[a] || !dos[a]) return false;
    return true;
  }
  /// True when two nonterminals end each other's rules, directly or through others.
  bool follow_cyklus() const {
    long A = g.T + g.S + g.N + 1;
    std::vector<std::set<long>> konci(A);  // B ends a rule of lhs: edge B -> lhs
    for (const auto& [lhs, rhs] : g.rules)
      for (std::size_t i = rhs.size(); i-- > 0;) {
        long x = rhs[i];
        if (g.je_spec(x)) continue;
        if (g.je_ter(x)) break;
        if (x != lhs) konci[x].insert(lhs);
        if (!nullable[x]) break;
      }
    for (long a = g.T + g.S + 1; a < A; ++a) {
      std::set<long> videno, fronta(konci[a]);
      while (!fronta.empty()) {
        long x = *fronta.begin();
        fronta.erase(fronta.begin());
        if (x == a) return true;
        if (videno.insert(x).second) fronta.insert(konci[x].begin(), konci[x].end());
      }
    }
    return false;
  }
};

/// A random grammar; `bez_rohu` keeps every left corner above its left side
/// in a random rank, so that no left recursion can arise.
inline vzor generuj(std::mt19937& rng, bool bez_rohu) {
  auto u = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); };
  vzor g;
  bool velka = u(0, 4) == 0;
  g.T = u(1, velka ? 12 : 5);
  g.S = u(0, 2);
  g.N = u(1, velka ? 25 : 9);
  long prvni = g.T + g.S + 1;
  std::vector<long> rank(g.N);
  for (long i = 0; i < g.N; ++i) rank[i] = i;
  std::shuffle(rank.begin(), rank.end(), rng);
  g.start = prvni + u(0, g.N - 1);
  std::vector<long> poradi;
  poradi.push_back(g.start);
  for (long n = prvni; n < prvni + g.N; ++n)
    if (n != g.start) poradi.push_back(n);
  for (long A : poradi) {
    long k = u(1, 4);
    for (long j = 0; j < k; ++j) {
      std::vector<long> rhs;
      long delka = u(0, 3) == 0 ? 0 : u(1, 4);
      bool roh = true;  // everything so far could vanish
      for (long i = 0; i < delka; ++i) {
        long c = u(0, 99);
        long x;
        if (c < 12 && g.S > 0) {
          x = g.T + u(1, g.S);
        } else if (c < 50) {
          x = u(1, g.T);
        } else {
          x = prvni + u(0, g.N - 1);
          if (bez_rohu && roh) {
            std::vector<long> vyssi;
            for (long n = 0; n < g.N; ++n)
              if (rank[n] > rank[A - prvni]) vyssi.push_back(prvni + n);
            x = vyssi.empty() ? u(1, g.T) : vyssi[u(0, long(vyssi.size()) - 1)];
          }
        }
        if (g.je_ter(x)) roh = false;
        rhs.push_back(x);
      }
      g.rules.push_back({A, rhs});
    }
  }
  return g;
}

/// Puts a generated grammar into the store.
inline void do_skladu(const vzor& g) {
  slovo.clear();
  leve.clear();
  prave.clear();
  vektor.clear();
  auto jmeno = [](char a, long i, char b) {
    return std::string(1, a) + char('0' + i / 10) + char('0' + i % 10) + b;
  };
  for (long i = 1; i <= g.T; ++i) slovo[i] = jmeno('\'', i, '\'');
  for (long i = 1; i <= g.S; ++i) slovo[g.T + i] = jmeno('[', i, ']');
  for (long i = 1; i <= g.N; ++i) slovo[g.T + g.S + i] = jmeno('n', i, ' ');
  atoms = g.T + g.S + g.N;
  terms = g.T;
  specs = g.S;
  neterms = g.N;
  long x = 1;
  pravidel = long(g.rules.size());
  for (std::size_t r = 0; r < g.rules.size(); ++r) {
    leve[long(r) + 1] = g.rules[r].first;
    prave[long(r) + 1] = x;
    for (long s : g.rules[r].second) vektor[x++] = s;
  }
  prave[pravidel + 1] = x;
}

}  // namespace textbook
