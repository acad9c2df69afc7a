/*
 * Turns arbitrary bytes into text that can stand in markup or in an id. Escaping first passes the
 * bytes through visible, which asks text_char at each position whether to copy a whole character
 * or spell out one byte, and only then replaces the markup characters. Ids take a separate path
 * that encodes byte by byte and checks no UTF-8.
 */
#include "gramdoc/xml.h"

#include <cstdio>

#include "common/ascii.h"

namespace gramdoc {

std::size_t text_char(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return c >= 0x20 && c != 0x7F ? 1 : 0;
  std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
  // The length is tested here so that the loop below cannot read past the end of s.
  if (n == 0 || i + n > s.size()) return 0;
  char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // The shortest form only, no surrogates, no control characters, no
  // noncharacters.
  bool shortest = (n == 2 && cp >= 0x80) || (n == 3 && cp >= 0x800) || (n == 4 && cp >= 0x10000);
  if (!shortest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp <= 0x9F) return 0;
  // The mask catches the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE.
  if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return 0;
  return n;
}

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t n = text_char(text, i); n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += hex;
      // Only one byte is passed over, so a cut-short E2 82 comes out as two escapes.
      ++i;
    }
  }
  return out;
}

std::size_t text_length(std::string_view visible) {
  std::size_t n = 0;
  // Continuation bytes (10xxxxxx) are not counted: C3 A9 74 gives 2.
  for (char c : visible) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string escape(std::string_view text) {
  std::string out;
  for (char c : visible(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string page_id(std::string_view prefix, std::string_view name) {
  std::string id(prefix);
  for (char c : name) {
    // A dot is encoded too, as .2E, so different names cannot share an id under one prefix.
    bool plain = ascii::is_word_char(c) || c == '-';
    if (plain) {
      id += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, ".%02X", static_cast<unsigned char>(c));
      id += hex;
    }
  }
  return id;
}

}  // namespace gramdoc
