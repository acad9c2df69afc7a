#pragma once
// Test helpers for the grammar unit: SNT text into the store through a file.

#include <unistd.h>

#include <string>

#include "common/glob_var.h"
#include "gramcheck/grammar.h"
#include "platform/test_files.h"

namespace grammar_test {

using test_files::contents;
using test_files::temp_name;

/// Reads `text` as SNT with cti_syntaxi; reports go to a scratch file.
inline void read_snt(const std::string& text) {
  std::string name = temp_name("in.snt");
  test_files::put_file(name, text);
  glob_var::stdout_.assign(temp_name("stdout"));
  glob_var::stdout_.set_lf_lines(true);
  glob_var::stdout_.rewrite();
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

/// What stdout_ received since read_snt.
inline std::string reports() {
  glob_var::stdout_.close();
  return contents(temp_name("stdout"));
}

}  // namespace grammar_test
