#pragma once
// The text screen: clear it, read and move the cursor, write at the cursor.
// On a terminal the screen is drawn on standard error with ANSI sequences;
// when standard error is not a terminal, screen output is dropped. It never
// reaches standard output. Columns and rows count from 1.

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
  /// Draws whatever is still pending.
  virtual void flush() {}
  /// Text that standard output wrote to the same terminal: keeps the cursor
  /// model in step and the two streams in order.
  virtual void console_write(int fd, std::string_view s);
};

/// A screen held in memory, for tests: `width` × `height` cells of blanks.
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

 private:
  void put(char c);
  int width_, height_;
  int x_ = 1, y_ = 1;
  std::vector<std::string> cells_;
};

/// A screen drawn with ANSI sequences on the terminal `fd`: `width` × `height`
/// cells, the terminal's cursor at (x, y). Changes are drawn at most every
/// `interval_ms` milliseconds, and by flush.
std::unique_ptr<screen_device> make_terminal_screen(int fd, int width, int height, int x, int y,
                                                    int interval_ms = 40);
/// Asks the terminal `fd` where its cursor is; false when no answer comes
/// within 200 ms.
bool query_cursor(int fd, int& x, int& y);

/// Picks the device: a terminal when standard error is one, else nothing.
void screen_start();
/// Draws what is pending and restores the terminal; runs when the program ends.
void screen_finish();
/// The device in use.
screen_device& screen();
/// False when the device in use shows nothing (no terminal): what only the
/// screen would show need not be made.
bool screen_shown();
/// Puts `d` in use (tests); nullptr goes back to the device of screen_start.
void set_screen(screen_device* d);

void clrscr();
int wherex();
int wherey();
void gotoxy(int x, int y);
/// Writes at the cursor.
void scr_write(std::string_view s);
/// Writes s at the cursor and ends the line.
void scr_writeln(std::string_view s = {});

}  // namespace platform
