#include "gramdoc/xref.h"

namespace gramdoc {

namespace {

/// Calls `f` with every nonterminal that the alternatives name.
template <typename F>
void each_name(const std::vector<alternative>& alts, F&& f) {
  for (const alternative& a : alts)
    for (const item& it : a.items) {
      if (it.k == kind::nonterminal) f(it.text);
      each_name(it.alternatives, f);
    }
}

}  // namespace

xref cross_reference(const syntax& s) {
  xref x;
  const std::size_t n = s.rules.size();
  std::unordered_map<std::string, std::vector<std::size_t>> named;  // a name: its rules
  for (std::size_t i = 0; i < n; ++i) {
    x.rule_of.emplace(s.rules[i].name, i);
    named[s.rules[i].name].push_back(i);
  }
  x.used_in.resize(n);
  std::unordered_map<std::string, std::size_t> undefined_at;  // a name: its place in x.undefined
  std::vector<std::vector<std::size_t>> uses(n);              // per rule: the rules it names
  for (std::size_t i = 0; i < n; ++i) {
    each_name(s.rules[i].alternatives, [&](const std::string& name) {
      auto r = named.find(name);
      if (r == named.end()) {
        auto [u, fresh] = undefined_at.emplace(name, x.undefined.size());
        if (fresh) x.undefined.push_back({name, {}});
        std::vector<std::size_t>& by = x.undefined[u->second].second;
        if (by.empty() || by.back() != i) by.push_back(i);
        return;
      }
      // Every rule of that name is used.
      for (std::size_t j : r->second) {
        std::vector<std::size_t>& by = x.used_in[j];
        if (by.empty() || by.back() != i) {
          by.push_back(i);
          uses[i].push_back(j);
        }
      }
    });
  }
  std::vector<bool> reached(n, false);
  std::vector<std::size_t> todo;
  // The first rule's name is the start symbol: every rule of that name starts.
  if (n > 0)
    for (std::size_t j : named[s.rules[0].name]) {
      reached[j] = true;
      todo.push_back(j);
    }
  while (!todo.empty()) {
    std::size_t i = todo.back();
    todo.pop_back();
    for (std::size_t j : uses[i])
      if (!reached[j]) {
        reached[j] = true;
        todo.push_back(j);
      }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!reached[i]) x.unreachable.push_back(i);
  return x;
}

}  // namespace gramdoc
