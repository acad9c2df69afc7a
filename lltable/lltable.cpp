// lltable: builds the LL(1) parse table of a symbol table NAME.SYM (or
// loads NAME.LL1), tests it for conflicts, and writes NAME.LL1 and NAME.TXT.

#include <initializer_list>
#include <string>
#include <utility>

#include "common/filearg.h"
#include "common/glob_var.h"
#include "common/symfile.h"
#include "lltable/llfile.h"
#include "lltable/popis.h"
#include "lltable/stores.h"
#include "lltable/table.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using namespace glob_var;
using namespace lltable;

namespace {

/// One line of the size report: label and number pairs, numbers five wide.
void radek_velikosti(std::initializer_list<std::pair<const char*, long>> dvojice) {
  for (const auto& [popis, hodnota] : dvojice) {
    stdout_.write(popis);
    stdout_.write_int(hodnota, 5);
  }
  stdout_.writeln();
}

}  // namespace

/// The driver: load, build, report, write the table, test it, describe it.
int main(int argc, char** argv) {
  // 1. The runtime, the screen, the store.
  platform::set_command_line(argc, argv);
  platform::screen_start();
  glob_var::start();

  // 2.-3. The store cleared, the work blocks allocated.
  priprav_sklady();

  // 4. A clear screen.
  platform::clrscr();

  // 5. The input file.
  std::string jmeno, pripona;
  filearg::jmeno_souboru(1, "PASCAL.SYM", ".SYM", jmeno, pripona);
  bool hotova = filearg::je_pripona(pripona, ".LL1");

  // 6. Loading: a finished table or a symbol table.
  if (hotova)
    cti_rozkladovou_tabulku(jmeno + pripona);
  else
    symfile::cti_tabulku_symbolu(jmeno + pripona);

  // 7. The grammar as loaded.
  symfile::pis_statistiku("-------------------");

  // 8. The table built, the store sizes, the table file.
  if (!hotova) {
    vytvor_tabulku();
    stdout_.writeln();
    radek_velikosti({{"|Ne  | = ", Ne_max}, {"  |Tab | = ", t_}});
    radek_velikosti({{"|FsDf| = ", FsDf_pocet}, {"  |Buff| = ", Buff_max}});
    radek_velikosti({{"|FwDf| = ", FwDf_pocet}, {"  |FwWk| = ", FwWk_max}, {"  |FwSt| = ", FwSt_max}});
    stdout_.writeln();
    pis_rozkladovou_tabulku(jmeno + filearg::vlastni_pripona(pripona, ".LL1"));
  }

  // 9. Conflicts.
  testuj_tabulku();

  // 10.-12. The description.
  std::string popis = jmeno + filearg::vlastni_pripona(pripona, ".TXT");
  stdout_.write("Podrobny popis (");
  stdout_.write(popis);
  stdout_.write(")  ");
  stdout_.writeln();
  platform::scr_write("Popis : ");
  pis_popis(popis);

  // 13. The end.
  platform::scr_writeln();
  stdout_.writeln();
  platform::halt(0);
}
