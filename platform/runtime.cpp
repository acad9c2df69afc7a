#include "platform/runtime.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace platform {

exit_procedure exit_proc = nullptr;
halt_hook on_halt = nullptr;

namespace {

std::vector<std::string> g_params;  // the parameters, 1 onwards
const char* g_place = "";

/// Runs the exit procedures in force until none is left.
void run_exit_procedures() {
  while (exit_proc != nullptr) {
    exit_procedure p = exit_proc;
    exit_proc = nullptr;
    p();
  }
}

/// Writes the whole text to standard error, retrying partial writes.
void write_stderr(const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(2, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void set_command_line(int argc, char** argv) {
  g_params.assign(argv + (argc > 0 ? 1 : argc), argv + (argc > 0 ? argc : 0));
  std::set_new_handler([] { runtime_error(heap_overflow); });
  // A reader that closes its end of a pipe makes writing fail (error 101)
  // instead of killing the process before its exit procedure runs.
  std::signal(SIGPIPE, SIG_IGN);
  std::atexit([] {
    run_exit_procedures();
    screen_finish();
  });
}

void set_params(std::vector<std::string> params) { g_params = std::move(params); }

int param_count() { return static_cast<int>(g_params.size()); }

std::string param_str(int n) {
  if (n < 1 || n > param_count()) return "";
  return g_params[static_cast<std::size_t>(n) - 1];
}

place::place(const char* name) : saved_(g_place) { g_place = name; }
place::~place() { g_place = saved_; }
const char* current_place() { return g_place; }

void halt(int code) {
  run_exit_procedures();
  screen_finish();
  if (on_halt != nullptr) on_halt(code);
  std::_Exit(code);
}

void runtime_error(int code) {
  // An error raised while the exit procedures run (stdout_ failing to close
  // after an earlier error) adds its own line; the first error's code stands.
  static int first_code = 0;
  static std::string pending;
  std::string line = "Runtime error " + std::to_string(code) + " at " + current_place() + ".\n";
  if (first_code == 0) {
    first_code = code;
    pending = line;
    run_exit_procedures();
    line = pending;
  } else {
    line = pending + line;
    pending.clear();
  }
  screen_finish();
  int code_out = first_code;
  if (on_halt != nullptr) {
    first_code = 0;
    on_halt(code_out);
  }
  // Standard output on the same terminal may have left a line open.
  if (screen_line_open()) line = "\n" + line;
  write_stderr(line);
  std::_Exit(code_out);
}

int io_error_code(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
      return path_not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case ETXTBSY:
    case EEXIST:
    case EMFILE:
    case ENFILE:
    case EBUSY:
    case ENXIO:  // a FIFO with no reader, a device that is not there
    case ENODEV:
      return access_denied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return disk_write_error;
    case ENOMEM:
      return heap_overflow;
    default:
      return writing ? disk_write_error : disk_read_error;
  }
}

void io_error(int err, bool writing) { runtime_error(io_error_code(err, writing)); }

}  // namespace platform
