#include "common/syn_nesting.h"

namespace syn_nesting {

namespace {

/// What one pass is doing, as far as brackets go: copying a group that
/// opened with `druh` (0 when it copies none) at nesting `level` of that kind.
struct pruchod {
  char druh = 0;
  std::int32_t level = 0;
};

/// The passes 1 .. max_vnoreni, and one more that may never extract.
pruchod pruchody[max_vnoreni + 1];
/// How many passes have extracted a group.
int hloubka = 0;

/// The closing word of the kind that opens with `o`.
char zaviraci(char o) { return o == '(' ? ')' : o == '[' ? ']' : '}'; }

}  // namespace

void zacni_vnoreni() {
  for (pruchod& p : pruchody) p = pruchod{};
  hloubka = 0;
}

bool sleduj_zavorku(char z) {
  // A pass that copies a group hands the bracket on to the next pass, as
  // the group file does; the first pass that copies none takes it.
  for (int j = 0;; ++j) {
    pruchod& p = pruchody[j];
    if (p.druh == 0) {
      if (z != '(' && z != '[' && z != '{') return true;  // an ordinary word there
      if (j == max_vnoreni) return false;
      p.druh = z;
      p.level = 1;
      if (j + 1 > hloubka) hloubka = j + 1;
      if (z != '{') return true;
      z = '(';  // the head of a repetition's rule opens a group for the next pass
      continue;
    }
    if (z == zaviraci(p.druh)) {
      if (--p.level == 0) {
        bool opakovani = p.druh == '{';
        p.druh = 0;
        if (!opakovani) return true;  // the closing word is not copied
        z = ')';  // the tail of a repetition's rule closes that group
        continue;
      }
    } else if (z == p.druh) {
      ++p.level;
    }
  }
}

int vnoreni() { return hloubka; }

}  // namespace syn_nesting
