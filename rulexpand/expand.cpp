#include "rulexpand/expand.h"

#include <vector>

#include "common/glob_var.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "rulexpand/cmdline.h"
#include "rulexpand/syn_check.h"
#include "rulexpand/syn_reader.h"
#include "rulexpand/temp_lock.h"

namespace rulexpand {

std::string s;
std::int32_t Pruchod = 0;
std::int32_t level = 0;
std::int32_t _k = 0;
std::int32_t _h = 0;
std::int32_t _s = 0;
std::string cislo;
int y = 1;
platform::text_file ff;
platform::text_file fx;

namespace {

using glob_var::stdout_;

/// One kind of bracketed part and how its extracted rule is written.
struct druh {
  char oteviraci;              ///< the opening word, one character
  char zaviraci;               ///< the closing word, one character
  std::string_view predpona;   ///< the generated nonterminal's prefix
  std::string_view hlava;      ///< what follows the nonterminal at the head of its rule
  std::int32_t* pocet;         ///< the kind's counter
};

const druh skupina{'(', ')', "_k", " = ", &_k};
const druh volba{'[', ']', "_h", " = /", &_h};
const druh opakovani{'{', '}', "_s", " = /(", &_s};

/// True when `w` is the one-character word `c`.
bool je_slovo(std::string_view w, char c) { return w.size() == 1 && w[0] == c; }

/// A group whose input ended before its closing word.
struct neuzavrena {
  const druh* d;
  std::int32_t n;
  bool v_syn;     ///< opened in the SYN text itself (the first pass)
  pozice kde;     ///< then the place of its opening bracket there
};

/// The unclosed groups of this run, reported at its end.
std::vector<neuzavrena> neuzavrene;

/// Block size of CopyFile.
constexpr std::size_t blok = 2048;

/// The full name of a temporary file.
std::string docasny(const char* jmeno) { return ramdrive + jmeno; }

/// True for the names of the three temporary files: they are opened without
/// following a symbolic link, so that a link planted in a shared directory
/// cannot redirect the writes.
bool je_docasny(const std::string& jmeno) {
  return jmeno == docasny(fn) || jmeno == docasny(ffn) || jmeno == docasny(fxn);
}

/// Opens the input of a pass, the temporary file temp_in.
void otevri_vstup() {
  f.assign(docasny(fn));
  f.set_no_follow(true);
  f.reset();
}

/// Creates a temporary text file, empty.
void vytvor_docasny(platform::text_file& t, const char* jmeno) {
  t.assign(docasny(jmeno));
  t.set_no_follow(true);
  t.rewrite();
}

/// Writes "Pruchod " with the pass number on stdout.
void pis_pruchod() {
  stdout_.write("Pruchod ");
  stdout_.write_int(Pruchod, 3);
  stdout_.writeln(" ");
}

/// The counters as last drawn in this pass; -1 before the first drawing.
std::int32_t zobrazeno_h = -1, zobrazeno_s = -1, zobrazeno_k = -1;

/// Shows the live counters at column 1 of the pass's row. The same text at
/// the same place again would leave the screen and the cursor as they are,
/// and nothing else writes to the screen during a pass, so only a change is
/// drawn: the line is due after every word, and words come by the million.
void pis_pocitadla() {
  if (zobrazeno_h == _h && zobrazeno_s == _s && zobrazeno_k == _k) return;
  platform::gotoxy(1, y);
  platform::scr_write(pocitadla());
  zobrazeno_h = _h;
  zobrazeno_s = _s;
  zobrazeno_k = _k;
}

/// Replaces the bracketed part just opened by a new nonterminal and copies
/// its words, up to the matching closing word, into a rule of the group file.
void vyjmi_skupinu(const druh& d) {
  ++*d.pocet;
  cislo = std::to_string(*d.pocet);
  std::string jmeno = std::string(d.predpona) + cislo;
  pis_slovo(jmeno);
  pis_x(jmeno + std::string(d.hlava));
  pozice kde;
  bool v_syn = misto_slova(kde);
  level = 1;
  s = cti_slovo();
  for (;;) {
    // The input may end inside the group: the rule is closed all the same
    // and the missing bracket reported when the run ends.
    if (je_konec(s)) {
      neuzavrene.push_back({&d, *d.pocet, v_syn, kde});
      break;
    }
    if (je_slovo(s, d.zaviraci) && --level == 0) break;
    if (je_slovo(s, d.oteviraci)) ++level;
    pis_x(s);
    s = cti_slovo();
  }
  if (&d == &opakovani)
    pis_x(") " + jmeno + " .");
  else
    pis_x(".");
}

/// Translates the word just read into the output rules. Every word with a
/// meaning of its own is one character long; the end-of-file word writes
/// nothing.
void zpracuj_slovo() {
  if (s.size() != 1) {
    pis_slovo(s);
    return;
  }
  switch (s[0]) {
    case '=': pis_slovo("=>"); break;
    case '.': pis_slovo("#"); break;
    case '/': pis_slovo("|"); break;
    case ',': pis_slovo("[,]"); break;
    case '>': pis_slovo("[>]"); break;
    case ';': pis_slovo("[n]"); break;
    case '~': pis_slovo("[~]"); break;
    case '<': pis_slovo("[<]"); break;
    case '(': vyjmi_skupinu(skupina); break;
    case '[': vyjmi_skupinu(volba); break;
    case '{': vyjmi_skupinu(opakovani); break;
    case glob_var::eof_char: break;
    default: pis_slovo(s);
  }
}

}  // namespace

void CopyFile(const std::string& a, const std::string& b) {
  platform::place here("CopyFile");
  platform::bin_file FromF, ToF;
  FromF.assign(a);
  FromF.set_no_follow(je_docasny(a));
  FromF.reset();
  ToF.assign(b);
  ToF.set_no_follow(je_docasny(b));
  ToF.rewrite();
  stdout_.write("Delka ");
  stdout_.write_int(FromF.file_size());
  stdout_.writeln(" byte");
  char buf[blok];
  // A block written short is a run-time error of block_write, so the copy
  // is never cut short silently.
  for (;;) {
    std::size_t NumRead = FromF.block_read(buf, blok);
    if (NumRead == 0) break;
    ToF.block_write(buf, NumRead);
  }
  FromF.close();
  ToF.close();
}

void pis_slovo(std::string_view w) {
  platform::place here("pis_slovo");
  ff.write(w);
  ff.write(' ');
  if (je_slovo(w, '#')) ff.writeln();
}

void pis_x(std::string_view w) {
  platform::place here("pis_x");
  fx.write(w);
  fx.write(' ');
  if (je_slovo(w, '.')) fx.writeln();
}

const std::string& pocitadla() {
  // Formatted again only when a counter has changed: the line is shown
  // after every word.
  static std::string text;
  static std::int32_t h = -1, s_ = -1, k = -1;
  if (h != _h || s_ != _s || k != _k) {
    h = _h;
    s_ = _s;
    k = _k;
    text = "[] " + std::to_string(h) + " {} " + std::to_string(s_) + " () " + std::to_string(k);
  }
  return text;
}

void zacni_pruchody(const std::string& zdroj) {
  platform::place here("zacni_pruchody");
  Pruchod = 1;
  pis_pruchod();
  zamkni_docasne(ramdrive);
  CopyFile(zdroj, docasny(fn));
  otevri_vstup();
  vytvor_docasny(ff, ffn);
  _k = 0;
  _h = 0;
  _s = 0;
  neuzavrene.clear();
  zacni_kontrolu(zdroj);
}

bool proved_pruchod() {
  platform::place here("proved_pruchod");
  input_char = ' ';
  pozice_znaku = {};
  s.clear();
  y = platform::wherey();
  zobrazeno_h = zobrazeno_s = zobrazeno_k = -1;
  vytvor_docasny(fx, fxn);
  do {
    s = cti_slovo();
    zpracuj_slovo();
    pis_pocitadla();
  } while (!je_konec(s));
  platform::scr_writeln();
  fx.close();
  f.close();
  ++Pruchod;
  pis_pruchod();
  CopyFile(docasny(fxn), docasny(fn));
  otevri_vstup();
  // An empty group file ends the passes. A written one is never at its end
  // at once by the reader's rule either: it begins with a generated name.
  return !f.eof();
}

int dokonci_beh(const std::string& snt) {
  platform::place here("dokonci_beh");
  ff.close();
  stdout_.writeln(pocitadla());
  // The faults of the SYN text, an unclosed bracket of it among them, at
  // their places; then the brackets that later passes found unclosed.
  auto text = [](const neuzavrena& n) {
    return std::string(n.d->predpona) + std::to_string(n.n) + ": chybi \"" + n.d->zaviraci + "\"";
  };
  for (const neuzavrena& n : neuzavrene)
    if (n.v_syn) hlas_neuzavrenou(n.kde, text(n));
  bool chyby = pis_nalezy();
  for (const neuzavrena& n : neuzavrene)
    if (!n.v_syn) stdout_.writeln(text(n));
  glob_var::hlas_soubor("Pisi syntaxi (SNT) do souboru ", snt);
  CopyFile(docasny(ffn), snt);
  stdout_.writeln();
  f.close();
  platform::erase_file(docasny(fn));
  platform::erase_file(docasny(ffn));
  platform::erase_file(docasny(fxn));
  odemkni_docasne();
  return neuzavrene.empty() && !chyby ? 0 : 1;
}

}  // namespace rulexpand
