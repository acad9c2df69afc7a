#include "common/options.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "platform/io.h"
#include "platform/runtime.h"
#include "platform/screen.h"

#ifndef TOOLCHAIN_VERSION
#define TOOLCHAIN_VERSION "0.0.0"
#endif

namespace options {

namespace {

/// The options every program has, before its own.
const std::vector<option> common_options = {
    {'h', "help", nullptr, "show this help and exit"},
    {0, "version", nullptr, "show the program's name and version and exit"},
    {'q', "quiet", nullptr, "draw no progress on the terminal"},
    // For tests only, and so kept out of the help: the panel is drawn after
    // DELAY milliseconds instead of half a second, the last one is shown
    // HOLD milliseconds before the program ends (with a pipe as standard
    // input, sooner when the pipe gives a byte or ends), and redraws come at most
    // every INTERVAL milliseconds instead of every 100.
    {0, "screen-test", "DELAY[,HOLD[,INTERVAL]]", nullptr},
};

/// Reads "DELAY[,HOLD[,INTERVAL]]" into `t`; false when it is not one to
/// three numbers of milliseconds (at most ten minutes each).
bool read_screen_test(std::string_view v, platform::screen_timing& t) {
  int numbers[3] = {0, 0, t.interval_ms};
  int count = 0;
  const char* p = v.data();
  const char* end = v.data() + v.size();
  while (count < 3) {
    auto r = std::from_chars(p, end, numbers[count]);
    if (r.ec != std::errc() || numbers[count] < 0 || numbers[count] > 600000) return false;
    ++count;
    p = r.ptr;
    if (p == end) break;
    if (*p++ != ',') return false;
  }
  if (p != end) return false;
  t.delay_ms = numbers[0];
  t.hold_ms = numbers[1];
  t.interval_ms = numbers[2];
  return true;
}

/// The command line that read_command_line kept, and the program's name.
command_line kept;
/// The name of the program whose command line it is.
std::string_view program_name;

/// The option of `info` called `long_name`, or of letter `short_name`.
const option* find(const program_info& info, std::string_view long_name, char short_name) {
  for (const auto* list : {&common_options, &info.own_options})
    for (const option& o : *list)
      if ((short_name != 0 && o.short_name == short_name) ||
          (short_name == 0 && long_name == o.long_name))
        return &o;
  return nullptr;
}

/// Records that option `o` was given with `value`.
void take(command_line& c, const option& o, std::string value) {
  std::string_view name = o.long_name;
  platform::screen_timing t;
  if (name == "screen-test" && !read_screen_test(value, t) && c.fault.empty())
    c.fault = "volba \"--screen-test\" chce DELAY[,HOLD[,INTERVAL]] v milisekundach";
  if (name == "help")
    c.help = true;
  else if (name == "version")
    c.version = true;
  else if (name == "quiet")
    c.quiet = true;
  else
    c.given.emplace_back(o.long_name, std::move(value));
}

/// The column of an option's help, from 0, and the widest line of help.
constexpr std::size_t help_column = 26;
constexpr std::size_t help_width = 79;

/// One option's line of the help text: its names, then its help at column
/// 27, its words wrapped onto lines of their own at that column where they
/// would pass the width; nothing for an option kept out of the help.
std::string help_line(const option& o) {
  if (o.help == nullptr) return {};
  std::string line = "  ";
  line += o.short_name != 0 ? std::string{'-', o.short_name, ','} + " " : "    ";
  line += "--";
  line += o.long_name;
  if (o.value_name != nullptr) {
    line += '=';
    line += o.value_name;
  }
  line += line.size() < help_column ? std::string(help_column - line.size(), ' ')
                                    : std::string("\n") + std::string(help_column, ' ');
  std::size_t line_start = line.rfind('\n') + 1;  // 0 when there is none
  std::string_view words = o.help;
  bool first = true;
  while (!words.empty()) {
    std::size_t blank = words.find(' ');
    std::string_view word = words.substr(0, blank);
    words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
    if (!first && line.size() - line_start + 1 + word.size() > help_width) {
      line += '\n';
      line_start = line.size();
      line += std::string(help_column, ' ');
    } else if (!first) {
      line += ' ';
    }
    line += word;
    first = false;
  }
  line += '\n';
  return line;
}

}  // namespace

command_line parse(const program_info& info, const std::vector<std::string>& args) {
  command_line c;
  // The first fault found is the one reported.
  auto fault = [&](std::string_view what, std::string_view arg, std::string_view why = "") {
    if (c.fault.empty()) c.fault = std::string(what) + " \"" + std::string(arg) + "\"" + std::string(why);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      c.positional.insert(c.positional.end(), args.begin() + long(i) + 1, args.end());
      break;
    }
    if (a.size() < 2 || a[0] != '-') {
      c.positional.push_back(a);
      continue;
    }
    if (a[1] == '-') {
      std::size_t eq = a.find('=');
      std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const option* o = find(info, name, 0);
      if (o == nullptr) {
        fault("neznama volba", a.substr(0, eq));
      } else if (o->value_name == nullptr) {
        if (eq != std::string::npos) fault("volba", "--" + name, " nebere hodnotu");
        take(c, *o, "");
      } else if (eq != std::string::npos) {
        take(c, *o, a.substr(eq + 1));
      } else if (i + 1 < args.size()) {
        take(c, *o, args[++i]);
      } else {
        fault("volba", a, " chce hodnotu");
      }
      continue;
    }
    // A cluster of short options; one that takes a value takes the rest.
    for (std::size_t k = 1; k < a.size(); ++k) {
      const option* o = find(info, "", a[k]);
      if (o == nullptr) {
        fault("neznama volba", std::string{'-', a[k]});
        break;
      }
      if (o->value_name == nullptr) {
        take(c, *o, "");
        continue;
      }
      if (k + 1 < a.size())
        take(c, *o, a.substr(k + 1));
      else if (i + 1 < args.size())
        take(c, *o, args[++i]);
      else
        fault("volba", std::string{'-', a[k]}, " chce hodnotu");
      break;
    }
  }
  if (c.positional.size() > info.max_params && c.fault.empty())
    c.fault = extra_param(c.positional[info.max_params]);
  return c;
}

std::string help_text(const program_info& info) {
  std::string t = "Usage: ";
  t += info.name;
  t += " [OPTION]... ";
  t += info.synopsis;
  t += "\n";
  t += info.description;
  t += "\nOptions:\n";
  for (const auto* list : {&common_options, &info.own_options})
    for (const option& o : *list) t += help_line(o);
  t += "      --                  end the options: every later word is a parameter\n";
  t += "\nExit codes:\n";
  t += info.exit_codes;
  t += info.max_params == std::size_t(-1)
           ? "  64   the command line cannot be used (an unknown option, a missing value)\n"
           : "  64   the command line cannot be used (an unknown option, a missing value,\n"
             "       a parameter too many)\n";
  t += "A run-time error ends the program with \"Runtime error N at PLACE.\" on\n"
       "standard error and exit code N:\n"
       "  2    file not found\n"
       "  3    path not found\n"
       "  5    access denied\n"
       "  100  read past the end of a file\n";
  t += info.filter ? "  101  write failed (a full disk)\n" : "  101  write failed (a full disk, a closed pipe)\n";
  t += "  201  range error: a limit of the store exceeded\n"
       "  203  not enough memory\n";
  if (info.filter)
    t += "A closed pipe on standard output (its reader, such as head, has gone)\n"
         "ends the program quietly, by the signal SIGPIPE.\n";
  return t;
}

std::string version_text(const program_info& info) {
  return std::string(info.name) + " (grammar toolchain) " + std::string(version()) + "\n";
}

std::string_view version() { return TOOLCHAIN_VERSION; }

void read_command_line(int argc, char** argv, const program_info& info) {
  platform::set_command_line(argc, argv);
  if (info.filter) platform::die_of_closed_pipe();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  kept = parse(info, args);
  program_name = info.name;
  if (!kept.fault.empty()) refuse(kept.fault);
  if (kept.help || kept.version) {
    platform::place here(kept.help ? "help" : "version");
    std::string text = kept.help ? help_text(info) : version_text(info);
    if (int err = platform::write_out(1, text); err != 0) platform::io_error(err, true);
    platform::halt(0);
  }
  platform::screen_timing t;
  if (given("screen-test") && read_screen_test(value("screen-test"), t)) platform::set_screen_timing(t);
  platform::set_params(kept.positional);
}

std::string extra_param(std::string_view arg) { return "nadbytecny parametr \"" + std::string(arg) + "\""; }

std::string see_help() { return "viz " + std::string(program_name) + " --help"; }

bool given(std::string_view long_name) {
  for (const auto& [name, v] : kept.given)
    if (name == long_name) return true;
  return false;
}

std::string value(std::string_view long_name) {
  std::string last;
  for (const auto& [name, v] : kept.given)
    if (name == long_name) last = v;
  return last;
}

std::vector<std::string> values(std::string_view long_name) {
  std::vector<std::string> all;
  for (const auto& [name, v] : kept.given)
    if (name == long_name) all.push_back(v);
  return all;
}

bool quiet() { return kept.quiet; }

void refuse(std::string_view fault) {
  platform::write_out(2, std::string(program_name) + ": " + std::string(fault) + "; " + see_help() + "\n");
  platform::halt(usage_error);
}

}  // namespace options
