#pragma once
// Progress indicators on the screen: a percentage counter and a spinner,
// each drawn at the place where it was started.

#include <cstdint>

namespace progress {

/// Draws "   0" at the cursor and arms the counter for `celkem` steps.
void procenta_start(std::int32_t celkem);
namespace detail {
/// The steps counted, and the count at which the percentage next grows
/// (never, for an unarmed total).
extern std::int32_t count, next_count;
/// Redraws the counter when its percentage has grown.
void ukaz_procenta();
}  // namespace detail

/// Counts one step; redraws the counter when its percentage grows. Most
/// steps change nothing: they cost a comparison.
inline void procenta_krok() {
  if (++detail::count >= detail::next_count) detail::ukaz_procenta();
}
/// Draws the spinner's first character at the cursor; it turns every `perioda` steps.
void vrtule_start(std::int32_t perioda);
/// Counts one step; advances the spinner every period steps.
void vrtule_krok();

}  // namespace progress
