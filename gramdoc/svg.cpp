/*
 * Turns a laid-out drawing into SVG text by appending strings. svg() writes the size and title
 * first, then the tracks, ends and arrows merged into at most four path elements, and the boxes
 * last, so that they are painted over the lines. path() makes lines and arcs of a track's corner
 * points, and num() formats the numbers. The class names written by svg() and box_class() must
 * match the selectors in diagram_style(), which give the shapes their look.
 */
#include "gramdoc/svg.h"

#include <cmath>
#include <cstdio>

#include "gramdoc/xml.h"

namespace gramdoc {

namespace {

/// A coordinate: at most one decimal, none when it is whole.
std::string num(double v) {
  char b[32];
  // Rounding comes before the test for a whole number, so 11.96 becomes 12 and prints as "12", not
  // "12.0"; 85.5 keeps its decimal.
  double r = std::round(v * 10) / 10;
  std::snprintf(b, sizeof b, r == std::floor(r) ? "%.0f" : "%.1f", r);
  return b;
}

/// The path of a track: its lines, each corner an arc of the layout's
/// radius (less where a line is too short for it).
std::string path(const track& t) {
  // The track needs at least one point, since the first and last are read unchecked.
  const std::vector<point>& p = t.points;
  std::string d = "M" + num(p[0].x) + " " + num(p[0].y);
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    point a = p[i - 1], c = p[i], b = p[i + 1];
    // The sum of both differences is the length only for a horizontal or vertical line; the unit
    // directions below rest on that too.
    double in = std::abs(c.x - a.x) + std::abs(c.y - a.y), out = std::abs(b.x - c.x) + std::abs(b.y - c.y);
    // A line between two corners gives each half of itself.
    double r = std::min({metrics::arc, i == 1 ? in : in / 2, i + 2 == p.size() ? out : out / 2});
    // A line of no length has no direction: the divisions below would be by zero.
    if (in == 0 || out == 0) continue;
    double ix = (c.x - a.x) / in, iy = (c.y - a.y) / in, ox = (b.x - c.x) / out, oy = (b.y - c.y) / out;
    // The y axis points down, so a positive cross product is a clockwise turn: right (1, 0) then
    // down (0, 1) gives 1. It becomes the arc's sweep flag.
    bool clockwise = ix * oy - iy * ox > 0;
    d += "L" + num(c.x - ix * r) + " " + num(c.y - iy * r);
    d += "A" + num(r) + " " + num(r) + " 0 0 " + (clockwise ? "1 " : "0 ") + num(c.x + ox * r) + " " +
         num(c.y + oy * r);
  }
  d += "L" + num(p.back().x) + " " + num(p.back().y);
  return d;
}

/// The class of a box's rectangle.
const char* box_class(box_kind k) {
  switch (k) {
    case box_kind::terminal: return "t";
    case box_kind::nonterminal: return "n";
    case box_kind::undefined: return "u";
    case box_kind::marker: return "m";
    case box_kind::conflict: return "c";
  }
  return "t";
}

}  // namespace

// The view is of a string literal, so it stays valid for the whole run. Each selector begins with
// "svg.diagram", which keeps the rules off the rest of a page that embeds them.
std::string_view diagram_style() {
  return "svg.diagram{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",monospace;display:block}\n"
         "svg.diagram .track{fill:none;stroke:#445;stroke-width:1.5}\n"
         "svg.diagram .track.hot{stroke:#c2185b;stroke-width:3}\n"
         "svg.diagram .end{stroke:#445;stroke-width:2}\n"
         "svg.diagram .arrow{fill:#445}\n"
         "svg.diagram rect{stroke:#445;stroke-width:1.2}\n"
         "svg.diagram rect.t{fill:#fff4cc}\n"
         "svg.diagram rect.n{fill:#dcebfa}\n"
         "svg.diagram rect.u{fill:#fff;stroke:#b00020;stroke-dasharray:4 3}\n"
         "svg.diagram rect.m{fill:#e8e8e8;stroke:#888}\n"
         "svg.diagram rect.c{fill:#c2185b;stroke:#880e4f}\n"
         "svg.diagram text{font-size:13px;text-anchor:middle;dominant-baseline:central;fill:#111}\n"
         "svg.diagram text.s{font-size:11px}\n"
         "svg.diagram text.c{fill:#fff;font-weight:bold}\n"
         "svg.diagram a:hover rect,svg.diagram a:focus rect{stroke-width:2.5}\n";
}

std::string svg(const drawing& d, std::string_view label, const link_of& link, bool file) {
  std::string s;
  if (file) s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"diagram\" width=\"" + num(d.w) + "\" height=\"" +
       num(d.h) + "\" viewBox=\"0 0 " + num(d.w) + " " + num(d.h) + "\" role=\"img\">\n";
  s += "<title>" + escape(label) + "</title>\n";
  if (file) s += "<style>\n" + std::string(diagram_style()) + "</style>\n";
  // The tracks in one path, those with a conflict in another; the ends,
  // the beginning a bar and the end two, and the arrows in one each.
  std::string plain, hot, ends, arrows;
  // Each track's path begins with its own "M", so they can be joined without a separator.
  for (const track& t : d.tracks) (t.conflict ? hot : plain) += path(t);
  for (std::size_t i = 0; i < d.ends.size(); ++i) {
    point e = d.ends[i];
    for (double dx : i == 0 ? std::vector<double>{0} : std::vector<double>{-3, 3})
      ends += "M" + num(e.x + dx) + " " + num(e.y - 8) + "V" + num(e.y + 8);
  }
  for (const arrow& a : d.arrows) {
    // The tip lies h ahead of the arrow's point and the base h behind it; dir mirrors both for an
    // arrow to the left.
    double dir = a.left ? -1 : 1, h = metrics::arrow_half;
    arrows += "M" + num(a.at.x + h * dir) + " " + num(a.at.y) + "L" + num(a.at.x - h * dir) + " " +
              num(a.at.y - h) + "V" + num(a.at.y + h) + "Z";
  }
  // Later elements cover earlier ones, so tracks with a conflict are drawn over plain ones. An
  // empty path is left out.
  for (auto [cls, d_of] : {std::pair{"track", &plain}, {"track hot", &hot}, {"end", &ends}, {"arrow", &arrows}})
    if (!d_of->empty()) s += "<path class=\"" + std::string(cls) + "\" d=\"" + *d_of + "\"/>\n";
  for (const box& b : d.boxes) {
    // An empty function may be passed for no links; calling it would throw.
    std::string href = link ? link(b) : "";
    bool small = b.k == box_kind::marker || b.k == box_kind::conflict;
    if (!href.empty()) {
      s += "<a href=\"" + escape(href) + "\"";
      if (b.k == box_kind::conflict) s += " class=\"conflict\" data-conflict=\"" + escape(b.name) + "\"";
      s += ">";
    }
    if (!b.title.empty()) s += "<title>" + escape(b.title) + "</title>";
    // Half the height as radius gives round ends: a terminal 24 high gets 12. Nonterminal and
    // undefined boxes get 0 and no rx.
    double r = b.k == box_kind::terminal ? b.h / 2 : b.k == box_kind::conflict ? b.h / 2 : b.k == box_kind::marker ? 4 : 0;
    s += "<rect class=\"" + std::string(box_class(b.k)) + "\" x=\"" + num(b.x) + "\" y=\"" + num(b.y) +
         "\" width=\"" + num(b.w) + "\" height=\"" + num(b.h) + "\"";
    if (r > 0) s += " rx=\"" + num(r) + "\"";
    s += "/>";
    s += "<text";
    if (small) s += b.k == box_kind::conflict ? " class=\"s c\"" : " class=\"s\"";
    // This is the box's middle; the style's text-anchor and dominant-baseline centre the text on
    // it.
    s += " x=\"" + num(b.x + b.w / 2) + "\" y=\"" + num(b.y + b.h / 2) + "\">" + escape(b.text) + "</text>";
    s += href.empty() ? "\n" : "</a>\n";
  }
  s += "</svg>\n";
  return s;
}

}  // namespace gramdoc
