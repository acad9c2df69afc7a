#pragma once
// Test helpers for the grammar unit: SNT text into the store through a file.

#include <unistd.h>

#include <string>

#include "common/glob_var.h"
#include "common/test_reports.h"
#include "gramcheck/grammar.h"
#include "platform/test_files.h"

namespace grammar_test {

using test_files::contents;
using test_files::temp_name;

/// The reports of this test process, caught from its first use on.
inline test_files::caught_reports& caught() {
  static test_files::caught_reports reports;
  return reports;
}

/// What stdout_ received since the last call (or since read_snt).
inline std::string reports() { return caught().take(); }

/// Reads `text` as SNT with cti_syntaxi; earlier reports are dropped.
inline void read_snt(const std::string& text) {
  std::string name = temp_name("in.snt");
  test_files::put_file(name, text);
  reports();
  grammar::cti_syntaxi(name);
  unlink(name.c_str());
}

/// The words of the store, 1 .. atoms, joined by blanks.
inline std::string words() {
  std::string s;
  for (long a = 1; a <= glob_var::atoms; ++a) s += (a > 1 ? " " : "") + glob_var::slovo[a].str();
  return s;
}

/// The rules of the store as "left:right right;" text.
inline std::string rules() {
  using namespace glob_var;
  std::string s;
  for (long r = 1; r <= pravidel; ++r) {
    s += slovo[leve[r]].str() + ":";
    for (long x = prave[r]; x < prave[r + 1]; ++x) s += (x > prave[r] ? " " : "") + slovo[vektor[x]].str();
    s += ";";
  }
  return s;
}

}  // namespace grammar_test
