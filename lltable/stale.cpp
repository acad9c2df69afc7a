#include "lltable/stale.h"

#include "common/filearg.h"
#include "common/glob_var.h"
#include "platform/file_time.h"
#include "platform/runtime.h"

using glob_var::stdout_;

namespace lltable {

void over_aktualnost(const std::string& jmeno, const std::string& pripona, bool prisne) {
  if (!filearg::je_pripona(pripona, ".SYM")) return;
  std::string chybna = jmeno + ".$$$";
  auto sym = platform::modified_ns(jmeno + pripona);
  auto chyba = platform::modified_ns(chybna);
  // Two checks within one tick of the file clock cannot be told apart; the
  // faulty one is then taken as the last, which only warns too often.
  if (!sym || !chyba || *chyba < *sym) return;
  stdout_.write(" ! Soubor ");
  stdout_.write(chybna);
  if (!prisne) {
    stdout_.writeln(" je novejsi : tabulka je z posledni spravne verze gramatiky");
    return;
  }
  stdout_.writeln(" je novejsi : posledni kontrola gramatiky selhala, tabulku nevytvarim");
  platform::halt(1);
}

}  // namespace lltable
