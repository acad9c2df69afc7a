// rulexpand: turns a grammar in general notation, NAME.SYN, into plain
// rules, NAME.SNT; exit code 0, or 1 when a fault of the SYN text was found.

#include "common/glob_var.h"
#include "common/options.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "rulexpand/cmdline.h"
#include "rulexpand/expand.h"

namespace {

/// What --help says.
const options::program_info info = {
    "rulexpand",
    "[NAME[.SYN]] [/RDIR]",
    "Expands a grammar in general notation, NAME.SYN, into plain rules, NAME.SNT,\n"
    "written beside it; a name without an extension gets .SYN. A file that does\n"
    "not exist is looked for with its extension in the other case (NAME.syn for\n"
    "NAME.SYN), and NAME.SNT takes the case of the one read. The default NAME is\n"
    "PASCAL: without NAME it works on PASCAL.SYN in the current directory. /RDIR\n"
    "(or /rDIR) puts the temporary files temp_in.$$$, temp_out.$$$ and\n"
    "temp_x.$$$ in directory DIR. Reports go to standard output. A run longer\n"
    "than half a second shows its progress below them while it runs, when\n"
    "standard error is a terminal.\n",
    {},
    "  0    the SNT file is written\n"
    "  1    a fault of the SYN text was reported as FILE:LINE:COL, and the SNT\n"
    "       file is written all the same; or the input was refused, and nothing\n"
    "       is written: brackets nested deeper than 100 levels (reported as\n"
    "       FILE:LINE:COL), or a SYN file that is the run's own SNT file or one\n"
    "       of its temporary files\n",
    false,
    2,  // NAME and /RDIR
};

}  // namespace

/// The driver: the SYN file, its passes, the SNT file.
int main(int argc, char** argv) {
  // 1. The runtime and the command line, the screen, the store.
  options::read_command_line(argc, argv, info);
  // A second parameter that is not /RDIR is a name too many.
  std::string dir;
  if (platform::param_count() >= 2 && !rulexpand::prijmi_ramdrive(platform::param_str(2), dir))
    options::refuse(options::extra_param(platform::param_str(2)));
  platform::screen_start(!options::quiet());
  glob_var::start();

  // 2. The SYN file and the directory of the temporary files.
  rulexpand::zpracuj_parametry();

  // 3. A SYN file that the run would write over is refused.
  rulexpand::over_vstup(rulexpand::s1 + rulexpand::s2 + rulexpand::s3, rulexpand::jmeno_snt());

  // 4. The first pass reads the SYN file.
  rulexpand::zacni_pruchody(rulexpand::s1 + rulexpand::s2 + rulexpand::s3);

  // 5. Passes until one extracts nothing.
  while (rulexpand::proved_pruchod()) {
  }

  // 6. The totals, the SNT file, the temporary files deleted.
  platform::halt(rulexpand::dokonci_beh(rulexpand::jmeno_snt()));
}
