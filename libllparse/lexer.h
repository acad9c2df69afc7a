#pragma once
// The lexer, the tokens it gives and its faults; its lexical rules (the
// lexicon) come from a table's terminals: the built-in ones of the Pascal
// family, or those of a lexical description.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader.h"
#include "table.h"

namespace llparse {

class lexer;
namespace detail {
struct scanner_parts;
/// Inside the library: what a lexer's scanner reads with (scanner.h).
scanner_parts scanner_of(lexer& lex);
}  // namespace detail

/// A token: the terminal it stands for (0 at the end of the input), its
/// text as it stands in the input, and where it begins (both from 1).
struct token {
  symbol terminal = 0;
  std::string_view text;
  long line = 1;
  long column = 1;
};

/// A fault of the input that the lexer or the token-stream reader found.
struct lex_error {
  long line = 0;
  long column = 0;
  std::string message;  ///< "chyba lexikalni: ...", without the place
  int io_code = 0;      ///< the run-time error number when reading failed, else 0
};

/// How the built-in lexer is set up beside the table's terminals.
struct lexer_options {
  /// The terminals of the lexical classes, named as in NAME.TXT or without
  /// quotes; an empty name, or one that the grammar lacks, turns the class off.
  std::string ident = "ident";
  std::string unsigned_int = "unsigned_int";
  std::string unsigned_real = "unsigned_real";
  std::string string = "string";
  /// Comment brackets; empty for Pascal's { } and (* *), either opener
  /// closed by either closer.
  std::vector<std::pair<std::string, std::string>> comments;
  /// Openers of comments that run to the end of the line.
  std::vector<std::string> line_comments;
};

/// The lexical rules derived from a table's terminals and the options.
struct lexicon;
/// Builds the lexicon of `t`; it refers to nothing of `t` afterwards.
std::shared_ptr<const lexicon> make_lexicon(const table& t, const lexer_options& options);

/// A fault of a lexical description: its place in the text (both from 1,
/// the column in bytes) and the message ("neznama direktiva %foo").
struct description_fault {
  long line = 0;
  long column = 0;
  std::string message;
};

/// Builds the lexicon of `t` from a lexical description (the text of a
/// NAME.LEX file): its patterns, the terminals' own texts, its skips and
/// comments compiled into one deterministic automaton. Null, with every
/// fault found in `faults`, when the description cannot be used.
std::shared_ptr<const lexicon> make_lexicon(const table& t, std::string_view description,
                                            std::vector<description_fault>& faults);

/// The lexer: the built-in one of the Pascal family, or that of a lexical
/// description, as its lexicon says; reads tokens from `in` one at a time.
/// Without a lexicon (a null one) it knows no terminal.
class lexer {
 public:
  lexer(std::shared_ptr<const lexicon> lex, reader in);
  ~lexer();
  lexer(const lexer&) = delete;
  lexer& operator=(const lexer&) = delete;
  /// The next token (terminal 0 at the end); false at a fault, see error().
  /// The token's text lasts until the next call.
  bool next(token& t);
  const lex_error& error() const;

 private:
  friend detail::scanner_parts detail::scanner_of(lexer& lex);
  /// The lexer's state: its lexicon and its input.
  struct impl;
  std::unique_ptr<impl> p_;
};

}  // namespace llparse
