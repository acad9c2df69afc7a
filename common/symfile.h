#pragma once
// The SYM file (the grammar store in binary form) and the statistics report.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace symfile {

/// A grammar as the grammar part of a SYM or LL1 file holds it, in plain
/// arrays indexed from 1 (element 0 holds 0 or ""), within the store's limits.
struct gramatika {
  std::vector<std::uint16_t> leve;    ///< left sides, 0 .. P
  std::vector<std::uint16_t> prave;   ///< right-side starts, 0 .. P + 1
  std::vector<std::uint16_t> vektor;  ///< right-side symbols, 0 .. V - 1
  std::uint16_t atoms = 0, terms = 0, neterms = 0, specs = 0;
  std::vector<std::string> slovo;     ///< words, 0 .. atoms
  std::uint16_t len_of_str = 0;       ///< sum of (length + 1), wrapping
};

/// What stopped a reader: nothing; a file of the wrong form; a count beyond
/// the store (the wrong form in an LL1 file, the range error in a SYM file);
/// a value beyond its range (the range error); the end of the file.
enum class chyba_cteni { zadna, spatny_tvar, nevejde_se, rozsah, konec_souboru };

/// Fills `buf` with the next `n` bytes of a file; false when it ends first.
using cti_bajty = std::function<bool(void* buf, std::size_t n)>;

/// Reads the grammar part of a SYM file through `cti` into `g`, in the
/// readers' order and with all their checks; stops at the first fault.
chyba_cteni nacti_gramatiku(const cti_bajty& cti, gramatika& g);

/// Replaces the store's grammar by `g`.
void uloz_gramatiku(const gramatika& g);

/// Ends the program as the store's readers do for `c`: the wrong form
/// writes `chyba` to stdout_ with exit code 1; with `vetsi_je_chyba` a count
/// beyond the store is the wrong form too, otherwise the range error.
[[noreturn]] void ukonci_cteni(chyba_cteni c, std::string_view chyba, bool vetsi_je_chyba);

/// Writes the store's grammar to `soubor` as a SYM file.
void pis_tabulku_symbolu(const std::string& soubor);
/// Replaces the store's grammar by the SYM file `soubor`; a file of the
/// wrong form ends the program with "Spatny tvar souboru SYM" and code 1.
void cti_tabulku_symbolu(const std::string& soubor);

/// Puts the 16-bit number w at d, least significant byte first; returns
/// the place after it.
inline char* pis_cislo(char* d, long w) {
  d[0] = static_cast<char>(w & 0xFF);
  d[1] = static_cast<char>((w >> 8) & 0xFF);
  return d + 2;
}

/// Writes the grammar part of a SYM file (rules, counts, words) to `f`.
void pis_gramatiku(platform::bin_file& f);
/// Reads the grammar part of a SYM file from `f` into the store, clearing
/// its grammar first; a part of the wrong form writes `chyba` and a line
/// end to stdout_ and ends the program with code 1. A rule or atom count
/// beyond the store is the range error, or with `vetsi_je_chyba` the wrong form.
void cti_gramatiku(platform::bin_file& f, std::string_view chyba, bool vetsi_je_chyba = false);

/// The statistics block; `prvni_radek` is its first line (empty for
/// gramcheck, 19 minus signs for lltable).
void pis_statistiku(std::string_view prvni_radek);

}  // namespace symfile
