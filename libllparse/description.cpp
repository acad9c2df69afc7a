// The reader of a lexical description: one item a line, "#" a comment to
// the end of the line outside a pattern, blank lines skipped. A line is
// "TERMINAL PATTERN" or a directive: %skip PATTERN, %comment OPEN CLOSE
// [nested], %line-comment OPEN, %keywords any|lower|upper.

#include "libllparse/description.h"

#include "libllparse/input.h"

namespace llparse::detail {

namespace {

/// Reads the lines of one description, adding faults as it goes.
struct description_reader {
  description& out;
  std::vector<description_fault>& faults;
  std::string_view line;  ///< the line being read, without its end
  long number = 0;
  std::size_t i = 0;

  void fault(std::size_t at, std::string message) {
    faults.push_back({number, static_cast<long>(at) + 1, std::move(message)});
  }
  void skip_blanks() {
    while (i < line.size() && is_blank(line[i])) ++i;
  }
  /// True when only blanks and a comment are left; else a fault there.
  bool ends() {
    skip_blanks();
    if (i >= line.size() || line[i] == '#') return true;
    fault(i, "nadbytecny text za polozkou");
    return false;
  }
  /// The word at i, up to a blank.
  std::string_view word() {
    std::size_t from = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    return line.substr(from, i - from);
  }
  /// A literal text at i, up to an unescaped blank, its escapes decoded.
  bool text(std::string& t) {
    t.clear();
    while (i < line.size() && !is_blank(line[i])) {
      if (line[i] != '\\') {
        t += line[i++];
        continue;
      }
      unsigned char b;
      std::size_t n;
      pattern_fault f;
      if (!parse_escape(line.substr(i), b, n, f)) {
        fault(i, f.message);
        return false;
      }
      t += static_cast<char>(b);
      i += n;
    }
    return true;
  }
  /// A pattern at i; -1 after a fault.
  int pattern() {
    std::size_t from = i, length = 0;
    int root = -1;
    pattern_fault f;
    if (!parse_pattern(line.substr(i), out.pool, root, length, f)) {
      fault(from + f.at, f.message);
      return -1;
    }
    i += length;
    if (matches_empty(out.pool, root)) {
      fault(from, "vzor odpovida prazdnemu textu");
      return -1;
    }
    return root;
  }

  void read_line() {
    i = 0;
    skip_blanks();
    if (i >= line.size() || line[i] == '#') return;
    description_line item;
    item.line = number;
    item.column = static_cast<long>(i) + 1;
    std::size_t at = i;
    std::string_view head = word();
    skip_blanks();
    if (head[0] != '%') {
      item.kind = description_line::token;
      item.terminal = std::string(head);
      if ((item.pattern = pattern()) < 0 || !ends()) return;
    } else if (head == "%skip") {
      item.kind = description_line::skip;
      out.skips = true;
      if ((item.pattern = pattern()) < 0 || !ends()) return;
    } else if (head == "%comment" || head == "%line-comment") {
      bool block = head == "%comment";
      item.kind = block ? description_line::comment : description_line::line_comment;
      if (!text(item.open)) return;
      skip_blanks();
      if (block && !text(item.close)) return;
      skip_blanks();
      if (item.open.empty() || (block && item.close.empty())) {
        fault(i, block ? "%comment chce OPEN a CLOSE" : "%line-comment chce OPEN");
        return;
      }
      if (block && i < line.size() && line[i] != '#') {
        std::size_t from = i;
        if (word() != "nested") {
          fault(from, "%comment chce za OPEN a CLOSE jen slovo nested");
          return;
        }
        item.nested = true;
      }
      if (!ends()) return;
      item.pattern = literal(out.pool, item.open);
    } else if (head == "%keywords") {
      std::size_t from = i;
      std::string_view mode = word();
      if (mode == "any")
        out.keywords = keyword_case::any;
      else if (mode == "lower")
        out.keywords = keyword_case::lower;
      else if (mode == "upper")
        out.keywords = keyword_case::upper;
      else
        fault(from, "%keywords chce any, lower nebo upper");
      ends();
      return;
    } else {
      fault(at, "neznama direktiva " + std::string(head));
      return;
    }
    out.lines.push_back(std::move(item));
  }
};

}  // namespace

bool read_description(std::string_view text, description& out, std::vector<description_fault>& faults) {
  std::size_t before = faults.size();
  description_reader r{out, faults, {}};
  // A UTF-8 byte-order mark that an editor put at the very start; the
  // first line's columns count from after it.
  if (begins_with_byte_order_mark(text)) text.remove_prefix(3);
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = text.size();
    r.line = text.substr(from, end - from);
    ++r.number;
    r.read_line();
    from = end;
    if (from < text.size()) from += text.compare(from, 2, "\r\n") == 0 ? 2 : 1;
  }
  return faults.size() == before;
}

}  // namespace llparse::detail
