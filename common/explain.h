#pragma once
// Conflicts of the store's table and their explanations: the conflict line,
// which two rules collide on a terminal, why, and the rules that show it;
// and the line of a table entry as the description file writes it.

#include <cstdint>
#include <string>
#include <vector>

#include "common/glob_var.h"
#include "common/sets.h"

namespace explain {

using sets::mnoziny;
using sets::seznamy;

/// The line of table entry `e` in the description: three blanks, the
/// terminal, "->", the rule number and its right side in parentheses.
std::string radek_popisu(const glob_var::pek& e);
/// The same line, written into `radek` (whose room is used again).
void pis_radek_popisu(std::string& radek, const glob_var::pek& e);
/// Appends rule r's part of an entry line: "->", its number and its right
/// side in parentheses.
void pridej_cast_pravidla(std::string& radek, long r);

/// The conflict line of a table entry: its nonterminal, " -> " and its
/// terminal (empty for the end of the input).
std::string radek_konfliktu(const glob_var::pek& e);

/// True when the neighbouring table entries `a` and `b` are a conflict:
/// two rules of one cell.
inline bool je_konflikt(const glob_var::pek& a, const glob_var::pek& b) { return a.net == b.net && a.ter == b.ter; }

/// What the explanations need of the grammar in the store: its sets, and
/// where every nonterminal stands.
struct vysvetleni {
  mnoziny m;
  seznamy pravidla;  ///< per atom: the rules it is the left side of
  seznamy vyskyty;   ///< per atom: the rules it stands in, once per occurrence
  seznamy pozice;    ///< beside vyskyty: its position there, from 0
  std::vector<std::uint8_t> nejkratsi;  ///< per atom: the fewest tokens a nonterminal derives, at most 255
};

/// Computes the sets of the grammar in the store and indexes it.
vysvetleni priprav_vysvetleni();

/// The kind of a conflict: both rules can begin with its terminal, one of
/// them derives the empty string and the terminal can follow, or both do;
/// none for a table that the grammar does not give.
enum class druh { zadny, first_first, first_follow, follow_follow };

/// The kind of the conflict of the neighbouring entries `a` and `b`.
druh druh_konfliktu(const vysvetleni& v, const glob_var::pek& a, const glob_var::pek& b);

/// The name of a kind, as the explanation writes it: "First/Follow".
const char* jmeno_druhu(druh d);

/// The lines that explain the conflict of the neighbouring table entries
/// `a` and `b` (equal net and ter): both rules as in the description file,
/// the kind of the conflict and its witnesses, and for a generated
/// nonterminal the rules it stands in.
std::vector<std::string> vysvetli(const vysvetleni& v, const glob_var::pek& a, const glob_var::pek& b);

/// Writes those lines to stdout_.
void vysvetli_konflikt(const vysvetleni& v, const glob_var::pek& a, const glob_var::pek& b);

}  // namespace explain
