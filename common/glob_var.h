#pragma once
// The grammar store: one process-wide grammar of fixed capacity, the parse
// table, the parser's working fields and the report stream stdout_.

#include <cstdint>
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
constexpr int maxff = 100;                ///< highest index of FF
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
using index_f = subrange<maxff, std::uint8_t>;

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
extern checked_array<atom, maxff> FF;   ///< a list of atoms (lltable clears it)
extern index_t t_;                      ///< entries in tabulka
extern index_n n_;                      ///< entries in NE
extern index_f f_;                      ///< entries in FF
extern platform::text_file stdout_;     ///< the report stream: the process's standard output

// Parser fields: the working fields of a table-driven parser that reads a
// source text with the table. No program of the toolchain reads or writes
// them; start() gives the look-ahead and line fields their first values.

constexpr int maxmin = 500;               ///< highest index of mina
constexpr int maxstck = 1000;             ///< highest index of the parser stacks
constexpr int max_pozice_na_radku = 75;   ///< highest position on an output line
using index_m = subrange<maxmin>;
using index_s = subrange<maxstck>;

/// One word of the input text.
struct vstupni_slovo {
  pstring<255> s;
  atom ter;
  bool id = false;
  bool int_ = false;
};

extern pstring<79> vstupni_jmeno;       ///< input file name
extern pstring<79> vystupni_jmeno;      ///< output file name
extern std::int32_t InputSize;          ///< size of the input
extern checked_array<pekm, maxmin> mina;  ///< rule positions
extern index_m m_;                      ///< entries in mina
extern char input_char;                 ///< current input character
extern char secund_char;                ///< next input character
extern vstupni_slovo symb;              ///< current input word
extern std::int16_t spx;                ///< a position in stckx
extern std::int16_t sp;                 ///< a position in stck
extern std::int16_t tabs;               ///< a counter of the parser
extern checked_array<atom, maxstck> stckx;  ///< symbol stack
extern checked_array<atom, maxstck> stck;   ///< symbol stack
extern checked_array<index_t, max_pravidel> tabulka_uk;  ///< a table index per rule
extern platform::text_file vstup;       ///< input text
extern platform::text_file vystup;      ///< output text
extern atom identifikator;              ///< atom of the identifier class
extern atom retezec;                    ///< atom of the string class
extern atom posloupnost_cislic;         ///< atom of the digit-sequence class
extern atom CELE_CISLO;                 ///< atom of the integer class
extern atom realne_cislo;               ///< atom of the real-number class
extern atom _asm_0;                     ///< reserved
extern atom _asm_1;                     ///< reserved
extern atom _asm_2;                     ///< reserved
extern bool make_new_line;              ///< a line break is due
extern std::int32_t new_lines;          ///< count of line breaks

/// The store's start-up: parser fields set, stdout_ opened, glob_exit
/// installed, files written in place reported, the parse table allocated.
void start();

/// The exit procedure: frees the parse table and closes stdout_.
void glob_exit();

/// Writes one report line on stdout_: `popis`, the file name and a blank.
void hlas_soubor(std::string_view popis, std::string_view soubor);

}  // namespace glob_var
