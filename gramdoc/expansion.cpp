/*
 * Flattens the syntax tree into plain rules in two passes: first one rule per alternative of each
 * named rule, then a walk through the brackets inside them, outer before inner. Where a bracket is
 * used, only its generated name appears on the right side. The results point into the tree, so the
 * syntax must outlive them and its vectors must not be resized meanwhile.
 */
#include "gramdoc/expansion.h"

namespace gramdoc {

namespace {

/// The word that an item becomes on a right side.
std::string word_of(const item& it) {
  switch (it.k) {
    case kind::group:
    case kind::option:
    case kind::repetition:
      return generated_name(it.k, it.number);
    default:
      return it.text;
  }
}

/// The words of an alternative.
std::vector<std::string> words_of(const alternative& a) {
  std::vector<std::string> w;
  for (const item& it : a.items) w.push_back(word_of(it));
  return w;
}

/// Adds the rules of the brackets in alternatives `alts` of rule `rule`.
void add_brackets(std::vector<alternative>& alts, std::size_t rule, std::vector<plain_rule>& out) {
  // By reference, because the addresses of these items and alternatives are kept in the rules.
  for (alternative& a : alts)
    for (item& it : a.items) {
      if (it.k != kind::group && it.k != kind::option && it.k != kind::repetition) continue;
      if (it.number != 0) {
        std::string name = generated_name(it.k, it.number);
        if (it.k == kind::option) out.push_back({name, {}, role::bypass, rule, &it, nullptr});
        if (it.k == kind::repetition) {
          std::string body = generated_name(kind::group, it.body_number);
          out.push_back({name, {}, role::exit, rule, &it, nullptr});
          out.push_back({name, {body, name}, role::loop, rule, &it, nullptr});
          // The alternatives belong to the body, so the left side changes here: { 'y' } gives "_s1
          // =>", "_s1 => _k1 _s1", then "_k1 => 'y'".
          name = body;
        }
        for (std::size_t k = 0; k < it.alternatives.size(); ++k)
          out.push_back({name, words_of(it.alternatives[k]), role::alternative, rule, &it, &it.alternatives[k], k + 1});
      }
      // Reached even when this bracket has no number, so numbered ones inside it still get their
      // rules.
      add_brackets(it.alternatives, rule, out);
    }
}

}  // namespace

std::vector<plain_rule> expand(syntax& s) {
  std::vector<plain_rule> out;
  for (std::size_t i = 0; i < s.rules.size(); ++i)
    for (std::size_t k = 0; k < s.rules[i].alternatives.size(); ++k)
      out.push_back({s.rules[i].name, words_of(s.rules[i].alternatives[k]), role::alternative, i, nullptr,
                     &s.rules[i].alternatives[k], k + 1});
  for (std::size_t i = 0; i < s.rules.size(); ++i) add_brackets(s.rules[i].alternatives, i, out);
  return out;
}

std::string rule_text(const plain_rule& p) {
  std::string t = p.left + " =>";
  for (const std::string& w : p.right) t += " " + w;
  return t;
}

}  // namespace gramdoc
