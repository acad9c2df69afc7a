#pragma once
// The command line of every program: options in the manner of Linux tools
// (-h/--help, --version, -q/--quiet, "--", the program's own options) taken
// out, the positional parameters left for platform::param_str in their order.

#include <string>
#include <string_view>
#include <vector>

namespace options {

/// The exit code of a command line that cannot be used (an unknown option,
/// a missing value), as sysexits.h numbers it.
constexpr int usage_error = 64;

/// One option of a program: `-s`, `--long`, or both.
struct option {
  char short_name;         ///< the letter after "-", or 0 for none
  const char* long_name;   ///< the word after "--"
  const char* value_name;  ///< the value's name in the help text; nullptr for a flag
  const char* help;        ///< one line for the help text; nullptr keeps the option out of it
};

/// What a program says of itself in its help text.
struct program_info {
  const char* name;                 ///< the program's name
  const char* synopsis;             ///< what follows "[OPTION]..." in the usage line
  const char* description;          ///< what it reads and writes, in lines of at most 78
  std::vector<option> own_options;  ///< the program's options beside the common ones
  const char* exit_codes;           ///< one line per exit code
  /// A filter: a closed pipe on standard output ends it quietly, by SIGPIPE,
  /// as it ends cat; otherwise that is run-time error 101.
  bool filter = false;
  /// The most parameters it takes; one more is refused like an unknown option.
  std::size_t max_params = 1;
};

/// What the command line holds once read.
struct command_line {
  std::vector<std::string> positional;  ///< the parameters that are not options, in order
  std::vector<std::pair<std::string, std::string>> given;  ///< long name and value, in order
  bool help = false;
  bool version = false;
  bool quiet = false;
  std::string fault;  ///< why the line cannot be used; empty when it can
};

/// Splits `args` (without the program's name) by the options of `info`;
/// parameters beyond info.max_params are a fault.
/// A value follows its option as "--name=V", "--name V", "-xV" or "-x V";
/// flags may be joined ("-qx"); "-" alone is a parameter; after "--"
/// everything is.
command_line parse(const program_info& info, const std::vector<std::string>& args);

/// The help text: usage, description, options, exit codes.
std::string help_text(const program_info& info);

/// "NAME (grammar toolchain) VERSION".
std::string version_text(const program_info& info);

/// The project's version, as the build sets it.
std::string_view version();

/// Reads the process's command line, first thing in main: answers --help
/// and --version on standard output and ends with 0; a line that cannot be
/// used gets one line on standard error and exit code 64, before anything
/// is read or written; otherwise the positional parameters become the
/// parameters of platform::param_str and the options are kept for given().
void read_command_line(int argc, char** argv, const program_info& info);

/// The fault of a parameter beyond those a program takes.
std::string extra_param(std::string_view arg);

/// "viz NAME --help", NAME the program whose command line was read.
std::string see_help();

/// True when the option of this long name was given.
bool given(std::string_view long_name);
/// The value last given to the option, or "" when none was.
std::string value(std::string_view long_name);
/// Every value given to the option, in order.
std::vector<std::string> values(std::string_view long_name);
/// True when -q or --quiet was given: no screen at all.
bool quiet();

/// Ends the program on a command line that cannot be used: one line on
/// standard error, "NAME: FAULT; viz NAME --help", and exit code 64.
[[noreturn]] void refuse(std::string_view fault);

}  // namespace options
