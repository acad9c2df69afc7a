/*
 * Feeds short SNT texts to the reader and compares the global store it fills, printed back as
 * strings, with the expected words, rules and counters. The store holds one grammar, so the checks
 * must come before the next reading. Malformed texts end the program, so they run as death tests.
 */
#include <gtest/gtest.h>

#include "gramcheck/grammar.h"
#include "gramcheck/grammar_test_support.h"
#include "platform/runtime.h"

using namespace glob_var;
using namespace grammar_test;

namespace {

TEST(CtiSyntaxi, ReadsTheExampleInOrderOfFirstAppearance) {
  read_snt("vyraz =>\r\n   clen zbytek #\r\nclen =>\r\n   'a' |\r\n   '(' vyraz ')' #\r\n"
           "zbytek =>\r\n   '+' clen zbytek |\r\n   #\r\n");
  EXPECT_EQ(words(), "vyraz clen zbytek 'a' '(' ')' '+'");
  EXPECT_EQ(rules(), "vyraz:clen zbytek;clen:'a';clen:'(' vyraz ')';zbytek:'+' clen zbytek;zbytek:;");
  EXPECT_EQ(long(terms), 4);
  EXPECT_EQ(long(neterms), 3);
  EXPECT_EQ(long(specs), 0);
  // Each distinct word adds its length plus one: 27 characters in 7 words give 34.
  EXPECT_EQ(len_of_str, 34);
  EXPECT_EQ(long(prave[1]), 1);
  // The five rules hold 2 + 1 + 3 + 3 + 0 = 9 symbols, so the bound after the last rule is 10; a
  // rule's length is the difference of neighbouring bounds.
  EXPECT_EQ(long(prave[6]), 10);
}

TEST(CtiSyntaxi, SplitsWordsByTheirFirstCharacter) {
  struct row {
    const char* text;
    const char* words;
    const char* rules;
  };
  // A bracketed word ends at the first "]", so "[[x]]" gives "[[x]" and "]"; a doubled quote keeps
  // a quoted word open. Where a left side is due, even "|" is taken as a word.
  const row rows[] = {
      {"a=>b#", "a b", "a:b;"},
      {"a = > b #", "a b", "a:b;"},
      {"A => 'X' #", "a 'x'", "a:'x';"},
      {"a => b | | c #", "a b c", "a:b;a:;a:c;"},
      {"a => b # a => c #", "a b c", "a:b;a:c;"},
      {"s => 'it''s' '''' ' ' #", "s 'it''s' '''' ' '", "s:'it''s' '''' ' ';"},
      {"s => [ x ] [[x]] #", "s [ x ] [[x] ]", "s:[ x ] [[x] ];"},
      {"s => x-y 12ab = > #", "s x - y 12 ab = >", "s:x - y 12 ab = >;"},
      {"' q' => \"| # | => #", "' q' \" |", "' q':\";' q':;|:;"},
      {"s => a #\x1a b => c #", "s a", "s:a;"},
      {"s => a #", "s a", "s:a;"},
      {"", "", ""},
      {" \t\r\n", "", ""},
  };
  for (const row& r : rows) {
    read_snt(r.text);
    EXPECT_EQ(words(), r.words) << r.text;
    EXPECT_EQ(rules(), r.rules) << r.text;
    EXPECT_EQ(long(atoms), long(terms) + long(neterms) + long(specs));
    EXPECT_TRUE(slovo[0].empty());
  }
}

// A longer word is cut to 40 characters before it is looked up, so two
// words that agree in their first 40 characters are one word.
TEST(CtiSyntaxi, CutsALongWordToFortyCharactersBeforeTheLookup) {
  std::string longer(45, 'x'), kept(40, 'x');
  read_snt("s => " + longer + " " + kept + "y #");
  EXPECT_EQ(words(), "s " + kept);
  EXPECT_EQ(len_of_str, 2 + 41);
  EXPECT_EQ(rules(), "s:" + kept + " " + kept + ";");
}

TEST(CtiSyntaxi, MalformedTextNamesTheRuleAndEndsWithCode1) {
  struct row {
    const char* text;
    const char* message;
  };
  // An alternative counts as a rule: in the third row "b" and "c" are rules 1 and 2, so the fault
  // falls in rule 3.
  const row rows[] = {
      {"a -> b #", "Pravidlo 1: chybi \"=>\"\n"},
      {"a = b #", "Pravidlo 1: za \"=\" chybi \">\"\n"},
      {"a => b | c # c d => e #", "Pravidlo 3: chybi \"=>\"\n"},
      {"a => b # c", "Pravidlo 2: chybi \"=>\"\n"},
      {"a => b | c", "Pravidlo 2: chybi \"#\"\n"},
      {"a => 'open", "Pravidlo 1: chybi \"#\"\n"},
      {"a => [open", "Pravidlo 1: chybi \"#\"\n"},
  };
  for (const row& r : rows) {
    // The hook is set inside the statement, so only the child process gets it.
    EXPECT_EXIT(
        {
          // At the end, what stdout_ received goes to stderr for the check.
          platform::on_halt = [](int code) {
            std::fputs(reports().c_str(), stderr);
            std::_Exit(code);
          };
          read_snt(r.text);
        },
        testing::ExitedWithCode(1), std::string(" \n") + r.message + "$")
        << r.text;
  }
}

}  // namespace
