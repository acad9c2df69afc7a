/*
 * Checks svg() on small drawings built by hand, without running the layout. The tests look for
 * exact fragments of the output, so a change in attribute order, number format or class names
 * fails them. One test covers the tracks, the other the boxes, their links and the two output
 * modes.
 */
#include "gramdoc/svg.h"

#include <gtest/gtest.h>

using namespace gramdoc;

namespace {

TEST(Svg, RoundsTheCornersOfATrack) {
  drawing d;
  d.w = 60;
  d.h = 64;
  // The middle line is 32 long and offers 16 to each corner, while the outer lines offer their
  // whole 10, so both arcs can have radius 10. The first then starts at 40 - 10 = 30, the track's
  // own beginning, hence the repeated "30 22".
  d.tracks.push_back({{{30, 22}, {40, 22}, {40, 54}, {50, 54}}, true});
  d.tracks.push_back({{{0, 0}, {12, 0}}, false});
  d.tracks.push_back({{{2, 2}, {4, 2}}, false});  // the tracks without a conflict in one path
  std::string s = svg(d, "a", nullptr, false);
  // Down from the track with a clockwise quarter, into the alternative with
  // a counter-clockwise one.
  EXPECT_NE(s.find("<path class=\"track hot\" d=\"M30 22L30 22A10 10 0 0 1 40 32L40 44A10 10 0 0 0 50 54L50 54\"/>"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<path class=\"track\" d=\"M0 0L12 0M2 2L4 2\"/>"), std::string::npos) << s;
}

TEST(Svg, BoxesWithTheirTextsAndLinks) {
  drawing d;
  d.w = 100;
  d.h = 40;
  d.boxes.push_back({box_kind::terminal, 10, 8, 28, 24, "<&>", "", "'<&>'"});
  d.boxes.push_back({box_kind::nonterminal, 40, 8, 28, 24, "b", "", "b"});
  // The last three values are text, title and name; the name ends up in data-conflict.
  d.boxes.push_back({box_kind::conflict, 70, 11, 31, 18, "'x'", "conflict 3", "3"});
  auto link = [](const box& b) -> std::string {
    return b.k == box_kind::nonterminal ? "#rule-" + b.name : b.k == box_kind::conflict ? "#conflict-" + b.name : "";
  };
  std::string s = svg(d, "r", link, false);
  EXPECT_NE(s.find("<rect class=\"t\" x=\"10\" y=\"8\" width=\"28\" height=\"24\" rx=\"12\"/><text x=\"24\" "
                   "y=\"20\">&lt;&amp;&gt;</text>\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<a href=\"#rule-b\"><rect class=\"n\" x=\"40\" y=\"8\" width=\"28\" height=\"24\"/>"),
            std::string::npos)
      << s;
  // The text's x is 70 + 31 / 2 = 85.5, which also checks the one decimal.
  EXPECT_NE(s.find("<a href=\"#conflict-3\" class=\"conflict\" data-conflict=\"3\"><title>conflict 3</title>"
                   "<rect class=\"c\" x=\"70\" y=\"11\" width=\"31\" height=\"18\" rx=\"9\"/><text class=\"s c\" "
                   "x=\"85.5\" y=\"20\">&#39;x&#39;</text></a>"),
            std::string::npos)
      << s;
  EXPECT_EQ(s.find("<style>"), std::string::npos) << "the page carries the style";
  std::string file = svg(d, "r", link, true);
  EXPECT_TRUE(file.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_NE(file.find("<style>\n" + std::string(diagram_style()) + "</style>"), std::string::npos);
}

}  // namespace
