#pragma once
// Inside the library: the patterns of a lexical description, parsed into
// trees of byte sets, sequences, choices and repetitions, which the
// automaton compiler turns into one deterministic automaton.

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace llparse::detail {

/// A set of bytes.
using byte_set = std::bitset<256>;

/// A node of a pattern's tree.
struct pattern_node {
  enum kind_t : unsigned char { bytes, sequence, choice, repeat };
  kind_t kind = bytes;
  byte_set set;               ///< bytes: the bytes it matches, one of them
  std::vector<int> children;  ///< sequence and choice: in order; repeat: the one repeated
  int min = 0;                ///< repeat: at least this many times
  int max = 0;                ///< repeat: at most this many times, -1 for no bound
};

/// The nodes of every pattern of a description; a pattern is the index of its root.
struct pattern_pool {
  std::vector<pattern_node> nodes;
  int add(pattern_node n) {
    nodes.push_back(std::move(n));
    return static_cast<int>(nodes.size()) - 1;
  }
};

/// A pattern that does not parse: the offset of the byte that shows it, and why.
struct pattern_fault {
  std::size_t at = 0;
  std::string message;
};

/// True for a blank: it ends a pattern outside brackets and parentheses,
/// and parts the words of a description's line.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

/// The most a bound of {m,n} may be.
constexpr int max_bound = 1000;

/// Parses the pattern at the start of `text`, up to its end or a blank
/// outside brackets and parentheses; `root` gets its root and `length` the
/// bytes it took. False, with `fault`, when it does not parse.
bool parse_pattern(std::string_view text, pattern_pool& pool, int& root, std::size_t& length, pattern_fault& fault);

/// Decodes the escape at text[0] == '\\' as patterns write it (\n \r \t \f
/// \v \\ \xHH, and \ before any punctuation or a blank): the byte in
/// `byte`, the bytes taken in `length`. False, with `fault`, for none.
bool parse_escape(std::string_view text, unsigned char& byte, std::size_t& length, pattern_fault& fault);

/// The pattern of a literal text: each byte itself, or `fold` of it
/// (the set of bytes that byte stands for) when one is given.
int literal(pattern_pool& pool, std::string_view text, byte_set (*fold)(unsigned char) = nullptr);

/// True when the pattern `root` can match the empty text.
bool matches_empty(const pattern_pool& pool, int root);

/// True when some text that `root` matches can hold one of `bytes`.
bool may_hold(const pattern_pool& pool, int root, const byte_set& bytes);

}  // namespace llparse::detail
