#pragma once
// When a file was last changed.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// The time of the last change of the file `name`, in nanoseconds since the
/// epoch; none when there is no such file or it cannot be looked at.
std::optional<std::int64_t> modified_ns(const std::string& name);

}  // namespace platform
