#pragma once
// The grammar store: one process-wide grammar of fixed capacity, the parse
// table, the nullable list and the report stream stdout_.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/capacity.h"
#include "platform/checked.h"
#include "platform/file.h"
#include "platform/pstring.h"

namespace glob_var {

using platform::checked_array;
using platform::pstring;
using platform::subrange;

// The store's capacities (see capacity.h), and the size of NE.
using capacity::max_atom;
using capacity::max_pravidel;
using capacity::max_vektor;
using capacity::maxtab;
using capacity::velky_sklad;
using capacity::znaku_na_slovo;
#ifdef LARGE_STORE
constexpr int maxne = 65535;              ///< highest index of NE
using index_n_rep = std::uint16_t;        ///< storage of n_
#else
constexpr int maxne = 200;                ///< highest index of NE
using index_n_rep = std::uint8_t;         ///< storage of n_
#endif
static_assert(maxne <= max_atom, "NE lists atoms");
constexpr char mezery = ' ';              ///< the blank
constexpr char eof_char = '\x1a';         ///< the end-of-file character

using atom = subrange<max_atom>;
using popis_atomu = pstring<znaku_na_slovo>;
using slova = checked_array<popis_atomu, max_atom>;
using pravidla = subrange<max_pravidel>;
using index_ = subrange<max_vektor>;
using leve_strany = checked_array<atom, max_pravidel>;
using prave_strany = checked_array<index_, max_pravidel>;
using vektor_pravych_stran = checked_array<atom, max_vektor>;
using index_t = subrange<maxtab>;

/// One parse-table entry: expand `net` by rule `prav` when `ter` comes next.
struct pek {
  static constexpr bool empty_is_zero = true;  ///< the empty entry is all zero bytes
  atom net;
  atom ter;
  pravidla prav;
};
using tabulka_typ = checked_array<pek, maxtab>;

/// An item: position `pos` in the right side of rule `prav`.
struct pekm {
  pravidla prav;
  std::uint16_t pos = 0;
};
using index_n = subrange<maxne, index_n_rep>;

// The live store: the grammar, its counts, the parse table, the nullable
// list and the report stream.
extern slova slovo;                     ///< the words: slovo[a] is the text of atom a
extern leve_strany leve;                ///< left side of each rule
extern prave_strany prave;              ///< start of each rule's right side in vektor
extern vektor_pravych_stran vektor;     ///< all right sides, one after the other
extern pravidla pravidel;               ///< number of rules
extern atom atoms;                      ///< number of words
extern atom terms;                      ///< number of terminals
extern atom neterms;                    ///< number of nonterminals
extern atom specs;                      ///< number of specials
extern std::uint16_t len_of_str;        ///< sum over all words of (length + 1), wrapping
extern tabulka_typ* tabulka;            ///< the parse table, one heap block
extern checked_array<atom, maxne> NE;   ///< nonterminals that derive the empty string
extern index_t t_;                      ///< entries in tabulka
extern index_n n_;                      ///< entries in NE
extern platform::text_file stdout_;     ///< the report stream: the process's standard output

/// The store's start-up: stdout_ opened, glob_exit installed, files
/// written in place reported, the parse table allocated.
void start();

/// Writes out what stdout_ holds, as the exit procedure would (a failure
/// is its run-time error): before a run's files replace the old ones.
void dopis_hlaseni();

/// The exit procedure: frees the parse table and closes stdout_.
void glob_exit();

/// The bytes of rule r's right side spelled, each word followed by a blank.
inline std::size_t delka_prave_strany(long r) {
  std::size_t n = 0;
  for (long k = prave[r], po = prave[r + 1]; k < po; ++k) n += slovo[vektor[k]].length() + 1u;
  return n;
}

/// Spells rule r's right side at d, each word followed by a blank, in room
/// for delka_prave_strany(r) + znaku_na_slovo bytes (each word is copied
/// as the whole room it has: a few moves, no call); where it ends.
inline char* napis_pravou_stranu(char* d, long r) {
  for (long k = prave[r], po = prave[r + 1]; k < po; ++k) {
    const popis_atomu& w = slovo[vektor[k]];
    std::memcpy(d, w.view().data(), znaku_na_slovo);
    d += w.length();
    *d++ = ' ';
  }
  return d;
}

/// Writes one report line on stdout_: `popis`, the file name and a blank.
void hlas_soubor(std::string_view popis, std::string_view soubor);

}  // namespace glob_var
