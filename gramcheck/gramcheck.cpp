// gramcheck: orders and checks a grammar, writes NAME.PSN and NAME.SYM
// (NAME.$$$ for a faulty grammar); exit code 0 for a sound grammar.

#include <string>

#include "common/filearg.h"
#include "common/glob_var.h"
#include "common/symfile.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using glob_var::stdout_;

int main(int argc, char** argv) {
  // 1. The runtime, the store, the screen.
  platform::set_command_line(argc, argv);
  glob_var::start();
  platform::screen_start();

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

  // 5. Ordering and checks.
  bool ok = grammar::proveruj_syntaxi();

  // 6. The ordered grammar as text.
  grammar::pis_syntaxi(jmeno + filearg::vlastni_pripona(pripona, ".PSN"));

  // 7. The verdict.
  stdout_.writeln(ok ? "Syntaxe O.K. !" : "Spatna syntaxe !");

  // 8. The symbol table.
  symfile::pis_tabulku_symbolu(jmeno + filearg::vlastni_pripona(pripona, ok ? ".SYM" : ".$$$"));

  // 9. Exit code 0 for a sound grammar.
  platform::halt(ok ? 0 : 1);
}
