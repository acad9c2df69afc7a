#pragma once
// What the program llparse writes: the derivation (--rules), the parse
// tree (--tree) and the tokens (--tokens), on standard output as the parse
// goes, and its fault lines on standard error.

#include <string>
#include <string_view>

#include "llparse/llparse.h"

namespace llparse::output {

/// Standard output, written in blocks; a failed write is run-time error 101.
class sink {
 public:
  ~sink();
  std::string& text() { return buf_; }
  /// Writes out what is held once it is a block.
  void maybe_flush() {
    if (buf_.size() >= 1 << 16) flush();
  }
  void flush();

 private:
  std::string buf_;
};

/// --rules: one line per rule applied (its number) and per marker (its word).
class rule_lines : public events {
 public:
  rule_lines(const table& t, sink& out) : t_(t), out_(out) {}
  void rule(symbol nonterminal, int rule, std::size_t depth) override;
  void marker(symbol special, marker_kind kind, const llparse::token& at, std::size_t depth) override;

 private:
  const table& t_;
  sink& out_;
};

/// --tree: one line per node, indented two blanks a level: a nonterminal by
/// its name, a token by its terminal and text, a marker by its word.
class tree_lines : public events {
 public:
  tree_lines(const table& t, sink& out) : t_(t), out_(out) {}
  void rule(symbol nonterminal, int rule, std::size_t depth) override;
  void token(const llparse::token& tok, std::size_t depth) override;
  void marker(symbol special, marker_kind kind, const llparse::token& at, std::size_t depth) override;

 private:
  void indent(std::size_t depth) { out_.text().append(2 * depth, ' '); }
  const table& t_;
  sink& out_;
};

/// One line on standard error: "FILE:LINE:COL: MESSAGE".
void fault_line(std::string_view file, long line, long column, std::string_view message);
/// One line on standard error as it stands.
void error_line(std::string_view line);

}  // namespace llparse::output
