#include "gramdoc/marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gramdoc/test_support.h"

using namespace gramdoc;

namespace {

/// A text, its plain rules, and a table of those rules in reverse order,
/// as gramcheck may order them: table rule r is plain rule order[r - 1].
struct marked {
  syntax s;
  std::vector<plain_rule> plain;
  table_rules table;
  placement p;

  explicit marked(const std::string& text) : s(gramdoc_test::tree_of(text)) {
    plain = expand(s);
    table.left.push_back("");
    table.right.emplace_back();
    for (auto it = plain.rbegin(); it != plain.rend(); ++it) {
      table.left.push_back(it->left);
      table.right.push_back(it->right);
    }
    p = place_rules(plain, table);
  }

  /// The table rule of plain rule "left => right".
  int rule(const std::string& text) const {
    for (std::size_t r = 1; r < table.left.size(); ++r) {
      plain_rule pr{table.left[r], table.right[r]};
      if (rule_text(pr) == text) return int(r);
    }
    ADD_FAILURE() << "no rule " << text;
    return 0;
  }

  /// Marks the conflict of two rules given as text; the places in words.
  std::string conflict(const std::string& a, const std::string& b) {
    std::string out;
    for (const conflict_place& c : mark_conflict(p, {1, "'a'", "conflict 1"}, rule(a), rule(b)))
      out += s.rules[c.rule].name + ": " + c.what + "\n";
    return out;
  }
};

/// The numbers of the conflicts marked in `marks`.
std::vector<int> numbers(const std::vector<mark>& marks) {
  std::vector<int> n;
  for (const mark& m : marks) n.push_back(m.conflict);
  return n;
}

const std::vector<int> one{1}, none{};

TEST(Marking, TheAlternativesOfARule) {
  marked m("s = 'a' b / 'a' c . b = 'x' . c = 'y' .");
  EXPECT_EQ(m.conflict("s => 'a' b", "s => 'a' c"), "s: alternative 1\ns: alternative 2\n");
  EXPECT_EQ(numbers(m.s.rules[0].alternatives[0].marks), one);
  EXPECT_EQ(numbers(m.s.rules[0].alternatives[1].marks), one);
  EXPECT_EQ(m.s.rules[0].alternatives[0].marks[0].label, "'a'");
  EXPECT_EQ(numbers(m.s.rules[1].alternatives[0].marks), none);
}

TEST(Marking, TheAlternativesOfAGroup) {
  marked m("s = 'x' ( 'a' / 'a' 'b' ) .");
  EXPECT_EQ(m.conflict("_k1 => 'a'", "_k1 => 'a' 'b'"),
            "s: alternative 1 of the group ( 'a' / 'a' 'b' )\ns: alternative 2 of the group ( 'a' / 'a' 'b' )\n");
  const item& group = m.s.rules[0].alternatives[0].items[1];
  EXPECT_EQ(numbers(group.alternatives[0].marks), one);
  EXPECT_EQ(numbers(group.alternatives[1].marks), one);
}

TEST(Marking, TheWayPastAnOptionAndTheWayIntoIt) {
  marked m("s = [ 'a' ] 'a' .");
  EXPECT_EQ(m.conflict("_h1 =>", "_h1 => 'a'"),
            "s: the way past the option [ 'a' ]\ns: the way into the option [ 'a' ]\n");
  const item& option = m.s.rules[0].alternatives[0].items[0];
  EXPECT_EQ(numbers(option.bypass_marks), one);
  EXPECT_EQ(numbers(option.alternatives[0].marks), one);
}

TEST(Marking, TheWayBackIntoARepetitionAndTheWayOut) {
  marked m("s = { 'a' 'b' } 'a' .");
  EXPECT_EQ(m.conflict("_s1 =>", "_s1 => _k1 _s1"),
            "s: the way out of the repetition { 'a' 'b' }\ns: the way back into the repetition { 'a' 'b' }\n");
  const item& rep = m.s.rules[0].alternatives[0].items[0];
  EXPECT_EQ(numbers(rep.exit_marks), one);
  EXPECT_EQ(numbers(rep.loop_marks), one);
  EXPECT_EQ(numbers(rep.alternatives[0].marks), none);
}

TEST(Marking, TheAlternativesOfARepetitionsBody) {
  marked m("s = { 'a' / 'a' 'b' } .");
  EXPECT_EQ(m.conflict("_k1 => 'a'", "_k1 => 'a' 'b'"),
            "s: alternative 1 of the repetition { 'a' / 'a' 'b' }\ns: alternative 2 of the repetition { 'a' / 'a' "
            "'b' }\n");
}

TEST(Marking, AGeneratedNameThatTheTextUsesToo) {
  // _k1 is the group's and, a fault of the text, a rule of its own: the
  // conflict between the two is marked on both.
  marked m("s = ( 'a' ) _k1 . _k1 = 'a' 'b' .");
  EXPECT_EQ(m.conflict("_k1 => 'a' 'b'", "_k1 => 'a'"), "_k1: alternative 1\ns: the way into the group ( 'a' )\n");
  EXPECT_EQ(numbers(m.s.rules[1].alternatives[0].marks), one);
  EXPECT_EQ(numbers(m.s.rules[0].alternatives[0].items[0].alternatives[0].marks), one);
}

TEST(Marking, PlacesRulesByTheirWordsAsTheStoreKeepsThem) {
  const std::string long_name(45, 'n');
  marked m("s = " + long_name + " / 'a' . " + long_name + " = 'x' / 'x' .");
  EXPECT_EQ(m.p.unplaced, 0u);
  // Rules of the same words are taken in the order of the text: the
  // table's first of them (its rules 1 and 2) is the text's first.
  EXPECT_EQ(m.p.of_rule[1]->alt, &m.s.rules[1].alternatives[0]);
  EXPECT_EQ(m.p.of_rule[2]->alt, &m.s.rules[1].alternatives[1]);
  // The store cuts the name at 40 characters; a rule the text does not make has no place.
  m.table.left.push_back(long_name.substr(0, 40));
  m.table.right.push_back({"'x'"});
  m.table.left.push_back("t");
  m.table.right.push_back({"'z'"});
  placement p = place_rules(m.plain, m.table);
  EXPECT_EQ(p.unplaced, 2u) << "the name's two rules are placed already";
  m.table.left[1] = long_name.substr(0, 40);
  EXPECT_EQ(place_rules(m.plain, m.table).of_rule[1]->alt, &m.s.rules[1].alternatives[0]);
}

TEST(Marking, AMarkSaysItsConflictsNumberAndTerminal) {
  mark m = conflict_mark(12, "'else'", "_h17 -> 'else'");
  EXPECT_EQ(m.conflict, 12);
  EXPECT_EQ(m.label, "12: 'else'");
  EXPECT_EQ(m.title, "conflict 12: _h17 -> 'else'");
  EXPECT_EQ(conflict_mark(3, "", "s -> (konec)").label, "3: (end)");
}

TEST(Marking, TheNotationOfABracketIsCut) {
  syntax s = gramdoc_test::tree_of("s = [ 'a' , { b / ; } ( c ) ] [ " + std::string(30, 'x') + " " +
                                   std::string(30, 'y') + " ] .");
  EXPECT_EQ(notation(s.rules[0].alternatives[0].items[0]), "[ 'a' , { b / ; } ( c ) ]");
  EXPECT_EQ(notation(s.rules[0].alternatives[0].items[1], 40), "[ " + std::string(30, 'x') + " yyyyyyyy \u2026 ]");
}

}  // namespace
