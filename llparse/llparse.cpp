// llparse: parses source files with the LL(1) table NAME.LL1 that lltable
// wrote, with the built-in lexer of the Pascal family or from token streams.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <utility>

#include "common/filearg.h"
#include "common/options.h"
#include "libllparse/input.h"
#include "libllparse/llparse.h"
#include "llparse/output.h"
#include "platform/memory.h"
#include "platform/runtime.h"

using namespace llparse;

namespace {

/// What --help says.
const options::program_info info = {
    "llparse",
    "[NAME[.LL1] [FILE]...]",
    "Parses each FILE with the LL(1) table NAME.LL1 that lltable wrote, and says\n"
    "nothing when every FILE parses. No FILE, or -, reads standard input. A name\n"
    "without an extension, or with .SYN, reads NAME.LL1 (NAME.ll1 when only that\n"
    "exists, and the other way round). The default NAME is PASCAL: without NAME\n"
    "it works on PASCAL.LL1 in the current directory. The built-in lexer reads\n"
    "the Pascal family: keywords and symbols are the table's terminals, and the\n"
    "terminals ident, unsigned_int, unsigned_real and string are the lexical\n"
    "classes of ISO Pascal; comments are { } and (* *). A lexical description\n"
    "NAME.LEX beside the table (or --lexicon=FILE) takes the built-in lexer's\n"
    "place: then its class and comment options are refused. A fault is one line\n"
    "on standard error, FILE:LINE:COL: MESSAGE. After a syntax error the parser\n"
    "repairs the input in the least costly way it finds within a few tokens\n"
    "(tokens left out, terminals put in), says so at the end of the line and goes\n"
    "on; at most --max-errors are reported. Then the next FILE is parsed.\n"
    "A cell of the table with several rules is decided by looking ahead: each\n"
    "rule is followed on the tokens to come, and the one that can go on once the\n"
    "others have failed is taken. When several can go on after --lookahead\n"
    "tokens, or come to the same stack, or to the end of the input, the lowest-\n"
    "numbered rule that can begin with the next token is taken, else the\n"
    "lowest-numbered one.\n",
    {
        {0, "tree", nullptr, "write the parse tree, one node a line, indented by depth"},
        {0, "rules", nullptr, "write the leftmost derivation: rule numbers and markers"},
        {0, "tokens", nullptr, "write the tokens in the token-stream format; no parse"},
        {0, "token-input", nullptr, "read each FILE as a token stream, not as source text"},
        {0, "stack-limit", "N", "let the parser's stack hold N entries (default 1000000, at least 2)"},
        {0, "max-errors", "N", "report at most N syntax errors of a FILE (default 20; 0: all; 1: no repair)"},
        {0, "recovery", "panic", nullptr},
        {0, "lookahead", "K", "decide a conflict cell with at most K tokens (default 64; 1: none ahead)"},
        {0, "conflicts", nullptr, "after the input, how each conflict cell met was decided"},
        {0, "ident", "T", "terminal T is the class of identifiers (default ident)"},
        {0, "unsigned-int", "T", "terminal T is the class of unsigned integers"},
        {0, "unsigned-real", "T", "terminal T is the class of unsigned reals"},
        {0, "string", "T", "terminal T is the class of strings; an empty T: no class"},
        {0, "comment", "OPEN,CLOSE", "comments run from OPEN to CLOSE instead of { } (* *)"},
        {0, "line-comment", "OPEN", "comments run from OPEN to the end of the line"},
        {0, "lexicon", "FILE", "read the lexical description FILE instead of NAME.LEX; empty: none"},
    },
    "  0    every FILE parsed (with --tokens: every FILE was read into tokens)\n"
    "  1    a FILE has a syntax or lexical error\n"
    "  2    the table cannot be used (a file of the wrong form, no rules) or\n"
    "       read, the lexical description has a fault or cannot be read, or a\n"
    "       FILE cannot be read\n",
    true,              // a filter: a closed pipe ends it quietly
    std::size_t(-1),   // NAME and any number of FILEs
};

/// A bad value of an option: one line on standard error, exit code 64.
[[noreturn]] void bad_value(const std::string& why) { options::refuse(why); }

/// The lexer's set-up from the options.
lexer_options lexer_setup() {
  lexer_options o;
  if (options::given("ident")) o.ident = options::value("ident");
  if (options::given("unsigned-int")) o.unsigned_int = options::value("unsigned-int");
  if (options::given("unsigned-real")) o.unsigned_real = options::value("unsigned-real");
  if (options::given("string")) o.string = options::value("string");
  for (const std::string& v : options::values("comment")) {
    std::size_t comma = v.find(',', 1);
    if (comma == std::string::npos || comma + 1 == v.size())
      bad_value("volba \"--comment\" chce OPEN,CLOSE, ne \"" + v + "\"");
    o.comments.emplace_back(v.substr(0, comma), v.substr(comma + 1));
  }
  for (const std::string& v : options::values("line-comment")) {
    if (v.empty()) bad_value("volba \"--line-comment\" chce neprazdnou hodnotu");
    o.line_comments.push_back(v);
  }
  return o;
}

/// One warning line for each class option that names a terminal the
/// grammar lacks: the lexer reads no token of that class.
void warn_of_missing_classes(const table& t) {
  const std::pair<const char*, const char*> classes[] = {
      {"ident", "identifikatoru"}, {"unsigned-int", "celych cisel"},
      {"unsigned-real", "realnych cisel"}, {"string", "retezcu"}};
  for (const auto& [option, words] : classes) {
    if (!options::given(option)) continue;
    std::string name = options::value(option);
    if (name.empty() || t.find_terminal(bare(name)) != 0) continue;
    output::error_line("llparse: gramatika nema terminal '" + std::string(bare(name)) + "'; trida " + words +
                       " vypnuta");
  }
}

/// The options of the built-in lexer, which a lexical description replaces.
const char* const built_in_options[] = {"ident", "unsigned-int", "unsigned-real", "string", "comment", "line-comment"};

/// The lexical description to read: --lexicon's FILE, else NAME.LEX beside
/// the table when it exists (in the case of the table's extension, else in
/// the other case when only that exists); "" for none. `shown` gets its
/// name for messages, as the command line names it.
std::string description_file(const std::string& table_name, const std::string& extension, std::string& shown) {
  if (options::given("lexicon")) return shown = options::value("lexicon");
  std::string lex = filearg::najdi_vstup(table_name, filearg::vlastni_pripona(extension, ".LEX"), false);
  std::string path = table_name + lex;
  if (::access(path.c_str(), F_OK) != 0) return shown = "";
  std::string typed = platform::param_count() >= 1 ? platform::param_str(1) : "PASCAL.LL1";
  std::size_t slash = typed.rfind('/'), name = slash == std::string::npos ? 0 : slash + 1;
  if (std::size_t dot = typed.rfind('.'); dot != std::string::npos && dot > name) typed.erase(dot);
  shown = typed + lex;
  return path;
}

/// The lexicon of the lexical description `path`: a fault is one line
/// each on standard error, FILE:LINE:COL: MESSAGE, and exit code 2.
std::shared_ptr<const lexicon> read_description(const table& t, const std::string& path, const std::string& shown) {
  for (const char* option : built_in_options)
    if (options::given(option))
      bad_value("volba \"--" + std::string(option) + "\" neplati s lexikalnim popisem " + shown);
  std::string text;
  reader in = file_reader(path);
  char block[1 << 16];
  while (true) {
    long n = in(block, sizeof block);
    if (n < 0) {
      output::error_line(shown + ": soubor nelze cist (Runtime error " + std::to_string(-n) + ")");
      platform::halt(2);
    }
    if (n == 0) break;
    text.append(block, static_cast<std::size_t>(n));
  }
  std::vector<description_fault> faults;
  std::shared_ptr<const lexicon> lex = make_lexicon(t, text, faults);
  for (const description_fault& f : faults) output::fault_line(shown, f.line, f.column, f.message);
  if (lex == nullptr) platform::halt(2);
  return lex;
}

/// The number that option `name` gives, at least `least`, or `otherwise`.
std::size_t count_option(const char* name, std::size_t least, std::size_t otherwise) {
  if (!options::given(name)) return otherwise;
  std::string v = options::value(name);
  std::size_t n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size() || n < least)
    bad_value("spatna hodnota volby \"--" + std::string(name) + "\": \"" + v + "\"");
  return n;
}

/// --conflicts: a line for each conflict cell met, as lltable names the
/// cell, with how often it was met, decided by looking ahead and left to
/// the policy as ambiguous, and the most tokens a decision looked at.
void write_conflicts(const table& t, const parser& p, output::sink& out) {
  const std::vector<conflict_count>& counts = p.conflict_counts();
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const conflict_count& c = counts[i];
    if (c.met == 0) continue;
    const conflict& cell = t.conflicts[i];
    out.text() += t.names[static_cast<std::size_t>(cell.nonterminal)] + " -> " +
                  t.names[static_cast<std::size_t>(cell.terminal)] + " : potkano " + std::to_string(c.met) +
                  ", rozhodnuto dopredu " + std::to_string(c.ahead) + ", nejednoznacne " +
                  std::to_string(c.ambiguous) + ", nejvic symbolu " + std::to_string(c.most) + "\n";
  }
}

/// How one FILE ended.
enum class result { parsed, rejected, unreadable };

/// Takes the tokens of `in` to the end: written out with --tokens, else
/// parsed by `p`; each fault is a line on standard error, and a last line
/// when more errors were left out.
template <class source>
result run_tokens(const std::string& file, const table& t, source& in, parser& p, output::sink& out,
                  std::size_t max_errors) {
  lex_error e;
  if (options::given("tokens")) {
    token tok;
    while (in.next(tok)) {
      if (tok.terminal == 0) return result::parsed;
      write_token(out.text(), t, tok);
      out.maybe_flush();
    }
    e = in.error();
  } else {
    p.restart();
    // parse() comes back after each token that reported errors (those found
    // before a lexical fault too), so that they are written in order.
    status s;
    do {
      s = parse(in, p, e);
      if (!p.new_errors().empty()) {
        out.flush();
        for (const syntax_error& err : p.new_errors()) output::fault_line(file, err.line, err.column, describe(t, err));
      }
    } while (s == status::more);
    if (s == status::accepted) return result::parsed;
    if (e.message.empty()) {
      out.flush();
      if (p.errors_left_out())
        output::error_line(file + ": dalsi chyby nevypsany, mez " + std::to_string(max_errors) + " chyb");
      return result::rejected;
    }
  }
  out.flush();
  if (e.io_code != 0) {
    output::error_line(file + ": " + e.message);
    return result::unreadable;
  }
  output::fault_line(file, e.line, e.column, e.message);
  return result::rejected;
}

/// Readies the heap for loading the table at `path`: a large table takes
/// its memory in large pages, whose first touch costs far less than that
/// of as many small ones. Five times the file's size is marked so, no
/// more than the load fills (five to six times), so that no large page
/// stands mostly unused and the memory stays as it was.
void heap_for_table(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    platform::heap_in_large_pages(5 * static_cast<std::size_t>(st.st_size));
}

/// Reads one FILE ("-" standard input) as source text or as a token stream;
/// a FILE that cannot be opened fails at its first read.
result run_file(const std::string& file, const table& t, const std::shared_ptr<const lexicon>& lex,
                parser& p, output::sink& out, std::size_t max_errors) {
  reader bytes = file == "-" ? file_reader(0) : file_reader(file);
  if (options::given("token-input")) {
    token_reader in(t, std::move(bytes));
    return run_tokens(file, t, in, p, out, max_errors);
  }
  lexer in(lex, std::move(bytes));
  return run_tokens(file, t, in, p, out, max_errors);
}

}  // namespace

/// The driver: options, the table, then each FILE in turn.
int main(int argc, char** argv) {
  // 1. The runtime and the command line.
  options::read_command_line(argc, argv, info);
  int modes = options::given("tree") + options::given("rules") + options::given("tokens");
  if (modes > 1) bad_value("volby --tree, --rules a --tokens nelze spojit");
  lexer_options lexing = lexer_setup();
  std::size_t limit = count_option("stack-limit", 2, default_stack_limit);
  std::size_t lookahead = count_option("lookahead", 1, default_lookahead);
  std::size_t max_errors = count_option("max-errors", 0, 20);
  // A developer's option, for the recovery benchmark: panic mode instead of repairs.
  bool panic = options::given("recovery");
  if (panic && options::value("recovery") != "panic")
    bad_value("spatna hodnota volby \"--recovery\": \"" + options::value("recovery") + "\"");

  // 2. The table, refused before any input is read when it cannot be used.
  std::string jmeno, pripona;
  filearg::jmeno_souboru(1, "PASCAL.LL1", ".LL1", jmeno, pripona);
  table t;
  load_error refused;
  heap_for_table(jmeno + pripona);
  if (!load_table(jmeno + pripona, t, refused)) {
    // A table that cannot be opened or read is named as a FILE is; one
    // beyond the store ends with its run-time error.
    bool unreadable = refused.code != 0 && refused.code != platform::range_error;
    output::error_line(unreadable ? jmeno + pripona + ": " + detail::read_fault(refused.code) : refused.message);
    if (!platform::error_afterword().empty()) output::error_line(platform::error_afterword());
    platform::halt(unreadable || refused.code == 0 ? 2 : refused.code);
  }

  // 3. The lexer: the lexical description's, else the built-in one's words
  // from the table's terminals (none for token streams); the parser and its output.
  std::shared_ptr<const lexicon> lex;
  if (!options::given("token-input")) {
    std::string shown, description = description_file(jmeno, pripona, shown);
    if (!description.empty()) {
      lex = read_description(t, description, shown);
    } else {
      warn_of_missing_classes(t);
      lex = make_lexicon(t, lexing);
    }
  }
  output::sink out;
  output::rule_lines rules(t, out);
  output::tree_lines tree(t, out);
  events* ev = options::given("rules") ? static_cast<events*>(&rules)
               : options::given("tree") ? static_cast<events*>(&tree)
                                        : nullptr;
  parser p(t, ev, limit, lookahead);
  if (options::given("conflicts")) p.count_conflicts();
  p.recover(max_errors, panic ? recovery::panic : recovery::least_cost);

  // 4. Each FILE, or standard input.
  int code = 0;
  int files = platform::param_count();
  for (int i = 2; i <= std::max(files, 2); ++i) {
    std::string file = i <= files ? platform::param_str(i) : "-";
    result r = run_file(file, t, lex, p, out, max_errors);
    if (r == result::unreadable) code = 2;
    if (r == result::rejected && code == 0) code = 1;
  }

  // 5. The end, with how the conflict cells were decided.
  if (options::given("conflicts")) write_conflicts(t, p, out);
  out.flush();
  platform::halt(code);
}
