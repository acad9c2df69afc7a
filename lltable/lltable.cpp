// lltable: builds the LL(1) parse table of a symbol table NAME.SYM (or
// loads NAME.LL1), tests it for conflicts, and writes NAME.LL1 and NAME.TXT.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "common/explain.h"
#include "common/filearg.h"
#include "common/glob_var.h"
#include "common/llfile.h"
#include "common/options.h"
#include "common/sets.h"
#include "common/symfile.h"
#include "lltable/popis.h"
#include "lltable/stale.h"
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

/// The command that explains the conflicts: this one with --explain, its
/// name quoted for the shell where it needs it.
std::string prikaz_s_explain() {
  std::string prikaz = "lltable --explain";
  if (platform::param_count() == 0) return prikaz;
  std::string jmeno = platform::param_str(1);
  if (jmeno.starts_with("-")) prikaz += " --";
  bool prosty = !jmeno.empty() && std::all_of(jmeno.begin(), jmeno.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_./+,:=@%-").find(c) != std::string_view::npos;
  });
  if (prosty) return prikaz + " " + jmeno;
  std::string quoted = "'";
  for (char c : jmeno) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return prikaz + " " + quoted + "'";
}

/// What --help says.
const options::program_info info = {
    "lltable",
    "[NAME[.SYM|.LL1]]",
    "Builds the LL(1) parse table of a symbol table, NAME.SYM, reports its\n"
    "conflicts, and writes the table, NAME.LL1, and its description, NAME.TXT,\n"
    "beside it. A name without an extension, or with .SYN, reads NAME.SYM;\n"
    "NAME.LL1 loads a finished table, which is tested and described only (the\n"
    "file does not carry the nullable nonterminals, so the description's list\n"
    "of them is empty); any other extension is read as a symbol table. A file\n"
    "that does not exist is looked for with its extension in the other case\n"
    "(NAME.sym for NAME.SYM), and the files written take the case of the one\n"
    "read. The default NAME is PASCAL: without NAME it works on PASCAL.SYM in\n"
    "the current directory. Reports go to standard output. When the table has\n"
    "conflicts and --explain is not given, a line on standard error, when it is\n"
    "a terminal, tells their number and the command that explains them. A run\n"
    "longer than half a second shows its progress and the fill of its work\n"
    "stores below the reports while it runs, when standard error is a terminal.\n",
    {{0, "explain", nullptr, "explain conflicts: rules, kind, witnesses, look-ahead"},
     {0, "sets", nullptr, "list the nullable nonterminals, First and Follow"},
     {0, "strict", nullptr, "fail on conflicts, and when NAME.$$$ is not older"}},
    "  0    the table is written, also when it has conflicts (not with --strict)\n"
    "  1    the input is malformed, or the grammar is left-recursive (no table);\n"
    "       with --strict also a table with conflicts (written all the same), or\n"
    "       a NAME.$$$ not older than NAME.SYM (nothing written)\n",
};

}  // namespace

/// The driver: load, build, report, write the table, test it, describe it.
int main(int argc, char** argv) {
  // 1. The runtime and the command line, the screen, the store.
  options::read_command_line(argc, argv, info);
  platform::screen_start(!options::quiet());
  glob_var::start();
  platform::hold_replacements();

  // 2.-3. The store cleared, the work blocks allocated.
  priprav_sklady();

  // 4. A clear screen.
  platform::clrscr();

  // 5. The input file.
  std::string jmeno, pripona;
  filearg::jmeno_souboru(1, "PASCAL.SYM", ".SYM", jmeno, pripona);
  bool hotova = filearg::je_pripona(pripona, ".LL1");
  bool prisne = options::given("strict");

  // 5a. A symbol table that a failed check of its grammar has left behind.
  over_aktualnost(jmeno, pripona, prisne);

  // 6. Loading: a finished table or a symbol table.
  if (hotova)
    llfile::cti_rozkladovou_tabulku(jmeno + pripona);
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
    llfile::pis_rozkladovou_tabulku(jmeno + filearg::vlastni_pripona(pripona, ".LL1"));
  }

  // 9. Conflicts, each explained with --explain.
  long konfliktu = 0;
  if (options::given("explain")) {
    explain::vysvetleni v = explain::priprav_vysvetleni();
    konfliktu = testuj_tabulku([&](const pek& a, const pek& b) { explain::vysvetli_konflikt(v, a, b); });
  } else {
    konfliktu = testuj_tabulku();
  }

  // 10.-12. The description.
  std::string popis = jmeno + filearg::vlastni_pripona(pripona, ".TXT");
  stdout_.write("Podrobny popis (");
  stdout_.write(popis);
  stdout_.write(")  ");
  stdout_.writeln();
  platform::scr_write("Popis : ");
  pis_popis(popis);

  // 13. The end; the sets with --sets; conflicts fail with --strict.
  platform::scr_writeln();
  stdout_.writeln();
  if (options::given("sets")) sets::pis_mnoziny(sets::spocitej_mnoziny());
  // The report written out, the table and its description replace those of
  // the run before, together.
  dopis_hlaseni();
  platform::replace_held();

  // 14. Conflicts left unexplained: on a terminal, how many and the command
  // that explains them.
  if (konfliktu > 0 && !options::given("explain") && !options::quiet() && platform::is_terminal(2))
    platform::screen().console_write(2, "lltable: pocet konfliktu " + std::to_string(konfliktu) + "; viz " +
                                            prikaz_s_explain() + "\n");
  platform::halt(prisne && konfliktu > 0 ? 1 : 0);
}
