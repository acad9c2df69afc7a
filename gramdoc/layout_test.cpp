#include "gramdoc/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>

#include "gramdoc/test_support.h"

using namespace gramdoc;

namespace {

/// The alternatives of the one rule of the SYN text `text`.
std::vector<alternative> rule_of(const std::string& text) { return gramdoc_test::tree_of(text).rules.at(0).alternatives; }

/// Every nonterminal has a rule but "u".
bool all_but_u(const std::string& name) { return name != "u"; }

/// A number without a fraction when it has none.
std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

/// The drawing as text: its size, then every box ("KIND TEXT x,y wxh"),
/// track ("(x,y)(x,y)...", "!" for one with a conflict) and arrow, a line each.
std::string shown(const drawing& d) {
  const char* kinds[] = {"T", "N", "U", "M", "C"};
  std::string s = num(d.w) + "x" + num(d.h) + "\n";
  for (const box& b : d.boxes)
    s += std::string(kinds[int(b.k)]) + " " + b.text + " " + num(b.x) + "," + num(b.y) + " " + num(b.w) + "x" +
         num(b.h) + "\n";
  for (const track& t : d.tracks) {
    s += t.conflict ? "!" : "";
    for (const point& p : t.points) s += "(" + num(p.x) + "," + num(p.y) + ")";
    s += "\n";
  }
  for (const arrow& a : d.arrows) s += std::string(a.left ? "<" : ">") + num(a.at.x) + "," + num(a.at.y) + "\n";
  return s;
}

/// True when the open intervals (a0, a1) and (b0, b1) meet.
bool meet(double a0, double a1, double b0, double b1) { return std::max(a0, b0) < std::min(a1, b1); }

TEST(Layout, ASequenceOnOneTrack) {
  // Boxes 24 high on the track at y 22, 10 apart; the stubs of 20 at both ends.
  EXPECT_EQ(shown(lay_out(rule_of("a = 'x' b , u ."), 800, all_but_u)),
            "205x44\n"
            "T x 30,10 28x24\n"
            "N b 68,10 28x24\n"
            "M [,] 106,13 31x18\n"
            "U u 147,10 28x24\n"
            "(58,22)(68,22)\n"
            "(96,22)(106,22)\n"
            "(137,22)(147,22)\n"
            "(10,22)(30,22)\n"
            "(175,22)(195,22)\n");
}

TEST(Layout, AlternativesStackedBelowTheFirst) {
  // The first on the track; the others 8 below the one above, at least 20
  // below the track for the arcs; the empty one a track straight through.
  EXPECT_EQ(shown(lay_out(rule_of("a = 'x' / 'yy' / ."), 800, all_but_u)),
            "136x84\n"
            "T x 50,10 28x24\n"
            "T yy 50,42 36x24\n"
            "(30,22)(50,22)\n"
            "(78,22)(106,22)\n"
            "(30,22)(40,22)(40,54)(50,54)\n"
            "(86,54)(96,54)(96,22)(106,22)\n"
            "(30,22)(40,22)(40,74)(50,74)\n"
            "(50,74)(96,74)(96,22)(106,22)\n"
            "(10,22)(30,22)\n"
            "(106,22)(126,22)\n");
}

TEST(Layout, AnOptionsWayPastItAboveAndItsConflictsMarked) {
  std::vector<alternative> alts = rule_of("a = [ 'x' ] .");
  item& option = alts[0].items[0];
  option.bypass_marks = {{1, "'x'", ""}};
  option.alternatives[0].marks = {{1, "'x'", ""}};
  // The marks are boxes on the two ways; the ways into them are hot.
  EXPECT_EQ(shown(lay_out(alts, 800, all_but_u)),
            "169x70\n"
            "C 'x' 50,10 31x18\n"
            "C 'x' 50,39 31x18\n"
            "T x 91,36 28x24\n"
            "!(30,48)(40,48)(40,19)(50,19)\n"
            "(81,19)(129,19)(129,48)(139,48)\n"
            "(81,48)(91,48)\n"
            "!(30,48)(50,48)\n"
            "(119,48)(139,48)\n"
            "(10,48)(30,48)\n"
            "(139,48)(159,48)\n");
}

TEST(Layout, ARepetitionsWayBackBelowPointingLeft) {
  std::vector<alternative> alts = rule_of("a = { 'x' } .");
  item& repetition = alts[0].items[0];
  repetition.loop_marks = {{2, "'x'", ""}};
  repetition.exit_marks = {{2, "'x'", ""}};
  // The way out of the loop above, the way back below, each with its mark
  // in its middle; the arrow between the mark below and the way's left end.
  EXPECT_EQ(shown(lay_out(alts, 800, all_but_u)),
            "151x96\n"
            "T x 50,36 28x24\n"
            "C 'x' 60,10 31x18\n"
            "C 'x' 60,68 31x18\n"
            "(30,48)(50,48)\n"
            "(78,48)(121,48)\n"
            "!(30,48)(40,48)(40,19)(111,19)(111,48)(121,48)\n"
            "!(78,48)(111,48)(111,77)(40,77)(40,48)(50,48)\n"
            "(10,48)(30,48)\n"
            "(121,48)(141,48)\n"
            "<50,77\n");
}

TEST(Layout, ASequenceTooWideGoesOnOnFurtherRows) {
  // 230 wide: 170 for the body, which its three boxes of 52 exceed; each
  // row then has 130, room for two.
  EXPECT_EQ(shown(lay_out(rule_of("a = 'aaaa' 'bbbb' 'cccc' ."), 230, all_but_u)),
            "214x84\n"
            "T aaaa 50,10 52x24\n"
            "T bbbb 112,10 52x24\n"
            "T cccc 50,50 52x24\n"
            "(30,22)(50,22)\n"
            "(102,22)(112,22)\n"
            "(164,22)(174,22)(174,42)(40,42)(40,62)(50,62)\n"
            "(102,62)(184,62)\n"
            "(10,22)(30,22)\n"
            "(184,62)(204,62)\n");
}

TEST(Layout, ATextTooWideIsCutAndKeptWhole) {
  drawing d = lay_out(rule_of("a = 'abcdefghij' ."), 100, all_but_u);
  ASSERT_EQ(d.boxes.size(), 1u);
  EXPECT_EQ(d.boxes[0].text, "abc\u2026");
  EXPECT_EQ(d.boxes[0].title, "abcdefghij");
  EXPECT_EQ(d.boxes[0].w, 52);
}

TEST(Layout, AWordThatFitsTheDiagramStaysWholeAtAnyDepth) {
  // 200 wide leaves 140 for the body, 60 for the inner option's: the rows
  // break there, but the word fits the diagram and is not cut.
  drawing d = lay_out(rule_of("a = [ [ 'downto' ] ] ."), 200, all_but_u);
  ASSERT_EQ(d.boxes.size(), 1u);
  EXPECT_EQ(d.boxes[0].text, "downto");
  EXPECT_EQ(d.boxes[0].title, "");
}

TEST(Layout, ATerminalShowsItsWordWithoutTheQuotes) {
  EXPECT_EQ(terminal_text("'if'"), "if");
  EXPECT_EQ(terminal_text("''"), "''");
  EXPECT_EQ(terminal_text("'open"), "open");
}

/// The boxes of a drawing and the squares its arrowheads fill.
std::vector<box> filled(const drawing& d) {
  std::vector<box> all = d.boxes;
  const double h = metrics::arrow_half;
  for (const arrow& a : d.arrows) all.push_back({box_kind::marker, a.at.x - h, a.at.y - h, 2 * h, 2 * h, "arrow", "", ""});
  return all;
}

TEST(Layout, NestedRepetitionsKeepTheirArrowsApart) {
  // The three ways back run one below the other, their arrows at the middle.
  drawing d = lay_out(rule_of("a = { { { 'x' } } } ."), 800, all_but_u);
  ASSERT_EQ(d.arrows.size(), 3u);
  std::vector<box> all = filled(d);
  for (std::size_t i = 1; i < all.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(meet(all[i].x, all[i].x + all[i].w, all[j].x, all[j].x + all[j].w) &&
                   meet(all[i].y, all[i].y + all[i].h, all[j].y, all[j].y + all[j].h))
          << all[i].text << " at " << all[i].y << ", " << all[j].text << " at " << all[j].y;
}

TEST(Layout, RandomRulesKeepTheirBoxesApartAndTheirTracksOutOfThem) {
  gramdoc_test::text_maker make(3);
  for (int round = 0; round < 300; ++round) {
    std::string text = make.text();
    syntax s = gramdoc_test::tree_of(text);
    // Each level of brackets and of rows takes 40 of the width, so texts
    // nested this deep keep within 800, not always within 400.
    double width = round % 2 ? 800 : 400;
    for (const rule& r : s.rules) {
      drawing d = lay_out(r.alternatives, width, all_but_u);
      if (width == 800) {
        EXPECT_LE(d.w, width) << text;
      }
      std::vector<box> all = filled(d);
      for (std::size_t i = 0; i < all.size(); ++i) {
        const box& a = all[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= d.w && a.y + a.h <= d.h) << text;
        for (std::size_t j = 0; j < i; ++j) {
          const box& b = all[j];
          EXPECT_FALSE(meet(a.x, a.x + a.w, b.x, b.x + b.w) && meet(a.y, a.y + a.h, b.y, b.y + b.h))
              << text << a.text << " " << b.text;
        }
      }
      // Tracks run straight across or down, and enter boxes only at their ends.
      for (const track& t : d.tracks)
        for (std::size_t i = 1; i < t.points.size(); ++i) {
          point p = t.points[i - 1], q = t.points[i];
          EXPECT_TRUE(p.x == q.x || p.y == q.y) << text;
          for (const box& b : d.boxes)
            EXPECT_FALSE(meet(std::min(p.x, q.x) - 0.5, std::max(p.x, q.x) + 0.5, b.x, b.x + b.w) &&
                         meet(std::min(p.y, q.y) - 0.5, std::max(p.y, q.y) + 0.5, b.y + 0.5, b.y + b.h - 0.5) &&
                         !(p.y == q.y && p.y == b.y + b.h / 2 &&
                           (std::max(p.x, q.x) <= b.x + 0.5 || std::min(p.x, q.x) >= b.x + b.w - 0.5)))
                << text << " track through " << b.text;
        }
    }
  }
}

}  // namespace
