#include "platform/screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>

#include "platform/runtime.h"

namespace platform {

namespace {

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

/// Writes all of s to fd, waiting while a non-blocking descriptor is full;
/// returns 0 or the errno of the failure.
int write_out(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(fd, s.data(), s.size());
    if (n > 0) {
      s.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) > 0) continue;
      return EAGAIN;
    }
    return n < 0 ? errno : EIO;
  }
  return 0;
}

/// Same file: both descriptors name one terminal (or one pipe, in tests).
bool same_file(int a, int b) {
  struct stat sa, sb;
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  if (S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode)) return sa.st_rdev == sb.st_rdev;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

/// Reads "ESC [ row ; col R" anywhere in s.
bool parse_cursor_report(const std::string& s, int& x, int& y) {
  for (std::size_t i = s.find("\x1b["); i != std::string::npos; i = s.find("\x1b[", i + 1)) {
    const char* p = s.data() + i + 2;
    const char* end = s.data() + s.size();
    int row = 0, col = 0;
    auto r = std::from_chars(p, end, row);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != ';') continue;
    auto c = std::from_chars(r.ptr + 1, end, col);
    if (c.ec != std::errc() || c.ptr == end || *c.ptr != 'R') continue;
    x = col;
    y = row;
    return true;
  }
  return false;
}

/// A screen with no display: only the cursor is kept, so that callers that
/// read it behave as on a terminal.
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

/// What one cell of the terminal holds: a code page 437 byte, or one of
/// the two marks below.
using cell = std::uint16_t;
/// Never written since start: the terminal shows whatever was there before.
constexpr cell untouched = 0x100;
/// Written by standard output: a glyph this model does not know.
constexpr cell foreign = 0x101;

/// A grid of cells whose rows scroll by turning a ring, not by copying.
class cell_grid {
 public:
  cell_grid(int w, int h) : w_(w), h_(h), cells_(std::size_t(w) * h, untouched) {}
  /// Row y (from 1), `w` cells.
  cell* row(int y) { return &cells_[std::size_t((top_ + y - 1) % h_) * w_]; }
  /// Moves every row up one; the new bottom row is blank.
  void scroll() {
    std::fill_n(row(1), w_, cell(' '));
    top_ = (top_ + 1) % h_;
  }
  void fill(cell c) {
    std::fill(cells_.begin(), cells_.end(), c);
    top_ = 0;
  }

 private:
  int w_, h_;
  int top_ = 0;  // index of the row shown as row 1
  std::vector<cell> cells_;
};

/// The screen drawn on a terminal with ANSI sequences. Operations change a
/// model of the screen; what differs from what was last drawn goes out at
/// most once per interval and when flushed, so a stream of millions of tiny
/// updates costs the terminal only a few dozen redraws per second.
class terminal_screen final : public screen_device {
 public:
  terminal_screen(int fd, int width, int height, int x, int y, int interval_ms)
      : fd_(fd),
        w_(std::max(width, 1)),
        h_(std::max(height, 1)),
        x_(std::clamp(x, 1, w_)),
        y_(std::clamp(y, 1, h_)),
        cells_(w_, h_),
        drawn_(w_, h_),
        rx_(x_),
        ry_(y_),
        interval_(std::int64_t(std::max(interval_ms, 0)) * 1000000),
        last_draw_(now_ns()) {}

  void clear() override {
    settle();
    cells_.fill(' ');
    x_ = y_ = 1;
    clear_pending_ = true;
    scrolls_ = 0;
    countdown_ = 1;
    tick();
  }
  int wherex() override { return x_; }
  int wherey() override { return y_; }
  void gotoxy(int x, int y) override {
    settle();
    x_ = std::clamp(x, 1, w_);
    y_ = std::clamp(y, 1, h_);
    tick();
  }
  void write(std::string_view s) override {
    settle();
    for (char ch : s) {
      auto c = static_cast<unsigned char>(ch);
      if (c == '\n') {
        countdown_ = 1;
      } else if (c != '\r') {
        cell& k = cells_.row(y_)[x_ - 1];
        if (k != c) {
          k = c;
          dirty_ = true;
        }
      }
      if (advance(x_, y_, w_, h_, c)) scroll_model();
    }
    tick();
  }
  void flush() override {
    draw();
    last_draw_ = now_ns();
  }
  void console_write(int fd, std::string_view s) override;

 private:
  /// A screen operation ends the terminal's pending wrap behind a full
  /// line of standard output; the next draw positions the cursor anew.
  void settle() {
    if (wrap_pending_) {
      wrap_pending_ = false;
      rx_ = 0;
    }
  }
  /// The model scrolls one line; the terminal follows at the next draw.
  void scroll_model() {
    cells_.scroll();
    if (!clear_pending_ && scrolls_ < h_) ++scrolls_;
  }
  /// Draws when the interval since the last draw has passed. The clock is
  /// read on every call while calls come slowly, and on every 64th at most
  /// while they come in a rush; a line end reads it at once, since a new
  /// phase of the run (perhaps a slow one) begins there.
  void tick() {
    if (--countdown_ > 0) return;
    std::int64_t t = now_ns();
    stride_ = t - last_check_ < 1000000 ? std::min(stride_ * 2, 64) : 1;
    countdown_ = stride_;
    last_check_ = t;
    if (t - last_draw_ < interval_) return;
    draw();
    last_draw_ = t;
  }
  /// Sends the terminal what changed since the last draw, cursor included.
  void draw();
  /// Adds the move of the terminal's cursor to (x, y).
  void move_to(int x, int y);
  /// Adds a cell as the terminal shows it: code page 437 made UTF-8.
  void put_glyph(cell c);

  int fd_;
  int w_, h_;
  int x_, y_;                   // the model's cursor
  cell_grid cells_;             // the screen as the program wants it
  cell_grid drawn_;             // the screen as last drawn
  bool dirty_ = false;          // cells_ may differ from drawn_
  bool clear_pending_ = false;  // clear the terminal before drawing
  int scrolls_ = 0;             // lines the terminal must scroll before drawing
  int rx_, ry_;                 // the terminal's cursor; rx_ 0 when unknown
  bool wrap_pending_ = false;   // standard output filled the last column
  bool broken_ = false;         // drawing failed once: draw no more
  std::int64_t interval_, last_draw_;
  std::int64_t last_check_ = 0;  // when tick last read the clock
  int stride_ = 1;               // calls from one clock reading to the next
  int countdown_ = 1;            // calls left until the next reading
  std::string out_;  // the sequences of one draw
};

void terminal_screen::move_to(int x, int y) {
  auto number = [this](int n) {
    char digits[12];
    auto r = std::to_chars(digits, digits + sizeof digits, n);
    out_.append(digits, r.ptr);
  };
  out_ += "\x1b[";
  number(y);
  out_ += ';';
  number(x);
  out_ += 'H';
  rx_ = x;
  ry_ = y;
}

void terminal_screen::put_glyph(cell c) {
  if (c == 0xC4)
    out_ += "\u2500";  // box drawing, horizontal
  else if (c == 0xB3)
    out_ += "\u2502";  // box drawing, vertical
  else if (c < 0x20 || c >= 0x7F)
    out_ += '?';
  else
    out_ += static_cast<char>(c);
}

void terminal_screen::draw() {
  if (broken_) return;
  if (!dirty_ && !clear_pending_ && scrolls_ == 0 && rx_ == x_ && ry_ == y_) return;
  out_.clear();
  if (clear_pending_) {
    out_ += "\x1b[2J\x1b[H";
    drawn_.fill(' ');
    rx_ = ry_ = 1;
  } else if (scrolls_ > 0) {
    // Line feeds on the bottom row scroll the terminal as the model did,
    // keeping the lines that leave the top in its history.
    move_to(1, h_);
    out_.append(std::size_t(scrolls_), '\n');
    for (int i = 0; i < scrolls_; ++i) drawn_.scroll();
  }
  clear_pending_ = false;
  scrolls_ = 0;
  if (dirty_) {
    constexpr int max_gap = 6;  // unchanged cells rewritten rather than skipped
    for (int y = 1; y <= h_; ++y) {
      cell* c = cells_.row(y);
      cell* d = drawn_.row(y);
      int i = 0;
      while (i < w_) {
        if (c[i] == d[i] || c[i] >= untouched) {
          ++i;
          continue;
        }
        int end = i + 1;
        for (int j = end; j < w_ && j - end < max_gap && c[j] < untouched; ++j)
          if (c[j] != d[j]) end = j + 1;
        if (rx_ != i + 1 || ry_ != y) move_to(i + 1, y);
        for (int k = i; k < end; ++k) {
          put_glyph(c[k]);
          d[k] = c[k];
        }
        // Behind the last column the terminal's cursor waits to wrap; only
        // an explicit move says where it is.
        rx_ = end < w_ ? end + 1 : 0;
        i = end;
      }
    }
    dirty_ = false;
  }
  if (rx_ != x_ || ry_ != y_) move_to(x_, y_);
  if (int err = write_out(fd_, out_)) {
    broken_ = true;
    io_error(err, true);
  }
}

/// Text of standard output: on this terminal it follows what the screen drew
/// and moves the model's cursor as it moves the terminal's.
void terminal_screen::console_write(int fd, std::string_view s) {
  if (!same_file(fd, fd_)) {
    screen_device::console_write(fd, s);
    return;
  }
  draw();  // what the screen wrote before goes out before this text
  last_draw_ = now_ns();
  screen_device::console_write(fd, s);
  // Follow the text as the terminal shows it: it wraps only when the next
  // character comes, and the two grids scroll together since the terminal
  // itself scrolled.
  auto new_line = [this] {
    x_ = 1;
    wrap_pending_ = false;
    if (y_ < h_) {
      ++y_;
    } else {
      cells_.scroll();
      drawn_.scroll();
    }
  };
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      new_line();
    } else if (c == '\r') {
      x_ = 1;
      wrap_pending_ = false;
    } else if (c == '\t') {
      if (!wrap_pending_) x_ = std::min(w_, (x_ - 1) / 8 * 8 + 9);
    } else if (c == '\b') {
      if (x_ > 1 && !wrap_pending_) --x_;
      wrap_pending_ = false;
    } else if (c < 0x20 || c == 0x7F || (c & 0xC0) == 0x80) {
      // controls and UTF-8 continuation bytes take no cell
    } else {
      if (wrap_pending_) new_line();
      cell glyph = c < 0x80 ? cell(c) : foreign;
      cells_.row(y_)[x_ - 1] = glyph;
      drawn_.row(y_)[x_ - 1] = glyph;
      if (x_ < w_)
        ++x_;
      else
        wrap_pending_ = true;
    }
  }
  rx_ = x_;
  ry_ = y_;
}

screen_device* started = nullptr;      // the device of screen_start; never freed
screen_device* test_device = nullptr;  // put in use by set_screen

/// The device in use: a test's, the started one, or else the null device.
screen_device& current() {
  if (test_device != nullptr) return *test_device;
  if (started != nullptr) return *started;
  static screen_device* none = new null_screen;  // never freed: usable to the very end
  return *none;
}

}  // namespace

// ---- screen_device ----

void screen_device::console_write(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(fd, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) io_error(errno, true);
    if (n == 0) runtime_error(disk_write_error);
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

// ---- memory_screen ----

memory_screen::memory_screen(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      cells_(std::size_t(height_), std::string(std::size_t(width_), ' ')) {}

void memory_screen::clear() {
  for (std::string& r : cells_) r.assign(std::size_t(width_), ' ');
  x_ = y_ = 1;
}

void memory_screen::gotoxy(int x, int y) {
  x_ = std::clamp(x, 1, width_);
  y_ = std::clamp(y, 1, height_);
}

void memory_screen::write(std::string_view s) {
  for (char c : s) put(c);
}

void memory_screen::put(char c) {
  if (c != '\r' && c != '\n') cells_[std::size_t(y_ - 1)][std::size_t(x_ - 1)] = c;
  if (advance(x_, y_, width_, height_, static_cast<unsigned char>(c))) {
    cells_.erase(cells_.begin());
    cells_.emplace_back(std::size_t(width_), ' ');
  }
}

std::string memory_screen::row(int y) const {
  if (y < 1 || y > height_) return {};
  const std::string& r = cells_[std::size_t(y - 1)];
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

// ---- the terminal ----

std::unique_ptr<screen_device> make_terminal_screen(int fd, int width, int height, int x, int y,
                                                    int interval_ms) {
  return std::make_unique<terminal_screen>(fd, width, height, x, y, interval_ms);
}

bool query_cursor(int fd, int& x, int& y) {
  termios saved;
  if (::tcgetattr(fd, &saved) != 0) return false;
  // A job in the background would be stopped for touching the terminal.
  pid_t fg = ::tcgetpgrp(fd);
  if (fg != -1 && fg != ::getpgrp()) return false;
  termios raw = saved;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) return false;
  bool found = false;
  if (write_out(fd, "\x1b[6n") == 0) {
    std::string reply;
    const std::int64_t deadline = now_ns() + 200 * 1000000LL;
    for (;;) {
      std::int64_t left = deadline - now_ns();
      if (left <= 0 || reply.size() > 256) break;
      pollfd p{fd, POLLIN, 0};
      int r = ::poll(&p, 1, static_cast<int>(left / 1000000) + 1);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      char buf[64];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      reply.append(buf, std::size_t(n));
      if (reply.back() == 'R' && parse_cursor_report(reply, x, y)) {
        found = true;
        break;
      }
    }
  }
  ::tcsetattr(fd, TCSANOW, &saved);
  return found;
}

void screen_start() {
  if (started != nullptr) return;
  if (!::isatty(2)) {
    started = new null_screen;
    return;
  }
  int w = 80, h = 25;
  winsize ws{};
  if (::ioctl(2, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    w = std::min<int>(ws.ws_col, 1000);
    h = std::min<int>(ws.ws_row, 1000);
  }
  // Where the shell left the cursor; if the terminal does not say, the
  // start of the bottom row, where a fresh prompt line usually is.
  int x = 1, y = h;
  // The query goes to the device behind standard error, opened anew for
  // reading since standard error may be open for writing only.
  const char* name = ::ttyname(2);
  int tty = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (tty >= 0) {
    int qx, qy;
    if (query_cursor(tty, qx, qy)) {
      x = qx;
      y = qy;
    }
    ::close(tty);
  }
  started = make_terminal_screen(2, w, h, x, y).release();
}

void screen_finish() {
  if (test_device != nullptr) test_device->flush();
  if (started != nullptr) {
    // The shell's prompt comes back on a line of its own.
    if (started->wherex() != 1) started->write("\n");
    started->flush();
  }
}

screen_device& screen() { return current(); }

bool screen_shown() { return dynamic_cast<null_screen*>(&current()) == nullptr; }

void set_screen(screen_device* d) { test_device = d; }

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
