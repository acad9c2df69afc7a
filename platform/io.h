#pragma once
// The run-time error numbers of failed file operations: what a failed open,
// read or write of a descriptor comes to, reported as a value. Nothing here
// ends the program or touches the screen, so the parser library shares it.

#include <string>

namespace platform {

/// The run-time error number for a failed file operation's errno;
/// `writing` picks 101 over 100 for device errors.
int io_error_code(int err, bool writing);

/// The run-time error number of a failed open of `name` with errno `err`:
/// a missing file is 2, a missing directory on the way to it 3.
int open_error_code(const std::string& name, int err, bool writing);

/// The folder part of a path, with its closing "/" ("" for a bare name).
std::string folder_of(const std::string& name);

}  // namespace platform
