#pragma once
// The railroad layout of a rule: boxes for terminals, nonterminals and
// markers on tracks, alternatives stacked below the first, an option's way
// past it above it, a repetition's way back below it, and a sequence too
// wide broken onto further rows. The result is plain geometry, in pixels,
// for the SVG writer.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gramdoc/syn_tree.h"

namespace gramdoc {

/// What a box shows.
enum class box_kind {
  terminal,     ///< a terminal: a rounded box
  nonterminal,  ///< a nonterminal with a rule: a square box linked to it
  undefined,    ///< a nonterminal without a rule
  marker,       ///< a semantic marker: a small mark
  conflict,     ///< a conflict marked on a track
};

/// A box of a diagram.
struct box {
  box_kind k = box_kind::terminal;
  double x = 0, y = 0, w = 0, h = 0;  ///< its top left corner and size
  std::string text;                   ///< what it shows, visible (see xml.h)
  std::string title;                  ///< the whole text, when `text` is cut or says less
  std::string name;                   ///< what it stands for: the nonterminal, or the conflict's number
};

/// A point of a track.
struct point {
  double x = 0, y = 0;
  bool operator==(const point&) const = default;
};

/// A track: straight lines through its points, each corner rounded with
/// the arc radius.
struct track {
  std::vector<point> points;
  bool conflict = false;  ///< the way into an alternative, past an option, back into or out of a
                          ///< repetition, on which a conflict is marked
  bool operator==(const track&) const = default;
};

/// An arrowhead on a track, pointing left or right.
struct arrow {
  point at;
  bool left = false;
  bool operator==(const arrow&) const = default;
};

/// The geometry of one diagram.
struct drawing {
  double w = 0, h = 0;
  std::vector<box> boxes;
  std::vector<track> tracks;
  std::vector<arrow> arrows;
  std::vector<point> ends;  ///< where the rule's track begins and ends
};

/// Sizes of the layout, in pixels.
namespace metrics {
inline constexpr double arc = 10;          ///< radius of the tracks' arcs
inline constexpr double gap = 10;          ///< track between two items of a sequence
inline constexpr double rise = 8;          ///< least room between two stacked tracks' contents
inline constexpr double char_w = 8;        ///< width of a character of a box's text (13px monospace)
inline constexpr double small_char_w = 7;  ///< of a marker's or a conflict's text (11px monospace)
inline constexpr double box_h = 24;        ///< height of a terminal's or a nonterminal's box
inline constexpr double small_h = 18;      ///< height of a marker or a conflict
inline constexpr double pad = 10;          ///< room beside a box's text
inline constexpr double small_pad = 5;     ///< beside a marker's or a conflict's text
inline constexpr double margin = 10;       ///< round a diagram
inline constexpr double stub = 20;         ///< the track before the first item and after the last
inline constexpr double arrow_half = 5;    ///< half the height and the length of a loop's arrowhead
}  // namespace metrics

/// Tells whether a nonterminal has a rule: its box links to it then.
using defined_test = std::function<bool(const std::string& name)>;

/// Lays out the alternatives of a rule within `width` pixels where it can:
/// an item too wide alone stands out, and only a text wider than the whole
/// diagram is cut. `defined` tells which nonterminals have rules.
drawing lay_out(const std::vector<alternative>& alternatives, double width, const defined_test& defined);


/// The text of a terminal's box: its quoted word without the quotes, or
/// the quotes alone for the empty word.
std::string terminal_text(const std::string& quoted);

}  // namespace gramdoc
