#include "common/progress.h"

#include <limits>
#include <string>

#include "platform/screen.h"

namespace progress {

namespace {

std::int32_t total = 0;
std::int32_t last_percentage = 0;
int counter_x = 1, counter_y = 1;

std::int32_t period = 0;
std::int32_t spinner_count = 0;
int phase = 0;
int spinner_x = 1, spinner_y = 1;

/// The spinner's characters by phase, code page 437.
constexpr char spinner_chars[4] = {'/', '\xC4', '\\', '\xB3'};

/// The first count whose percentage of `total` is above p; none for an
/// unarmed total, which shows nothing.
std::int32_t count_above(std::int32_t p) {
  if (total == 0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>((static_cast<std::int64_t>(p + 1) * total + 99) / 100);
}

/// Writes `text` at (x, y) and puts the cursor back where it was.
void draw_at(int x, int y, std::string_view text) {
  // Drawing leaves the cursor where it was: with no screen to be seen, nothing is drawn.
  if (!platform::screen_active()) return;
  int saved_x = platform::wherex(), saved_y = platform::wherey();
  platform::gotoxy(x, y);
  platform::scr_write(text);
  platform::gotoxy(saved_x, saved_y);
}

}  // namespace

namespace detail {
std::int32_t count = 0;
std::int32_t next_count = std::numeric_limits<std::int32_t>::max();
}  // namespace detail

using detail::count;
using detail::next_count;

void procenta_start(std::int32_t celkem) {
  counter_x = platform::wherex();
  counter_y = platform::wherey();
  platform::scr_write("   0");
  total = celkem;
  count = 0;
  last_percentage = 0;
  next_count = count_above(0);
}

void detail::ukaz_procenta() {
  if (total == 0) return;
  std::int32_t p = static_cast<std::int32_t>(static_cast<std::int64_t>(count) * 100 / total);
  if (p <= last_percentage) return;
  last_percentage = p;
  next_count = count_above(p);
  if (!platform::screen_active()) return;
  std::string text = std::to_string(p);
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  draw_at(counter_x, counter_y, text);
}

void vrtule_start(std::int32_t perioda) {
  period = perioda;
  spinner_count = 0;
  phase = 0;
  spinner_x = platform::wherex();
  spinner_y = platform::wherey();
  platform::scr_write(std::string_view(&spinner_chars[0], 1));
}

void vrtule_krok() {
  ++spinner_count;
  if (spinner_count != period) return;
  spinner_count = 0;
  phase = (phase + 1) % 4;
  draw_at(spinner_x, spinner_y, std::string_view(&spinner_chars[phase], 1));
}

}  // namespace progress
