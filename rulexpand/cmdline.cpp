#include "rulexpand/cmdline.h"

#include "common/filearg.h"
#include "common/glob_var.h"
#include "platform/path.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace rulexpand {

std::string s1, s2, s3;
bool zadano = false;
std::string ramdrive;

void rozloz_jmeno(std::string_view typed) {
  // The name keeps its case: on this system another case names another file.
  platform::path_parts parts = platform::split_path(platform::full_path(typed));
  s1 = parts.dir;
  s2 = parts.name;
  s3 = parts.ext.empty() ? platform::ext_like(parts.name, ".SYN") : parts.ext;
}

bool prijmi_ramdrive(std::string_view parametr, std::string& dir) {
  // Only the beginning counts: a later "/r" is part of a directory such as /run.
  if (!(parametr.starts_with("/R") || parametr.starts_with("/r"))) return false;
  dir = std::string(parametr.substr(2));
  if (dir.empty() || dir.back() != '/') dir += '/';
  return true;
}

std::string jmeno_snt() { return s1 + s2 + platform::ext_like(s3, ".SNT"); }

void zpracuj_parametry() {
  platform::place here("zpracuj_parametry");
  zadano = platform::param_count() >= 1;
  rozloz_jmeno(zadano ? platform::param_str(1) : std::string("PASCAL.SYN"));
  s3 = filearg::najdi_vstup(s1 + s2, s3, !zadano);
  glob_var::hlas_soubor("Ctu OBECNOU syntax (SYN) ze souboru ", s1 + s2 + s3);
  ramdrive.clear();
  if (platform::param_count() >= 2 && prijmi_ramdrive(platform::param_str(2), ramdrive)) {
    platform::scr_write("Ramdrive is : ");
    platform::scr_writeln(ramdrive);
  }
}

}  // namespace rulexpand
