#include "common/file_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/test_store.h"

using namespace file_data;
using namespace glob_var;
using store_test::a;
using store_test::put_word;

namespace {

/// The bytes of `s` from position `pos` onwards, as a reader of nacti_rozkladovou_tabulku.
struct z_pameti {
  const std::string& s;
  std::size_t pos = 0;
  bool operator()(void* buf, std::size_t n) {
    if (s.size() - pos < n) return false;
    std::memcpy(buf, s.data() + pos, n);
    pos += n;
    return true;
  }
};

/// The LL1 file of the small grammar, read from memory.
using FileData = store_test::Ll1Example;

TEST_F(FileData, TheReaderOverBytesGivesTheFaultInsteadOfEnding) {
  file_data::gramatika g;
  std::vector<polozka> tab;
  std::string s = obraz;
  EXPECT_EQ(nacti_rozkladovou_tabulku(z_pameti{s}, g, tab), chyba_cteni::zadna);
  EXPECT_EQ(tab.size(), 3u);
  EXPECT_EQ(g.slovo[a("[k]")], "[k]");
  EXPECT_EQ(g.len_of_str, 16);
  struct pripad {
    std::size_t pos;
    long w;
    chyba_cteni c;
  } pripady[] = {
      {poc, 6, chyba_cteni::spatny_tvar},       // atoms one above the sum
      {0, max_pravidel, chyba_cteni::nevejde_se},  // a rule more than the store holds
      {Z + 6, 4, chyba_cteni::spatny_tvar},     // an entry for rule 4
      {poc + 2, 65535, chyba_cteni::rozsah},    // terms wrap the sum round
  };
  for (const pripad& p : pripady) {
    s = obraz;
    put_word(s, p.pos, p.w);
    if (p.c == chyba_cteni::rozsah) put_word(s, poc + 4, long(terms) + long(neterms) + 1);
    EXPECT_EQ(nacti_rozkladovou_tabulku(z_pameti{s}, g, tab), p.c) << p.pos;
  }
  s = obraz.substr(0, obraz.size() - 1);
  EXPECT_EQ(nacti_rozkladovou_tabulku(z_pameti{s}, g, tab), chyba_cteni::konec_souboru);
}

}  // namespace
