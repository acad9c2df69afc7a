/*
 * Matches the numbered rules of an LL(1) table to the plain rules expanded from the text, and pins
 * conflict marks on the syntax tree through the pointers those plain rules carry. place_rules has
 * to run first; mark_conflict reads its placement and lets put_mark both store the mark and word
 * its place. The placement points into the vector of plain rules, and these point into the tree,
 * so both must stay alive and unmoved while marks are put.
 */
#include "gramdoc/marking.h"

#include <unordered_map>

#include "common/glob_var.h"
#include "common/markers.h"

namespace gramdoc {

namespace {

/// A rule as one key: its words as the store keeps them, each ended by a 0.
std::string key(const std::string& left, const std::vector<std::string>& right) {
  auto kept = [](const std::string& w) { return w.substr(0, glob_var::znaku_na_slovo); };
  std::string k = kept(left);
  // The 0 keeps the borders of words in the key: without it "ab" "c" and "a" "bc" would give the
  // same one.
  k += '\0';
  for (const std::string& w : right) {
    k += kept(w);
    k += '\0';
  }
  return k;
}

/// The words of alternatives in the notation, up to `most` characters.
void words_of(const std::vector<alternative>& alts, std::string& out, std::size_t most) {
  // The length is tested before a piece is added, not after, so the result may run past `most`; by
  // that surplus notation knows that it must cut.
  for (std::size_t i = 0; i < alts.size() && out.size() <= most; ++i) {
    if (i > 0) out += " /";
    for (const item& it : alts[i].items) {
      if (out.size() > most) return;
      out += " ";
      if (it.k == kind::group || it.k == kind::option || it.k == kind::repetition) {
        out += notation(it, most);
        continue;
      }
      // A marker is written as the text has it.
      std::string w = it.text;
      if (it.k == kind::marker)
        for (const markers::znacka& z : markers::znacky)
          if (w == z.specialni) w = std::string(1, z.znak);
      out += w;
    }
  }
}

/// Puts mark `m` on plain rule `p` and says where it stands.
conflict_place put_mark(const plain_rule& p, const mark& m) {
  conflict_place place{p.rule, ""};
  const item* b = p.bracket;
  switch (p.r) {
    case role::alternative: {
      p.alt->marks.push_back(m);
      if (!b) {
        place.what = "alternative " + std::to_string(p.number);
        return place;
      }
      // The number is said only where the bracket has several alternatives to tell apart; a single
      // one is worded as the way in or the body.
      std::size_t k = p.number;
      const char* what = b->k == kind::group ? "the group " : b->k == kind::option ? "the option " : "the repetition ";
      place.what = b->alternatives.size() > 1 ? "alternative " + std::to_string(k) + " of " + what + notation(*b)
                                                 : std::string(b->k == kind::repetition ? "the body of " : "the way into ") +
                                                       what + notation(*b);
      return place;
    }
    case role::bypass:
      p.bracket->bypass_marks.push_back(m);
      place.what = "the way past the option " + notation(*b);
      return place;
    case role::exit:
      p.bracket->exit_marks.push_back(m);
      place.what = "the way out of the repetition " + notation(*b);
      return place;
    case role::loop:
      p.bracket->loop_marks.push_back(m);
      place.what = "the way back into the repetition " + notation(*b);
      return place;
  }
  return place;
}

}  // namespace

std::string notation(const item& bracket, std::size_t most) {
  char open = bracket.k == kind::group ? '(' : bracket.k == kind::option ? '[' : '{';
  char close = bracket.k == kind::group ? ')' : bracket.k == kind::option ? ']' : '}';
  std::string inner;
  words_of(bracket.alternatives, inner, most);
  // The leading blank counts too: with `most` 40, a blank, 30 x, a blank and 8 y stay before the
  // ellipsis.
  if (inner.size() > most) inner = inner.substr(0, most) + " \u2026";
  return std::string(1, open) + inner + " " + close;
}

mark conflict_mark(int number, const std::string& terminal, const std::string& line) {
  std::string n = std::to_string(number);
  return {number, n + ": " + (terminal.empty() ? "(end)" : terminal), "conflict " + n + ": " + line};
}

placement place_rules(const std::vector<plain_rule>& plain, const table_rules& table) {
  std::unordered_map<std::string, std::vector<const plain_rule*>> by_key;
  for (auto it = plain.rbegin(); it != plain.rend(); ++it) by_key[key(it->left, it->right)].push_back(&*it);
  placement p;
  p.of_rule.assign(table.left.size(), nullptr);
  for (std::size_t r = 1; r < table.left.size(); ++r) {
    auto found = by_key.find(key(table.left[r], table.right[r]));
    if (found == by_key.end() || found->second.empty()) {
      ++p.unplaced;
      continue;
    }
    // Rules of the same words stand in the order of the text: taken from the back of the reversed list.
    p.of_rule[r] = found->second.back();
    // Each plain rule serves one table rule: when the text makes two rules of the same words, a
    // third in the table counts as unplaced.
    found->second.pop_back();
  }
  return p;
}

std::vector<conflict_place> mark_conflict(const placement& p, const mark& m, int r1, int r2) {
  std::vector<conflict_place> places;
  // A number of 0, one out of range or a rule without a place is skipped, so the result may hold
  // fewer than two places.
  for (int r : {r1, r2})
    if (r > 0 && std::size_t(r) < p.of_rule.size() && p.of_rule[std::size_t(r)])
      places.push_back(put_mark(*p.of_rule[std::size_t(r)], m));
  return places;
}

}  // namespace gramdoc
