/*
 * Checks options::parse, options::help_text and options::version_text, mostly against one shared
 * program description. The parser tests flatten a whole command_line into one string, so a single
 * comparison covers parameters, options, common flags and the fault, and an unexpected extra shows
 * up as well. The help tests look for exact pieces of the finished text, which makes its columns
 * and line breaks part of what they fix.
 */
#include "common/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const options::program_info info = {
    "prog",
    "[NAME]",
    "Does things.\n",
    {{'s', "strict", nullptr, "be strict"}, {'i', "ident", "NAME", "the identifier class"}},
    "  0    done\n",
    false,
    3,  // NAME and two more
};

/// The command line as one text: positionals, then given options, then the
/// common flags and the fault.
std::string parsed(std::vector<std::string> args) {
  options::command_line c = options::parse(info, args);
  std::string t;
  for (const std::string& p : c.positional) t += "[" + p + "]";
  // An option that takes no value prints like one given an empty value: --strict yields " strict="
  // and --ident= yields " ident=".
  for (const auto& [name, value] : c.given) t += " " + name + "=" + value;
  if (c.help) t += " help";
  if (c.version) t += " version";
  if (c.quiet) t += " quiet";
  if (!c.fault.empty()) t += " fault: " + c.fault;
  return t;
}

// A value may follow "=", stand in the next argument or be glued to the letter: in -qiname, q is a
// flag and i takes the rest, "name". Repeated options are all kept in order under their long name.
// A lone "-" is a parameter; the first "--" is dropped and makes everything behind it a parameter.
TEST(Parse, TakesOptionsAnywhereAndKeepsParametersInOrder) {
  struct {
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {{}, ""},
      {{"gram", "/Rtmp"}, "[gram][/Rtmp]"},
      {{"-q", "gram", "--strict"}, "[gram] strict= quiet"},
      {{"gram", "--ident=id", "-i", "x", "-iy", "--ident", "z"}, "[gram] ident=id ident=x ident=y ident=z"},
      {{"-qs", "-qiname"}, " strict= ident=name quiet"},
      {{"-", "--", "-q", "--help"}, "[-][-q][--help]"},
      {{"--help", "--version"}, " help version"},
      {{"-h"}, " help"},
      {{"--ident="}, " ident="},
  };
  // The first case has no arguments, so the label is their number rather than args[0].
  for (const auto& c : cases) EXPECT_EQ(parsed(c.args), c.want) << c.args.size();
}

// What was read before the fault is kept: -qx still sets quiet. A surplus parameter yields to an
// option fault even when it comes earlier, as "d" does before --foo in the last case.
TEST(Parse, NamesTheFirstFault) {
  struct {
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {{"--foo"}, " fault: neznama volba \"--foo\""},
      {{"--foo=1", "--bar"}, " fault: neznama volba \"--foo\""},
      {{"-x"}, " fault: neznama volba \"-x\""},
      {{"-qx"}, " quiet fault: neznama volba \"-x\""},
      {{"--quiet=yes"}, " quiet fault: volba \"--quiet\" nebere hodnotu"},
      {{"--ident"}, " fault: volba \"--ident\" chce hodnotu"},
      {{"gram", "-i"}, "[gram] fault: volba \"-i\" chce hodnotu"},
      {{"--hel"}, " fault: neznama volba \"--hel\""},
      {{"a", "b", "c", "d"}, "[a][b][c][d] fault: nadbytecny parametr \"d\""},
      {{"a", "b", "--", "-c", "-d"}, "[a][b][-c][-d] fault: nadbytecny parametr \"-d\""},
      {{"a", "b", "c", "d", "--foo"}, "[a][b][c][d] fault: neznama volba \"--foo\""},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.args), c.want) << c.args[0];
}

TEST(HelpText, ListsEveryOptionAndEveryExitCode) {
  std::string t = options::help_text(info);
  // Searching backwards from position 0 can match only there, so this tests how the text begins.
  EXPECT_EQ(t.rfind("Usage: prog [OPTION]... [NAME]\nDoes things.\n", 0), 0u) << t;
  for (const char* s : {"-h, --help", "--version", "-q, --quiet", "-s, --strict", "-i, --ident=NAME",
                        "\n      --  ", "  0    done", "  64   ", "  2    ", "  3    ", "  5    ",
                        "  100  ", "  101  ", "  201  ", "  203  "})
    EXPECT_NE(t.find(s), std::string::npos) << s;
  EXPECT_EQ(options::version_text(info),
            "prog (grammar toolchain) " + std::string(options::version()) + "\n");
  EXPECT_NE(options::version(), "0.0.0");
}

// A help past the width goes on in lines of its own at the help's column,
// broken between words; one that fits stays on its line.
TEST(HelpText, WrapsALongHelpAtTheWidth) {
  const options::program_info wide = {
      "prog",
      "",
      "",
      {{0, "stack-limit", "N", "let the parser's stack hold N entries (default 1000000)"},
       {0, "comment", "OPEN,CLOSE", "comments run from OPEN to CLOSE, in place of { } (* *) and more words"},
       {0, "short", nullptr, "fits on its line"}},
      "",
  };
  std::string t = options::help_text(wide);
  EXPECT_NE(t.find("      --stack-limit=N     let the parser's stack hold N entries (default\n"
                   "                          1000000)\n"),
            std::string::npos)
      << t;
  // The option ends exactly at column 26, leaving no gap, so its help starts on the next line.
  // That line holds 26 + 51 = 77 characters; " *)" would make 80, over the limit of 79.
  EXPECT_NE(t.find("      --comment=OPEN,CLOSE\n"
                   "                          comments run from OPEN to CLOSE, in place of { } (*\n"
                   "                          *) and more words\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("      --short             fits on its line\n"), std::string::npos) << t;
  std::istringstream lines(t);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

}  // namespace
