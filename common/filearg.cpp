/*
 * Works out which file a program is to open. The typed or default name becomes a full path and is
 * split, a missing extension is filled in, and the disk then decides between the two letter cases
 * of that extension.
 */
#include "common/filearg.h"

#include "common/options.h"
#include "platform/path.h"
#include "platform/runtime.h"

namespace filearg {

void jmeno_souboru(std::uint8_t parametr, std::string_view implicitni_jmeno,
                   std::string_view implicitni_pripona, std::string& jmeno,
                   std::string& pripona) {
  platform::place here("jmeno_souboru");
  std::string typed = parametr > platform::param_count() ? std::string(implicitni_jmeno)
                                                         : platform::param_str(parametr);
  platform::path_parts parts = platform::split_path(platform::full_path(typed));
  pripona = parts.ext;
  // A lone dot is not empty, so "gram." keeps "." while "gram" gets ".snt".
  if (pripona.empty() || platform::same_ext(pripona, ".SYN"))
    pripona = platform::ext_like(pripona.empty() ? parts.name : pripona, implicitni_pripona);
  jmeno = parts.dir + parts.name;
  pripona = najdi_vstup(jmeno, pripona, parametr > platform::param_count());
}

std::string najdi_vstup(const std::string& jmeno, const std::string& pripona, bool implicitni) {
  // The other case: lower case for an extension with a capital, else upper.
  std::string jina = platform::ext_like(".x", pripona);
  // For ".snt" the lower-case form is the extension itself, so ".SNT" is tried; ".$$$" has no
  // letters, stays equal and skips the second look-up.
  if (jina == pripona) jina = platform::ext_like(".X", pripona);
  if (!platform::is_absent(jmeno + pripona)) return pripona;
  if (jina != pripona && !platform::is_absent(jmeno + jina)) return jina;
  if (implicitni) platform::set_error_afterword(options::see_help());
  return pripona;
}

std::string vlastni_pripona(std::string_view pripona, std::string_view vlastni) {
  return platform::ext_like(pripona, vlastni);
}

bool je_pripona(std::string_view a, std::string_view b) { return platform::same_ext(a, b); }

}  // namespace filearg
