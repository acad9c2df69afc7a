#pragma once
// Descriptors: opening, reading and writing, each retried while a signal
// breaks in, and the run-time error numbers of their failures. Failures
// come back as values: nothing here ends the program or touches the
// screen, so the parser library shares it.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Opens `path` with open(2)'s `flags` and `mode`, again while a signal
/// breaks in: the descriptor, or -1 with errno set.
int open_fd(const std::string& path, int flags, unsigned mode = 0);

/// Reads up to n bytes of fd into buf, again while a signal breaks in: how
/// many (0 at the end), or -1 with errno set.
long read_fd(int fd, void* buf, std::size_t n);

/// Writes all of s to fd, again while a signal breaks in and waiting while
/// a non-blocking descriptor is full; returns 0 or the errno of the failure
/// (EIO for a write that took nothing). Async-signal-safe.
int write_out(int fd, std::string_view s);

/// The run-time error number for a failed file operation's errno;
/// `writing` picks 101 over 100 for device errors.
int io_error_code(int err, bool writing);

/// The run-time error number of a failed open of `name` with errno `err`:
/// a missing file is 2, a missing directory on the way to it 3.
int open_error_code(const std::string& name, int err, bool writing);

/// The folder part of a path, with its closing "/" ("" for a bare name).
std::string folder_of(const std::string& name);

}  // namespace platform
