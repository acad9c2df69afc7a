#pragma once
// Text for the page and the SVG files: escaped for XML and HTML alike,
// with every byte that either would refuse shown instead.

#include <string>
#include <string_view>

namespace gramdoc {

/// The bytes of `text` as they are shown: control characters, and bytes
/// that are no UTF-8 character that XML and HTML both take, as \xHH.
std::string visible(std::string_view text);

/// The number of characters of a visible text.
std::size_t text_length(std::string_view visible);

/// `text` made visible, as markup text: "&", "<", ">" and quotes escaped.
std::string escape(std::string_view text);

/// The number of bytes of the UTF-8 character at `i` of `s` that both XML
/// and HTML take as text, or 0 when the bytes there are no such character.
std::size_t text_char(std::string_view s, std::size_t i);

/// An id of the page made of `prefix` and any bytes: letters, digits, "_"
/// and "-" as they are, every other byte as ".HH".
std::string page_id(std::string_view prefix, std::string_view name);

}  // namespace gramdoc
