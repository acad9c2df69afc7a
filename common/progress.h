#pragma once
// Progress indicators on the screen: a percentage counter and a spinner,
// each drawn at the place where it was started.

#include <cstdint>

namespace progress {

/// Draws "   0" at the cursor and arms the counter for `celkem` steps.
void procenta_start(std::int32_t celkem);
/// Counts one step; redraws the counter when its percentage grows.
void procenta_krok();
/// Draws the spinner's first character at the cursor; it turns every `perioda` steps.
void vrtule_start(std::int32_t perioda);
/// Counts one step; advances the spinner every period steps.
void vrtule_krok();

}  // namespace progress
