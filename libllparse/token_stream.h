#pragma once
// The token-stream format, for lexers written elsewhere: read into tokens,
// and written from them.

#include <memory>
#include <string>
#include <string_view>

#include "lexer.h"
#include "reader.h"
#include "table.h"

namespace llparse {

/// Reads a token stream: one token a line, the terminal's name (as in
/// NAME.TXT, or without its quotes), optionally a tab and its text (with \t,
/// \n, \r and \\ for a tab, a line end, a carriage return and a backslash),
/// and optionally a tab, its line, a tab and its column. Empty lines are
/// skipped; a token without a place gets the stream's line and column 1.
class token_reader {
 public:
  token_reader(const table& t, reader in);
  ~token_reader();
  token_reader(const token_reader&) = delete;
  token_reader& operator=(const token_reader&) = delete;
  /// The next token (terminal 0 at the end); false at a fault, see error().
  bool next(token& t);
  const lex_error& error() const;

 private:
  /// The reader's state: the terminals by name and its input.
  struct impl;
  std::unique_ptr<impl> p_;
};

/// Appends `text` as the token-stream format writes a token's text: \t,
/// \n, \r and \\ for a tab, a line end, a carriage return and a backslash.
void escape_text(std::string& out, std::string_view text);

/// Appends the line of `tok` in the token-stream format, its place included;
/// false, and nothing appended, when its terminal is none of the table's.
bool write_token(std::string& out, const table& t, const token& tok);

}  // namespace llparse
