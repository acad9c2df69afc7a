#pragma once
// Test helpers for gramdoc: random SYN texts, and the tree of a text.

#include <random>
#include <string>

#include "common/test_reports.h"
#include "gramdoc/syn_tree.h"
#include "platform/test_files.h"

namespace gramdoc_test {

/// A random sound SYN text: rules of names, terminals, markers and nested
/// brackets of every kind, empty ones and empty alternatives among them.
class text_maker {
 public:
  explicit text_maker(unsigned seed) : rng_(seed) {}

  std::string text() {
    std::string t;
    int rules = 1 + int(rng_() % 4);
    for (int r = 0; r < rules; ++r) t += "r" + std::to_string(r) + " = " + alternatives(0) + " .\n";
    return t;
  }

 private:
  std::string alternatives(int depth) {
    std::string t;
    int n = 1 + int(rng_() % 3);
    for (int a = 0; a < n; ++a) {
      if (a > 0) t += " / ";
      int items = int(rng_() % 4);
      for (int i = 0; i < items; ++i) t += " " + item(depth);
    }
    return t;
  }
  std::string item(int depth) {
    switch (rng_() % (depth < 4 ? 7 : 3)) {
      case 0: return "'t" + std::to_string(rng_() % 5) + "'";
      case 1: return "r" + std::to_string(rng_() % 4);
      case 2: return std::string(1, ",>;~<"[rng_() % 5]);
      case 3: return "( " + alternatives(depth + 1) + " )";
      case 4: return "[ " + alternatives(depth + 1) + " ]";
      default: return "{ " + alternatives(depth + 1) + " }";
    }
  }
  std::mt19937 rng_;
};

/// The tree of the SYN text `text`, kept in a scratch file named `tag`
/// (`shown` in the report lines).
inline gramdoc::syntax tree_of(const std::string& text, const std::string& tag = "g.syn",
                               const std::string& shown = "g.syn") {
  test_files::caught_reports caught;  // the reports of the checks
  std::string name = test_files::temp_name(tag);
  test_files::put_file(name, text);
  return gramdoc::read_syntax(name, shown);
}

}  // namespace gramdoc_test
