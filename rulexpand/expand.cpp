#include "rulexpand/expand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/glob_var.h"
#include "common/markers.h"
#include "common/syn_check.h"
#include "common/syn_nesting.h"
#include "common/syn_reader.h"
#include "platform/file.h"
#include "platform/io.h"
#include "platform/path.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "rulexpand/cmdline.h"
#include "rulexpand/temp_lock.h"

namespace rulexpand {

using namespace syn_check;
using namespace syn_nesting;
using namespace syn_reader;

namespace {

using glob_var::stdout_;

std::int32_t Pruchod = 0;  ///< number of the current pass, from 1
std::int32_t level = 0;    ///< nesting of the bracket kind being copied
std::int32_t _k = 0;       ///< groups "(" replaced so far in this run
std::int32_t _h = 0;       ///< options "[" replaced so far in this run
std::int32_t _s = 0;       ///< repetitions "{" replaced so far in this run
int y = 1;                 ///< screen row of the current pass's live counters
platform::text_file ff;    ///< the output rules, SNT text
platform::text_file fx;    ///< the group file, SYN text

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

/// The unclosed groups of this run, reported at its end: at most one per pass.
std::vector<neuzavrena> neuzavrene;

/// Block size of CopyFile.
constexpr std::size_t blok = 2048;

/// The three temporary files, and their entries among the files removed
/// should the run end early (-1 until each is made).
constexpr const char* docasne[3] = {fn, ffn, fxn};
int zaznamy[3] = {-1, -1, -1};

/// True while the first pass reads: it follows the brackets through the
/// passes to come.
bool sleduje = false;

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

/// Creates the temporary file `docasne[i]` empty, open in `t`; from then on
/// an early end of the run removes it.
void vytvor_docasny(platform::text_file& t, int i) {
  t.assign(docasny(docasne[i]));
  t.set_no_follow(true);
  // A signal between creating the file and entering it would leave it.
  platform::signals_held held;
  t.rewrite();
  if (zaznamy[i] < 0) zaznamy[i] = platform::unfinished_file(t.name());
}

/// The run no longer needs its temporary files removed for it.
void zapomen_docasne() {
  for (int& z : zaznamy) {
    platform::finished_file(z);
    z = -1;
  }
}

/// Writes "Pruchod " with the pass number on stdout.
void pis_pruchod() {
  stdout_.write("Pruchod ");
  stdout_.write_int(Pruchod, 3);
  stdout_.writeln(" ");
}

/// Writes the "Delka" line of a file of `n` bytes on stdout.
void pis_delku(long n) {
  stdout_.write("Delka ");
  stdout_.write_int(n);
  stdout_.writeln(" byte");
}

/// The counters of replaced brackets as shown: "[] h {} s () k".
const std::string& pocitadla() {
  static std::string text;
  text = "[] " + std::to_string(_h) + " {} " + std::to_string(_s) + " () " + std::to_string(_k);
  return text;
}

/// The counters as last drawn in this pass; -1 before the first drawing.
std::int32_t zobrazeno_h = -1, zobrazeno_s = -1, zobrazeno_k = -1;
/// Words read in this pass, counted to space out the drawings.
std::uint32_t slov = 0;

/// Shows the live counters at column 1 of the pass's row: after every
/// 1024th word, and with `hned` at once (the end of the pass). Words come by
/// the million and no eye follows them that fast; the same text at the same
/// place again would leave the screen and the cursor as they are, and
/// without a screen nothing is shown at all, so nothing is drawn then.
void pis_pocitadla(bool hned) {
  if (!hned && (++slov & 1023u) != 0) return;
  if (!platform::screen_active()) return;
  if (zobrazeno_h == _h && zobrazeno_s == _s && zobrazeno_k == _k) return;
  platform::gotoxy(1, y);
  platform::scr_write(pocitadla());
  zobrazeno_h = _h;
  zobrazeno_s = _s;
  zobrazeno_k = _k;
}

/// Writes a word of the output rules, with its blank; "#" ends the line.
[[gnu::always_inline]] inline void pis_slovo(std::string_view w) {
  platform::place here("pis_slovo");
  ff.write_then(w, ' ');
  if (je_slovo(w, '#')) ff.writeln();
}

/// Writes a piece of an extracted rule, with its blank; "." ends the line.
[[gnu::always_inline]] inline void pis_x(std::string_view w) {
  platform::place here("pis_x");
  fx.write_then(w, ' ');
  if (je_slovo(w, '.')) fx.writeln();
}

/// Ends the run on a text nested deeper than any grammar: it is reported at
/// the bracket that goes too deep, after the faults found before it; nothing
/// is written, and the temporary files go with the exit code 1.
[[noreturn]] void prilis_hluboko() {
  std::string zprava = syn_nesting::prilis_hluboko();
  pozice kde;
  if (misto_slova(kde)) {
    hlas_chybu(kde, zprava);
    pis_nalezy();
  } else {
    stdout_.writeln(zprava);
  }
  platform::halt(1);
}

/// The next word of the pass's input; the first pass follows its brackets
/// through the passes to come.
[[gnu::always_inline]] inline std::string_view dalsi_slovo() {
  std::string_view w = cti_slovo();
  if (sleduje && w.size() == 1) {
    char c = w[0];
    bool zavorka = c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
    if (zavorka && !sleduj_zavorku(c)) prilis_hluboko();
  }
  return w;
}

/// Replaces the bracketed part just opened by a new nonterminal and copies
/// its words, up to the matching closing word, into a rule of the group
/// file. True when the input ended inside the group.
bool vyjmi_skupinu(const druh& d) {
  if (!fx.is_open()) vytvor_docasny(fx, 2);
  ++*d.pocet;
  // The nonterminal: the kind's prefix and the decimal text of its number.
  char text[32];  // room past the longest name, for the copy of a short text
  std::memcpy(text, d.predpona.data(), d.predpona.size());
  char* konec_cisla = std::to_chars(text + d.predpona.size(), text + sizeof text, *d.pocet).ptr;
  std::string_view jmeno(text, std::size_t(konec_cisla - text));
  pis_slovo(jmeno);
  fx.write(jmeno);
  pis_x(d.hlava);  // the head is one piece of text: the name, the rest, a blank
  pozice kde;
  bool v_syn = misto_slova(kde);
  level = 1;
  bool konec = false;
  for (std::string_view s = dalsi_slovo();; s = dalsi_slovo()) {
    // The input may end inside the group: the rule is closed all the same
    // and the missing bracket reported when the run ends.
    if (je_konec(s)) {
      neuzavrene.push_back({&d, *d.pocet, v_syn, kde});
      konec = true;
      break;
    }
    if (je_slovo(s, d.zaviraci) && --level == 0) break;
    if (je_slovo(s, d.oteviraci)) ++level;
    pis_x(s);
  }
  if (&d == &opakovani) {
    fx.write(") ");
    fx.write(jmeno);
    pis_x(" .");  // one piece of text with the two before it: no line end
  } else {
    pis_x(".");
  }
  return konec;
}

/// Translates the word `s` just read into the output rules. Every word with
/// a meaning of its own is one character long; the end-of-file word writes
/// nothing. True when the input has ended.
bool zpracuj_slovo(std::string_view s) {
  if (s.size() != 1) {
    pis_slovo(s);
    return false;
  }
  if (std::string_view z = markers::specialni(s[0]); !z.empty()) {
    pis_slovo(z);
    return false;
  }
  switch (s[0]) {
    case '=': pis_slovo("=>"); break;
    case '.': pis_slovo("#"); break;
    case '/': pis_slovo("|"); break;
    case '(': return vyjmi_skupinu(skupina);
    case '[': return vyjmi_skupinu(volba);
    case '{': return vyjmi_skupinu(opakovani);
    case glob_var::eof_char: return true;
    default: pis_slovo(s);
  }
  return false;
}

/// The group file becomes the next pass's input: moved over temp_in rather
/// than copied, and its length reported as the copy's was.
void predej_skupiny() {
  platform::place here("CopyFile");
  std::string vstup = docasny(fn), skupiny = docasny(fxn);
  // The old input goes first: a name taken over by a move costs the file
  // system more than a free one.
  if (::unlink(vstup.c_str()) != 0 && errno != ENOENT)
    platform::file_error(vstup, "nelze smazat", platform::io_error_code(errno, true));
  if (::rename(skupiny.c_str(), vstup.c_str()) != 0)
    platform::file_error(skupiny, "nelze prejmenovat", platform::io_error_code(errno, true));
  otevri_vstup();
  pis_delku(f.file_size());
}

/// The output rules become the SNT file `snt`: moved when they can be (the
/// same file system, and a regular file or none under the name), else
/// copied; the length is reported either way, as the copy's was. The report
/// is written out first, so that a failure to write it leaves the old SNT
/// file. True when they were moved.
bool zapis_snt(const std::string& snt) {
  platform::place here("CopyFile");
  std::string vystup = docasny(ffn);
  struct stat st;
  if (::lstat(vystup.c_str(), &st) != 0)
    platform::file_error(vystup, "nelze cist", platform::io_error_code(errno, false));
  pis_delku(static_cast<long>(st.st_size));
  if (platform::can_move_over(vystup, snt)) {
    stdout_.writeln();
    glob_var::dopis_hlaseni();
    if (platform::move_over(vystup, snt)) return true;
    CopyFile(vystup, snt, false);  // what the move could not do after all
    return false;
  }
  CopyFile(vystup, snt, false);
  stdout_.writeln();
  return false;
}

}  // namespace

void CopyFile(const std::string& a, const std::string& b, bool hlas) {
  platform::place here("CopyFile");
  platform::bin_file FromF, ToF;
  FromF.assign(a);
  FromF.set_no_follow(je_docasny(a));
  FromF.reset();
  ToF.assign(b);
  ToF.set_no_follow(je_docasny(b));
  ToF.rewrite();
  if (hlas) pis_delku(FromF.file_size());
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

void over_vstup(const std::string& zdroj, const std::string& snt) {
  platform::place here("over_vstup");
  // The same name, or the same file under another name: a link to it
  // (followed for the SNT file, which is written through links; not for a
  // temporary file, which never is).
  auto stejny = [&](const std::string& jmeno, bool pres_odkaz) { return platform::same_file(zdroj, jmeno, pres_odkaz); };
  if (stejny(snt, true)) {
    glob_var::hlas_soubor("Vstup je vystupni soubor ", snt);
    platform::halt(1);
  }
  for (const char* d : docasne) {
    if (stejny(docasny(d), false)) {
      glob_var::hlas_soubor("Vstup je docasny soubor ", platform::full_path(docasny(d)));
      platform::halt(1);
    }
  }
}

void zacni_pruchody(const std::string& zdroj) {
  platform::place here("zacni_pruchody");
  zapomen_docasne();
  Pruchod = 1;
  pis_pruchod();
  zamkni_docasne(ramdrive);
  {
    // The first pass reads the SYN file itself. The temporary file that a
    // copy of it would be is made all the same, empty, so that a folder
    // that takes no file fails here as the copy would; the length is
    // reported as the copy's was.
    platform::place copy("CopyFile");
    f.assign(zdroj);
    f.set_no_follow(false);
    f.reset();
    platform::text_file kopie;
    vytvor_docasny(kopie, 0);
    kopie.close();
    pis_delku(f.file_size());
  }
  vytvor_docasny(ff, 1);
  _k = 0;
  _h = 0;
  _s = 0;
  neuzavrene.clear();
  zacni_vnoreni();
  zacni_kontrolu(zdroj);
}

bool proved_pruchod() {
  platform::place here("proved_pruchod");
  input_char = ' ';
  pozice_znaku = {};
  y = platform::wherey();
  zobrazeno_h = zobrazeno_s = zobrazeno_k = -1;
  slov = 0;
  sleduje = Pruchod == 1;
  const std::int32_t vyjmuto = _k + _h + _s;
  // The first pass makes the group file at once, so that a folder that
  // takes no file fails there; a later one with the first group it
  // extracts: the last, which extracts none, makes no file to remove.
  if (Pruchod == 1) vytvor_docasny(fx, 2);
  const bool vytvoren = fx.is_open();
  while (!zpracuj_slovo(dalsi_slovo())) pis_pocitadla(false);
  pis_pocitadla(true);
  sleduje = false;
  platform::scr_writeln();
  fx.close();
  f.close();
  ++Pruchod;
  pis_pruchod();
  if (_k + _h + _s == vyjmuto) {
    // Nothing was extracted: the group file is empty, and as the next
    // input it would end the passes at once. It goes instead of moving.
    platform::place here("CopyFile");
    if (vytvoren) platform::erase_file(docasny(fxn));
    pis_delku(0);
    return false;
  }
  predej_skupiny();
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
    return chybi_zavorka(std::string(n.d->predpona) + std::to_string(n.n), n.d->zaviraci);
  };
  for (const neuzavrena& n : neuzavrene)
    if (n.v_syn) hlas_neuzavrenou(n.kde, text(n));
  bool chyby = pis_nalezy();
  for (const neuzavrena& n : neuzavrene)
    if (!n.v_syn) stdout_.writeln(text(n));
  glob_var::hlas_soubor("Pisi syntaxi (SNT) do souboru ", snt);
  bool presunuto = zapis_snt(snt);
  f.close();
  // The last group file, empty, is the last input; the output rules are
  // gone unless they were copied.
  platform::erase_file(docasny(fn));
  if (!presunuto) platform::erase_file(docasny(ffn));
  zapomen_docasne();
  odemkni_docasne();
  return neuzavrene.empty() && !chyby ? 0 : 1;
}

}  // namespace rulexpand
