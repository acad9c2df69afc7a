/*
 * Runs small SYN texts through the tree, the cross reference, the layout and page_html, then
 * searches the resulting HTML. The helper does the whole chain in its constructor, so a test only
 * builds a table, names a text and asks for pieces of markup. The tables are filled in by hand,
 * which lets a test state conflicts and cells without computing them. Most expectations are exact
 * substrings, so a change of wording, spacing or escaping in page_html has to be repeated here.
 */
#include "gramdoc/page.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "gramdoc/test_support.h"

using namespace gramdoc;

namespace {

/// The page of the SYN text `text`, g.syn in `folder`, with table `a`.
struct written {
  // Must stay declared before x: members are initialised in this order, and x is computed from s.
  syntax s;
  xref x;
  std::string html;

  written(const std::string& text, const analysis& a, const std::string& folder = "")
      : s(gramdoc_test::tree_of(text, "g.syn", folder + "g.syn")), x(cross_reference(s)) {
    // Holds only pointers to s, x and the table, and ends with the constructor; the finished
    // string is what outlives it.
    page p;
    p.name = "g";
    p.syn_file = folder + "g.syn";
    p.text = &s;
    p.refs = &x;
    p.table = &a;
    for (const rule& r : s.rules)
      p.diagrams.push_back(lay_out(r.alternatives, 800, [&](const std::string& n) { return x.rule_of.contains(n); }));
    // emplace keeps the first index of a repeated name: with rules s, u, a, r, a the name a stays
    // at 2, not 4.
    for (std::size_t i = 0; i < s.rules.size(); ++i) p.rule_of.emplace(s.rules[i].name, i);
    html = page_html(p);
  }
  bool has(const std::string& part) const { return html.find(part) != std::string::npos; }
};

TEST(Page, EveryLinkLeadsToAnIdOfThePageAndNoIdStandsTwice) {
  analysis none;
  none.file = "g.ll1";
  written w("s = a u { s } .\nu = 'x' .\na = * .\nr = s .\na = 'y' .", none);
  std::set<std::string> ids;
  // The space before id keeps the pattern from matching the tail of a longer attribute name; the #
  // limits the second pattern to links within the page.
  std::regex id(" id=\"([^\"]*)\""), href("href=\"#([^\"]*)\"");
  for (std::sregex_iterator i(w.html.begin(), w.html.end(), id), end; i != end; ++i)
    EXPECT_TRUE(ids.insert((*i)[1]).second) << "twice: " << (*i)[1];
  int links = 0;
  for (std::sregex_iterator i(w.html.begin(), w.html.end(), href), end; i != end; ++i, ++links)
    EXPECT_TRUE(ids.contains((*i)[1])) << "no element " << (*i)[1];
  // Without a least count, a page with no links at all would pass the loop above.
  EXPECT_GT(links, 10);
  // The second rule of a name has an id of its own; the links lead to the first.
  EXPECT_TRUE(ids.contains("rule-a") && ids.contains("rule-a-2"));
}

TEST(Page, TheFaultsLeadToTheirRulesAndTheNamesWithoutRules) {
  analysis none;
  none.file = "g.ll1";
  written w("s = a b .\nb = ( 'x' .\nc = s .", none);
  EXPECT_TRUE(w.has("<section id=\"faults\">")) << w.html;
  EXPECT_TRUE(w.has("<a href=\"#rule-b\">g.syn:2:11: &quot;.&quot; uvnitr zavorek</a>")) << w.html;
  EXPECT_TRUE(w.has("<li id=\"undefined-a\"><code>a</code>, used in <a href=\"#rule-s\">s</a></li>"));
  EXPECT_TRUE(w.has("<section id=\"unreachable\">"));
  // The closing tags are part of the match, so c must be the last entry of its list.
  EXPECT_TRUE(w.has("<li><a href=\"#rule-c\">c</a></li>\n</ul>\n</section>"));
  EXPECT_TRUE(w.has("No table: <code>g.ll1</code> does not stand beside the SYN text."));
  EXPECT_TRUE(w.has("<span class=\"ln\">2  </span>b = ( &#39;x&#39; ."));
  EXPECT_FALSE(w.has("id=\"analysis\""));
}

TEST(Page, NamesItsFilesWithoutTheAuthorsFolderSaveInTheReportsLines) {
  analysis none;
  none.file = "/home/author/g.ll1";
  written w("s = a b .\nb = ( 'x' .", none, "/home/author/");
  EXPECT_TRUE(w.has("<a href=\"#rule-b\">/home/author/g.syn:2:11: &quot;.&quot; uvnitr zavorek</a>")) << w.html;
  EXPECT_TRUE(w.has("Syntax diagrams of <code>g.syn</code>: 2 rules"));
  EXPECT_TRUE(w.has("No table: <code>g.ll1</code> does not stand beside the SYN text."));
  EXPECT_TRUE(w.has("Written by gramdoc "));
  EXPECT_TRUE(w.has(" from g.syn.</p></footer>"));
  std::size_t folders = 0;
  for (std::size_t at = w.html.find("/home/author/"); at != std::string::npos; at = w.html.find("/home/author/", at + 1))
    ++folders;
  // One occurrence per finding; a folder leaking into the heading, the table note or the footer
  // would raise the count.
  EXPECT_EQ(folders, w.s.findings.size()) << "only the reports' lines name the folder";
}

TEST(Page, AConflictItsPlacesItsPrefixAndItsCellInTheGrid) {
  analysis a;
  a.st = analysis::state::loaded;
  a.file = "g.ll1";
  conflict c;
  c.line = "s -> 'a'";
  c.explain = {"   'a'->1 ('a' )", "   'a'->2 ('a' 'b' )"};
  c.kind = "First/First";
  c.nonterminal = "s";
  c.terminal = "'a'";
  c.rule_a = 1;
  c.rule_b = 2;
  c.places = {{0, "alternative 1"}, {0, "alternative 2"}};
  c.reached = true;
  // Nothing is read before this conflict, so the marker is expected directly in front of the
  // terminal.
  c.prefix = {};
  a.conflicts.push_back(c);
  // The same conflict again, reached by a prefix too long to show whole.
  c.prefix = {"x", "y"};
  // Larger than the two names stored, which makes the page give the full length and end the shown
  // part with an ellipsis.
  c.prefix_length = 250;
  a.conflicts.push_back(c);
  a.nonterminals = {"s"};
  a.terminals = {"'a'", "'b'", ""};
  a.nullable = {false};
  // The sets hold indices into terminals: 0 is 'a', and the 2 in follow is the column shown as the
  // end of input.
  a.first = {{{0}, 1}};
  a.follow = {{{2}, 1}};
  a.cells = {{0, 0, {1, 2}, 1}};
  written w("s = 'a' / 'a' 'b' .", a);
  EXPECT_TRUE(w.has("<li id=\"conflict-1\" data-conflict=\"1\">\n<pre><strong>s -&gt; &#39;a&#39;</strong>\n"
                    "   &#39;a&#39;-&gt;1 (&#39;a&#39; )\n"));
  EXPECT_TRUE(w.has("First/First conflict of <a href=\"#rule-s\">s</a> on <code>&#39;a&#39;</code> between rules 1 "
                    "and 2. Marked on alternative 1 in <a href=\"#rule-s\">s</a> and alternative 2 in "
                    "<a href=\"#rule-s\">s</a>."));
  EXPECT_TRUE(w.has("Reached by the input <code><span class=\"at\">\u2022</span> a</code>"));
  EXPECT_TRUE(w.has("Reached by an input of 250 terminals before it, the first 2 shown: <code>x y \u2026 "
                    "<span class=\"at\">\u2022</span> a</code>"));
  EXPECT_TRUE(w.has("<tr><td><a href=\"#rule-s\">s</a></td><td>&#39;a&#39;</td><td>(end of input)</td></tr>"));
  EXPECT_TRUE(w.has("<td class=\"conflict\"><a href=\"#conflict-1\">1 2</a></td><td></td><td></td>"));
  EXPECT_TRUE(w.has("<details open=\"open\"><summary>The LL(1) table (1 nonterminals"));
}

TEST(Page, SaysWhenTheTableHasNoConflictsOrCannotBeRead) {
  analysis a;
  a.st = analysis::state::loaded;
  a.file = "g.ll1";
  // Neither this nor the unplaced rules may suppress the message that there are no conflicts; the
  // three are expected together.
  a.older = true;
  a.unplaced = 2;
  written ok("s = 'a' .", a);
  EXPECT_TRUE(ok.has("No conflicts: the table of <code>g.ll1</code> is LL(1)."));
  EXPECT_TRUE(ok.has("is older than the SYN text"));
  EXPECT_TRUE(ok.has("2 rules of the table are not made by this SYN text"));
  analysis bad;
  bad.st = analysis::state::refused;
  bad.file = "g.ll1";
  bad.message = "Spatny tvar souboru LL1";
  written refused("s = 'a' .", bad);
  EXPECT_TRUE(refused.has("The table <code>g.ll1</code> cannot be read: Spatny tvar souboru LL1"));
}

}  // namespace
