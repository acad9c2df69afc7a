#include "platform/runtime.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/io.h"
#include "platform/screen.h"

namespace platform {

exit_procedure exit_proc = nullptr;
halt_hook on_halt = nullptr;
const char* place_now = "";

namespace {

std::vector<std::string> g_params;  // the parameters, 1 onwards

/// Runs the exit procedures in force until none is left.
void run_exit_procedures() {
  while (exit_proc != nullptr) {
    exit_procedure p = exit_proc;
    exit_proc = nullptr;
    p();
  }
}

/// Writes the whole text to standard error, as far as it goes.
void write_stderr(const char* s, std::size_t size) { write_out(2, std::string_view(s, size)); }

/// A text of fixed room, filled without allocating: the run-time error's
/// report is made where memory may have run out.
struct fixed_text {
  char s[8192];  // a full path, a line of its own and the error's
  std::size_t n = 0;
  void add(std::string_view t) {
    std::size_t k = std::min(t.size(), sizeof s - n);
    std::memcpy(s + n, t.data(), k);
    n += k;
  }
  void add(int v) {
    char digits[16];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    add(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
  }
};

/// The line a run-time error writes after its own, and the one a failed
/// file operation puts before it.
fixed_text g_afterword;
fixed_text g_note;

/// One file to remove should the program end early. `used` is set after
/// the name is written and cleared before it changes, so that a signal
/// handler never sees half a name. Only the process that entered a file
/// removes it: a child forked from it (a test's) leaves it to its parent.
struct unfinished {
  volatile std::sig_atomic_t used;
  pid_t owner;
  char name[PATH_MAX];
};
/// Room for every file a program has unfinished at one time, with some to
/// spare: zero as the program starts, with no initialiser that would write
/// (and so touch) its pages.
unfinished g_unfinished[16];
/// The entries up to which any was ever used: the rest are not looked at.
volatile std::sig_atomic_t g_unfinished_top = 0;

/// The signals that end a program from outside and that it cleans up after.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

/// The signals held back while a handler of one of them runs, so that none
/// breaks into the panel's erasing: the ending signals and SIGTSTP.
sigset_t handled_signals() {
  sigset_t s;
  sigemptyset(&s);
  for (int sig : ending_signals) sigaddset(&s, sig);
  sigaddset(&s, SIGTSTP);
  return s;
}

/// Installs `handler` for `sig`. Async-signal-safe.
void install(int sig, void (*handler)(int)) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sa.sa_mask = handled_signals();
  sigaction(sig, &sa, nullptr);
}

/// Takes the action of `sig`'s default (ending or stopping the process),
/// from within its handler.
void default_action(int sig) {
  install(sig, SIG_DFL);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, sig);
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
  std::raise(sig);
}

/// Dies of `sig` as its default would have it, after taking the panel away
/// and removing the unfinished files.
void end_by_signal(int sig) {
  screen_finish_now();
  remove_unfinished_files();
  default_action(sig);
  std::_Exit(128 + sig);  // not reached: the signal ends the process
}

/// Stops the process as SIGTSTP's default would, after taking the panel
/// away; once continued, catches SIGTSTP again, and the panel comes back
/// at the next drawing.
void stop_by_signal(int sig) {
  int saved_errno = errno;
  screen_pause();
  default_action(sig);
  install(sig, stop_by_signal);
  errno = saved_errno;
}

/// Installs end_by_signal for the ending signals and stop_by_signal for
/// SIGTSTP, except any that whoever started the program chose to ignore (as
/// nohup does SIGHUP, and a shell without job control SIGTSTP).
void catch_signals() {
  auto unless_ignored = [](int sig, void (*handler)(int)) {
    struct sigaction old{};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    install(sig, handler);
  };
  for (int sig : ending_signals) unless_ignored(sig, end_by_signal);
  unless_ignored(SIGTSTP, stop_by_signal);
}

}  // namespace

int unfinished_file(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  for (int i = 0; i < int(std::size(g_unfinished)); ++i) {
    unfinished& u = g_unfinished[i];
    if (u.used) continue;
    std::memcpy(u.name, name.c_str(), name.size() + 1);
    u.owner = ::getpid();
    if (i >= g_unfinished_top) g_unfinished_top = i + 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    u.used = 1;
    return i;
  }
  runtime_error(range_error);
}

void finished_file(int entry) {
  if (entry >= 0 && entry < int(std::size(g_unfinished))) g_unfinished[entry].used = 0;
}

void remove_unfinished_files() {
  pid_t me = ::getpid();
  for (int i = 0; i < g_unfinished_top; ++i) {
    unfinished& u = g_unfinished[i];
    if (!u.used || u.owner != me) continue;
    ::unlink(u.name);
    u.used = 0;
  }
}

void set_command_line(int argc, char** argv) {
  g_params.assign(argv + (argc > 0 ? 1 : argc), argv + (argc > 0 ? argc : 0));
  std::set_new_handler([] { runtime_error(heap_overflow); });
  // A reader that closes its end of a pipe makes writing fail (error 101)
  // instead of killing the process before its exit procedure runs; so does
  // a file that grows past the size limit of the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  catch_signals();
  std::atexit([] {
    run_exit_procedures();
    remove_unfinished_files();
    screen_finish();
  });
}

void die_of_closed_pipe() { std::signal(SIGPIPE, SIG_DFL); }

void set_params(std::vector<std::string> params) { g_params = std::move(params); }

int param_count() { return static_cast<int>(g_params.size()); }

std::string param_str(int n) {
  if (n < 1 || n > param_count()) return "";
  return g_params[static_cast<std::size_t>(n) - 1];
}

void set_error_afterword(std::string_view line) {
  g_afterword.n = 0;
  if (line.empty()) return;
  g_afterword.add(line.substr(0, sizeof g_afterword.s - 1));
  g_afterword.add("\n");
}

std::string_view error_afterword() {
  return g_afterword.n == 0 ? std::string_view() : std::string_view(g_afterword.s, g_afterword.n - 1);
}

void halt(int code) {
  run_exit_procedures();
  screen_finish();
  if (on_halt != nullptr) on_halt(code);
  remove_unfinished_files();
  std::_Exit(code);
}

void runtime_error(int code) {
  // An error raised while the exit procedures run (stdout_ failing to close
  // after an earlier error) adds its own line; the first error's code stands.
  // Nothing here allocates, so that error 203 is reported like any other.
  static int first_code = 0;
  static fixed_text pending;
  fixed_text line = g_note;
  g_note.n = 0;
  line.add("Runtime error ");
  line.add(code);
  line.add(" at ");
  line.add(current_place());
  line.add(".\n");
  fixed_text out;
  if (first_code == 0 && code == heap_overflow) {
    // The exit procedures may need memory themselves: the report goes
    // out first, and an error they raise adds its line after it.
    first_code = code;
    if (screen_line_open()) out.add("\n");
    out.add(std::string_view(line.s, line.n));
    write_stderr(out.s, out.n);
    out.n = 0;
    run_exit_procedures();
  } else if (first_code == 0) {
    first_code = code;
    pending = line;
    run_exit_procedures();
    out = pending;
  } else {
    out = pending;
    out.add(std::string_view(line.s, line.n));
    pending.n = 0;
  }
  screen_finish();
  int code_out = first_code;
  if (on_halt != nullptr) {
    first_code = 0;
    on_halt(code_out);
  }
  remove_unfinished_files();
  // Standard output on the same terminal may have left a line open.
  if (out.n > 0 && screen_line_open()) write_stderr("\n", 1);
  if (g_afterword.n > 0) out.add(std::string_view(g_afterword.s, g_afterword.n));
  write_stderr(out.s, out.n);
  std::_Exit(code_out);
}

void file_error(std::string_view name, std::string_view what, int code) {
  fixed_text& n = g_note;
  n.n = 0;
  if (name.empty()) {
    n.add("standardni vystup: ");
  } else {
    char cwd[PATH_MAX];
    if (name[0] != '/' && ::getcwd(cwd, sizeof cwd) != nullptr) {
      n.add(cwd);
      if (n.n > 0 && n.s[n.n - 1] != '/') n.add("/");
    }
    n.add(name);
    n.add(": soubor ");
  }
  n.add(what);
  n.add("\n");
  runtime_error(code);
}

void io_error(int err, bool writing) { runtime_error(io_error_code(err, writing)); }

}  // namespace platform
