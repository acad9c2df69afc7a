#pragma once
// The file a program works on, named by a command-line parameter.

#include <cstdint>
#include <string>
#include <string_view>

namespace filearg {

/// Names the file of command-line parameter `parametr` (or `implicitni_jmeno`
/// when absent): `jmeno` is its full directory and name, `pripona` its
/// extension with the dot. An empty extension or ".SYN" (any case) becomes
/// `implicitni_pripona`, in lower case when the typed extension (or, with
/// none typed, the name) is lower case. Then najdi_vstup picks the case of
/// the extension.
void jmeno_souboru(std::uint8_t parametr, std::string_view implicitni_jmeno,
                   std::string_view implicitni_pripona, std::string& jmeno,
                   std::string& pripona);

/// The extension of the input file `jmeno` + `pripona` that a program
/// reads: `pripona`, or when no such file exists and the same name with the
/// extension in the other case does (gram.snt for gram.SNT), that one, as
/// DOS, where both are one file, would have it. When no file exists at all
/// and the name is the default one (`implicitni`), the run-time error that
/// follows ends with the line "viz NAME --help".
std::string najdi_vstup(const std::string& jmeno, const std::string& pripona, bool implicitni);

/// The extension `vlastni` (upper case, dot included) that a program
/// supplies itself beside a file whose extension is `pripona`, in the case
/// of `pripona`: lower when it has lower-case letters and no upper-case ones.
std::string vlastni_pripona(std::string_view pripona, std::string_view vlastni);

/// True when extension `a` equals `b` regardless of case.
bool je_pripona(std::string_view a, std::string_view b);

}  // namespace filearg
