/*
 * Turns the parser's events into text on standard output, either one line per rule number and
 * marker or an indented parse tree, with lines for inserted and skipped tokens. Handlers append to
 * a shared buffer and then offer it for flushing, so output leaves in blocks. The tree form keeps
 * a path of open nodes, which depends on events arriving in derivation order, parents before
 * children. Fault messages bypass that buffer and go straight to descriptor 2.
 */
#include "llparse/output.h"

#include "platform/io.h"
#include "platform/runtime.h"

namespace llparse::output {

// The result of this last write is dropped, so a caller that needs a failure reported must call
// flush() first.
sink::~sink() {
  if (!buf_.empty()) platform::write_out(1, buf_);
}

void sink::flush() {
  if (buf_.empty()) return;
  // The buffer is emptied before writing, so after a failure the destructor has nothing left to
  // write a second time.
  std::string out;
  out.swap(buf_);
  if (int err = platform::write_out(1, out); err != 0) {
    platform::place here("llparse");
    platform::file_error("", "nelze zapsat", platform::io_error_code(err, true));
  }
}

void rule_lines::rule(symbol, int rule, std::size_t) {
  out_.text() += std::to_string(rule);
  out_.text() += '\n';
  out_.maybe_flush();
}

void rule_lines::marker(symbol special, marker_kind, const llparse::token&, std::size_t) {
  out_.text() += t_.names[static_cast<std::size_t>(special)];
  out_.text() += '\n';
  out_.maybe_flush();
}

namespace {

/// A repair's line: "(vlozeno) 'do'", "(vynechano) 'ident' x".
void repair_line(std::string& out, const table& t, const char* what, const llparse::token& tok) {
  out += what;
  out += ' ';
  out += t.names[static_cast<std::size_t>(tok.terminal)];
  if (!tok.text.empty()) {
    out += ' ';
    escape_text(out, tok.text);
  }
  out += '\n';
}

}  // namespace

void rule_lines::inserted(const llparse::token& tok, std::size_t) {
  repair_line(out_.text(), t_, "(vlozeno)", tok);
  out_.maybe_flush();
}

void rule_lines::skipped(const llparse::token& tok, std::size_t) {
  repair_line(out_.text(), t_, "(vynechano)", tok);
  out_.maybe_flush();
}

// Frames at `depth` or deeper are finished subtrees; once they are popped, the back is the parent.
// `children` indexes the parent's right side, so a skipped token, which has no place there, passes
// counted = false. With a rule A -> b A, the second child has child = 1, 1 + 1 == 2 and x == A, so
// it is merged.
std::size_t tree_lines::place(std::size_t depth, symbol x, bool& merged, bool counted) {
  while (!path_.empty() && path_.back().depth >= depth) path_.pop_back();
  merged = false;
  if (path_.empty()) return 0;
  frame& parent = path_.back();
  if (!counted) return parent.indent + 1;
  std::size_t child = parent.children++;
  std::span<const symbol> rhs = t_.right_side(parent.rule);
  merged = x != 0 && x == parent.nonterminal && child + 1 == rhs.size() && rhs.back() == x;
  return parent.indent + 1;
}

void tree_lines::line(std::size_t indent, std::string_view first, std::string_view second, bool escaped) {
  std::string& out = out_.text();
  if (indent < deep_level) {
    out.append(2 * indent, ' ');
  } else {
    // Deep down, the level as a number: a line stays short however deep it stands.
    out += std::to_string(indent);
    out += ": ";
  }
  out += first;
  if (escaped && !second.empty()) {
    out += ' ';
    escape_text(out, second);
  }
  out += '\n';
  out_.maybe_flush();
}

void tree_lines::rule(symbol nonterminal, int rule, std::size_t depth) {
  bool merged;
  std::size_t indent = place(depth, nonterminal, merged);
  if (merged) {
    // The parent has no child after this one: this node takes its place.
    indent = path_.back().indent;
    path_.pop_back();
  } else {
    line(indent, t_.names[static_cast<std::size_t>(nonterminal)]);
  }
  path_.push_back({depth, indent, nonterminal, rule, 0});
}

void tree_lines::token(const llparse::token& tok, std::size_t depth) {
  bool merged;
  // Called for the end of input too: depth 0 empties the path, though no line is written.
  std::size_t indent = place(depth, 0, merged);
  if (tok.terminal != 0) line(indent, t_.names[static_cast<std::size_t>(tok.terminal)], tok.text, true);
}

void tree_lines::marker(symbol special, marker_kind, const llparse::token&, std::size_t depth) {
  bool merged;
  line(place(depth, 0, merged), t_.names[static_cast<std::size_t>(special)]);
}

void tree_lines::inserted(const llparse::token& tok, std::size_t depth) {
  bool merged;
  line(place(depth, 0, merged), "(vlozeno) " + t_.names[static_cast<std::size_t>(tok.terminal)]);
}

void tree_lines::skipped(const llparse::token& tok, std::size_t depth) {
  bool merged;
  line(place(depth, 0, merged, false), "(vynechano) " + t_.names[static_cast<std::size_t>(tok.terminal)], tok.text,
       true);
}

void fault_line(std::string_view file, long line, long column, std::string_view message) {
  error_line(std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
             std::string(message));
}

void error_line(std::string_view line) {
  platform::write_out(2, std::string(line) + "\n");
}

}  // namespace llparse::output
