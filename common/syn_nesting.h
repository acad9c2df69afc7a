#pragma once
// How the passes take the brackets of a text, followed while the first pass
// reads it. Every later pass reads only what the pass before it copied into
// its group file, so the brackets of the first pass's input decide every
// later pass: following them here tells how many passes a text needs (a
// text that would need more than any grammar does is refused at once, and
// the run stays linear in its input), which pass makes the nonterminal of
// each bracket and under which number, and which groups stay open.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace syn_nesting {

/// Most passes that extract groups; a text that needs more is refused.
inline constexpr int max_vnoreni = 100;

/// A group as a pass extracts it: the opening word of its kind ("(", "["
/// or "{"), the pass (from 1), and its place among the groups of its kind
/// that this pass extracts (from 1). `druh` 0 is none.
struct skupina {
  char druh = 0;
  int pruchod = 0;
  std::int32_t poradi = 0;
};

/// What the passes make of an opening bracket: the group it becomes, the
/// group whose rule its nonterminal stands in (none in the first pass: the
/// rule of the text), and for a repetition the group that its body becomes
/// in the next pass.
struct vyjmuti {
  skupina sama, rodic, telo;
};

/// The report line of a text nested deeper than max_vnoreni.
std::string prilis_hluboko();

/// Starts following a new text: no pass holds an open group.
void zacni_vnoreni();

/// Follows the bracket word `z` ("(", ")", "[", "]", "{" or "}") of the
/// first pass's input through the passes that would read it. False when it
/// would make a pass beyond max_vnoreni extract a group. For an opening
/// bracket, `kam` (when given) gets what the passes make of it.
bool sleduj_zavorku(char z, vyjmuti* kam = nullptr);

/// How many passes have extracted a group so far.
int vnoreni();

/// The number N of the nonterminal _kN, _hN or _sN of group `g`, once the
/// whole text has been followed: the kind is numbered on its own, pass by
/// pass, in the order each pass meets its groups.
std::int32_t cislo(const skupina& g);

/// Ends the text: the groups that the passes' inputs end inside, in the
/// order of the passes (at most one each), as each pass closes its group
/// with its tail and hands that on. `apostrof` is the text's last word when
/// it is a quoted word that the end of the text left open, else empty: the
/// next pass reads the tail of its group into it, and so on.
std::vector<skupina> neuzavrene(std::string_view apostrof = {});

}  // namespace syn_nesting
