/*
 * Checks the look-ahead answers in two ways: by the text reported for a whole grammar's conflicts,
 * and by direct calls of the search and of its wording. For the first, a grammar is loaded into
 * the stores, its table built, and the look-ahead lines picked out of the explained conflicts. For
 * the second, the caller gives the limit or a ready-made result.
 */
#include "common/lookahead.h"

#include <gtest/gtest.h>

#include "lltable/first.h"
#include "lltable/stores.h"
#include "lltable/table.h"
#include "lltable/test_support.h"

using namespace glob_var;
using namespace lltable;
using namespace explain;
using namespace lltable_test;

namespace {

class Lookahead : public StoreTest {
 protected:
  /// The look-ahead lines of a grammar's explained conflicts, one a line.
  std::string lines(const std::string& gramatika) {
    // One test passes many grammars through here in turn, so the stores are prepared again before
    // each load.
    priprav_sklady();
    first_start();
    nahraj(gramatika);
    vytvor_tabulku();
    vysvetleni v = priprav_vysvetleni();
    testuj_tabulku([&](const pek& a, const pek& b) { vysvetli_konflikt(v, a, b); });
    std::istringstream all(reports());
    std::string out;
    // The prefix is 13 characters long, so the cut leaves the text from "pravidla" on.
    for (std::string line; std::getline(all, line);)
      if (line.rfind("   Dopredu : ", 0) == 0) out += line.substr(13) + "\n";
    return out;
  }
};

TEST_F(Lookahead, TheLeastNumberOfTokensThatTellsTheRulesApartInEveryContext) {
  struct example {
    const char* what;
    const char* grammar;
    const char* line;
  };
  // Rules are numbered from 1 through the whole grammar, an empty alternative included: in the
  // first example t has 1 and 2, q has 3, h has 4 and 5.
  const example examples[] = {
      {"an Oberon qualident: the option or the name alone",
       "t => q | 'array' 'of' t # q => h 'ident' # h => 'ident' '.' | #", "pravidla 4 a 5 rozlisi 2 symboly\n"},
      {"an assignment and a procedure call",
       "s => a | c # a => 'ident' ':=' 'ident' # c => 'ident' p # p => '(' 'ident' ')' | #",
       "pravidla 1 a 2 rozlisi 2 symboly\n"},
      {"three rules of one cell, two of them apart only at the third token",
       "s => 'a' 'b' | 'a' 'c' 'd' | 'a' 'c' 'e' #", "pravidla 1, 2 a 3 rozlisi 3 symboly\n"},
      {"more than three tokens", "s => 'a' 'a' 'a' 'b' | 'a' 'a' 'a' 'c' #", "pravidla 1 a 2 nerozlisi ani 3 symboly\n"},
      {"the same word by two ways", "s => a | b # a => 'x' # b => 'x' #",
       "pravidla 1 a 2 nerozlisi zadny pocet symbolu, gramatika je nejednoznacna\n"},
      {"the dangling else",
       "s => 'if' 'ident' 'then' s e | 'ident' # e => 'else' s | #",
       "pravidla 3 a 4 nerozlisi zadny pocet symbolu, gramatika je nejednoznacna\n"},
      {"both rules vanish at the end of the input", "s => 'x' a # a => b | # b => 'y' | #",
       "pravidla 2 a 3 nerozlisi zadny pocet symbolu, gramatika je nejednoznacna\n"},
      // Follow sets would mix the two contexts of n: after the option
      // 'a' 'c' or 'c' follows, and "a c" begins both rules there.
      {"the context tells more than the Follow set", "s => 'x' n 'a' 'c' | 'y' n 'c' # n => 'a' | #",
       "pravidla 3 a 4 rozlisi 2 symboly\n"},
      {"a repetition whose exit looks like its body", "s => l 'x' 'y' # l => 'x' 'z' l | #",
       "pravidla 2 a 3 rozlisi 2 symboly\n"},
  };
  // The whole output is compared, so a second look-ahead line from the same grammar would fail
  // too.
  for (const example& e : examples) EXPECT_EQ(lines(e.grammar), e.line) << e.what;
}

TEST_F(Lookahead, TheLimitIsAParameter) {
  nahraj("s => 'a' 'a' 'a' 'b' | 'a' 'a' 'a' 'c' #");
  vytvor_tabulku();
  vysvetleni v = priprav_vysvetleni();
  // Three tokens are common and the fourth, 'b' or 'c', differs: limit 4 finds no shared token
  // there and gives 3 + 1, while limit 3 stops before it and gives 0.
  EXPECT_EQ(rozlis_pravidla(v, a("s"), a("'a'"), {1, 2}, 4).symbolu, 4);
  EXPECT_EQ(rozlis_pravidla(v, a("s"), a("'a'"), {1, 2}, 3).symbolu, 0);
  // Results built by hand reach wordings the grammars here do not: the plural used from 5 on, and
  // the search cut short, which must win over the 0 beside it.
  EXPECT_EQ(radek_rozliseni({1, 2}, rozliseni{5, false, false}, 6), "   Dopredu : pravidla 1 a 2 rozlisi 5 symbolu");
  EXPECT_EQ(radek_rozliseni({1, 2}, rozliseni{0, false, true}), "   Dopredu : pravidla 1 a 2 : prilis mnoho moznosti, pocet symbolu nezjisten");
}

}  // namespace
