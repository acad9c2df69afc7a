#pragma once
// What the program llparse writes: the derivation (--rules), the parse
// tree (--tree) and the tokens (--tokens), on standard output as the parse
// goes, and its fault lines on standard error.

#include <string>
#include <string_view>
#include <vector>

#include "libllparse/llparse.h"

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

/// --rules: one line per rule applied (its number) and per marker (its
/// word); where the input was repaired, a line per terminal put in,
/// "(vlozeno) T", and per token left out, "(vynechano) T TEXT".
class rule_lines : public events {
 public:
  rule_lines(const table& t, sink& out) : t_(t), out_(out) {}
  void rule(symbol nonterminal, int rule, std::size_t depth) override;
  void marker(symbol special, marker_kind kind, const llparse::token& at, std::size_t depth) override;
  void inserted(const llparse::token& tok, std::size_t depth) override;
  void skipped(const llparse::token& tok, std::size_t depth) override;

 private:
  const table& t_;
  sink& out_;
};

/// --tree: one line per node, indented two blanks a level (from level
/// deep_level on, the level's number and a colon instead): a nonterminal
/// by its name, a token by its terminal and text (its terminal alone when
/// it has none), a marker by its word, a terminal that a repair put in as
/// "(vlozeno) T", a token it left out as "(vynechano) T TEXT" at the level
/// of the node after it. A nonterminal that is the last child of a node of
/// its own name (the tail of a repetition, or of any right recursion) is
/// drawn as part of that node, so the items of a list stand side by side,
/// not ever deeper.
class tree_lines : public events {
 public:
  /// The first level written as a number: 80 columns of blanks before it.
  static constexpr std::size_t deep_level = 40;
  tree_lines(const table& t, sink& out) : t_(t), out_(out) {}
  void rule(symbol nonterminal, int rule, std::size_t depth) override;
  void token(const llparse::token& tok, std::size_t depth) override;
  void marker(symbol special, marker_kind kind, const llparse::token& at, std::size_t depth) override;
  void inserted(const llparse::token& tok, std::size_t depth) override;
  void skipped(const llparse::token& tok, std::size_t depth) override;

 private:
  /// A nonterminal on the path from the root to the node being drawn.
  struct frame {
    std::size_t depth;      ///< its depth in the parse tree
    std::size_t indent;     ///< the level it is drawn at
    symbol nonterminal;
    int rule;
    std::size_t children;   ///< the children met so far
  };
  /// The level a child at tree depth `depth` is drawn at; the path is cut
  /// back to the child's parent and the child counted (unless `counted` is
  /// false: a token left out is none of the parent's). With `x`, the child
  /// is nonterminal x: true in `merged` when it is drawn as its parent.
  std::size_t place(std::size_t depth, symbol x, bool& merged, bool counted = true);
  void line(std::size_t indent, std::string_view first, std::string_view second = {}, bool escaped = false);
  const table& t_;
  sink& out_;
  std::vector<frame> path_;
};

/// One line on standard error: "FILE:LINE:COL: MESSAGE".
void fault_line(std::string_view file, long line, long column, std::string_view message);
/// One line on standard error as it stands.
void error_line(std::string_view line);

}  // namespace llparse::output
