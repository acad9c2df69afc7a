#pragma once
// An advisory lock on the directory of the temporary files, so that two runs
// sharing that directory take turns instead of overwriting each other's files.

#include <string>

namespace rulexpand {

/// Waits until no other run holds the directory `dir` ("" is the current
/// one), then holds it until odemkni_docasne or the end of the process.
void zamkni_docasne(const std::string& dir);

/// Gives the directory back; nothing happens when it is not held.
void odemkni_docasne();

}  // namespace rulexpand
