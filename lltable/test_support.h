#pragma once
// Shared by the builder's unit tests: grammars written as rule text loaded
// straight into the store, reports caught in a file, an in-memory screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/glob_var.h"
#include "common/test_store.h"
#include "lltable/first.h"
#include "lltable/follow.h"
#include "lltable/stores.h"
#include "platform/screen.h"
#include "common/test_reports.h"
#include "platform/test_files.h"

namespace lltable_test {

using namespace glob_var;

using test_files::contents;
using test_files::temp_name;

using store_test::a;
using store_test::nahraj;
using store_test::tabulka_text;
using store_test::text;
using store_test::texty;

/// FsDf as text: each nonterminal's entries in the order it keeps them, the
/// nonterminals in atom order.
inline std::vector<std::string> fsdf_text() {
  std::vector<std::string> out;
  for (long n = 1; n <= atoms; ++n)
    for (long i = lltable::najdi_fsdf(n); i > 0 && i <= lltable::FsDf_pocet && (*lltable::FsDf)[i].net == n; ++i)
      out.push_back(text((*lltable::FsDf)[i]));
  return out;
}

/// NE as names.
inline std::vector<std::string> ne_text() {
  std::vector<std::string> out;
  for (long i = 1; i <= n_; ++i) out.push_back(slovo[NE[i]].str());
  return out;
}

/// Fresh stores for each test, reports into a file, the screen in memory.
class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    if (tabulka == nullptr) tabulka = platform::new_zeroed<tabulka_typ>();
    lltable::priprav_sklady();
    lltable::first_start();
    lltable::follow_start();
    t_ = 0;
    n_ = 0;
    platform::set_screen(&obrazovka);
  }
  void TearDown() override { platform::set_screen(nullptr); }
  /// What was reported on stdout_ since the last call.
  std::string reports() { return caught.take(); }
  platform::memory_screen obrazovka;
  test_files::caught_reports caught;
};

}  // namespace lltable_test
