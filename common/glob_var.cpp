#include "common/glob_var.h"

#include "platform/memory.h"
#include "platform/runtime.h"

namespace glob_var {

// The live store.
slova slovo;
leve_strany leve;
prave_strany prave;
vektor_pravych_stran vektor;
pravidla pravidel;
atom atoms;
atom terms;
atom neterms;
atom specs;
std::uint16_t len_of_str = 0;
tabulka_typ* tabulka = nullptr;
checked_array<atom, maxne> NE;
index_t t_;
index_n n_;
platform::text_file stdout_;

namespace {
/// The exit procedure that was in force before start() installed glob_exit.
platform::exit_procedure save_exit = nullptr;
}  // namespace

void start() {
  platform::place here("glob_var");
  stdout_.assign("");
  stdout_.rewrite();
  save_exit = platform::exit_proc;
  platform::exit_proc = glob_exit;
  // A file that could not be replaced whole is named in the reports.
  platform::on_in_place = [](const std::string& soubor) { hlas_soubor("Prepsano na miste: ", soubor); };
  tabulka = platform::new_zeroed<tabulka_typ>();
}

void dopis_hlaseni() {
  platform::place here("glob_exit");
  stdout_.flush();
}

void glob_exit() {
  platform::place here("glob_exit");
  platform::free_zeroed(tabulka);
  tabulka = nullptr;
  platform::exit_proc = save_exit;
  stdout_.close();
}

void hlas_soubor(std::string_view popis, std::string_view soubor) {
  stdout_.write(popis);
  stdout_.write(soubor);
  stdout_.write(' ');
  stdout_.writeln();
}

}  // namespace glob_var
