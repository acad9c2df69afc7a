#pragma once
// A grammar and its table written straight as LL1 bytes, for the parser
// library's tests and fuzz targets.

#include <string>
#include <utility>
#include <vector>

#include "common/file_data.h"
#include "libllparse/llparse.h"

namespace llparse_test {

/// A grammar and its table written straight as LL1 bytes, for sizes that
/// rule text makes unwieldy: atoms are numbered from 1 in the order of
/// `names` (terminals, specials, then nonterminals), rules from 1.
struct ll1_image {
  int terminals = 0, specials = 0;
  std::vector<std::string> names;
  std::vector<std::pair<int, std::vector<int>>> rules;  ///< left side, right side
  std::vector<llparse::entry> entries;

  /// The LL1 file of the image.
  std::string bytes() const {
    std::string out;
    auto word = [&](long w) { file_data::pridej_cislo(out, w); };
    word(static_cast<long>(rules.size()));
    for (const auto& r : rules) word(r.first);
    long at = 1;
    for (const auto& r : rules) {
      word(at);
      at += static_cast<long>(r.second.size());
    }
    word(at);
    for (const auto& r : rules)
      for (int x : r.second) word(x);
    long atoms = static_cast<long>(names.size());
    word(atoms);
    word(terminals);
    word(atoms - terminals - specials);
    word(specials);
    for (const std::string& n : names) {
      out.push_back(static_cast<char>(n.size()));
      out += n;
    }
    word(static_cast<long>(entries.size()));
    for (const llparse::entry& e : entries) {
      word(e.nonterminal);
      word(e.terminal);
      word(e.rule);
    }
    return out;
  }
};

}  // namespace llparse_test
