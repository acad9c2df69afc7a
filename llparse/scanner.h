#pragma once
// Inside the library: the scanner of a lexical description, which reads
// tokens from a lexer's input with the description's automaton.

#include "llparse/automaton.h"
#include "llparse/input.h"

namespace llparse::detail {

/// The next token of `in` (terminal 0 at the end): the longest text that
/// the automaton accepts, its skips and comments stepped over. False at a
/// lexical fault, which `fault` gets.
bool scan(const automaton& a, input& in, token& t, lex_error& fault);

}  // namespace llparse::detail
