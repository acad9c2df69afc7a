#include "common/syn_nesting.h"

namespace syn_nesting {

namespace {

/// What one pass is doing, as far as brackets go: copying group `g` (kind 0
/// when it copies none) at nesting `level` of that kind; and how many groups
/// of each kind it has extracted.
struct pruchod {
  skupina g;
  std::int32_t level = 0;
  std::int32_t skupin = 0, voleb = 0, opakovani = 0;
};

/// The passes 1 .. max_vnoreni, and one more that may never extract.
pruchod pruchody[max_vnoreni + 1];
/// How many passes have extracted a group.
int hloubka = 0;

/// The closing word of the kind that opens with `o`.
char zaviraci(char o) { return o == '(' ? ')' : o == '[' ? ']' : '}'; }

/// The counter of kind `druh` in pass `p`.
std::int32_t& pocet(pruchod& p, char druh) {
  return druh == '(' ? p.skupin : druh == '[' ? p.voleb : p.opakovani;
}

/// Hands the word `z` to the passes from index `j` on: a pass that copies a
/// group hands it on to the next pass, as the group file does; the first
/// pass that copies none takes it. An opening word taken is entered in `kam`.
bool predej(char z, int j, vyjmuti* kam) {
  for (;; ++j) {
    pruchod& p = pruchody[j];
    if (p.g.druh == 0) {
      if (z != '(' && z != '[' && z != '{') return true;  // an ordinary word there
      if (j == max_vnoreni) return false;
      skupina g{z, j + 1, ++pocet(p, z)};
      if (kam) {
        skupina& kde = kam->sama.druh == 0 ? kam->sama : kam->telo;
        kde = g;
        if (&kde == &kam->sama && j > 0) kam->rodic = pruchody[j - 1].g;
      }
      p.g = g;
      p.level = 1;
      if (j + 1 > hloubka) hloubka = j + 1;
      if (z != '{') return true;
      z = '(';  // the head of a repetition's rule opens a group for the next pass
      continue;
    }
    if (z == zaviraci(p.g.druh)) {
      if (--p.level == 0) {
        bool opakovani = p.g.druh == '{';
        p.g = skupina{};
        if (!opakovani) return true;  // the closing word is not copied
        z = ')';  // the tail of a repetition's rule closes that group
        continue;
      }
    } else if (z == p.g.druh) {
      ++p.level;
    }
  }
}

}  // namespace

std::string prilis_hluboko() {
  return "zavorky vnoreny hloubeji nez " + std::to_string(max_vnoreni) + " urovni";
}

void zacni_vnoreni() {
  for (pruchod& p : pruchody) p = pruchod{};
  hloubka = 0;
}

bool sleduj_zavorku(char z, vyjmuti* kam) {
  if (kam) *kam = vyjmuti{};
  return predej(z, 0, kam);
}

int vnoreni() { return hloubka; }

std::int32_t cislo(const skupina& g) {
  std::int32_t n = g.poradi;
  for (int j = 0; j + 1 < g.pruchod && j <= max_vnoreni; ++j) n += pocet(pruchody[j], g.druh);
  return n;
}

std::vector<skupina> neuzavrene(std::string_view apostrof) {
  std::vector<skupina> out;
  // A quoted word that the end of a pass's input left open, the last word
  // of the group that pass copies: the next pass reads on into it.
  std::string otevrene(apostrof);
  for (int j = 0; j <= max_vnoreni; ++j) {
    pruchod& p = pruchody[j];
    if (p.g.druh == 0) {
      otevrene.clear();  // the word went to the output rules
      continue;
    }
    out.push_back(p.g);
    // The tail of the group's rule, as the pass writes it after the word's blank.
    std::string konec = p.g.druh == '{' ? ") _s" + std::to_string(cislo(p.g)) + " . " : ". \r\n";
    p.g = skupina{};
    if (j == max_vnoreni) break;
    std::string_view zbytek = konec;
    if (!otevrene.empty()) {
      // The reader takes up to 250 characters into the word and one more,
      // unless the input ends first; the rest it reads as words.
      std::string slovo = otevrene + " " + konec;
      if (slovo.size() <= 250) {
        otevrene = slovo;
        zbytek = {};
      } else {
        zbytek = std::string_view(konec).substr(251 - otevrene.size() - 1);
        otevrene.clear();
      }
    }
    // The tail of a repetition's rule closes the group its head opened.
    if (zbytek.find(')') != std::string_view::npos) predej(')', j + 1, nullptr);
  }
  return out;
}

}  // namespace syn_nesting
