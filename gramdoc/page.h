#pragma once
// The page of a grammar: one self-contained file, valid HTML and well-formed
// XML alike, with its style and its diagrams inline: the faults of the SYN
// text, the conflicts of its table, a diagram per rule with its text and
// the rules that use it, the undefined and unreachable names, and the
// nullable nonterminals, First, Follow and the table.

#include <string>
#include <unordered_map>
#include <vector>

#include "gramdoc/analysis.h"
#include "gramdoc/layout.h"
#include "gramdoc/syn_tree.h"
#include "gramdoc/xref.h"

namespace gramdoc {

/// What the page is made of.
struct page {
  std::string name;      ///< the grammar's name
  std::string syn_file;  ///< the SYN file, as the reports name it
  const syntax* text = nullptr;
  const xref* refs = nullptr;
  const analysis* table = nullptr;
  std::vector<drawing> diagrams;  ///< one per rule of the text
  /// The rule of the text that each nonterminal of the table belongs to:
  /// its own, or for a bracket's the rule it stands in.
  std::unordered_map<std::string, std::size_t> rule_of;
  double width = 800;  ///< the diagrams' width
};

/// The ids of the rules of the text on the page: the first rule of a name
/// "rule-NAME", each further one "rule-NAME-K".
std::vector<std::string> rule_ids(const syntax& s);

/// Where a box of a diagram links to on the page: a nonterminal to its
/// rule, one without a rule to the list of those, a conflict to its entry.
std::string page_link(const xref& x, const box& b);

/// The whole page.
std::string page_html(const page& p);

}  // namespace gramdoc
