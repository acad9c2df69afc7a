// gramdoc: the grammar of NAME.SYN as a page of syntax diagrams, NAME.html,
// with the conflicts of its LL(1) table NAME.LL1 marked where they arise.

#include <charconv>
#include <string>

#include "common/filearg.h"
#include "common/glob_var.h"
#include "common/options.h"
#include "gramdoc/analysis.h"
#include "gramdoc/output.h"
#include "gramdoc/syn_tree.h"
#include "gramdoc/xref.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace {

/// What --help says.
const options::program_info info = {
    "gramdoc",
    "[NAME[.SYN]]",
    "Draws the grammar in general notation NAME.SYN as syntax diagrams, one per\n"
    "rule, on one page, NAME.HTML (NAME.html for a name in lower case), written\n"
    "beside it: a self-contained file that any browser shows, with each rule's\n"
    "text, the rules that use it, and the names used without a rule or never\n"
    "reached. When NAME.LL1, the table that lltable wrote from it, stands beside\n"
    "it, the page also marks each conflict of the table on the diagram where it\n"
    "arises, explains it as lltable --explain does with a shortest input that\n"
    "reaches it, and lists the nullable nonterminals, First, Follow and the\n"
    "table. Faults of the SYN text are reported as rulexpand reports them, and\n"
    "what can be read of it is drawn. A name without an extension gets .SYN;\n"
    "without NAME it works on PASCAL.SYN in the current directory. Reports go\n"
    "to standard output.\n",
    {{'o', "output", "FILE", "write the page to FILE instead of NAME.HTML"},
     {0, "svg", "DIR", "also write each rule's diagram to DIR as RULE.svg"},
     {0, "width", "PX", "break diagrams wider than PX pixels into rows (default 800)"}},
    "  0    the page is written\n"
    "  1    the SYN text has a fault, or NAME.LL1 cannot be read as a table (the\n"
    "       page is written all the same, with what can be read); or the page\n"
    "       or an SVG file would be written over NAME.SYN or NAME.LL1 (nothing is\n"
    "       written)\n",
};

/// The width the diagrams are laid out in: --width, else 800.
double diagram_width() {
  if (!options::given("width")) return 800;
  std::string v = options::value("width");
  int px = 0;
  auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), px);
  if (err != std::errc() || end != v.data() + v.size() || px < 200 || px > 100000)
    options::refuse("spatna hodnota volby \"--width\": \"" + v + "\" (200 az 100000)");
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  // 1. The runtime and the command line, the screen, the store.
  options::read_command_line(argc, argv, info);
  platform::screen_start(!options::quiet());
  glob_var::start();
  double width = diagram_width();

  // 2. The files: the SYN text, the table beside it, the page.
  std::string jmeno, pripona;
  filearg::jmeno_souboru(1, "PASCAL.SYN", ".SYN", jmeno, pripona);
  gramdoc::files names = gramdoc::name_files(jmeno, pripona);

  // 3. The SYN text: its tree, and its faults as rulexpand reports them.
  glob_var::hlas_soubor("Ctu OBECNOU syntax (SYN) ze souboru ", names.syn);
  gramdoc::syntax text = gramdoc::read_syntax(names.syn, names.syn);
  for (const std::string& line : text.findings) glob_var::stdout_.writeln(line);
  gramdoc::xref refs = gramdoc::cross_reference(text);

  // 4. Nothing is written over an input.
  gramdoc::refuse_overwriting(names, text);

  // 5. The table beside it, its conflicts placed in the text.
  gramdoc::analysis table = gramdoc::analyse(names, text);

  // 6. The page, and the SVG files.
  gramdoc::write_outputs(names, text, refs, table, width);
  platform::halt(text.faulty || table.st == gramdoc::analysis::state::refused ? 1 : 0);
}
