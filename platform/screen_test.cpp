#include "platform/screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// ---- memory_screen ----

TEST(MemoryScreen, WritesAtTheCursorAndWrapsAtTheRightEdge) {
  memory_screen m(10, 3);
  m.write("abc");
  EXPECT_EQ(m.wherex(), 4);
  EXPECT_EQ(m.wherey(), 1);
  m.write("defghijKL");
  EXPECT_EQ(m.row(1), "abcdefghij");
  EXPECT_EQ(m.row(2), "KL");
  EXPECT_EQ(m.wherex(), 3);
  EXPECT_EQ(m.wherey(), 2);
  m.write("\rX  \n\xC4");  // CR to column 1, blanks overwrite, LF to the next row
  EXPECT_EQ(m.row(2), "X");
  EXPECT_EQ(m.row(3), "\xC4");  // raw bytes, no translation
  EXPECT_EQ(m.wherex(), 2);
  EXPECT_EQ(m.wherey(), 3);
}

TEST(MemoryScreen, ScrollsAtTheBottom) {
  memory_screen m(5, 3);
  m.write("one\ntwo\nthre\nfour");
  EXPECT_EQ(m.row(1), "two");
  EXPECT_EQ(m.row(2), "thre");
  EXPECT_EQ(m.row(3), "four");
  m.write("x");  // the last cell of the bottom row: wraps and scrolls
  EXPECT_EQ(m.row(1), "thre");
  EXPECT_EQ(m.row(2), "fourx");
  EXPECT_EQ(m.row(3), "");
  EXPECT_EQ(m.wherex(), 1);
  EXPECT_EQ(m.wherey(), 3);
}

TEST(MemoryScreen, GotoxyClampsToTheScreenAndClearBlanksIt) {
  struct {
    int x, y, want_x, want_y;
  } cases[] = {{3, 2, 3, 2}, {0, 0, 1, 1}, {-5, 9, 1, 4}, {81, 4, 10, 4}, {10, 1, 10, 1}};
  memory_screen m(10, 4);
  for (const auto& c : cases) {
    m.gotoxy(c.x, c.y);
    EXPECT_EQ(m.wherex(), c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(m.wherey(), c.want_y) << c.x << "," << c.y;
  }
  m.write("q");
  m.clear();
  EXPECT_EQ(m.row(1), "");
  EXPECT_EQ(m.wherex(), 1);
  EXPECT_EQ(m.wherey(), 1);
}

TEST(Screen, FreeFunctionsUseTheDevicePutInUse) {
  memory_screen m(10, 3);
  set_screen(&m);
  clrscr();
  scr_write("ab");
  scr_writeln("c");
  gotoxy(5, 3);
  scr_write("z");
  EXPECT_EQ(m.row(1), "abc");
  EXPECT_EQ(m.row(3), "    z");
  EXPECT_EQ(wherex(), 6);
  EXPECT_EQ(wherey(), 3);
  EXPECT_EQ(&screen(), &m);
  set_screen(nullptr);
  EXPECT_NE(&screen(), &m);
  m.write("!");
  EXPECT_EQ(m.row(3), "    z!");
}

// ---- the terminal device ----

/// Shows what a terminal device drew as a VT100 terminal would, one that
/// turns LF into CR LF; fails the test on any sequence the device should not use.
class replay_terminal {
 public:
  replay_terminal(int w, int h, int x, int y, char fill)
      : x(x), y(y), w_(w), h_(h), rows_(std::size_t(h), std::string(std::size_t(w), fill)) {}

  void feed(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == '\x1b') {
        i = sequence(s, i);
      } else if (c == '\r') {
        x = 1;
        wrap_ = false;
      } else if (c == '\n') {
        new_line();
      } else if (s.compare(i, 3, "\u2500") == 0 || s.compare(i, 3, "\u2502") == 0) {
        put(s[i + 2] == '\x80' ? '\xC4' : '\xB3');
        i += 2;
      } else if (c >= 0x20 && c < 0x7F) {
        put(static_cast<char>(c));
      } else {
        ADD_FAILURE() << "unexpected byte " << int(c);
      }
    }
  }
  std::string row(int r) const {
    const std::string& t = rows_[std::size_t(r - 1)];
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  int x, y;

 private:
  std::size_t sequence(const std::string& s, std::size_t i) {
    std::size_t end = s.find_first_of("HJ", i);
    if (end == std::string::npos || s[i + 1] != '[') {
      ADD_FAILURE() << "unexpected sequence at " << i;
      return s.size();
    }
    std::string params = s.substr(i + 2, end - i - 2);
    if (s[end] == 'J') {
      EXPECT_EQ(params, "2");
      for (std::string& r : rows_) r.assign(std::size_t(w_), ' ');
    } else {
      int row = 1, col = 1;
      if (!params.empty()) {
        EXPECT_EQ(std::sscanf(params.c_str(), "%d;%d", &row, &col), 2) << params;
      }
      EXPECT_TRUE(row >= 1 && row <= h_ && col >= 1 && col <= w_) << params;
      x = col;
      y = row;
      wrap_ = false;
    }
    return end;
  }
  void new_line() {
    x = 1;
    wrap_ = false;
    if (y < h_) {
      ++y;
    } else {
      rows_.erase(rows_.begin());
      rows_.emplace_back(std::size_t(w_), ' ');
    }
  }
  void put(char c) {
    if (wrap_) new_line();
    rows_[std::size_t(y - 1)][std::size_t(x - 1)] = c;
    if (x < w_)
      ++x;
    else
      wrap_ = true;
  }
  int w_, h_;
  bool wrap_ = false;
  std::vector<std::string> rows_;
};

/// A pipe standing in for the terminal; its read end never blocks.
struct pipe_pair {
  int r = -1, w = -1;
  pipe_pair() {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    r = fds[0];
    w = fds[1];
    ::fcntl(r, F_SETFL, O_NONBLOCK);
  }
  ~pipe_pair() {
    ::close(r);
    ::close(w);
  }
  /// Everything written so far.
  std::string drain() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(r, buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
    return out;
  }
};

constexpr int never = 3600 * 1000;  // an interval no test outlasts: only flush draws

TEST(TerminalScreen, CoalescesUpdatesAndDrawsTheModelsFinalState) {
  const int w = 20, h = 6;
  pipe_pair p;
  auto term = make_terminal_screen(p.w, w, h, 1, h, never);
  memory_screen model(w, h);
  // A phase label with a counter redrawn thousands of times, lines that
  // scroll the screen, a spinner, a wrapped line and a clamped move.
  auto run = [](screen_device& d) {
    d.clear();
    d.write("Pravidlo : ");
    int cx = d.wherex(), cy = d.wherey();
    d.write("   0");
    d.write("\n");
    for (int i = 1; i <= 5000; ++i) {
      int sx = d.wherex(), sy = d.wherey();
      d.gotoxy(cx, cy);
      std::string n = std::to_string(i / 50);
      d.write(std::string(4 - n.size(), ' ') + n);
      d.gotoxy(sx, sy);
    }
    for (int i = 1; i <= 7; ++i) d.write("line " + std::to_string(i) + "\n");
    d.write("Radim ... \xC4");
    d.gotoxy(d.wherex() - 1, d.wherey());
    d.write("\xB3 abcdefghijklmnopq");
    d.gotoxy(99, -3);
    d.write("Z");
    d.gotoxy(4, 5);
  };
  run(*term);
  EXPECT_EQ(p.drain(), "");  // nothing drawn before the interval has passed
  run(model);
  term->flush();
  std::string drawn = p.drain();
  EXPECT_LT(drawn.size(), 400u);  // one screenful, not thousands of redraws
  replay_terminal shown(w, h, 1, h, '~');
  shown.feed(drawn);
  for (int y = 1; y <= h; ++y) EXPECT_EQ(shown.row(y), model.row(y)) << "row " << y;
  EXPECT_EQ(model.row(1), "line 4" + std::string(13, ' ') + "Z");  // the counter's row scrolled away
  EXPECT_EQ(shown.x, 4);
  EXPECT_EQ(shown.y, 5);
  EXPECT_EQ(term->wherex(), 4);
  EXPECT_EQ(term->wherey(), 5);
  term->flush();
  EXPECT_EQ(p.drain(), "");  // nothing left to draw
}

TEST(TerminalScreen, DrawsOnlyWhatItWroteAndScrollsTheTerminal) {
  const int w = 12, h = 4;
  pipe_pair p;
  auto term = make_terminal_screen(p.w, w, h, 3, 2, never);
  replay_terminal shown(w, h, 3, 2, '~');
  term->write("   7");
  term->flush();
  std::string drawn = p.drain();
  EXPECT_EQ(drawn, "   7");  // the cursor is already there; blanks are drawn too
  shown.feed(drawn);
  EXPECT_EQ(shown.row(2), "~~   7~~~~~~");
  term->write("\n\n\n\xC4\xB3\x01\xE9");  // two rows down, then one scroll
  term->flush();
  drawn = p.drain();
  EXPECT_EQ(drawn, "\x1b[4;1H\n\u2500\u2502??");  // a line feed on the bottom row, then the new cells
  shown.feed(drawn);
  EXPECT_EQ(shown.row(1), "~~   7~~~~~~");
  EXPECT_EQ(shown.row(3), "~~~~~~~~~~~~");
  EXPECT_EQ(shown.row(4), "\xC4\xB3??");  // drawn as box lines and '?'
  EXPECT_EQ(shown.x, 5);
  EXPECT_EQ(shown.y, 4);
}

TEST(TerminalScreen, DrawsWhenTheIntervalHasPassed) {
  pipe_pair p;
  auto term = make_terminal_screen(p.w, 20, 5, 1, 1, 0);
  term->write("abc");
  EXPECT_EQ(p.drain(), "abc");
}

TEST(TerminalScreen, StandardOutputOnTheSameTerminalStaysInOrderAndInStep) {
  const int w = 20, h = 6;
  pipe_pair p, other;
  auto term = make_terminal_screen(p.w, w, h, 1, 1, never);
  term->write("Label: 5");
  term->console_write(other.w, "elsewhere\n");  // another file: passed through alone
  EXPECT_EQ(other.drain(), "elsewhere\n");
  EXPECT_EQ(p.drain(), "");
  EXPECT_EQ(term->wherex(), 9);
  term->console_write(p.w, "report\n");
  term->write("x");
  // A full line ends in one line feed; the terminal wraps only when the
  // next character comes.
  term->console_write(p.w, "\n" + std::string(w, 'r') + "\n");
  term->console_write(p.w, "end" + std::string(w - 3, '-'));
  term->console_write(p.w, "s");
  EXPECT_EQ(term->wherex(), 2);
  EXPECT_EQ(term->wherey(), 5);
  term->gotoxy(1, 6);
  term->write("last");
  term->flush();
  replay_terminal shown(w, h, 1, 1, ' ');
  shown.feed(p.drain());
  EXPECT_EQ(shown.row(1), "Label: 5report");
  EXPECT_EQ(shown.row(2), "x");
  EXPECT_EQ(shown.row(3), std::string(w, 'r'));
  EXPECT_EQ(shown.row(4), "end" + std::string(w - 3, '-'));
  EXPECT_EQ(shown.row(5), "s");
  EXPECT_EQ(shown.row(6), "last");
  EXPECT_EQ(shown.x, 5);
  EXPECT_EQ(shown.y, 6);
}

/// A pseudo-terminal: the program's side and the side that plays the terminal.
struct pty_pair {
  int master = -1, slave = -1;
  pty_pair() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::abort();
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) std::abort();
  }
  ~pty_pair() {
    ::close(slave);
    ::close(master);
  }
  /// Reads what the program wrote until `want` appears or a second passes.
  std::string read_until(const std::string& want) {
    std::string got;
    while (got.find(want) == std::string::npos) {
      pollfd pf{master, POLLIN, 0};
      if (::poll(&pf, 1, 1000) <= 0) break;
      char buf[256];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, std::size_t(n));
    }
    return got;
  }
};

TEST(QueryCursor, ReadsTheTerminalsAnswerAndRestoresTheModes) {
  pty_pair t;
  std::string asked;
  std::thread terminal([&] {
    asked = t.read_until("\x1b[6n");
    ::write(t.master, "ab\x1b[7;12R", 9);  // typed-ahead keys come first
  });
  int x = 0, y = 0;
  EXPECT_TRUE(query_cursor(t.slave, x, y));
  terminal.join();
  EXPECT_EQ(asked, "\x1b[6n");
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 7);
  termios modes;
  ASSERT_EQ(::tcgetattr(t.slave, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
}

TEST(QueryCursor, GivesUpWhenTheTerminalDoesNotAnswer) {
  pty_pair t;
  int x = 0, y = 0;
  EXPECT_FALSE(query_cursor(t.slave, x, y));
  EXPECT_EQ(x, 0);
  termios modes;
  ASSERT_EQ(::tcgetattr(t.slave, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
}

/// In a child process: stderr a pipe; 0 when the screen drew nothing anywhere.
int start_without_terminal() {
  pipe_pair out;
  pipe_pair err;
  ::dup2(out.w, 1);
  ::dup2(err.w, 2);
  screen_start();
  clrscr();
  scr_write("abc");
  int x = wherex();
  screen_finish();
  return x == 4 && out.drain().empty() && err.drain().empty() ? 0 : 1;
}

/// In a child process: stderr a 30 x 8 terminal whose cursor stands at
/// (6, 4); 0 when the screen learnt both and drew there, and only there.
int start_on_terminal() {
  pty_pair t;
  winsize ws{};
  ws.ws_col = 30;
  ws.ws_row = 8;
  ::ioctl(t.slave, TIOCSWINSZ, &ws);
  pipe_pair out;
  ::dup2(out.w, 1);
  ::dup2(t.slave, 2);
  std::string asked;
  std::thread terminal([&] {
    asked = t.read_until("\x1b[6n");
    ::write(t.master, "\x1b[4;6R", 6);
  });
  screen_start();
  terminal.join();
  scr_write("hi");
  gotoxy(40, 9);
  bool in_step = wherex() == 30 && wherey() == 8;
  gotoxy(8, 4);
  screen_finish();
  screen_finish();
  // "hi" where the cursor stood, and at most cursor moves after it.
  std::string drawn = t.read_until("hi");
  return asked == "\x1b[6n" && in_step && drawn.starts_with("hi") && out.drain().empty() ? 0 : 1;
}

TEST(ScreenStart, DropsEverythingWhenStandardErrorIsNoTerminal) {
  EXPECT_EXIT(std::_Exit(start_without_terminal()), ::testing::ExitedWithCode(0), "");
}

TEST(ScreenStart, DrawsOnStandardErrorWhenItIsATerminal) {
  EXPECT_EXIT(std::_Exit(start_on_terminal()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
