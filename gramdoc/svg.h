#pragma once
// A diagram as SVG: the boxes with their texts and links, the tracks with
// rounded corners, the arrows and the ends of the rule's track.

#include <functional>
#include <string>
#include <string_view>

#include "gramdoc/layout.h"

namespace gramdoc {

/// Where a box links to (a fragment of the page or a file), "" for nowhere.
using link_of = std::function<std::string(const box&)>;

/// The style of the diagrams: their classes' colours, lines and fonts.
std::string_view diagram_style();

/// The SVG element of drawing `d` titled `label`, its boxes linked by
/// `link`. With `file`, a whole SVG file that carries its own style.
std::string svg(const drawing& d, std::string_view label, const link_of& link, bool file);

}  // namespace gramdoc
