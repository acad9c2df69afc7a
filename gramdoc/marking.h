#pragma once
// Conflicts placed on the diagrams: each rule of the table is found among
// the plain rules that the SYN text makes, and a conflict between two of
// them is marked on the track each stands for.

#include <cstddef>
#include <string>
#include <vector>

#include "gramdoc/analysis.h"
#include "gramdoc/expansion.h"

namespace gramdoc {

/// The rules of a table as words: left sides and right sides, by rule
/// number from 1 (index 0 is none).
struct table_rules {
  std::vector<std::string> left;
  std::vector<std::vector<std::string>> right;
};

/// The rules of the table placed among the plain rules of the text.
struct placement {
  std::vector<const plain_rule*> of_rule;  ///< per table rule: the plain rule it is, or none
  std::size_t unplaced = 0;                ///< table rules that the text does not make
};

/// Finds each rule of `table` among `plain`: the same left side and right
/// side, words compared as the store keeps them (their first 40
/// characters); rules of the same words are taken in their order.
placement place_rules(const std::vector<plain_rule>& plain, const table_rules& table);

/// The mark of conflict `number`, of lltable's line `line`, on `terminal`
/// ("" for the end of the input): its number and its terminal, "1: 'else'",
/// so that marks of conflicts on the same terminal are told apart.
mark conflict_mark(int number, const std::string& terminal, const std::string& line);

/// Puts mark `m` of a conflict between table rules `r1` and `r2` on the
/// tracks they stand for, and says where, in words.
std::vector<conflict_place> mark_conflict(const placement& p, const mark& m, int r1, int r2);

/// A bracket in the notation of the text, words joined by blanks, cut to
/// about `most` characters: "[ 'else' statement ]".
std::string notation(const item& bracket, std::size_t most = 60);

}  // namespace gramdoc
