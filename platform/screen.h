#pragma once
// The text screen the programs draw on: an 80 x 25 screen of code page 437
// cells with a cursor, cleared, read, moved and written at the cursor.
// Columns and rows count from 1. The screen never reaches standard output.
//
// On a terminal (standard error one, TERM set and not "dumb") the screen is
// shown as a panel: its rows that hold text, as lines just below the line
// where output goes on, fitted into the terminal's width and into at most
// half its height. Nothing is drawn before a run has lasted half a second;
// the panel is redrawn at most ten times a second and taken away before
// standard output writes to the same terminal and when the program ends, so
// that the terminal is left as if only standard output had written to it.
// Otherwise the screen is kept in no form and nothing is sent anywhere.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Something the screen operations draw on.
class screen_device {
 public:
  virtual ~screen_device() = default;
  virtual void clear() = 0;
  virtual int wherex() = 0;
  virtual int wherey() = 0;
  virtual void gotoxy(int x, int y) = 0;
  /// Writes at the cursor; CR goes to column 1, LF to the next row
  /// (scrolling at the bottom); bytes are code page 437.
  virtual void write(std::string_view s) = 0;
  /// Draws whatever is pending at once.
  virtual void flush() {}
  /// Takes away what was drawn and draws no more; async-signal-safe.
  virtual void finish() {}
  /// Takes away what was drawn; drawing goes on at a later operation.
  /// Async-signal-safe.
  virtual void pause() {}
  /// Writes text of standard output (or another console file) to `fd`,
  /// keeping it in order with what the screen drew.
  virtual void console_write(int fd, std::string_view s);
};

/// A screen held in memory: `width` x `height` cells of blanks. Tests draw
/// on it, and the terminal's panel shows one.
class memory_screen : public screen_device {
 public:
  explicit memory_screen(int width = 80, int height = 25);
  void clear() override;
  int wherex() override { return x_; }
  int wherey() override { return y_; }
  void gotoxy(int x, int y) override;
  void write(std::string_view s) override;
  /// Row y as text, trailing blanks removed.
  std::string row(int y) const;
  /// Columns.
  int width() const { return width_; }
  /// Rows.
  int height() const { return height_; }
  /// Grows whenever a cell changes or the screen scrolls.
  unsigned long version() const { return version_; }

 private:
  void put(char c);
  int width_, height_;
  int x_ = 1, y_ = 1;
  unsigned long version_ = 0;
  std::vector<std::string> cells_;
};

/// The most lines a panel takes on a terminal `height` rows high: half of
/// it, leaving two rows for the output above; 0 below 3 rows.
int panel_height(int height);

/// The panel that shows `m` on a terminal `width` columns wide, at most
/// `max_lines` lines, each shorter than the width (the last column stays
/// free, so no line ever wraps). Rows of `m` that hold text are taken in
/// order; when they all fit they are shown as they stand. When one is too
/// wide, runs of blanks shrink to two, a row still too wide is broken at
/// blanks, and rows that fit share a line, two blanks apart. When the lines
/// are too many, the topmost rows are left out.
std::vector<std::string> panel_lines(const memory_screen& m, int width, int max_lines);

/// When a terminal's panel is drawn.
struct screen_timing {
  int delay_ms = 500;     ///< nothing is drawn before the run has lasted this long
  int interval_ms = 100;  ///< redraws come at most this often
  int hold_ms = 0;        ///< the last panel is shown this long before it goes (tests); a pipe
                          ///< as standard input ends the hold sooner with a byte or its end
};

/// A screen whose panel is drawn on the terminal `fd` with VT100 sequences.
/// `width` and `height` fix the terminal's size (tests with a pipe); 0 asks
/// the terminal at every drawing.
std::unique_ptr<screen_device> make_terminal_screen(int fd, const screen_timing& timing,
                                                    int width = 0, int height = 0);

/// Sets the timing of the panel that screen_start makes (for tests, through
/// a hidden option); call it before screen_start.
void set_screen_timing(const screen_timing& timing);

/// Picks the device: a terminal's panel when `enabled`, standard error is a
/// terminal and TERM names one that is not "dumb"; else no screen at all.
void screen_start(bool enabled = true);
/// Takes the panel away for good, leaving the cursor where output goes on;
/// runs when the program ends (after the hold that a test asked for).
void screen_finish();
/// Takes the panel away for good at once, for a handler of a signal that
/// ends the program. Async-signal-safe.
void screen_finish_now();
/// Takes the panel away until the next screen operation draws it again,
/// where the cursor then is, at the start of a line that the shell left
/// (for a handler of SIGTSTP). Async-signal-safe.
void screen_pause();
/// True when standard output's text left the terminal of standard error
/// inside a line: a message on standard error then begins with a line end.
bool screen_line_open();

/// True when descriptor `fd` is a terminal.
bool is_terminal(int fd);

/// The device in use.
screen_device& screen();
/// Puts `d` in use (tests); nullptr goes back to the device of screen_start.
void set_screen(screen_device* d);

namespace detail {
extern bool screen_shown;  ///< what screen_active answers
}
/// True when screen output can be seen: a terminal's panel, or a test's
/// device. Callers may skip drawing that costs them work when it is false.
inline bool screen_active() { return detail::screen_shown; }

void clrscr();
int wherex();
int wherey();
void gotoxy(int x, int y);
/// Writes at the cursor.
void scr_write(std::string_view s);
/// Writes s at the cursor and ends the line.
void scr_writeln(std::string_view s = {});

}  // namespace platform
