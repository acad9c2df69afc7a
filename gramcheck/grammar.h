#pragma once
// The grammar unit of gramcheck: SNT text in and out, ordering and checks,
// all working on the grammar store.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/glob_var.h"

namespace grammar {

/// Reads the SNT text `soubor` into the store; malformed text ends the
/// program with its rule number and exit code 1.
void cti_syntaxi(const std::string& soubor);

/// The word number of w (cut to 40 characters), adding it when new.
glob_var::atom najdi_atom(std::string_view w);

/// Sorts the words into terminals, specials and nonterminals and reorders
/// the rules breadth-first from the start symbol, dropping unreachable ones.
void rad_atomy();

/// The rules of every left side in rule order: those of atom a are
/// poradi[zacatek[a]] .. poradi[zacatek[a + 1] - 1].
struct pravidla_leve {
  std::vector<std::int32_t> zacatek;
  std::vector<std::int32_t> poradi;
};
pravidla_leve pravidla_podle_leve();

/// For every atom 0 .. atoms, whether its word is a nonterminal, found in
/// one pass over the word table (which large grammars spread wide).
std::vector<char> neterminaly();

/// Orders the grammar, reports undefined and underivable nonterminals on
/// stdout_, and returns true for a sound grammar.
bool proveruj_syntaxi();

/// Reports every nonterminal with rules from which no string of terminals
/// can be derived, one line each on stdout_; true when there is none.
bool vse_produktivni();

/// Lists on stdout_, one line each, every special (marker) that an ordered
/// grammar uses, with the left sides of the rules it stands in.
void pis_znacky();

/// Writes the store's grammar to `soubor` as SNT text, one line per left
/// side and one per alternative.
void pis_syntaxi(const std::string& soubor);

/// The class of a word by its first character: terminal, special or nonterminal.
enum class trida { terminal, specialni, neterminal };
trida trida_slova(std::string_view w);

}  // namespace grammar
