#pragma once
// The SYM and LL1 files as plain data: the grammar part both hold and the
// LL1 file's table after it, read from a file's bytes with every check of
// the store's readers into arrays of their own. Nothing here touches the
// store or ends the program: the parser library reads its tables so, and
// the store's readers copy what they read into the store.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace file_data {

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

/// One entry of an LL1 file's table: expand `net` by `prav` when `ter` comes next.
struct polozka {
  std::uint16_t net, ter, prav;
};

/// What stopped a reader: nothing; a file of the wrong form; a count beyond
/// the store (the wrong form in an LL1 file, the range error in a SYM file);
/// a value beyond its range (the range error); the end of the file.
enum class chyba_cteni { zadna, spatny_tvar, nevejde_se, rozsah, konec_souboru };

/// Fills `buf` with the next `n` bytes of a file; false when it ends first.
using cti_bajty = std::function<bool(void* buf, std::size_t n)>;

/// Puts `w` at d as the files hold a number: 16 bits, the least
/// significant byte first; returns the place after it.
inline char* pis_cislo(char* d, long w) {
  d[0] = static_cast<char>(w & 0xFF);
  d[1] = static_cast<char>((w >> 8) & 0xFF);
  return d + 2;
}

/// Appends `w` as the files hold a number.
inline void pridej_cislo(std::string& out, long w) {
  char b[2];
  pis_cislo(b, w);
  out.append(b, 2);
}

/// Reads the grammar part of a SYM or LL1 file through `cti` into `g`, in
/// the readers' order and with all their checks; stops at the first fault.
chyba_cteni nacti_gramatiku(const cti_bajty& cti, gramatika& g);

/// Reads a whole LL1 file through `cti`, the grammar into `g` and the table
/// into `tab`, with every check of the store's LL1 reader; stops at the
/// first fault (a count beyond the store is the wrong form).
chyba_cteni nacti_rozkladovou_tabulku(const cti_bajty& cti, gramatika& g, std::vector<polozka>& tab);

/// The message of an LL1 file of the wrong form.
inline constexpr const char* spatny_tvar_ll1 = "Spatny tvar souboru LL1";

}  // namespace file_data
