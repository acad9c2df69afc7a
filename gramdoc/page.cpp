/*
 * Builds the whole HTML page as one string: the writer appends part after part to a shared buffer,
 * and page_html hands the result out. The parts refer to each other by element ids, which agree
 * because rule ids come from one vector in the order of the rules, and conflict ids from numbers
 * counted from 1. The writer keeps references to the page, its text and its cross-references, so
 * these must live until it is done. The table may be missing or unreadable: the conflicts part
 * then says so, and the sets and the grid are left out.
 */
#include "gramdoc/page.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "common/options.h"
#include "gramdoc/svg.h"
#include "gramdoc/xml.h"

namespace gramdoc {

namespace {

/// The page's own style, besides the diagrams'.
constexpr const char* page_style =
    "body{font-family:\"DejaVu Sans\",\"Liberation Sans\",sans-serif;margin:0;color:#111;background:#fff;"
    "line-height:1.4}\n"
    "main{margin:0 auto;padding:0 1.5em 3em}\n"
    "h1{font-size:1.6em;margin:.8em 0 .2em}\n"
    "h2{font-size:1.3em;margin:1.6em 0 .5em;border-bottom:1px solid #ccd}\n"
    "h3{font-size:1.1em;margin:0 0 .3em;font-family:\"DejaVu Sans Mono\",monospace}\n"
    "code,pre{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",monospace;font-size:.9em}\n"
    "pre{margin:.3em 0;white-space:pre-wrap}\n"
    "a{color:#0b57a4}\n"
    "nav a{margin-right:.8em}\n"
    ".note{color:#555}\n"
    ".fault{color:#b00020}\n"
    "section.rule{margin:1.2em 0;padding:.6em 0;border-top:1px solid #eee}\n"
    ".scroll{overflow-x:auto}\n"
    "pre.syn{background:#f6f6f9;padding:.3em .5em;border-left:3px solid #ccd}\n"
    "pre.syn .ln{color:#889;user-select:none}\n"
    "ol.conflicts>li{margin:.8em 0;padding:.3em .6em;border-left:4px solid #c2185b}\n"
    "ol.conflicts>li:target,ol.conflicts>li.lit{background:#fde7ef}\n"
    "svg.diagram a.conflict.lit rect{stroke:#000;stroke-width:3}\n"
    ".prefix .at{color:#c2185b;font-weight:bold}\n"
    "ul.index{columns:14em;padding-left:1.2em}\n"
    "table{border-collapse:collapse;font-family:\"DejaVu Sans Mono\",monospace;font-size:.85em}\n"
    "td,th{border:1px solid #ccd;padding:.1em .4em;vertical-align:top;text-align:left}\n"
    "th{background:#f0f0f5;font-weight:normal}\n"
    "table.grid td,table.grid th{white-space:nowrap}\n"
    "td.conflict{background:#fde7ef}\n"
    "td.conflict a{color:#880e4f;font-weight:bold}\n"
    "details{margin:.6em 0}\n"
    "summary{cursor:pointer}\n";

/// Lights up every element of a conflict (its entry and its marks) while
/// the pointer is on one of them.
constexpr const char* page_script =
    "(function () {\n"
    "  function lit(n, on) {\n"
    "    document.querySelectorAll('[data-conflict=\"' + n + '\"]').forEach(function (e) {\n"
    "      e.classList.toggle('lit', on);\n"
    "    });\n"
    "  }\n"
    "  document.querySelectorAll('[data-conflict]').forEach(function (e) {\n"
    "    var n = e.getAttribute('data-conflict');\n"
    "    e.addEventListener('mouseenter', function () { lit(n, true); });\n"
    "    e.addEventListener('mouseleave', function () { lit(n, false); });\n"
    "  });\n"
    "})();\n";

/// Tables of more cells than this are folded away.
constexpr std::size_t open_cells = 2500;
/// Tables of more cells than this are listed by nonterminal, not drawn as a grid.
constexpr std::size_t grid_cells = 200000;

}  // namespace

// Gives one id per rule, in the order of the text, so that an index into the rules is also an
// index into the ids. A name met again gets its count: three rules named s end in s, s-2 and s-3.
// The first stays without a number because page_link builds its id from the name alone and has to
// meet it.
std::vector<std::string> rule_ids(const syntax& s) {
  std::unordered_map<std::string, int> seen;
  std::vector<std::string> ids;
  for (const rule& r : s.rules) {
    int k = ++seen[r.name];
    ids.push_back(page_id("rule-", r.name) + (k > 1 ? "-" + std::to_string(k) : ""));
  }
  return ids;
}

namespace {

/// A link to element `id` showing `text` (escaped here).
std::string link(const std::string& id, std::string_view text) {
  // Only the text is escaped. The id goes in as it stands, so it must already be fit for an
  // attribute.
  return "<a href=\"#" + id + "\">" + escape(text) + "</a>";
}

/// A file as the page names it in its own words: without its folder, which
/// is where the author keeps it, not where the reader does.
std::string file_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

/// A terminal of the table as the page writes it: as lltable names it, the
/// end of the input in words.
std::string terminal_name(const std::string& t) { return t.empty() ? "(end of input)" : t; }

/// Writes the page, part by part.
class writer {
 public:
  // The text and the cross-references are dereferenced at once and must be set; the table is
  // tested where it is used and may be null.
  explicit writer(const page& p) : p_(p), s_(*p.text), x_(*p.refs), ids_(rule_ids(s_)) {}

  /// The page, its parts in order.
  std::string write() {
    head();
    faults();
    conflicts();
    rules();
    undefined();
    unreachable();
    analysis_part();
    o_ += "<footer><p class=\"note\">Written by gramdoc " + escape(options::version()) + " from " +
          escape(file_name(p_.syn_file)) + ".</p></footer>\n</main>\n";
    o_ += "<script>\n" + std::string(page_script) + "</script>\n</body>\n</html>\n";
    // Moving the buffer out leaves the writer spent, so each page needs a new one.
    return std::move(o_);
  }

 private:
  /// A nonterminal of the table, linked to the rule of the text it belongs to.
  std::string table_name(const std::string& name) {
    // A bracket's generated name leads to the rule the bracket stands in. A name that the text
    // does not make, as in the table of another grammar, is written without a link.
    auto r = p_.rule_of.find(name);
    return r == p_.rule_of.end() ? escape(name) : link(ids_[r->second], name);
  }

  /// The head, the title, what the page shows and its links to its parts.
  void head() {
    // The namespace, the second language attribute and the closed empty elements are the forms
    // that XML asks for; markup added to the page should keep to them.
    o_ += "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" xml:lang=\"en\">\n<head>\n";
    o_ += "<meta charset=\"utf-8\"/>\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
    o_ += "<meta name=\"generator\" content=\"gramdoc " + escape(options::version()) + "\"/>\n";
    o_ += "<title>Grammar " + escape(p_.name) + "</title>\n";
    // The column follows the width the diagrams were laid out for: a width of 900 gives 980px, any
    // fraction being dropped. It is set here because page_style is constant.
    o_ += "<style>\n" + std::string(page_style) + "main{max-width:" + std::to_string(int(p_.width) + 80) +
          "px}\n" + std::string(diagram_style()) + "</style>\n</head>\n<body>\n<main>\n";
    o_ += "<h1>Grammar <code>" + escape(p_.name) + "</code></h1>\n";
    std::size_t conflicts = p_.table ? p_.table->conflicts.size() : 0;
    o_ += "<p>Syntax diagrams of <code>" + escape(file_name(p_.syn_file)) + "</code>: " + std::to_string(s_.rules.size()) +
          (s_.rules.size() == 1 ? " rule" : " rules");
    // A text without rules has no ids_[0], so the start symbol is named only after this test.
    if (!s_.rules.empty()) o_ += ", starting with " + link(ids_[0], s_.rules[0].name);
    o_ += ". Terminals stand in rounded boxes, nonterminals in square ones that lead to their rules, "
          "semantic markers in small grey ones. An option has a way past it above, a repetition a way back "
          "below it.";
    if (conflicts > 0) o_ += " Conflicts of the LL(1) table are marked where they arise, in red.";
    o_ += "</p>\n<nav>";
    // Each optional link repeats the test by which its part decides whether to write itself.
    // Change the two together, or the link leads to an id that is not on the page. Conflicts and
    // rules need no test, as their sections are always written.
    if (!s_.findings.empty()) o_ += "<a href=\"#faults\">Faults</a>";
    o_ += "<a href=\"#conflicts\">Conflicts</a><a href=\"#rules\">Rules</a>";
    if (!x_.undefined.empty()) o_ += "<a href=\"#undefined\">Undefined</a>";
    if (!x_.unreachable.empty()) o_ += "<a href=\"#unreachable\">Unreachable</a>";
    if (p_.table && p_.table->st == analysis::state::loaded) o_ += "<a href=\"#analysis\">Sets and table</a>";
    o_ += "</nav>\n";
  }

  /// The rule whose lines hold line `line` of the text, or none.
  const std::string* rule_at_line(long line) {
    auto r = std::upper_bound(s_.rules.begin(), s_.rules.end(), line,
                              [](long l, const rule& r) { return l < r.at.radek; });
    if (r == s_.rules.begin()) return nullptr;
    --r;
    if (line > r->last_line) return nullptr;
    return &ids_[std::size_t(r - s_.rules.begin())];
  }

  /// The faults of the SYN text as rulexpand reports them, each linked to its rule.
  void faults() {
    if (s_.findings.empty()) return;
    o_ += "<section id=\"faults\">\n<h2>Faults of the SYN text</h2>\n";
    o_ += "<p>" + std::string(s_.faulty ? "The SYN text has faults; the diagrams show what can be read of it. "
                                         : "The SYN text has warnings. ") +
          "As rulexpand reports them:</p>\n<pre class=\"fault\">";
    for (const std::string& line : s_.findings) {
      // FILE:LINE:COL: MESSAGE links to the rule that holds the line.
      std::string file = p_.syn_file + ":";
      // atol stops at the colon after the line number, so "12:5: ..." behind the file name gives
      // 12. A line that does not begin with the path exactly as syn_file has it gives 0 and is
      // shown without a link.
      long at = line.starts_with(file) ? std::atol(line.c_str() + file.size()) : 0;
      const std::string* id = at > 0 ? rule_at_line(at) : nullptr;
      o_ += id ? "<a href=\"#" + *id + "\">" + escape(line) + "</a>\n" : escape(line) + "\n";
    }
    o_ += "</pre>\n</section>\n";
  }

  /// The conflicts of the table, each with its explanation, its places and its prefix.
  void conflicts() {
    o_ += "<section id=\"conflicts\">\n<h2>Conflicts</h2>\n";
    const analysis* a = p_.table;
    // The tests go from no table through an unreadable one to a doubtful one. The first two end
    // the part, and each return has to close the section opened above; an older table or unplaced
    // rules only add a warning, and the conflicts are still listed.
    if (!a || a->st == analysis::state::none) {
      o_ += "<p>No table: <code>" + escape(file_name(a ? a->file : std::string())) +
            "</code> does not stand beside the SYN text. Run rulexpand, gramcheck and lltable on it to see "
            "its conflicts here.</p>\n</section>\n";
      return;
    }
    if (a->st == analysis::state::refused) {
      o_ += "<p class=\"fault\">The table <code>" + escape(file_name(a->file)) + "</code> cannot be read: " +
            escape(a->message) + "</p>\n</section>\n";
      return;
    }
    if (a->older)
      o_ += "<p class=\"fault\">The table <code>" + escape(file_name(a->file)) +
            "</code> is older than the SYN text: it may not be the table of this grammar.</p>\n";
    if (a->unplaced > 0)
      o_ += "<p class=\"fault\">" + std::to_string(a->unplaced) +
            (a->unplaced == 1 ? " rule" : " rules") + " of the table " + (a->unplaced == 1 ? "is" : "are") +
            " not made by this SYN text: the table is not this grammar's.</p>\n";
    if (a->conflicts.empty()) {
      o_ += "<p>No conflicts: the table of <code>" + escape(file_name(a->file)) + "</code> is LL(1).</p>\n</section>\n";
      return;
    }
    o_ += "<p>" + std::to_string(a->conflicts.size()) +
          (a->conflicts.size() == 1 ? " conflict" : " conflicts") + " of <code>" + escape(file_name(a->file)) +
          "</code>: two rules of a nonterminal apply when the terminal comes next. Each line as lltable "
          "writes it, with what <code>lltable --explain</code> says of it.</p>\n<ol class=\"conflicts\">\n";
    for (std::size_t i = 0; i < a->conflicts.size(); ++i) {
      const conflict& c = a->conflicts[i];
      // This number ties the page together: links from table cells and from conflict boxes lead to
      // the id, and page_script lights up the elements that share data-conflict. Numbers given to
      // marks and cells must therefore follow the order of a->conflicts, from 1.
      std::string n = std::to_string(i + 1);
      o_ += "<li id=\"conflict-" + n + "\" data-conflict=\"" + n + "\">\n<pre><strong>" + escape(c.line) +
            "</strong>\n";
      for (const std::string& e : c.explain) o_ += escape(e) + "\n";
      o_ += "</pre>\n<p>";
      if (!c.kind.empty()) o_ += escape(c.kind) + " conflict of " + table_name(c.nonterminal) + " on ";
      else o_ += "Conflict of " + table_name(c.nonterminal) + " on ";
      // Both numbers are those of the table's rules, the same that the grid shows in its cells,
      // not positions in the SYN text.
      o_ += "<code>" + escape(terminal_name(c.terminal)) + "</code> between rules " + std::to_string(c.rule_a) +
            " and " + std::to_string(c.rule_b) + ".";
      if (c.places.empty()) {
        o_ += " The SYN text has no place for it.";
      } else {
        o_ += " Marked on ";
        for (std::size_t k = 0; k < c.places.size(); ++k) {
          const conflict_place& pl = c.places[k];
          // The last place is joined by "and", those between by commas: three places read "a, b
          // and c", two read "a and b".
          o_ += k == 0 ? "" : k + 1 == c.places.size() ? " and " : ", ";
          o_ += escape(pl.what) + " in " + link(ids_[pl.rule], s_.rules[pl.rule].name);
        }
        o_ += ".";
      }
      o_ += "</p>\n";
      if (c.reached) {
        // A long prefix is shown cut, and says so.
        bool cut = c.prefix_length > c.prefix.size();
        o_ += cut ? "<p class=\"prefix\">Reached by an input of " + std::to_string(c.prefix_length) +
                        " terminals before it, the first " + std::to_string(c.prefix.size()) + " shown: <code>"
                  : std::string("<p class=\"prefix\">Reached by the input <code>");
        for (const std::string& t : c.prefix) o_ += escape(t) + " ";
        if (cut) o_ += "\u2026 ";
        // The bullet parts the input already read from the terminal on which the two rules
        // collide.
        o_ += "<span class=\"at\">\u2022</span> " + escape(c.terminal.empty() ? "(end of input)" : terminal_text(c.terminal)) +
              "</code></p>\n";
      } else {
        o_ += "<p class=\"prefix note\">No input reaches it.</p>\n";
      }
      o_ += "</li>\n";
    }
    o_ += "</ol>\n</section>\n";
  }

  /// The index of the rules, then each rule: its diagram, its text and its users.
  void rules() {
    o_ += "<section id=\"rules\">\n<h2>Rules</h2>\n<ul class=\"index\">\n";
    for (std::size_t i = 0; i < s_.rules.size(); ++i) o_ += "<li>" + link(ids_[i], s_.rules[i].name) + "</li>\n";
    o_ += "</ul>\n";
    // Boxes link within this page here, whereas the separate SVG files get file names from
    // write_outputs.
    auto to = [&](const box& b) { return page_link(x_, b); };
    // Ids, diagrams and used_in are all read by the index of the rule, so each must have one entry
    // per rule, in the order of the text.
    for (std::size_t i = 0; i < s_.rules.size(); ++i) {
      const rule& r = s_.rules[i];
      o_ += "<section class=\"rule\" id=\"" + ids_[i] + "\">\n<h3>" + escape(r.name) + "</h3>\n<div class=\"scroll\">";
      o_ += svg(p_.diagrams[i], r.name, to, false);
      o_ += "</div>\n<pre class=\"syn\">";
      for (long l = r.at.radek; l <= r.last_line && l <= long(s_.lines.size()); ++l)
        o_ += "<span class=\"ln\">" + std::to_string(l) + "  </span>" + escape(s_.lines[std::size_t(l - 1)]) + "\n";
      o_ += "</pre>\n<p class=\"used\">";
      // The name is compared as well, since a later rule with the name of the first one belongs to
      // the start symbol too.
      if (i == 0 || r.name == s_.rules[0].name) o_ += "The start symbol. ";
      const std::vector<std::size_t>& by = x_.used_in[i];
      if (by.empty()) {
        // That no rule uses the first one is normal for a start symbol, so nothing is said of it.
        o_ += i == 0 ? "" : "Used in no rule.";
      } else {
        o_ += "Used in ";
        for (std::size_t k = 0; k < by.size(); ++k) o_ += (k ? ", " : "") + link(ids_[by[k]], s_.rules[by[k]].name);
        o_ += ".";
      }
      o_ += "</p>\n</section>\n";
    }
    o_ += "</section>\n";
  }

  /// The names used without a rule, with the rules that use them.
  void undefined() {
    if (x_.undefined.empty()) return;
    o_ += "<section id=\"undefined\">\n<h2>Undefined nonterminals</h2>\n<p>Names used without a rule, drawn in "
          "dashed boxes:</p>\n<ul>\n";
    for (const auto& [name, by] : x_.undefined) {
      // The id must be built with the same prefix as in page_link, where the dashed boxes get
      // their target.
      o_ += "<li id=\"" + page_id("undefined-", name) + "\"><code>" + escape(name) + "</code>, used in ";
      for (std::size_t k = 0; k < by.size(); ++k) o_ += (k ? ", " : "") + link(ids_[by[k]], s_.rules[by[k]].name);
      o_ += "</li>\n";
    }
    o_ += "</ul>\n</section>\n";
  }

  /// The rules that the start symbol never reaches.
  void unreachable() {
    if (x_.unreachable.empty()) return;
    // The list holds indexes of rules, so when it is not empty the text has at least one rule and
    // rules[0] can be read.
    o_ += "<section id=\"unreachable\">\n<h2>Unreachable rules</h2>\n<p>Rules that the start symbol " +
          link(ids_[0], s_.rules[0].name) + " never leads to:</p>\n<ul>\n";
    for (std::size_t i : x_.unreachable) o_ += "<li>" + link(ids_[i], s_.rules[i].name) + "</li>\n";
    o_ += "</ul>\n</section>\n";
  }

  /// A set of terminals as text: a large one cut, its size said.
  std::string set_text(const shown_set& set) {
    // The set holds indexes into the table's terminals, perhaps fewer than its size: 50 kept of
    // 300 are followed by an ellipsis and "(300 in all)". The text comes back escaped, so callers
    // add it as it is.
    std::string t;
    for (std::uint32_t k : set.first) t += (t.empty() ? "" : " ") + escape(terminal_name(p_.table->terminals[k]));
    if (set.size > set.first.size()) t += " \u2026 (" + std::to_string(set.size) + " in all)";
    return t;
  }

  /// The nullable nonterminals, First and Follow, and the table.
  void analysis_part() {
    // Sets and grid index the vectors of the analysis without further tests, so a table in any
    // other state must not get past this line. nullable, first and follow are read by the index of
    // the nonterminal and need an entry for each.
    const analysis* a = p_.table;
    if (!a || a->st != analysis::state::loaded) return;
    o_ += "<section id=\"analysis\">\n<h2>Sets and table</h2>\n";
    o_ += "<p>Of the plain rules in <code>" + escape(file_name(a->file)) +
          "</code>, as <code>lltable --sets</code> lists them (a set of more than " +
          std::to_string(set_shown) + " terminals cut); the names <code>_kN</code>, <code>_hN</code> and "
          "<code>_sN</code> are those rulexpand made for brackets, and lead to the rule they stand in.</p>\n";
    std::size_t nullable = std::size_t(std::count(a->nullable.begin(), a->nullable.end(), true));
    // Up to 400 nonterminals the list starts open; from 401 the reader has to unfold it. The sets
    // below follow the same limit.
    o_ += "<details" + std::string(a->nonterminals.size() <= 400 ? " open=\"open\"" : "") +
          "><summary>Nullable nonterminals (" + std::to_string(nullable) + ")</summary>\n<p>";
    bool any = false;
    for (std::size_t n = 0; n < a->nonterminals.size(); ++n)
      if (a->nullable[n]) {
        o_ += (any ? ", " : "") + table_name(a->nonterminals[n]);
        any = true;
      }
    o_ += any ? "</p>\n" : "None.</p>\n";
    o_ += "</details>\n";
    o_ += "<details" + std::string(a->nonterminals.size() <= 400 ? " open=\"open\"" : "") +
          "><summary>First and Follow (" + std::to_string(a->nonterminals.size()) +
          " nonterminals)</summary>\n<table class=\"sets\">\n<thead><tr><th>Nonterminal</th><th>First</th>"
          "<th>Follow</th></tr></thead>\n<tbody>\n";
    for (std::size_t n = 0; n < a->nonterminals.size(); ++n)
      o_ += "<tr><td>" + table_name(a->nonterminals[n]) + "</td><td>" + set_text(a->first[n]) + "</td><td>" +
            set_text(a->follow[n]) + "</td></tr>\n";
    o_ += "</tbody>\n</table>\n</details>\n";
    grid();
    o_ += "</section>\n";
  }

  /// The table as a grid of nonterminals by terminals, or for a large one
  /// by nonterminal, each with its cells.
  void grid() {
    const analysis* a = p_.table;
    // This counts every position of the grid, empty ones too, unlike a->cells, which holds the
    // filled ones. 50 nonterminals by 50 terminals make 2500 and start open, 51 by 50 start
    // folded; 500 by 400 make 200000 and are still a grid, 500 by 401 are listed instead.
    std::size_t cells = a->nonterminals.size() * a->terminals.size();
    o_ += "<details" + std::string(cells <= open_cells ? " open=\"open\"" : "") + "><summary>The LL(1) table (" +
          std::to_string(a->nonterminals.size()) + " nonterminals, " + std::to_string(a->terminals.size()) +
          " terminals with the end of the input, " + std::to_string(a->cells.size()) +
          " cells filled)</summary>\n";
    // Rules 3 and 7 in one cell give "3 7", as a link to the conflict's entry when the cell has a
    // conflict number; 0 means that it has none. Digits and blanks need no escaping.
    auto cell_text = [&](const cell& c) {
      std::string t;
      for (int r : c.rules) t += (t.empty() ? "" : " ") + std::to_string(r);
      return c.conflict > 0 ? "<a href=\"#conflict-" + std::to_string(c.conflict) + "\">" + t + "</a>" : t;
    };
    if (cells > grid_cells) {
      o_ += "<p>Too many cells for a grid: the filled ones by nonterminal, each a terminal and its rules.</p>\n"
            "<table class=\"cells\">\n<tbody>\n";
      // The loop has no step of its own: the inner one moves i over the cells of one row and takes
      // at least one, since row was read from cell i. The cells must be grouped by row, or a
      // nonterminal would get several lines; one without filled cells gets no line.
      for (std::size_t i = 0; i < a->cells.size();) {
        std::uint32_t row = a->cells[i].row;
        o_ += "<tr><th>" + table_name(a->nonterminals[row]) + "</th><td>";
        for (bool first = true; i < a->cells.size() && a->cells[i].row == row; ++i, first = false)
          o_ += (first ? "" : ", ") + escape(terminal_name(a->terminals[a->cells[i].column])) + " " +
                cell_text(a->cells[i]);
        o_ += "</td></tr>\n";
      }
      o_ += "</tbody>\n</table>\n</details>\n";
      return;
    }
    o_ += "<div class=\"scroll\"><table class=\"grid\">\n<thead><tr><th></th>";
    for (const std::string& t : a->terminals) o_ += "<th>" + escape(terminal_name(t)) + "</th>";
    o_ += "</tr></thead>\n<tbody>\n";
    // A single cursor goes through the filled cells while the loops visit every position, so the
    // cells must be sorted by row and then by column, with no position twice. A cell out of order
    // would never be met: the cursor would wait at it and the rest of the grid would stay empty.
    std::size_t i = 0;
    for (std::uint32_t row = 0; row < a->nonterminals.size(); ++row) {
      o_ += "<tr><th>" + table_name(a->nonterminals[row]) + "</th>";
      for (std::uint32_t col = 0; col < a->terminals.size(); ++col) {
        if (i < a->cells.size() && a->cells[i].row == row && a->cells[i].column == col) {
          const cell& c = a->cells[i++];
          o_ += c.conflict > 0 ? "<td class=\"conflict\">" : "<td>";
          o_ += cell_text(c) + "</td>";
        } else {
          o_ += "<td></td>";
        }
      }
      o_ += "</tr>\n";
    }
    o_ += "</tbody>\n</table></div>\n</details>\n";
  }

  // Members are initialised in this order, and ids_ is computed from s_, so s_ has to stay
  // declared before it.
  const page& p_;
  const syntax& s_;
  const xref& x_;
  std::vector<std::string> ids_;
  std::string o_;
};

}  // namespace

// Gives the target of a box in a diagram on the page. A nonterminal without a rule and the kinds
// not listed give an empty string instead of a target.
std::string page_link(const xref& x, const box& b) {
  switch (b.k) {
    case box_kind::nonterminal:
      return x.rule_of.contains(b.name) ? "#" + page_id("rule-", b.name) : "";
    case box_kind::undefined:
      return "#" + page_id("undefined-", b.name);
    case box_kind::conflict:
      // The name of a conflict box has to be the conflict's bare number, since the id of its entry
      // is built from that.
      return "#conflict-" + b.name;
    default:
      return "";
  }
}

std::string page_html(const page& p) { return writer(p).write(); }

}  // namespace gramdoc
