#pragma once
// How many passes a text needs, followed while the first pass reads it.
// Every later pass reads only what the pass before it copied into its group
// file, so the brackets of the first pass's input decide every later pass;
// following them here lets a text that would need more passes than any
// grammar does be refused at once, and keeps the run linear in its input.

#include <cstdint>

namespace syn_nesting {

/// Most passes that extract groups; a text that needs more is refused.
inline constexpr int max_vnoreni = 100;

/// Starts following a new text: no pass holds an open group.
void zacni_vnoreni();

/// Follows the bracket word `z` ("(", ")", "[", "]", "{" or "}") of the
/// first pass's input through the passes that would read it. False when it
/// would make a pass beyond max_vnoreni extract a group.
bool sleduj_zavorku(char z);

/// How many passes have extracted a group so far.
int vnoreni();

}  // namespace syn_nesting
