#include "gramdoc/xml.h"

#include <gtest/gtest.h>

using namespace gramdoc;

namespace {

TEST(Xml, EscapesMarkupAndShowsWhatNoPageTakes) {
  struct row {
    std::string text, want;
  };
  const row rows[] = {
      {"a<b>&'\"", "a&lt;b&gt;&amp;&#39;&quot;"},
      {"tab\there", "tab\\x09here"},
      {"\x7f", "\\x7F"},
      {"\xc3\xa9t\xe2\x80\xa2", "\xc3\xa9t\xe2\x80\xa2"},  // UTF-8 kept
      {"\xe9t", "\\xE9t"},                                // a byte that begins no character
      {"\xc0\xaf", "\\xC0\\xAF"},                          // an overlong form
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                 // a surrogate
      {"\xc2\x85", "\\xC2\\x85"},                          // a control character of the second range
      {"\xef\xbf\xbf", "\\xEF\\xBF\\xBF"},                 // a noncharacter
      {"\xe2\x82", "\\xE2\\x82"},                          // cut short
  };
  for (const row& r : rows) EXPECT_EQ(escape(r.text), r.want) << r.text;
  EXPECT_EQ(text_length(visible("\xc3\xa9t")), 2u);
}

TEST(Xml, IdsOfAnyName) {
  EXPECT_EQ(page_id("rule-", "if_statement"), "rule-if_statement");
  EXPECT_EQ(page_id("rule-", "a*b"), "rule-a.2Ab");
}

}  // namespace
