/*
 * Runs the checks end to end: each SYN text goes into a temporary file, the reader hands its words
 * to the checks through po_slovu, and the report caught from stdout_ is compared as exact text.
 * The reader's input, lookahead and place, and the checks' own state, are globals that outlive a
 * text, so they are set up anew before its first word is read. The report is written only after
 * the end-of-file word, since the last faults are found there.
 */
#include "common/syn_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/test_reports.h"
#include "common/syn_reader.h"
#include "platform/test_files.h"

using namespace syn_check;
using namespace syn_reader;
using test_files::temp_name;

namespace {

/// What the checks report on the SYN text `text`, read word by word as the
/// first pass reads it, the file named g.syn; "!" ends it when a fault was
/// found.
std::string nalezy(const std::string& text) {
  test_files::caught_reports caught;
  std::string name = temp_name("check.syn");
  test_files::put_file(name, text);
  f.assign(name);
  f.reset();
  // The lookahead left by the text before is the end-of-file character, which next_char never
  // moves past. A blank at column 0 also puts the first real character at column 1.
  input_char = ' ';
  // Must come before the first word is read: it resets the place and sets po_slovu. The fixed name
  // keeps the temporary one out of the expected lines.
  zacni_kontrolu("g.syn");
  // The body is empty because cti_slovo itself passes each word to the checks.
  while (!je_konec(cti_slovo())) {
  }
  EXPECT_EQ(po_slovu, nullptr) << "the end of the input ends the checks";
  f.close();
  unlink(name.c_str());
  bool chyba = pis_nalezy();
  return caught.take() + (chyba ? "!" : "");
}

TEST(SynCheck, FindsEachFaultAtItsPlaceAmongSoundRules) {
  struct row {
    const char* what;
    std::string middle;  ///< line 2, between two sound rules
    std::string want;
  };
  const std::string name300(300, 'n'), name45(45, 'n');
  // With its quotes this is 262 characters. The reader stops at 250 and takes one more, so the
  // checks get 251 without a closing quote, which tells an overlong word from an open one.
  const std::string quoted260 = "'" + std::string(260, 'q') + "'";
  // In the crossed row the ")" at column 13 closes the "(" and gives up the "[" inside it, so the
  // "]" at 15 meets no open bracket and is a second fault.
  const row rows[] = {
      {"sound", "b = [ 'y' ] { c / ( d ) } , e ; .", ""},
      {"no name", "'b' = 'y' .", "g.syn:2:1: pravidlo nezacina jmenem\n!"},
      {"no name, a stray dot", ". b = 'y' .", "g.syn:2:1: pravidlo nezacina jmenem\n!"},
      {"no =", "b 'y' .", "g.syn:2:3: za jmenem chybi \"=\"\n!"},
      {"no dot before the next rule", "b = 'y' ( d )  ", "g.syn:2:14: chybi \".\"\n!"},
      {"a stray =", "b = 'y' = d .", "g.syn:2:9: \"=\" uprostred pravidla\n!"},
      {"a rule inside brackets", "b = ( 'y' d = 'x' ) .",
       "g.syn:2:13: \"=\" uvnitr zavorek\ng.syn:2:19: \")\" bez \"(\"\n!"},
      {"a closing bracket alone", "b = 'y' } .", "g.syn:2:9: \"}\" bez \"{\"\n!"},
      {"a closing bracket of another kind", "b = [ 'y' ) .", "g.syn:2:11: \")\" misto \"]\"\n!"},
      {"crossed", "b = ( [ 'y' ) ] .", "g.syn:2:13: \")\" misto \"]\"\ng.syn:2:15: \"]\" bez \"[\"\n!"},
      {"a dot inside brackets", "b = { 'y' . }", "g.syn:2:11: \".\" uvnitr zavorek\n!"},
      {"a bracket left open", "b = ( 'y' .", "g.syn:2:11: \".\" uvnitr zavorek\n!"},
      {"a quote left open", "b = 'y .", "g.syn:2:5: neuzavreny apostrof\n!"},
      {"a quote closed on the next line (CR LF)", "b = 'y\r\nz' .", "g.syn:2:5: neuzavreny apostrof\n!"},
      {"a quote closed on the next line (LF)", "b = 'y\nz' .", "g.syn:2:5: neuzavreny apostrof\n!"},
      {"a quote closed on the next line (CR)", "b = 'y\rz' .", "g.syn:2:5: neuzavreny apostrof\n!"},
      {"double quotes", "b = \"y\" .", "g.syn:2:5: \"\"\" nema vyznam\ng.syn:2:7: \"\"\" nema vyznam\n!"},
      {"a comment", "b = 'y' (* c *) .", "g.syn:2:10: \"*\" nema vyznam\ng.syn:2:14: \"*\" nema vyznam\n!"},
      {"signs of other notations", "b = 'y' | d : e + 12 .",
       "g.syn:2:9: \"|\" nema vyznam\ng.syn:2:13: \":\" nema vyznam\ng.syn:2:17: \"+\" nema vyznam\n"
       "g.syn:2:19: \"1\" nema vyznam\n!"},
      {"an accented letter is one fault", "b = v\xc3\xbdraz .", "g.syn:2:6: znak 195 nema vyznam\n!"},
      {"tabs are blanks", "b\t=\t'y' .", ""},
      {"a name past the reader's 255", "b = " + name300 + " .", "g.syn:2:5: jmeno delsi nez 255 znaku\n!"},
      {"a quoted word past the reader's 251", "b = " + quoted260 + " .",
       "g.syn:2:5: slovo v apostrofech delsi nez 251 znaku\n!"},
      {"a name past the store's 40", "b = " + name45 + " .",
       "g.syn:2:5: varovani: slovo delsi nez 40 znaku\n"},
      {"a quoted word past the store's 40", "b = '" + name45 + "' .",
       "g.syn:2:5: varovani: slovo delsi nez 40 znaku\n"},
      {"names of the form rulexpand makes", "_k1 = d _H20 { _s3 } .",
       "g.syn:2:1: jmeno _k1 je vyhrazeno pro rulexpand\ng.syn:2:9: jmeno _h20 je vyhrazeno pro rulexpand\n"
       "g.syn:2:16: jmeno _s3 je vyhrazeno pro rulexpand\n!"},
      {"other names with _", "_k = _kx _1 _k1x '_k1' _x2 .", ""},
      {"a quote written inside a quoted word", "b = 'it''s' '''' 'x''y''z' .",
       "g.syn:2:8: varovani: '' zde ukoncuje slovo v apostrofech\n"
       "g.syn:2:14: varovani: '' zde ukoncuje slovo v apostrofech\n"
       "g.syn:2:20: varovani: '' zde ukoncuje slovo v apostrofech\n"
       "g.syn:2:23: varovani: '' zde ukoncuje slovo v apostrofech\n"},
      {"an empty quoted word", "b = 'y' '' ( '' ) .",
       "g.syn:2:9: varovani: prazdne slovo v apostrofech\ng.syn:2:14: varovani: prazdne slovo v apostrofech\n"},
      {"quoted words apart", "b = 'y' 'x' ' ' .", ""},
  };
  for (const row& r : rows)
    EXPECT_EQ(nalezy("a = 'x' .\r\n" + r.middle + "\r\nc = 'z' .\r\n"), r.want) << r.what;
}

TEST(SynCheck, CountsLinesOfEveryEnding) {
  // CR LF must count once: the CR does not advance the line when an LF follows.
  EXPECT_EQ(nalezy("a = 'x' .\nb = * .\rc = * .\r\nd = * ."),
            "g.syn:2:5: \"*\" nema vyznam\ng.syn:3:5: \"*\" nema vyznam\ng.syn:4:5: \"*\" nema vyznam\n!");
}

TEST(SynCheck, TheEndOfTheTextInsideARule) {
  // The place is just past the last word: 'y' fills columns 5 to 7, so 8.
  EXPECT_EQ(nalezy("a = 'x' .\r\nb = 'y'"), "g.syn:2:8: chybi \".\"\n!");
  EXPECT_EQ(nalezy("a = 'x' .\r\nb"), "g.syn:2:2: za jmenem chybi \"=\"\n!");
  // At the end a rule's name was still awaited, which is no fault.
  EXPECT_EQ(nalezy(""), "");
}

TEST(SynCheck, KeepsAThousandLinesAndCountsTheRest) {
  std::string text = "a = ";
  // The blanks matter: adjoining stars would be one fault. Star i, from 0, stands at column 5 +
  // 2i, so the thousandth is at 2003.
  for (int i = 0; i < 1500; ++i) text += "* ";
  std::string out = nalezy(text + ".");
  EXPECT_NE(out.find("g.syn:1:2003: \"*\" nema vyznam\ng.syn: dalsich 500 hlaseni vynechano\n!"),
            std::string::npos);
  // The 1000 kept lines and the one that counts the other 500.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1001);
}

}  // namespace
