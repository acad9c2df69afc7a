#include "gramdoc/layout.h"

#include <algorithm>

#include "gramdoc/xml.h"

namespace gramdoc {

namespace {

using namespace metrics;

/// A laid-out part of a diagram, its entry at (0, 0): `w` wide, reaching
/// `up` above its entry and `down` below its exit, which is at (w, h).
struct node {
  enum class type { leaf, sequence, rows, choice, loop };
  type t = type::sequence;
  double w = 0, up = 0, down = 0, h = 0;
  box b;                   ///< of a leaf
  std::vector<node> kids;  ///< a sequence's items, rows, a choice's alternatives; a loop's body,
                           ///< the marks on its way past and on its way back
  std::size_t main = 0;    ///< a choice's alternative on the track; those before it stand above
  std::vector<bool> hot;   ///< a choice's: a conflict on the way into each alternative; a
                           ///< loop's: on the way past it and on the way back
  std::vector<double> at;  ///< where each kid's entry stands below the node's
};

/// A leaf of one box, centred on the track.
node leaf(box b) {
  node n;
  n.t = node::type::leaf;
  n.w = b.w;
  n.up = n.down = b.h / 2;
  n.b = std::move(b);
  return n;
}

/// A box of `k` showing `text` (cut to fit `avail` pixels), standing for `name`.
box make_box(box_kind k, const std::string& text, const std::string& name, double avail) {
  bool small = k == box_kind::marker || k == box_kind::conflict;
  double cw = small ? small_char_w : char_w, p = small ? small_pad : pad;
  box b;
  b.k = k;
  b.name = name;
  b.text = text;
  std::size_t room = std::size_t(std::max(4.0, (avail - 2 * p) / cw));
  if (text_length(text) > room) {
    // Cut at a character's end, with an ellipsis.
    std::size_t keep = 0;
    for (std::size_t chars = 0; keep < text.size() && chars + 1 < room; ++chars)
      for (++keep; keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80;) ++keep;
    b.title = text;
    b.text = text.substr(0, keep) + "\u2026";
  }
  b.w = std::max(double(text_length(b.text)) * cw + 2 * p, small ? small_h : box_h);
  b.h = small ? small_h : box_h;
  return b;
}

/// The box of conflict mark `m`.
box mark_box(const mark& m, double avail) {
  box b = make_box(box_kind::conflict, visible(m.label), std::to_string(m.conflict), avail);
  if (!m.title.empty()) b.title = m.title;
  return b;
}

/// A sequence of nodes side by side, each entered where the one before it exits.
node sequence(std::vector<node> items) {
  node n;
  n.t = node::type::sequence;
  double top = 0, bottom = 0, y = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) n.w += gap;
    n.at.push_back(y);
    top = std::min(top, y - items[i].up);
    bottom = std::max(bottom, y + items[i].h + items[i].down);
    n.w += items[i].w;
    y += items[i].h;
  }
  n.h = y;
  n.up = -top;
  n.down = bottom - y;
  n.kids = std::move(items);
  return n;
}

/// Rows one below the other, each entered at the left after the one above
/// it turns back: a sequence too wide for one.
node rows(std::vector<node> lines) {
  node n;
  n.t = node::type::rows;
  double y = 0, top = 0, bottom = 0, widest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const node& r = lines[i];
    if (i > 0) {
      const node& before = lines[i - 1];
      double exit = n.at.back() + before.h;
      double back = std::max(exit + before.down + rise, exit + 2 * arc);  // the way back to the left
      y = std::max(back + rise + r.up, back + 2 * arc);
    }
    n.at.push_back(y);
    top = std::min(top, y - r.up);
    bottom = std::max(bottom, y + r.h + r.down);
    widest = std::max(widest, r.w);
  }
  n.w = widest + 4 * arc;
  n.h = y + lines.back().h;
  n.up = -top;
  n.down = bottom - n.h;
  n.kids = std::move(lines);
  return n;
}

/// Alternatives stacked: `main` on the track, those before it above it,
/// the others below; `hot` marks the ways into them.
node choice(std::vector<node> alts, std::size_t main, std::vector<bool> hot) {
  node n;
  n.t = node::type::choice;
  n.main = main;
  n.hot = std::move(hot);
  n.at.assign(alts.size(), 0);
  double widest = 0;
  for (const node& a : alts) widest = std::max(widest, a.w);
  n.w = widest + 4 * arc;
  const node& m = alts[main];
  n.h = m.h;
  double top = -m.up, bottom = m.h + m.down;
  double edge = bottom;  // the bottom of the alternatives placed below so far
  for (std::size_t i = main + 1; i < alts.size(); ++i) {
    const node& a = alts[i];
    double y = std::max({edge + rise + a.up, 2 * arc, n.h + 2 * arc - a.h});
    n.at[i] = y;
    edge = y + a.h + a.down;
    bottom = std::max(bottom, edge);
  }
  edge = top;  // the top of the alternatives placed above so far
  for (std::size_t i = main; i-- > 0;) {
    const node& a = alts[i];
    double y = std::min({edge - rise - a.down - a.h, -2 * arc, n.h - 2 * arc - a.h});
    n.at[i] = y;
    edge = y - a.up;
    top = std::min(top, edge);
  }
  n.up = -top;
  n.down = bottom - n.h;
  n.kids = std::move(alts);
  return n;
}

/// A repetition: its body on the track, the way past it above, the way
/// back from its end to its beginning below; `over` and `under` are the
/// marks on those two ways.
node loop(node body, node over, node under, bool hot_over, bool hot_under) {
  node n;
  n.t = node::type::loop;
  n.hot = {hot_over, hot_under};
  n.w = std::max({body.w, over.w, under.w + 2 * gap}) + 4 * arc;
  n.h = body.h;
  double y_over = std::min(-body.up - rise - over.down, -2 * arc);
  double y_under = std::max(n.h + body.down + rise + under.up, n.h + 2 * arc);
  n.at = {0, y_over, y_under};
  n.up = std::max(body.up, -y_over + over.up);
  // The arrow on the way back reaches below it when no mark does.
  n.down = std::max(body.down, y_under + std::max(under.down, arrow_half) - n.h);
  n.kids.push_back(std::move(body));
  n.kids.push_back(std::move(over));
  n.kids.push_back(std::move(under));
  return n;
}

/// The conflicts of `marks` as a sequence of boxes, their texts cut to `avail`.
node marks_of(const std::vector<mark>& marks, double avail) {
  std::vector<node> boxes;
  for (const mark& m : marks) boxes.push_back(leaf(mark_box(m, avail)));
  return sequence(std::move(boxes));
}

/// Lays out the parts of the tree. Rows are broken to the room left at
/// each level of brackets, but a box's text is cut only where it is wider
/// than the whole diagram's room, `room`: a word that fits the diagram
/// stays whole at any depth, and its brackets stand out instead.
class builder {
 public:
  builder(const defined_test& defined, double room) : defined_(defined), room_(room) {}

  /// The alternatives of a rule or a bracket, stacked when more than one.
  node alternatives(const std::vector<alternative>& alts, double avail) {
    if (alts.size() == 1) return one(alts[0], avail);
    std::vector<node> kids;
    std::vector<bool> hot;
    for (const alternative& a : alts) {
      kids.push_back(one(a, avail - 4 * arc));
      hot.push_back(!a.marks.empty());
    }
    return choice(std::move(kids), 0, std::move(hot));
  }

 private:
  /// An alternative: its marks, then its items, in rows when too wide.
  node one(const alternative& a, double avail) {
    std::vector<node> items = items_of(a, avail);
    double w = 0;
    for (const node& it : items) w += (w > 0 ? gap : 0) + it.w;
    if (w <= avail || items.size() < 2) return sequence(std::move(items));
    // Each row leaves room for the turns at its ends.
    double row_avail = avail - 4 * arc;
    items = items_of(a, row_avail);
    std::vector<node> lines;
    std::vector<node> line;
    double line_w = 0;
    for (node& it : items) {
      if (!line.empty() && line_w + gap + it.w > row_avail) {
        lines.push_back(sequence(std::move(line)));
        line.clear();
        line_w = 0;
      }
      line_w += (line.empty() ? 0 : gap) + it.w;
      line.push_back(std::move(it));
    }
    lines.push_back(sequence(std::move(line)));
    return lines.size() == 1 ? std::move(lines[0]) : rows(std::move(lines));
  }

  /// The nodes of an alternative's marks and items, its brackets laid out in `avail`.
  std::vector<node> items_of(const alternative& a, double avail) {
    std::vector<node> items;
    for (const mark& m : a.marks) items.push_back(leaf(mark_box(m, room_)));
    for (const item& it : a.items) items.push_back(item_node(it, avail));
    return items;
  }

  /// The node of one item: a box, or a bracket laid out in `avail`.
  node item_node(const item& it, double avail) {
    switch (it.k) {
      case kind::terminal:
        return leaf(make_box(box_kind::terminal, visible(terminal_text(it.text)), it.text, room_));
      case kind::nonterminal: {
        box_kind k = defined_(it.text) ? box_kind::nonterminal : box_kind::undefined;
        return leaf(make_box(k, visible(it.text), it.text, room_));
      }
      case kind::marker:
        return leaf(make_box(box_kind::marker, it.text, it.text, room_));
      case kind::group:
        return alternatives(it.alternatives, avail);
      case kind::option: {
        std::vector<node> kids{marks_of(it.bypass_marks, room_)};
        std::vector<bool> hot{!it.bypass_marks.empty()};
        for (const alternative& a : it.alternatives) {
          kids.push_back(one(a, avail - 4 * arc));
          hot.push_back(!a.marks.empty());
        }
        return choice(std::move(kids), 1, std::move(hot));
      }
      case kind::repetition:
        return loop(alternatives(it.alternatives, avail - 4 * arc), marks_of(it.exit_marks, room_),
                    marks_of(it.loop_marks, room_), !it.exit_marks.empty(), !it.loop_marks.empty());
    }
    return node{};
  }

  const defined_test& defined_;
  double room_;
};

/// Puts node `n` with its entry at (x, y) into `d`.
void place(const node& n, double x, double y, drawing& d) {
  auto line = [&](std::vector<point> p, bool hot = false) { d.tracks.push_back({std::move(p), hot}); };
  switch (n.t) {
    case node::type::leaf: {
      box b = n.b;
      b.x = x;
      b.y = y - b.h / 2;
      d.boxes.push_back(std::move(b));
      return;
    }
    case node::type::sequence: {
      double at_x = x;
      for (std::size_t i = 0; i < n.kids.size(); ++i) {
        if (i > 0) {
          double ty = y + n.at[i];
          line({{at_x, ty}, {at_x + gap, ty}});
          at_x += gap;
        }
        place(n.kids[i], at_x, y + n.at[i], d);
        at_x += n.kids[i].w;
      }
      return;
    }
    case node::type::rows: {
      double left = x + 2 * arc, right = x + n.w;
      line({{x, y}, {left, y}});
      for (std::size_t i = 0; i < n.kids.size(); ++i) {
        const node& r = n.kids[i];
        place(r, left, y + n.at[i], d);
        double exit = y + n.at[i] + r.h;
        if (i + 1 == n.kids.size()) {
          line({{left + r.w, exit}, {right, exit}});
          break;
        }
        // Down at the right, back to the left below the row, down into the next.
        double back = y + n.at[i + 1] - std::max(rise + n.kids[i + 1].up, 2 * arc);
        line({{left + r.w, exit},
              {right - arc, exit},
              {right - arc, back},
              {x + arc, back},
              {x + arc, y + n.at[i + 1]},
              {left, y + n.at[i + 1]}});
      }
      return;
    }
    case node::type::choice: {
      double left = x + 2 * arc, right = x + n.w, exit = y + n.h;
      for (std::size_t i = 0; i < n.kids.size(); ++i) {
        const node& a = n.kids[i];
        double ay = y + n.at[i], ax_end = left + a.w, a_exit = ay + a.h;
        place(a, left, ay, d);
        if (i == n.main) {
          line({{x, y}, {left, y}}, n.hot[i]);
          line({{ax_end, a_exit}, {right, exit}});
        } else {
          line({{x, y}, {x + arc, y}, {x + arc, ay}, {left, ay}}, n.hot[i]);
          line({{ax_end, a_exit}, {right - arc, a_exit}, {right - arc, exit}, {right, exit}});
        }
      }
      return;
    }
    case node::type::loop: {
      const node &body = n.kids[0], &over = n.kids[1], &under = n.kids[2];
      double left = x + 2 * arc, right = x + n.w, exit = y + n.h;
      double y_over = y + n.at[1], y_under = y + n.at[2];
      place(body, left, y, d);
      line({{x, y}, {left, y}});
      line({{left + body.w, exit}, {right, exit}});
      line({{x, y}, {x + arc, y}, {x + arc, y_over}, {right - arc, y_over}, {right - arc, exit}, {right, exit}},
           n.hot[0]);
      line({{left + body.w, exit},
            {right - arc, exit},
            {right - arc, y_under},
            {x + arc, y_under},
            {x + arc, y},
            {left, y}},
           n.hot[1]);
      place(over, x + (n.w - over.w) / 2, y_over, d);
      double under_x = x + (n.w - under.w) / 2;
      place(under, under_x, y_under, d);
      // The way back points left: between its marks and its left end, or in its middle.
      double arrow_x = under.w > 0 ? (x + arc + under_x) / 2 : x + n.w / 2;
      d.arrows.push_back({{arrow_x, y_under}, true});
      return;
    }
  }
}

}  // namespace

std::string terminal_text(const std::string& quoted) {
  if (quoted.size() >= 2 && quoted.front() == '\'' && quoted.back() == '\'')
    return quoted.size() == 2 ? quoted : quoted.substr(1, quoted.size() - 2);
  return quoted.size() > 1 && quoted.front() == '\'' ? quoted.substr(1) : quoted;  // a quote left open
}

drawing lay_out(const std::vector<alternative>& alternatives, double width, const defined_test& defined) {
  double room = width - 2 * margin - 2 * stub;
  builder b(defined, room);
  node body = b.alternatives(alternatives, room);
  drawing d;
  double x = margin + stub, y = margin + body.up;
  place(body, x, y, d);
  point start{margin, y}, end{x + body.w + stub, y + body.h};
  d.tracks.push_back({{start, {x, y}}, false});
  d.tracks.push_back({{{x + body.w, end.y}, end}, false});
  d.ends = {start, end};
  d.w = end.x + margin;
  d.h = y + body.h + body.down + margin;
  return d;
}

}  // namespace gramdoc
