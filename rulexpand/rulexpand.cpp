// rulexpand: turns a grammar in general notation, NAME.SYN, into plain
// rules, NAME.SNT; exit code 0, or 1 when a bracket was left unclosed.

#include "common/glob_var.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "rulexpand/cmdline.h"
#include "rulexpand/expand.h"

int main(int argc, char** argv) {
  // 1. The runtime, the screen, the store.
  platform::set_command_line(argc, argv);
  platform::screen_start();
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
