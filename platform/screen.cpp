#include "platform/screen.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/io.h"
#include "platform/runtime.h"

namespace platform {

namespace detail {
bool screen_shown = false;
}

namespace {

// The VT100 sequences of the panel. (Split literals: a hex escape would
// swallow the letter or digit after ESC.)
constexpr std::string_view save_cursor = "\x1b" "7";
constexpr std::string_view restore_cursor = "\x1b" "8";
constexpr std::string_view line_down = "\x1b" "D";  // index: down a line, the column kept, scrolling at the bottom
constexpr std::string_view erase_line_rest = "\x1b[K";
constexpr std::string_view erase_down = "\x1b[J";
/// Takes away the panel below the cursor's line, the cursor kept: erasing
/// from the cursor to the end of the screen, with nothing to the right of
/// the cursor on its line (it stands behind the output's last character).
/// No cursor move, so nothing scrolls when a terminal made lower has cut the
/// panel off and left the cursor on its bottom row.
constexpr char erase_panel[] = "\x1b[J";

/// Moves the cursor (x, y) of a w × h screen over byte c the way writing
/// does: CR to column 1, LF and the right edge to column 1 of the next row.
/// True when the cursor was on the bottom row, so the screen scrolls.
inline bool advance(int& x, int& y, int w, int h, unsigned char c) {
  if (c == '\r') {
    x = 1;
    return false;
  }
  if (c != '\n' && ++x <= w) return false;
  x = 1;
  if (y < h) {
    ++y;
    return false;
  }
  return true;
}

/// The monotonic clock in nanoseconds, read the cheapest way the system has.
std::int64_t now_ns() {
  timespec ts;
#ifdef CLOCK_MONOTONIC_COARSE
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
#else
  clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
  return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

/// Same file: both descriptors name one terminal (or one pipe, in tests).
bool same_file(int a, int b) {
  struct stat sa, sb;
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  if (S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode)) return sa.st_rdev == sb.st_rdev;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

/// True when the locale of the environment writes UTF-8.
bool utf8_locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') continue;
    std::string s(v);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
  }
  return false;
}

/// Where standard output's text has left the cursor of the terminal on
/// standard error, when standard output is that terminal. The run is taken
/// to begin at the start of a line, where the shell leaves the cursor.
struct console_line {
  bool tracked = false;  // standard output is the terminal of standard error
  int width = 80;        // the terminal's width, as last asked
  int col = 1;           // where the next character goes
  bool pending = false;  // the last column is filled: the next character wraps first
} out_line;

/// Set when the shell had the terminal (the program was stopped): it gives
/// the terminal back at the start of a line. Set in a signal handler.
volatile sig_atomic_t line_given_back = 0;

/// The tracked line once the shell has given the terminal back.
console_line& current_line() {
  if (line_given_back != 0) {
    line_given_back = 0;
    out_line.col = 1;
    out_line.pending = false;
  }
  return out_line;
}

/// Follows text written to the terminal as it moves the cursor (the
/// terminal turns LF into CR LF; UTF-8 continuation bytes take no cell).
void follow(std::string_view s) {
  console_line& o = current_line();
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\n' || c == '\r') {
      o.col = 1;
      o.pending = false;
    } else if (c == '\b') {
      if (o.pending)
        o.pending = false;
      else if (o.col > 1)
        --o.col;
    } else if (c == '\t') {
      if (!o.pending) o.col = std::min(o.width, (o.col - 1) / 8 * 8 + 9);
    } else if (c < 0x20 || c == 0x7F || (c & 0xC0) == 0x80) {
      // controls and continuation bytes leave the cursor
    } else {
      if (o.pending) {
        o.col = 1;
        o.pending = false;
      }
      if (o.col < o.width)
        ++o.col;
      else
        o.pending = true;
    }
  }
}

/// Writes text of a console file, and follows it when it is standard output
/// on the terminal of standard error.
void write_console(int fd, std::string_view s) {
  if (fd == 1 && out_line.tracked) follow(s);
  if (int err = write_out(fd, s); err != 0) io_error(err, true);
}

/// The screen of a run with no display: only the cursor is kept, so that
/// callers that read it behave as on a terminal.
class null_screen final : public screen_device {
 public:
  void clear() override { x_ = y_ = 1; }
  int wherex() override { return x_; }
  int wherey() override { return y_; }
  void gotoxy(int x, int y) override {
    x_ = std::clamp(x, 1, width);
    y_ = std::clamp(y, 1, height);
  }
  void write(std::string_view s) override {
    for (char c : s) advance(x_, y_, width, height, static_cast<unsigned char>(c));
  }

 private:
  static constexpr int width = 80, height = 25;
  int x_ = 1, y_ = 1;
};

/// The screen shown on a terminal as a panel below the line where output
/// goes on (the anchor). Operations change an 80 x 25 screen in memory; the
/// panel is laid out from it at most once per interval, and only the lines
/// that changed are sent. Every drawing begins and ends at the anchor and
/// moves only relative to it, so the terminal may scroll freely between.
class terminal_screen final : public screen_device {
 public:
  terminal_screen(int fd, const screen_timing& t, int width, int height)
      : fd_(fd),
        fixed_w_(width),
        fixed_h_(height),
        interval_(std::int64_t(std::max(t.interval_ms, 0)) * 1000000),
        due_(now_ns() + std::int64_t(std::max(t.delay_ms, 0)) * 1000000),
        utf8_(utf8_locale()) {
    // The run begins at the start of a line.
    out_line.col = 1;
    out_line.pending = false;
    if (width > 0) out_line.width = width;
  }

  void clear() override {
    model_.clear();
    tick();
  }
  int wherex() override { return model_.wherex(); }
  int wherey() override { return model_.wherey(); }
  void gotoxy(int x, int y) override {
    model_.gotoxy(x, y);
    tick();
  }
  void write(std::string_view s) override {
    model_.write(s);
    // A line end begins a new phase of the run, perhaps a slow one: the
    // clock is read at once.
    if (s.find('\n') != std::string_view::npos) countdown_ = 1;
    tick();
  }
  void flush() override { draw(); }
  void finish() override {
    finished_ = 1;
    take_away();
  }
  void pause() override {
    take_away();
    stale_ = 1;
    line_given_back = 1;
  }
  void console_write(int fd, std::string_view s) override;

 private:
  /// Draws when the interval has passed. The clock is read on every call
  /// while calls come slowly, and on every 64th at most while they come in
  /// a rush.
  void tick() {
    if (--countdown_ > 0) return;
    std::int64_t t = now_ns();
    stride_ = t - last_check_ < 1000000 ? std::min(stride_ * 2, 64) : 1;
    countdown_ = stride_;
    last_check_ = t;
    if (t >= due_) draw();
  }
  /// Lays the panel out and sends what changed.
  void draw();
  /// Takes the panel away before other text goes to the terminal.
  void erase();
  /// Sends the erasing sequence when a panel stands; true when one did.
  /// Async-signal-safe.
  bool take_away() {
    if (on_ == 0) return false;
    on_ = 0;
    write_out(fd_, erase_panel);
    return true;
  }
  /// Adds a line of the panel as the terminal shows it: code page 437 made
  /// UTF-8 (or ASCII when the locale is not UTF-8).
  void put_line(const std::string& line);

  memory_screen model_{80, 25};
  int fd_;
  int fixed_w_, fixed_h_;        // the size given; 0 asks the terminal
  int w_ = 0, h_ = 0;            // the size the panel was last laid out for
  std::int64_t interval_, due_;  // nanoseconds; the next drawing is due at due_
  std::int64_t last_check_ = 0;  // when tick last read the clock
  int stride_ = 1;               // calls from one clock reading to the next
  int countdown_ = 1;            // calls left until the next reading
  unsigned long drawn_version_ = ~0ul;  // the model's version the panel shows
  std::vector<std::string> shown_;      // the panel's lines on the terminal
  bool utf8_;
  bool broken_ = false;                // drawing failed once: draw no more
  volatile sig_atomic_t on_ = 0;       // a panel stands below the anchor
  volatile sig_atomic_t stale_ = 0;    // paused: the panel is drawn anew
  volatile sig_atomic_t finished_ = 0;
  std::string out_;  // the sequences of one drawing
};

void terminal_screen::put_line(const std::string& line) {
  for (char ch : line) {
    auto c = static_cast<unsigned char>(ch);
    if (c == 0xC4)
      out_ += utf8_ ? "\u2500" : "-";  // box drawing, horizontal
    else if (c == 0xB3)
      out_ += utf8_ ? "\u2502" : "|";  // box drawing, vertical
    else if (c < 0x20 || c >= 0x7F)
      out_ += '?';
    else
      out_ += static_cast<char>(c);
  }
}

void terminal_screen::draw() {
  if (finished_ != 0 || broken_) return;
  due_ = now_ns() + interval_;
  int err = 0;
  {
    signals_held held;
    if (stale_ != 0) {
      stale_ = 0;
      shown_.clear();
      drawn_version_ = ~0ul;
    }
    // A job in the background leaves the terminal to the shell: nothing is
    // drawn, and a panel drawn before is forgotten, not erased below the
    // shell's lines later.
    pid_t fg = ::tcgetpgrp(fd_);
    if (fg != -1 && fg != ::getpgrp()) {
      on_ = 0;
      shown_.clear();
      drawn_version_ = ~0ul;
      return;
    }
    int w = fixed_w_, h = fixed_h_;
    if (w <= 0 || h <= 0) {
      winsize ws{};
      if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        w = ws.ws_col;
        h = ws.ws_row;
      } else {
        w = 80;
        h = 24;
      }
    }
    bool resized = w != w_ || h != h_;
    if (!resized && model_.version() == drawn_version_) return;
    w_ = w;
    h_ = h;
    out_line.width = w;
    drawn_version_ = model_.version();
    // Behind a full last column the terminal waits to wrap, and no cursor
    // move can say so again: no panel until output has gone on.
    std::vector<std::string> lines;
    if (!current_line().pending) lines = panel_lines(model_, w, panel_height(h));
    if (!resized && lines == shown_) return;
    out_.clear();
    if (resized && !shown_.empty()) {
      out_ += erase_panel;  // the terminal may have rewrapped the old panel
      shown_.clear();
    }
    std::size_t n = lines.size(), old = shown_.size();
    if (n == 0) {
      if (old > 0) out_ += erase_panel;
    } else {
      // Room below the anchor, scrolling the terminal as needed; then back.
      for (std::size_t i = 0; i < n; ++i) out_ += line_down;
      char digits[12];
      auto r = std::to_chars(digits, digits + sizeof digits, n);
      out_ += "\x1b[";
      out_.append(digits, r.ptr);
      out_ += 'A';
      out_ += save_cursor;
      for (std::size_t i = 0; i < n; ++i) {
        out_ += line_down;
        out_ += '\r';
        if (i < old && shown_[i] == lines[i]) continue;
        put_line(lines[i]);
        out_ += erase_line_rest;
      }
      if (old > n) {
        out_ += line_down;
        out_ += '\r';
        out_ += erase_down;
      }
      out_ += restore_cursor;
    }
    if (!out_.empty()) err = write_out(fd_, out_);
    shown_ = std::move(lines);
    on_ = shown_.empty() ? 0 : 1;
    if (err != 0) {
      broken_ = true;
      on_ = 0;
    }
  }
  if (err != 0) io_error(err, true);
}

void terminal_screen::erase() {
  if (on_ == 0) {
    shown_.clear();
    return;
  }
  int err;
  {
    signals_held held;
    on_ = 0;
    err = write_out(fd_, erase_panel);
    shown_.clear();
    drawn_version_ = ~0ul;
  }
  if (err != 0) {
    broken_ = true;
    io_error(err, true);
  }
}

/// Text of standard output: on this terminal the panel makes way for it and
/// comes back below it at the next drawing.
void terminal_screen::console_write(int fd, std::string_view s) {
  bool here = fd == 1 ? out_line.tracked : same_file(fd, fd_);
  if (!here) {
    write_console(fd, s);
    return;
  }
  erase();
  write_console(fd, s);
  if (fd != 1) follow(s);
  drawn_version_ = ~0ul;
  // A line end of the output ends the screen's line too, as when both
  // shared one screen: a phase label that the output's line end closed
  // stays on a line of its own.
  if (model_.wherex() != 1 && s.find('\n') != std::string_view::npos) model_.write("\n");
  countdown_ = 1;
}

screen_timing timing;                  // the timing of the panel screen_start makes
screen_device* started = nullptr;      // the device of screen_start; never freed
bool started_on_terminal = false;      // started is a terminal's panel
screen_device* test_device = nullptr;  // put in use by set_screen

/// The device in use: a test's, the started one, or else the null device.
screen_device& current() {
  if (test_device != nullptr) return *test_device;
  if (started != nullptr) return *started;
  static screen_device* none = new null_screen;  // never freed: usable to the very end
  return *none;
}

/// Says whether screen output can now be seen.
void update_shown() { detail::screen_shown = test_device != nullptr || started_on_terminal; }

/// The layout of the panel for rows[first..], without regard to its height.
std::vector<std::string> lay_out(const std::vector<std::string>& rows, std::size_t first,
                                 std::size_t limit) {
  bool fit = std::all_of(rows.begin() + long(first), rows.end(),
                         [&](const std::string& r) { return r.size() <= limit; });
  if (fit) return {rows.begin() + long(first), rows.end()};
  std::vector<std::string> out;
  bool open = false;  // the last line is of rows that fit and takes more
  for (std::size_t k = first; k < rows.size(); ++k) {
    // Leading blanks go, runs of three or more become two.
    std::string t;
    int run = 0;
    for (std::size_t i = rows[k].find_first_not_of(' '); i < rows[k].size(); ++i) {
      if (rows[k][i] != ' ')
        run = 0;
      else if (++run > 2)
        continue;
      t += rows[k][i];
    }
    if (t.size() <= limit) {
      if (open && out.back().size() + 2 + t.size() <= limit) {
        out.back() += "  ";
        out.back() += t;
      } else {
        out.push_back(std::move(t));
        open = true;
      }
      continue;
    }
    // Broken at the last blank that fits; a longer word is cut.
    while (t.size() > limit) {
      std::size_t cut = t.rfind(' ', limit);
      if (cut == std::string::npos || cut == 0) cut = limit;
      std::size_t end = t.find_last_not_of(' ', cut - 1);
      out.push_back(t.substr(0, end == std::string::npos ? cut : end + 1));
      std::size_t next = t.find_first_not_of(' ', cut);
      t = next == std::string::npos ? std::string() : t.substr(next);
    }
    if (!t.empty()) out.push_back(std::move(t));
    open = false;
  }
  return out;
}

}  // namespace

// ---- screen_device ----

void screen_device::console_write(int fd, std::string_view s) { write_console(fd, s); }

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

// ---- memory_screen ----

memory_screen::memory_screen(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      cells_(std::size_t(height_), std::string(std::size_t(width_), ' ')) {}

void memory_screen::clear() {
  for (std::string& r : cells_) r.assign(std::size_t(width_), ' ');
  x_ = y_ = 1;
  ++version_;
}

void memory_screen::gotoxy(int x, int y) {
  x_ = std::clamp(x, 1, width_);
  y_ = std::clamp(y, 1, height_);
}

void memory_screen::write(std::string_view s) {
  for (char c : s) put(c);
}

void memory_screen::put(char c) {
  if (c != '\r' && c != '\n') {
    char& cell = cells_[std::size_t(y_ - 1)][std::size_t(x_ - 1)];
    if (cell != c) {
      cell = c;
      ++version_;
    }
  }
  if (advance(x_, y_, width_, height_, static_cast<unsigned char>(c))) {
    cells_.erase(cells_.begin());
    cells_.emplace_back(std::size_t(width_), ' ');
    ++version_;
  }
}

std::string memory_screen::row(int y) const {
  if (y < 1 || y > height_) return {};
  const std::string& r = cells_[std::size_t(y - 1)];
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

// ---- the panel ----

int panel_height(int height) { return height < 3 ? 0 : std::max(1, std::min(height - 2, height / 2)); }

std::vector<std::string> panel_lines(const memory_screen& m, int width, int max_lines) {
  if (width < 2 || max_lines < 1) return {};
  std::vector<std::string> rows;
  for (int y = 1; y <= m.height(); ++y) {
    std::string r = m.row(y);
    if (!r.empty()) rows.push_back(std::move(r));
  }
  auto limit = std::size_t(width - 1);
  auto most = std::size_t(max_lines);
  std::size_t first = 0;
  std::vector<std::string> lines = lay_out(rows, first, limit);
  while (lines.size() > most && first + 1 < rows.size()) lines = lay_out(rows, ++first, limit);
  if (lines.size() > most) lines.erase(lines.begin(), lines.end() - long(most));
  return lines;
}

// ---- the terminal ----

std::unique_ptr<screen_device> make_terminal_screen(int fd, const screen_timing& t, int width,
                                                    int height) {
  return std::make_unique<terminal_screen>(fd, t, width, height);
}

void set_screen_timing(const screen_timing& t) { timing = t; }

void screen_start(bool enabled) {
  if (started != nullptr) return;
  bool tty = ::isatty(2) != 0;
  if (tty) {
    out_line.tracked = ::isatty(1) != 0 && same_file(1, 2);
    winsize ws{};
    if (::ioctl(2, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) out_line.width = ws.ws_col;
  }
  const char* term = std::getenv("TERM");
  bool capable = term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
  if (enabled && tty && capable) {
    started = make_terminal_screen(2, timing).release();
    started_on_terminal = true;
  } else {
    started = new null_screen;
  }
  update_shown();
}

void screen_finish() {
  if (test_device != nullptr) test_device->flush();
  if (started == nullptr) return;
  if (timing.hold_ms > 0) {
    // For tests: the last panel stays a while, to be looked at; with a
    // pipe as standard input, only until the pipe gives a byte or ends, so
    // that the test says when it has looked. A stop takes it away; once
    // continued it is drawn again for the rest.
    timespec left{timing.hold_ms / 1000, long(timing.hold_ms % 1000) * 1000000};
    std::int64_t end = now_ns() + std::int64_t(timing.hold_ms) * 1000000;
    timing.hold_ms = 0;
    started->flush();
    struct stat in{};
    pollfd input{0, POLLIN, 0};
    if (::fstat(0, &in) == 0 && S_ISFIFO(in.st_mode)) {
      while (::poll(&input, 1, int(std::max<std::int64_t>(end - now_ns(), 0) / 1000000)) < 0 &&
             errno == EINTR)
        started->flush();
    } else {
      while (::nanosleep(&left, &left) != 0 && errno == EINTR) started->flush();
    }
  }
  started->finish();
}

void screen_finish_now() {
  if (started != nullptr) started->finish();
}

void screen_pause() {
  if (started != nullptr) started->pause();
}

bool screen_line_open() {
  const console_line& o = current_line();
  return o.tracked && (o.col != 1 || o.pending);
}

screen_device& screen() { return current(); }

void set_screen(screen_device* d) {
  test_device = d;
  update_shown();
}

void clrscr() { current().clear(); }
int wherex() { return current().wherex(); }
int wherey() { return current().wherey(); }
void gotoxy(int x, int y) { current().gotoxy(x, y); }
void scr_write(std::string_view s) { current().write(s); }
void scr_writeln(std::string_view s) {
  screen_device& d = current();
  d.write(s);
  d.write("\n");
}

}  // namespace platform
