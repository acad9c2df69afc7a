#pragma once
// Inside the library: a lexical description (NAME.LEX) as read from its
// text: the patterns of the lexical classes, the skips, the comments and
// how keywords match, each with its line; faults as values with their place.

#include <string>
#include <string_view>
#include <vector>

#include "libllparse/lexer.h"
#include "libllparse/pattern.h"

namespace llparse::detail {

/// How a keyword (a terminal of letters, digits and "_") matches the text.
enum class keyword_case { any, lower, upper };

/// One line of a description that the automaton matches: a class's
/// pattern, a skip, or a comment's opener.
struct description_line {
  enum kind_t : unsigned char { token, skip, comment, line_comment };
  kind_t kind = token;
  std::string terminal;  ///< token: the terminal as written
  int pattern = -1;      ///< the root in the pool (a comment's opener as a literal)
  std::string open;      ///< comment, line_comment: the opener
  std::string close;     ///< comment: the closer
  bool nested = false;   ///< comment: the brackets count
  long line = 0;         ///< where it stands: the terminal's word, or the directive
  long column = 0;
};

/// A description as read.
struct description {
  pattern_pool pool;
  std::vector<description_line> lines;  ///< in the order of the text
  keyword_case keywords = keyword_case::any;
  bool skips = false;  ///< some %skip line is given
};

/// Reads the text of a description; every fault found is added to
/// `faults` (in the order of the text). True when there is none.
bool read_description(std::string_view text, description& out, std::vector<description_fault>& faults);

}  // namespace llparse::detail
