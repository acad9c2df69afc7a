/*
 * Turns a command-line parameter, or a default name, into a full file name and an extension,
 * leaving the work on paths and letter case to the platform.
 */
#include "common/filearg.h"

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
  // A lone dot is not empty: "gram." keeps ".", while "gram" takes the default extension in the
  // case of its name.
  if (pripona.empty() || platform::same_ext(pripona, ".SYN"))
    pripona = platform::ext_like(pripona.empty() ? parts.name : pripona, implicitni_pripona);
  jmeno = parts.dir + parts.name;
}

std::string vlastni_pripona(std::string_view pripona, std::string_view vlastni) {
  return platform::ext_like(pripona, vlastni);
}

bool je_pripona(std::string_view a, std::string_view b) { return platform::same_ext(a, b); }

}  // namespace filearg
