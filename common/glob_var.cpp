#include "common/glob_var.h"

#include <cstring>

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
checked_array<atom, maxff> FF;
index_t t_;
index_n n_;
index_f f_;
platform::text_file stdout_;

// Parser fields.
pstring<79> vstupni_jmeno;
pstring<79> vystupni_jmeno;
std::int32_t InputSize = 0;
checked_array<pekm, maxmin> mina;
index_m m_;
char input_char = 0;
char secund_char = 0;
vstupni_slovo symb;
std::int16_t spx = 0;
std::int16_t sp = 0;
std::int16_t tabs = 0;
checked_array<atom, maxstck> stckx;
checked_array<atom, maxstck> stck;
checked_array<index_t, max_pravidel> tabulka_uk;
platform::text_file vstup;
platform::text_file vystup;
atom identifikator;
atom retezec;
atom posloupnost_cislic;
atom CELE_CISLO;
atom realne_cislo;
atom _asm_0;
atom _asm_1;
atom _asm_2;
bool make_new_line = false;
std::int32_t new_lines = 0;

namespace {
/// The exit procedure that was in force before start() installed glob_exit.
platform::exit_procedure save_exit = nullptr;
}  // namespace

void start() {
  platform::place here("glob_var");
  make_new_line = false;
  new_lines = 0;
  input_char = mezery;
  secund_char = mezery;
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

void pridej_pravou_stranu(std::string& out, long r) {
  long od = prave[r], po = prave[r + 1];
  std::size_t n = 0;
  for (long k = od; k < po; ++k) n += slovo[vektor[k]].length() + 1u;
  // Each word is copied whole, as the room it has: a few moves, no call.
  std::size_t at = out.size();
  out.resize(at + n + znaku_na_slovo);
  char* d = out.data() + at;
  for (long k = od; k < po; ++k) {
    const popis_atomu& w = slovo[vektor[k]];
    std::memcpy(d, w.view().data(), znaku_na_slovo);
    d += w.length();
    *d++ = ' ';
  }
  out.resize(at + n);
}

void hlas_soubor(std::string_view popis, std::string_view soubor) {
  stdout_.write(popis);
  stdout_.write(soubor);
  stdout_.write(' ');
  stdout_.writeln();
}

}  // namespace glob_var
