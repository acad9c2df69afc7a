// Fuzzes gramdoc on a SYN text: the tree of what can be read of it, the
// cross-reference, the diagrams at two widths and the page without a table.
// A run-time error would be a fault on this input and stops the fuzzer, as
// do two boxes of a diagram that overlap or a box outside its diagram.
//
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DFUZZ=ON
//   cmake --build build-fuzz --target gramdoc_page_fuzz
//   mkdir -p /tmp/gd-corpus
//   build-fuzz/fuzz/gramdoc_page_fuzz -max_len=4096 -max_total_time=60 /tmp/gd-corpus examples
//
// The first folder takes the new inputs; the others only seed it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_harness.h"
#include "gramdoc/layout.h"
#include "gramdoc/page.h"
#include "gramdoc/syn_tree.h"
#include "gramdoc/xref.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::input_file in(data, size, "input.syn");
  try {
    gramdoc::syntax s = gramdoc::read_syntax(in.name(), "input.syn");
    gramdoc::xref x = gramdoc::cross_reference(s);
    gramdoc::analysis none;
    gramdoc::page p;
    p.text = &s;
    p.refs = &x;
    p.table = &none;
    auto defined = [&](const std::string& n) { return x.rule_of.contains(n); };
    for (double width : {400.0, 800.0}) {
      p.diagrams.clear();
      for (const gramdoc::rule& r : s.rules) {
        gramdoc::drawing d = gramdoc::lay_out(r.alternatives, width, defined);
        for (std::size_t i = 0; i < d.boxes.size(); ++i) {
          const gramdoc::box& a = d.boxes[i];
          if (a.x < 0 || a.y < 0 || a.x + a.w > d.w || a.y + a.h > d.h) std::abort();
          for (std::size_t j = 0; j < i; ++j) {
            const gramdoc::box& b = d.boxes[j];
            if (std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) && std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h))
              std::abort();
          }
        }
        p.diagrams.push_back(std::move(d));
      }
    }
    if (gramdoc::page_html(p).empty()) std::abort();
  } catch (const fuzz::stop& s) {
    std::fprintf(stderr, "run-time error %d\n", s.code);
    std::abort();
  }
  return 0;
}
