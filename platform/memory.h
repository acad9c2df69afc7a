#pragma once
// Clearing large stores without touching memory that was never used.

#include <cstddef>

namespace platform {

/// Sets n bytes at p to zero. Whole pages of a large range go back to the
/// system and read as zero when next touched, so pages never written cost
/// nothing.
void zero_bytes(void* p, std::size_t n);

}  // namespace platform
