#pragma once
// The syntax tree of a SYN text, as the author wrote it: rules, their
// alternatives, and sequences of terminals, nonterminals, markers and the
// three kinds of brackets, each bracket with the number that rulexpand
// gives its nonterminal. The text is read with rulexpand's reader and its
// checks, so its faults are found and reported as rulexpand reports them;
// a faulty text gives the tree of what can be read of it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/syn_reader.h"

namespace gramdoc {

using syn_reader::pozice;

/// A conflict marked on a track: its number in the conflict list (from 1),
/// the terminal written there and what the mark says when pointed at.
struct mark {
  int conflict = 0;
  std::string label;
  std::string title;
};

struct item;

/// One alternative: a sequence of items, and the conflicts marked on its track.
struct alternative {
  std::vector<item> items;
  pozice at;  ///< where it begins (the "=", "/" or bracket before it)
  std::vector<mark> marks;
};

/// What an item is.
enum class kind { terminal, nonterminal, marker, group, option, repetition };

/// One item of a sequence. A bracket holds its alternatives.
struct item {
  kind k = kind::terminal;
  std::string text;  ///< the quoted word, the name, or the marker as a special ("[,]")
  pozice at;         ///< where it begins in the text
  std::vector<alternative> alternatives;  ///< of a bracket
  std::int32_t number = 0;       ///< N of rulexpand's _kN, _hN or _sN for a bracket; 0 for none
  std::int32_t body_number = 0;  ///< of a repetition: M of the group _kM its body becomes
  std::vector<mark> bypass_marks;  ///< of an option: on the way past it
  std::vector<mark> loop_marks;    ///< of a repetition: on the way back into its body
  std::vector<mark> exit_marks;    ///< of a repetition: on the way out of it
};

/// One rule of the text: its name, its alternatives and where it stands.
struct rule {
  std::string name;
  pozice at;         ///< the name's place
  long last_line = 0;  ///< the line of its last word
  std::vector<alternative> alternatives;
};

/// The whole text: its rules in order, the lines of the text as written,
/// and rulexpand's report of its faults.
struct syntax {
  std::vector<rule> rules;
  std::vector<std::string> lines;     ///< the text's lines, without their ends (line 1 first)
  std::vector<std::string> findings;  ///< the report lines of its faults and warnings, in order
  bool faulty = false;                ///< a fault, not only warnings, was found
};

/// The name rulexpand makes for a bracket of kind `k` with number `n`:
/// "_k3", "_h1", "_s2".
std::string generated_name(kind k, std::int32_t n);

/// Reads the SYN file `path` (named `shown` in the report lines) into a tree.
/// A file that cannot be read ends the program with its run-time error.
syntax read_syntax(const std::string& path, const std::string& shown);

/// Splits text into lines as the reader counts them: LF, CR LF or a lone
/// CR ends a line, and a byte 26 ends the text.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace gramdoc
