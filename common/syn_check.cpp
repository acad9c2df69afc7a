#include "common/syn_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/ascii.h"
#include "common/glob_var.h"
#include "common/made_names.h"
#include "platform/runtime.h"

namespace syn_check {

using namespace syn_reader;

namespace {

using glob_var::stdout_;

constexpr long znaku_ve_skladu = glob_var::znaku_na_slovo;  ///< most characters of a stored word
constexpr long max_jmeno = 255;                ///< most characters of a name the reader keeps
constexpr std::size_t max_v_apostrofech = 251;  ///< most of a quoted word, both quotes included

/// One report line: where, what, and whether it is only a warning.
struct nalez {
  pozice kde;
  std::string zprava;
  bool varovani;
};

/// Where a rule stands in the check: expecting its name, its "=", its
/// body, or passing over words up to the next rule after a fault.
enum class stav { jmeno, rovnitko, telo, preskok, konec };

/// One word as the structure check remembers it.
struct slovo_textu {
  pozice od, po;
  bool jmeno = false;      ///< an identifier
  bool apostrofy = false;  ///< a closed quoted word
  bool prazdne = false;    ///< the quoted word '' standing by itself
};

/// An open bracket: its character and its place.
struct zavorka {
  char znak;
  pozice kde;
};

/// The checks of this run.
struct kontrola {
  std::string soubor;
  std::vector<nalez> nalezy;
  std::size_t vynechano = 0;  ///< lines found past max_nalezu
  bool chyba = false;         ///< a fault, not only warnings, was found
  stav s = stav::konec;
  slovo_textu predposledni, posledni;  ///< the two words before the one at hand
  std::vector<zavorka> otevrene;
  pozice konec_chybneho{0, 0};  ///< where the last meaningless character ended
  bool vzdano = false;          ///< a quoted word went wrong: the rest is not checked
  bool tecka_v_zavorce = false;  ///< this rule has had a "." inside brackets
} k;

/// Records a line at `kde`.
void hlas(pozice kde, std::string zprava, bool varovani = false) {
  k.chyba = k.chyba || !varovani;
  if (k.nalezy.size() >= max_nalezu) {
    ++k.vynechano;
    return;
  }
  k.nalezy.push_back({kde, std::move(zprava), varovani});
}

/// A character in a message: quoted when printable, else by its code.
std::string znak(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u > 32 && u < 127) return std::string("\"") + c + "\"";
  return "znak " + std::to_string(u);
}

/// The closing bracket of an opening one.
char zaviraci(char c) { return c == '(' ? ')' : c == '[' ? ']' : '}'; }

/// True when the character is a word of the notation: "=", ".", "/", a
/// marker or a bracket.
bool ma_vyznam(char c) {
  switch (c) {
    case '=': case '.': case '/': case ',': case '>': case ';': case '~': case '<':
    case '(': case ')': case '[': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}

/// The faults of a word by itself: a quote left open, a word longer than
/// the reader keeps, a character without a meaning; a word longer than the
/// store keeps is a warning. True when a fault was reported.
[[gnu::always_inline]] inline bool zkontroluj_tvar(std::string_view w, pozice od, pozice po) {
  if (ascii::is_name_start(w[0])) {
    // A name never spans lines, so its columns give the whole run.
    long delka = po.sloupec - od.sloupec;
    if (delka > max_jmeno) {
      hlas(od, "jmeno delsi nez 255 znaku");
      return true;
    }
    if (delka > znaku_ve_skladu) hlas(od, "varovani: slovo delsi nez 40 znaku", true);
    return false;
  }
  if (w[0] == '\'') {
    // Only a line end moves the place to another line: a word that holds
    // one ends on a later line than it began (but for a CR that an LF
    // follows, cut off as its last character at the length the reader
    // takes, where the word is left open all the same).
    bool pres_radek = po.radek != od.radek;
    bool uzavreno = w.size() >= 2 && w.back() == '\'';
    // Either way the reader's quotes are out of step from here on, so the
    // rest of the text is not checked: its faults would be this one's echo.
    if (pres_radek || (!uzavreno && w.size() < max_v_apostrofech)) {
      hlas(od, "neuzavreny apostrof");
      k.vzdano = true;
      return true;
    }
    if (!uzavreno) {
      hlas(od, "slovo v apostrofech delsi nez 251 znaku");
      k.vzdano = true;
      return true;
    }
    if (long(w.size()) > znaku_ve_skladu) hlas(od, "varovani: slovo delsi nez 40 znaku", true);
    return false;
  }
  if (ma_vyznam(w[0])) return false;
  // A run of such characters (a multi-byte character, "**") is one fault.
  bool navazuje = od.radek == k.konec_chybneho.radek && od.sloupec == k.konec_chybneho.sloupec;
  k.konec_chybneho = po;
  if (!navazuje) hlas(od, znak(w[0]) + " nema vyznam");
  return true;
}

/// The warnings of quoted words, given when the next word is read: a quoted
/// word right after another one, which a "''" inside a word makes (the
/// reader ends a word at its second quote: 'it''s' is 'it' and 's'), and
/// an empty one, a terminal that no input can hold. Returns what the word
/// `w` at `od` is of the two.
[[gnu::always_inline]] inline slovo_textu po_apostrofech(std::string_view w, pozice od) {
  slovo_textu s;
  s.apostrofy = w.size() >= 2 && w[0] == '\'' && w.back() == '\'';
  const slovo_textu& p = k.posledni;
  bool navazuje = s.apostrofy && p.apostrofy && od.radek == p.po.radek && od.sloupec == p.po.sloupec;
  if (navazuje)
    hlas({od.radek, od.sloupec - 1}, "varovani: '' zde ukoncuje slovo v apostrofech", true);
  else if (p.prazdne)
    hlas(p.od, "varovani: prazdne slovo v apostrofech", true);
  s.prazdne = w == "''" && !navazuje;
  return s;
}

/// A word of a rule's body.
void v_tele(std::string_view w, pozice od) {
  if (w.size() != 1) return;
  char c = w[0];
  switch (c) {
    case '.':
      // Inside brackets it ends no rule: either the bracket was left open,
      // or the "." stands inside it; a name and "=" after it then begin the
      // next rule without a fault of their own.
      if (!k.otevrene.empty()) {
        hlas(od, "\".\" uvnitr zavorek");
        k.tecka_v_zavorce = true;
        return;
      }
      k.tecka_v_zavorce = false;
      k.s = stav::jmeno;
      return;
    case '=':
      if (!k.posledni.jmeno) {
        hlas(od, "\"=\" uprostred pravidla");
        return;
      }
      // A name and "=" begin a rule: inside brackets that is a fault of its
      // own, else the "." of the rule before is missing.
      if (k.tecka_v_zavorce) {
        // reported at that "."
      } else if (!k.otevrene.empty()) {
        hlas(od, "\"=\" uvnitr zavorek");
      } else {
        hlas(k.predposledni.po, "chybi \".\"");
      }
      k.otevrene.clear();
      k.tecka_v_zavorce = false;
      return;
    case '(':
    case '[':
    case '{':
      k.otevrene.push_back({c, od});
      return;
    case ')':
    case ']':
    case '}': {
      auto shoda = std::find_if(k.otevrene.rbegin(), k.otevrene.rend(),
                                [&](const zavorka& z) { return zaviraci(z.znak) == c; });
      if (!k.otevrene.empty() && zaviraci(k.otevrene.back().znak) == c) {
        k.otevrene.pop_back();
      } else if (k.otevrene.empty()) {
        char oteviraci = c == ')' ? '(' : c == ']' ? '[' : '{';
        hlas(od, znak(c) + " bez " + znak(oteviraci));
      } else {
        hlas(od, znak(c) + " misto " + znak(zaviraci(k.otevrene.back().znak)));
        // It closes the nearest bracket of its kind, and the ones opened
        // inside that are given up (the passes report them as unclosed);
        // with none of its kind open, it closes the innermost one.
        if (shoda != k.otevrene.rend())
          k.otevrene.erase(std::next(shoda).base(), k.otevrene.end());
        else
          k.otevrene.pop_back();
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace

void zacni_kontrolu(const std::string& soubor) {
  k = kontrola{};
  k.soubor = soubor;
  k.s = stav::jmeno;
  pozice_znaku = {};
  po_slovu = zkontroluj_slovo;
}

void zkontroluj_slovo(std::string_view w, pozice od, pozice po) {
  if (k.s == stav::konec) return;
  if (je_konec(w)) {
    if (!k.vzdano) po_apostrofech(w, od);
    if (!k.vzdano && k.s == stav::telo && !k.tecka_v_zavorce) hlas(k.posledni.po, "chybi \".\"");
    if (!k.vzdano && k.s == stav::rovnitko) hlas(k.posledni.po, "za jmenem chybi \"=\"");
    k.s = stav::konec;
    po_slovu = nullptr;
    return;
  }
  // A tab is a word of the notation, but the next program reads it as a blank.
  if (w == "\t") return;
  bool jmeno = ascii::is_name_start(w[0]);
  bool chybne = !k.vzdano && zkontroluj_tvar(w, od, po);
  slovo_textu tento = k.vzdano ? slovo_textu{} : po_apostrofech(w, od);
  // A fault of the name's meaning, not of the rule's form, which is still
  // checked: a name of the form of those that rulexpand makes would become
  // one symbol with the nonterminal made for a bracket, and later programs
  // take it for one.
  if (jmeno && !k.vzdano && made_names::je_generovany(w)) hlas(od, "jmeno " + std::string(w) + " je vyhrazeno pro rulexpand");
  switch (k.vzdano ? stav::konec : k.s) {
    case stav::jmeno:
      if (jmeno) {
        k.s = stav::rovnitko;
      } else {
        if (!chybne) hlas(od, "pravidlo nezacina jmenem");
        k.s = stav::preskok;
      }
      break;
    case stav::rovnitko:
      if (w == "=") {
        k.s = stav::telo;
      } else {
        if (!chybne) hlas(od, "za jmenem chybi \"=\"");
        k.s = stav::preskok;
      }
      break;
    case stav::telo:
      v_tele(w, od);
      break;
    case stav::preskok:
      // Passed over up to the rule's end, or up to a name and "=".
      if (w == ".") k.s = stav::jmeno;
      if (w == "=" && k.posledni.jmeno) k.s = stav::telo;
      break;
    case stav::konec:
      break;
  }
  k.predposledni = k.posledni;
  k.posledni = {od, po, jmeno, tento.apostrofy, tento.prazdne};
}

bool misto_slova(pozice& kde) {
  if (k.s == stav::konec) return false;
  kde = k.posledni.od;
  return true;
}

void hlas_neuzavrenou(pozice kde, const std::string& zprava) { hlas(kde, zprava); }

void hlas_chybu(pozice kde, const std::string& zprava) { hlas(kde, zprava); }

std::vector<std::string> radky_nalezu(bool& chyba) {
  std::stable_sort(k.nalezy.begin(), k.nalezy.end(), [](const nalez& a, const nalez& b) {
    return a.kde.radek != b.kde.radek ? a.kde.radek < b.kde.radek : a.kde.sloupec < b.kde.sloupec;
  });
  std::vector<std::string> radky;
  for (const nalez& n : k.nalezy)
    radky.push_back(k.soubor + ":" + std::to_string(n.kde.radek) + ":" + std::to_string(n.kde.sloupec) + ": " +
                    n.zprava);
  if (k.vynechano > 0) radky.push_back(k.soubor + ": dalsich " + std::to_string(k.vynechano) + " hlaseni vynechano");
  chyba = k.chyba;
  return radky;
}

bool pis_nalezy() {
  platform::place here("pis_nalezy");
  bool chyba = false;
  for (const std::string& radek : radky_nalezu(chyba)) stdout_.writeln(radek);
  return chyba;
}

std::string chybi_zavorka(std::string_view jmeno, char zaviraci) {
  return std::string(jmeno) + ": chybi \"" + zaviraci + "\"";
}

}  // namespace syn_check
