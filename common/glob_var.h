#pragma once
// The grammar store: one process-wide grammar of fixed capacity, the parse
// table, the parser's working fields and the report stream stdout_.

#include <cstdint>
#include <string_view>

#include "platform/checked.h"
#include "platform/file.h"
#include "platform/pstring.h"

namespace glob_var {

using platform::checked_array;
using platform::pstring;
using platform::subrange;

constexpr int max_atom = 700;             ///< highest atom (word) number
constexpr int znaku_na_slovo = 40;        ///< most characters in a stored word
constexpr int max_pravidel = 1000;        ///< highest rule index
constexpr int max_vektor = 2000;          ///< highest index into the right-side vector
constexpr int maxtab = 6000;              ///< highest parse-table index
constexpr int maxne = 200;                ///< highest index of NE
constexpr int maxff = 100;                ///< highest index of FF
constexpr int maxmin = 500;               ///< highest index of mina
constexpr int maxstck = 1000;             ///< highest index of the parser stacks
constexpr int max_pozice_na_radku = 75;   ///< parser: highest position on an output line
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
  atom net;
  atom ter;
  pravidla prav;
};
using tabulka_typ = checked_array<pek, maxtab>;
using index_m = subrange<maxmin>;

/// An item: position `pos` in the right side of rule `prav`.
struct pekm {
  pravidla prav;
  std::uint16_t pos = 0;
};
using index_n = subrange<maxne, std::uint8_t>;
using index_f = subrange<maxff, std::uint8_t>;
using index_s = subrange<maxstck>;

/// Parser: one word of the input text.
struct vstupni_slovo {
  pstring<255> s;
  atom ter;
  bool id = false;
  bool int_ = false;
};

extern pstring<79> vstupni_jmeno;       ///< parser: input file name
extern pstring<79> vystupni_jmeno;      ///< parser: output file name
extern std::int32_t InputSize;          ///< parser: size of the input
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
extern checked_array<pekm, maxmin> mina;  ///< parser: rule positions
extern checked_array<atom, maxne> NE;   ///< nonterminals that derive the empty string
extern checked_array<atom, maxff> FF;   ///< a list of atoms
extern index_t t_;                      ///< entries in tabulka
extern index_m m_;                      ///< entries in mina
extern index_n n_;                      ///< entries in NE
extern index_f f_;                      ///< entries in FF
extern char input_char;                 ///< parser: current input character
extern char secund_char;                ///< parser: next input character
extern vstupni_slovo symb;              ///< parser: current input word
extern std::int16_t spx;                ///< parser
extern std::int16_t sp;                 ///< parser
extern std::int16_t tabs;               ///< parser
extern checked_array<atom, maxstck> stckx;  ///< parser: symbol stack
extern checked_array<atom, maxstck> stck;   ///< parser: symbol stack
extern checked_array<index_t, max_pravidel> tabulka_uk;  ///< parser: a table index per rule
extern platform::text_file vstup;       ///< parser: input text
extern platform::text_file vystup;      ///< parser: output text
extern atom identifikator;              ///< parser: atom of the identifier class
extern atom retezec;                    ///< parser: atom of the string class
extern atom posloupnost_cislic;         ///< parser: atom of the digit-sequence class
extern atom CELE_CISLO;                 ///< parser: atom of the integer class
extern atom realne_cislo;               ///< parser: atom of the real-number class
extern atom _asm_0;                     ///< parser
extern atom _asm_1;                     ///< parser
extern atom _asm_2;                     ///< parser
extern platform::text_file stdout_;     ///< the report stream: the process's standard output
extern bool make_new_line;              ///< parser: a line break is due
extern std::int32_t new_lines;          ///< parser: count of line breaks

/// The store's start-up: parser fields set, stdout_ opened, glob_exit
/// installed, files written in place reported, the parse table allocated.
void start();

/// The exit procedure: frees the parse table and closes stdout_.
void glob_exit();

/// Writes one report line on stdout_: `popis`, the file name and a blank.
void hlas_soubor(std::string_view popis, std::string_view soubor);

}  // namespace glob_var
