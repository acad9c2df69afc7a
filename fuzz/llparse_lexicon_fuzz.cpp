// Fuzzes lexical descriptions: the input is a description, a byte 0, then
// a text. The description is compiled against a small table (faults are
// fine); when it compiles, the text is read into tokens, whole and a few
// bytes at a time alike, and on a short text the tokens and the fault must
// be those of a reference matcher that tries every pattern from every
// place over the same pattern trees.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "libllparse/description.h"
#include "libllparse/ll1_image.h"
#include "libllparse/llparse.h"

namespace {

using namespace llparse;
using detail::pattern_node;

/// A table with keywords, symbols and three class terminals.
const table& small_table() {
  static const table t = [] {
    llparse_test::ll1_image g;
    g.names = {"'ident'", "'num'", "'str'", "'if'", "'x1'", "'end_if'", "':='", "':'", "'('", "'{'", "'}'", "'..'", "s"};
    g.terminals = 12;
    g.rules = {{13, {}}};
    g.entries = {{13, 0, 1}};
    table loaded;
    load_error e;
    if (!load_table_bytes(g.bytes(), loaded, e)) std::abort();
    return loaded;
  }();
  return t;
}

/// The places where the nodes of a pattern pool can end a match in a text,
/// found once for each node and place it begins at (repeats nested in
/// repeats, followed afresh, would take time exponential in their depth).
struct matcher {
  const detail::pattern_pool& pool;
  std::string_view text;
  std::map<std::pair<int, std::size_t>, std::set<std::size_t>> known;

  /// The places where node n can end a match that begins at each of `from`.
  std::set<std::size_t> ends(int n, const std::set<std::size_t>& from) {
    std::set<std::size_t> out;
    for (std::size_t i : from) {
      const std::set<std::size_t>& e = ends_at(n, i);
      out.insert(e.begin(), e.end());
    }
    return out;
  }

  /// The places where node n can end a match that begins at i.
  const std::set<std::size_t>& ends_at(int n, std::size_t i) {
    if (auto it = known.find({n, i}); it != known.end()) return it->second;
    const pattern_node& node = pool.nodes[static_cast<std::size_t>(n)];
    std::set<std::size_t> out;
    switch (node.kind) {
      case pattern_node::bytes:
        if (i < text.size() && node.set.test(static_cast<unsigned char>(text[i]))) out.insert(i + 1);
        break;
      case pattern_node::sequence:
        out = {i};
        for (int c : node.children) out = ends(c, out);
        break;
      case pattern_node::choice:
        for (int c : node.children) {
          const std::set<std::size_t>& e = ends_at(c, i);
          out.insert(e.begin(), e.end());
        }
        break;
      case pattern_node::repeat: {
        std::set<std::size_t> cur = {i};
        if (node.min == 0) out = cur;
        for (int k = 1; node.max < 0 || k <= node.max; ++k) {
          cur = ends(node.children[0], cur);
          std::size_t before = out.size();
          if (k >= node.min) out.insert(cur.begin(), cur.end());
          // Past the least count, nothing new can come once no new place came.
          if (cur.empty() || (k > node.min && out.size() == before)) break;
          if (k > static_cast<int>(text.size()) + node.min + 1) break;
        }
        break;
      }
    }
    return known.emplace(std::pair(n, i), std::move(out)).first->second;
  }
};

/// The reference: what the lexer must read from `text`, "terminal text line:column"
/// a token, "!line:column" for a fault, "end line:column" at the end.
std::vector<std::string> reference(const table& t, const detail::description& d, std::string_view text) {
  detail::pattern_pool pool = d.pool;
  struct candidate {
    int root;
    int kind;  ///< 0 token, 1 skip, 2 comment, 3 line comment
    symbol terminal;
    const detail::description_line* line;
  };
  std::vector<candidate> all;
  std::vector<bool> has(t.names.size(), false);
  for (const auto& l : d.lines)
    if (l.kind == detail::description_line::token) has[static_cast<std::size_t>(t.find_terminal(bare(l.terminal)))] = true;
  for (symbol a = 1; a <= t.terminals; ++a) {
    std::string_view w = bare(t.names[static_cast<std::size_t>(a)]);
    if (has[static_cast<std::size_t>(a)]) continue;
    bool keyword = std::all_of(w.begin(), w.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
    pattern_node seq;
    seq.kind = pattern_node::sequence;
    for (char c : w) {
      pattern_node b;
      b.set.set(static_cast<unsigned char>(c));
      if (keyword && std::isalpha(static_cast<unsigned char>(c))) {
        if (d.keywords != detail::keyword_case::lower) b.set.set(static_cast<unsigned char>(std::toupper(c)));
        if (d.keywords == detail::keyword_case::upper) b.set.reset(static_cast<unsigned char>(c));
      }
      seq.children.push_back(pool.add(b));
    }
    all.push_back({pool.add(seq), 0, a, nullptr});
  }
  for (const auto& l : d.lines)
    all.push_back({l.pattern, static_cast<int>(l.kind), l.kind == 0 ? t.find_terminal(bare(l.terminal)) : 0, &l});
  if (!d.skips) {
    pattern_node b, r;
    for (char c : std::string(" \t\r\n")) b.set.set(static_cast<unsigned char>(c));
    r.kind = pattern_node::repeat;
    r.min = 1;
    r.max = -1;
    r.children.push_back(pool.add(b));
    all.push_back({pool.add(r), 1, 0, nullptr});
  }
  std::size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  std::size_t line_start = i;
  long line = 1;
  auto place = [&](std::size_t at) { return std::to_string(line) + ":" + std::to_string(at - line_start + 1); };
  auto count = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k)
      if (text[k] == '\n' || text[k] == '\r') {
        if (!(text[k] == '\n' && k > 0 && text[k - 1] == '\r')) ++line;
        line_start = k + 1;
      }
  };
  std::vector<std::string> out;
  matcher match{pool, text, {}};
  while (i < text.size()) {
    std::size_t best = i;
    const candidate* won = nullptr;
    for (const candidate& c : all) {
      const std::set<std::size_t>& e = match.ends_at(c.root, i);
      if (!e.empty() && *e.rbegin() > best) {
        best = *e.rbegin();
        won = &c;
      }
    }
    if (won == nullptr) {
      out.push_back("!" + place(i));
      return out;
    }
    std::string at = place(i);
    if (won->kind == 0) {
      out.push_back(std::string(t.names[static_cast<std::size_t>(won->terminal)]) + " " +
                    std::string(text.substr(i, best - i)) + " " + at);
      count(i, best);
      i = best;
    } else if (won->kind == 1) {
      count(i, best);
      i = best;
    } else if (won->kind == 3) {
      i = best;
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    } else {
      const std::string& open = won->line->open;
      const std::string& close = won->line->close;
      count(i, best);
      i = best;
      long depth = 1;
      while (depth > 0) {
        if (i >= text.size()) {
          out.push_back("!" + at);
          return out;
        }
        std::size_t k = 1;
        if (text.compare(i, close.size(), close) == 0) {
          k = close.size();
          --depth;
        } else if (won->line->nested && text.compare(i, open.size(), open) == 0) {
          k = open.size();
          ++depth;
        }
        count(i, i + k);
        i += k;
      }
    }
  }
  out.push_back("end " + place(i));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t nul = all.find('\0');
  std::string_view lex = all.substr(0, nul), text = nul == std::string_view::npos ? "" : all.substr(nul + 1);
  const table& t = small_table();
  std::vector<description_fault> faults;
  auto lexicon = make_lexicon(t, lex, faults);
  if ((lexicon == nullptr) == faults.empty()) std::abort();
  if (lexicon == nullptr) return 0;
  // The tokens of the whole text at once, and of the bytes a few at a time
  // (as a pipe gives them), must be the same.
  auto read_all = [&](reader in) {
    lexer l(lexicon, std::move(in));
    std::vector<std::string> out;
    token tok;
    while (true) {
      if (!l.next(tok)) {
        out.push_back("!" + std::to_string(l.error().line) + ":" + std::to_string(l.error().column));
        return out;
      }
      std::string at = std::to_string(tok.line) + ":" + std::to_string(tok.column);
      if (tok.terminal == 0) {
        out.push_back("end " + at);
        return out;
      }
      out.push_back(t.names[static_cast<std::size_t>(tok.terminal)] + " " + std::string(tok.text) + " " + at);
    }
  };
  std::vector<std::string> got = read_all(memory_reader(text));
  std::size_t chunk = 1 + size % 7;
  std::string_view rest = text;
  if (read_all([&rest, chunk](char* buf, std::size_t n) {
        std::size_t take = std::min({n, chunk, rest.size()});
        std::memcpy(buf, rest.data(), take);
        rest.remove_prefix(take);
        return static_cast<long>(take);
      }) != got)
    std::abort();
  if (text.size() > 48) return 0;
  detail::description d;
  std::vector<description_fault> again;
  detail::read_description(lex, d, again);
  if (reference(t, d, text) != got) std::abort();
  return 0;
}
