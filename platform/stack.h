#pragma once
// Work that nests deeper than the process's own stack allows, run on a
// stack of its own.

#include <cstddef>
#include <functional>

namespace platform {

/// Runs `work` on a new stack of `bytes` (pages are taken as they are
/// touched) and returns when it ends; the caller waits meanwhile. An
/// exception leaving `work` passes on to the caller; a halt or a run-time
/// error inside it ends the program as anywhere else.
void run_on_stack(std::size_t bytes, const std::function<void()>& work);

}  // namespace platform
