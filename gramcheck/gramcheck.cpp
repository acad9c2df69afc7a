// gramcheck: orders and checks a grammar, writes NAME.PSN and NAME.SYM
// (NAME.$$$ for a faulty grammar); exit code 0 for a sound grammar.

#include <string>

#include "common/filearg.h"
#include "common/glob_var.h"
#include "common/options.h"
#include "common/symfile.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using glob_var::stdout_;

namespace {

/// What --help says.
const options::program_info info = {
    "gramcheck",
    "[NAME[.SNT|.SYM]]",
    "Orders and checks the plain rules of a grammar, NAME.SNT, and writes the\n"
    "ordered grammar as text, NAME.PSN, and as a symbol table: NAME.SYM for a\n"
    "sound grammar, NAME.$$$ for a faulty one (an older NAME.SYM stays). A name\n"
    "without an extension, or with .SYN, reads NAME.SNT; NAME.SYM reads a symbol\n"
    "table instead; any other extension is read as SNT text. A file that does\n"
    "not exist is looked for with its extension in the other case (NAME.snt for\n"
    "NAME.SNT), and the files written take the case of the one read. The\n"
    "default NAME is PASCAL: without NAME it works on PASCAL.SNT in the current\n"
    "directory. Reports go to standard output. A run longer than half a second\n"
    "shows its progress below them while it runs, when standard error is a\n"
    "terminal.\n",
    {{0, "strict", nullptr, "fail on nonterminals that derive no terminal string; list the markers"},
     {0, "warn", nullptr, "list the markers the grammar uses, such as a bare , for [,]"}},
    "  0    the grammar is sound: NAME.PSN and NAME.SYM written\n"
    "  1    the grammar is faulty (NAME.PSN and NAME.$$$ written; with --strict\n"
    "       also when a nonterminal derives no terminal string), or the input is\n"
    "       malformed (nothing written)\n",
};

}  // namespace

/// The driver: load, order and check, write the ordered grammar and the symbol table.
int main(int argc, char** argv) {
  // 1. The runtime and the command line, the screen, the store.
  options::read_command_line(argc, argv, info);
  platform::screen_start(!options::quiet());
  glob_var::start();
  platform::hold_replacements();

  // 2. The grammar file.
  std::string jmeno, pripona;
  filearg::jmeno_souboru(1, "PASCAL.SNT", ".SNT", jmeno, pripona);

  // 3. Loading: a symbol table or SNT text.
  if (filearg::je_pripona(pripona, ".SYM"))
    symfile::cti_tabulku_symbolu(jmeno + pripona);
  else
    grammar::cti_syntaxi(jmeno + pripona);

  // 4. The grammar as loaded.
  symfile::pis_statistiku("");

  // 5. Ordering and checks; a nonterminal that derives no string of
  // terminals is a warning, and with --strict a fault.
  bool ok = grammar::proveruj_syntaxi();
  if (!grammar::vse_produktivni() && options::given("strict")) ok = false;

  // 5a. The markers, which an author who meant terminals should see.
  if (options::given("strict") || options::given("warn")) grammar::pis_znacky();

  // 6. The ordered grammar as text.
  grammar::pis_syntaxi(jmeno + filearg::vlastni_pripona(pripona, ".PSN"));

  // 7. The verdict.
  stdout_.writeln(ok ? "Syntaxe O.K. !" : "Spatna syntaxe !");

  // 8. The symbol table.
  symfile::pis_tabulku_symbolu(jmeno + filearg::vlastni_pripona(pripona, ok ? ".SYM" : ".$$$"));

  // 9. The report written out, the files replace those of the run before,
  // together; exit code 0 for a sound grammar.
  glob_var::dopis_hlaseni();
  platform::replace_held();
  platform::halt(ok ? 0 : 1);
}
