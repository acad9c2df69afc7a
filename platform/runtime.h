#pragma once
// Process services: the command line, the exit procedure, halting and
// run-time errors.

#include <signal.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// An exit procedure: runs when the program ends, however it ends.
using exit_procedure = void (*)();

/// The exit procedure in force. Ending the program takes it out and runs it,
/// again for as long as the one that ran installed another.
extern exit_procedure exit_proc;

/// The run-time error numbers that the programs end with.
enum runtime_error_code : int {
  file_not_found = 2,
  path_not_found = 3,
  access_denied = 5,
  disk_read_error = 100,
  disk_write_error = 101,
  range_error = 201,
  heap_overflow = 203,
};

/// Where a harness (a fuzz target) takes over the end of the program: when
/// set, halt and runtime_error call it with the exit code instead of ending
/// the process, after the exit procedures and before the unfinished files
/// are removed; it must not return (it throws).
using halt_hook = void (*)(int code);
extern halt_hook on_halt;

/// Ends the program with `code` after the exit procedures have run and the
/// unfinished files are removed.
[[noreturn]] void halt(int code);

/// Ends the program with "Runtime error N at PLACE." on standard error and
/// exit code N, after the exit procedures have run.
[[noreturn]] void runtime_error(int code);

/// Ends the program with run-time error `code` of a file operation: the
/// line "PATH: soubor WHAT" (PATH the file's full path; for the empty name,
/// standard output, "standardni vystup: WHAT") comes before the error's.
[[noreturn]] void file_error(std::string_view name, std::string_view what, int code);

/// Sets a line that a run-time error writes after its own, such as where
/// help is to be found; "" for none. Longer lines are cut.
void set_error_afterword(std::string_view line);
/// The line set by set_error_afterword ("" for none).
std::string_view error_afterword();

/// Ends the program with the run-time error that matches a failed file
/// operation's errno.
[[noreturn]] void io_error(int err, bool writing = false);

/// The name of the operation now running, kept by `place`.
extern const char* place_now;

/// Names the operation now running, as the PLACE of a run-time error;
/// the name in force before is restored when the guard ends.
class place {
 public:
  explicit place(const char* name) : saved_(place_now) { place_now = name; }
  ~place() { place_now = saved_; }
  place(const place&) = delete;
  place& operator=(const place&) = delete;

 private:
  const char* saved_;
};

/// The name of the operation now running ("" before any).
inline const char* current_place() { return place_now; }

/// Holds every signal back while it lives, so that a handler finds no step
/// half done: the panel half sent, or a file created and not yet entered
/// as unfinished.
class signals_held {
 public:
  signals_held() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &saved_);
  }
  ~signals_held() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  signals_held(const signals_held&) = delete;
  signals_held& operator=(const signals_held&) = delete;

 private:
  sigset_t saved_;
};

/// Enters a file that the program removes should it end before the file is
/// finished: at a run-time error, a halt, the end of main, or the signals
/// SIGINT, SIGTERM, SIGHUP and SIGQUIT. Returns its entry (-1 for a name too long
/// for any file, which therefore cannot exist).
int unfinished_file(const std::string& name);
/// Forgets the entry: its file was finished, moved away or removed.
void finished_file(int entry);
/// Removes every file still entered and forgets them; safe in a signal
/// handler.
void remove_unfinished_files();

/// The runtime's start-up, first thing in main: keeps the command line for
/// param_count and param_str, runs the exit procedures when main returns,
/// makes a failed allocation run-time error 203, makes SIGINT, SIGTERM,
/// SIGHUP and SIGQUIT take the screen's panel away and remove the unfinished files
/// before the process dies of them, and makes SIGTSTP take the panel away
/// before the process stops.
void set_command_line(int argc, char** argv);
/// Makes a closed pipe end the program as it ends a filter: the process dies
/// of SIGPIPE at once, with no message, instead of run-time error 101.
void die_of_closed_pipe();
/// Replaces the parameters that param_count and param_str give (the
/// positional ones, once the options are taken out).
void set_params(std::vector<std::string> params);
/// Number of command-line parameters.
int param_count();
/// Command-line parameter n (counted from 1), as typed; "" beyond the count.
std::string param_str(int n);

}  // namespace platform
