#pragma once
// The command line: the SYN file (parameter 1) and the directory of the
// temporary files (parameter 2, "/R" or "/r" in front).

#include <string>
#include <string_view>

namespace rulexpand {

extern std::string s1;        ///< directory of the SYN file, with its closing "/"
extern std::string s2;        ///< name of the SYN file
extern std::string s3;        ///< extension of the SYN file, with its dot
extern bool zadano;           ///< at least one parameter was given
extern std::string ramdrive;  ///< directory of the temporary files; "" or ending in "/"

/// Splits the typed name of the SYN file into s1, s2, s3, made absolute;
/// no extension gives ".SYN" (".syn" for a lower-case name).
void rozloz_jmeno(std::string_view typed);

/// The directory that parameter 2 names, when it begins with "/R" or "/r":
/// the rest, with "/" appended when it does not end in one. False otherwise.
bool prijmi_ramdrive(std::string_view parametr, std::string& dir);

/// The SNT file written at the end: s1 + s2 + ".SNT", in the case of s3.
std::string jmeno_snt();

/// Reads both parameters and writes their messages: the SYN file (its
/// extension in the other case when only that file exists) on stdout, the
/// directory of the temporary files on the screen.
void zpracuj_parametry();

}  // namespace rulexpand
