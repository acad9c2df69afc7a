#include "llparse/output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/runtime.h"

namespace llparse::output {

namespace {

/// Writes all of `s` to descriptor fd; false when it could not.
bool write_all(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(fd, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

sink::~sink() {
  if (!buf_.empty()) write_all(1, buf_);
}

void sink::flush() {
  if (buf_.empty()) return;
  std::string out;
  out.swap(buf_);
  if (!write_all(1, out)) {
    platform::place here("llparse");
    platform::io_error(errno == 0 ? EIO : errno, true);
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

void tree_lines::rule(symbol nonterminal, int, std::size_t depth) {
  indent(depth);
  out_.text() += t_.names[static_cast<std::size_t>(nonterminal)];
  out_.text() += '\n';
  out_.maybe_flush();
}

void tree_lines::token(const llparse::token& tok, std::size_t depth) {
  if (tok.terminal == 0) return;
  indent(depth);
  out_.text() += t_.names[static_cast<std::size_t>(tok.terminal)];
  out_.text() += ' ';
  escape_text(out_.text(), tok.text);
  out_.text() += '\n';
  out_.maybe_flush();
}

void tree_lines::marker(symbol special, marker_kind, const llparse::token&, std::size_t depth) {
  indent(depth);
  out_.text() += t_.names[static_cast<std::size_t>(special)];
  out_.text() += '\n';
  out_.maybe_flush();
}

void fault_line(std::string_view file, long line, long column, std::string_view message) {
  error_line(std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
             std::string(message));
}

void error_line(std::string_view line) {
  write_all(2, std::string(line) + "\n");
}

}  // namespace llparse::output
