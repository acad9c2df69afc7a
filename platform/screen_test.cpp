#include "platform/screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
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

TEST(MemoryScreen, VersionGrowsOnlyWhenTheScreenChanges) {
  memory_screen m(10, 2);
  m.write("ab");
  unsigned long v = m.version();
  m.gotoxy(1, 1);
  m.write("ab");  // the same cells again
  EXPECT_EQ(m.version(), v);
  m.write("c");
  EXPECT_GT(m.version(), v);
  v = m.version();
  m.write("\n\n");  // a scroll of blank rows still moves the rows
  EXPECT_GT(m.version(), v);
}

TEST(Screen, FreeFunctionsUseTheDevicePutInUse) {
  memory_screen m(10, 3);
  set_screen(&m);
  EXPECT_TRUE(screen_active());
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
  EXPECT_FALSE(screen_active());  // no screen was started in this process
  EXPECT_NE(&screen(), &m);
  m.write("!");
  EXPECT_EQ(m.row(3), "    z!");
}

// ---- the panel's layout ----

/// The screen lltable shows while it builds: the phase line, the store
/// indicators at column 50 of rows 2 to 8, and the test's line over them.
memory_screen lltable_screen() {
  memory_screen m;
  m.write("Vytvarim rozkladovou tabulku : First :  100%    Follow :   45%\n");
  const char* labels[] = {"|Tab |=", "|FsDf|=", "|Buff|=", "|Ne  |=", "|FwDf|=", "|FwWk|=", "|FwSt|="};
  const char* values[] = {"5998", "10000", "300", "17", "2345", "800", "12"};
  for (int i = 0; i < 7; ++i) {
    m.gotoxy(50, i + 2);
    m.write(std::string(labels[i]) + values[i] + "  ");
  }
  m.gotoxy(1, 2);
  m.write("Test :   45%");
  return m;
}

TEST(PanelLines, RowsThatFitAreShownAsTheyStand) {
  memory_screen m;
  m.write("Pravidlo :  100\n\nRadim atomy ...   45");
  std::vector<std::string> want = {"Pravidlo :  100", "Radim atomy ...   45"};  // the blank row left out
  EXPECT_EQ(panel_lines(m, 80, 12), want);
  memory_screen l = lltable_screen();
  std::vector<std::string> rows = panel_lines(l, 80, 12);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[1], "Test :   45%" + std::string(37, ' ') + "|Tab |=5998");
  EXPECT_EQ(rows[7], std::string(49, ' ') + "|FwSt|=12");
  EXPECT_EQ(panel_lines(m, 80, 0), std::vector<std::string>{});
}

TEST(PanelLines, NarrowTerminalsGetRowsShrunkBrokenAndShared) {
  memory_screen l = lltable_screen();
  std::vector<std::string> want40 = {
      "Vytvarim rozkladovou tabulku : First :",
      "100%  Follow :  45%",
      "Test :  45%  |Tab |=5998  |FsDf|=10000",
      "|Buff|=300  |Ne  |=17  |FwDf|=2345",
      "|FwWk|=800  |FwSt|=12",
  };
  EXPECT_EQ(panel_lines(l, 40, panel_height(10)), want40);
  // Too many lines: the topmost rows go first.
  std::vector<std::string> want3 = {"Test :  45%  |Tab |=5998  |FsDf|=10000",
                                    "|Buff|=300  |Ne  |=17  |FwDf|=2345", "|FwWk|=800  |FwSt|=12"};
  EXPECT_EQ(panel_lines(l, 40, 3), want3);
  memory_screen m;
  m.write("Ramdrive is : /a/very/long/directory/name/that/goes/on/\n[] 1 {} 2 () 3");
  std::vector<std::string> want20 = {"Ramdrive is :", "/a/very/long/direct", "ory/name/that/goes/",
                                     "on/", "[] 1 {} 2 () 3"};
  EXPECT_EQ(panel_lines(m, 20, 9), want20);  // a word longer than the line is cut
}

TEST(PanelLines, TheBottomRowsStayWhenTheyAreTooMany) {
  memory_screen m;
  for (int pass = 1; pass <= 20; ++pass) m.write("[] " + std::to_string(pass) + " {} 0 () 0\n");
  std::vector<std::string> want = {"[] 18 {} 0 () 0", "[] 19 {} 0 () 0", "[] 20 {} 0 () 0"};
  EXPECT_EQ(panel_lines(m, 40, 3), want);
}

TEST(PanelLines, EveryLineFitsEveryWidth) {
  memory_screen l = lltable_screen();
  l.gotoxy(1, 3);
  l.write(std::string(80, 'x'));  // a row full to the last column, and one word
  for (int width = 2; width <= 200; ++width)
    for (int lines : {1, 5, 30}) {
      std::vector<std::string> p = panel_lines(l, width, lines);
      EXPECT_FALSE(p.empty()) << width;
      EXPECT_LE(p.size(), std::size_t(lines)) << width;
      for (const std::string& s : p) EXPECT_LT(s.size(), std::size_t(width)) << width << ": " << s;
    }
}

TEST(PanelHeight, HalfTheTerminalAndTwoRowsForTheOutput) {
  struct {
    int rows, want;
  } cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 2}, {10, 5}, {25, 12}, {60, 30}};
  for (const auto& c : cases) EXPECT_EQ(panel_height(c.rows), c.want) << c.rows;
}

// ---- the terminal device ----

/// What a VT100 terminal shows after the bytes it was sent: its rows, the
/// lines that scrolled off its top, and the cursor. LF acts as CR LF, as a
/// terminal's output processing makes it. Fails the test on any sequence
/// the screen should not send.
class vt100 {
 public:
  vt100(int w, int h) : w_(w), h_(h), rows_(std::size_t(h), std::string(std::size_t(w), ' ')) {}

  void feed(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == '\x1b') {
        i = sequence(s, i);
      } else if (c == '\r') {
        x = 1;
        wrap_ = false;
      } else if (c == '\n') {
        x = 1;
        down();
      } else if (s.compare(i, 3, "\u2500") == 0 || s.compare(i, 3, "\u2502") == 0) {
        put(s[i + 2] == '\x80' ? '-' : '|');
        i += 2;
      } else if (c >= 0x20 && c < 0x7F) {
        put(static_cast<char>(c));
      } else {
        ADD_FAILURE() << "unexpected byte " << int(c);
      }
    }
  }
  /// Row y, trailing blanks removed.
  std::string row(int y) const {
    const std::string& t = rows_[std::size_t(y - 1)];
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  /// The history and then the rows, without the blank rows at the bottom.
  std::vector<std::string> lines() const {
    std::vector<std::string> all = history_;
    for (int y = 1; y <= h_; ++y) all.push_back(row(y));
    while (!all.empty() && all.back().empty()) all.pop_back();
    return all;
  }
  int x = 1, y = 1;

 private:
  std::size_t sequence(const std::string& s, std::size_t i) {
    if (i + 1 >= s.size()) {
      ADD_FAILURE() << "ESC at the end";
      return i;
    }
    char k = s[i + 1];
    if (k == '7') {
      saved_x_ = x;
      saved_y_ = y;
    } else if (k == '8') {
      x = saved_x_;
      y = saved_y_;
      wrap_ = false;
    } else if (k == 'D') {
      down();
    } else if (k == '[') {
      std::size_t end = s.find_first_of("AJK", i + 2);
      if (end == std::string::npos || s.find_first_not_of("0123456789", i + 2) != end) {
        ADD_FAILURE() << "unexpected sequence at " << i;
        return s.size();
      }
      int n = end > i + 2 ? std::atoi(s.substr(i + 2, end - i - 2).c_str()) : 1;
      if (s[end] == 'A') {
        y = std::max(1, y - n);
        wrap_ = false;
      } else {
        EXPECT_EQ(n, 1) << "only erasing from the cursor";
        rows_[std::size_t(y - 1)].replace(std::size_t(x - 1), std::string::npos,
                                          std::size_t(w_ - x + 1), ' ');
        if (s[end] == 'J')
          for (int r = y + 1; r <= h_; ++r) rows_[std::size_t(r - 1)].assign(std::size_t(w_), ' ');
      }
      return end;
    } else {
      ADD_FAILURE() << "unexpected ESC " << k;
    }
    return i + 1;
  }
  void down() {
    wrap_ = false;
    if (y < h_) {
      ++y;
      return;
    }
    history_.push_back(row(1));
    rows_.erase(rows_.begin());
    rows_.emplace_back(std::size_t(w_), ' ');
  }
  void put(char c) {
    if (wrap_) {
      x = 1;
      down();
    }
    rows_[std::size_t(y - 1)][std::size_t(x - 1)] = c;
    if (x < w_)
      ++x;
    else
      wrap_ = true;
  }
  int w_, h_;
  int saved_x_ = 1, saved_y_ = 1;
  bool wrap_ = false;
  std::vector<std::string> rows_;
  std::vector<std::string> history_;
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

/// Only flush draws: a delay no test outlasts.
const screen_timing by_flush{3600 * 1000, 0, 0};

/// A terminal of w x h whose history is full of earlier lines and whose
/// cursor stands at the start of the bottom row, as a shell leaves it; the
/// same lines in `earlier`.
vt100 used_terminal(int w, int h, std::vector<std::string>& earlier) {
  vt100 t(w, h);
  std::string text;
  for (int i = 1; i <= 3 * h; ++i) {
    earlier.push_back("earlier line " + std::to_string(i));
    text += earlier.back() + "\n";
  }
  t.feed(text);
  return t;
}

/// The rows below the cursor's row that hold text: the panel.
std::vector<std::string> panel_below(const vt100& t, int h) {
  std::vector<std::string> p;
  for (int y = t.y + 1; y <= h; ++y)
    if (!t.row(y).empty()) p.push_back(t.row(y));
  return p;
}

TEST(TerminalScreen, NothingIsSentBeforeTheDelayNorForAQuickRun) {
  pipe_pair p;
  auto term = make_terminal_screen(p.w, by_flush, 40, 10);
  term->clear();
  term->write("Pravidlo :    0");
  for (int i = 0; i < 100000; ++i) {
    term->gotoxy(12, 1);
    term->write(std::to_string(i % 1000));
  }
  term->finish();
  EXPECT_EQ(p.drain(), "");
}

TEST(TerminalScreen, ThePanelStandsBelowTheCursorAndLeavesNoTrace) {
  for (auto [w, h] : {std::pair{40, 10}, std::pair{80, 25}, std::pair{200, 60}}) {
    std::vector<std::string> earlier;
    vt100 shown = used_terminal(w, h, earlier);
    pipe_pair p;
    auto term = make_terminal_screen(p.w, by_flush, w, h);
    memory_screen want = lltable_screen();
    for (int y = 1; y <= 25; ++y) {
      term->gotoxy(1, y);
      term->write(want.row(y));
    }
    term->flush();
    shown.feed(p.drain());
    std::vector<std::string> panel = panel_below(shown, h);
    EXPECT_EQ(panel, panel_lines(want, w, panel_height(h))) << w;
    for (const char* label : {"|Tab |=", "|FsDf|=", "|Buff|=", "|Ne  |=", "|FwDf|=", "|FwWk|=", "|FwSt|="}) {
      bool seen = false;
      for (const std::string& line : panel) seen = seen || line.find(label) != std::string::npos;
      EXPECT_TRUE(seen) << w << " " << label;
    }
    EXPECT_EQ(shown.row(shown.y), "") << w;  // the cursor's line is the output's
    EXPECT_EQ(shown.x, 1) << w;
    // Output on the same terminal goes above the panel, which follows it.
    std::string report;
    for (int i = 1; i <= h; ++i) {
      std::string line = "report line " + std::to_string(i) + " " + std::string(std::size_t(i * 3), '=');
      report += line + "\n";
      earlier.push_back(line);
      term->console_write(p.w, line + "\n");
      term->gotoxy(57, 4);
      term->write(std::to_string(i));
      if (i % 3 == 0) term->flush();
      shown.feed(p.drain());
    }
    term->flush();
    shown.feed(p.drain());
    EXPECT_EQ(panel_below(shown, h).size(), panel.size()) << w;
    term->finish();
    shown.feed(p.drain());
    // Every line as the output alone would have left it (long report lines
    // wrap to two), the cursor at the start of the next line.
    vt100 plain(w, h);
    std::string all;
    for (std::size_t i = 0; i < 3 * std::size_t(h); ++i) all += earlier[i] + "\n";
    plain.feed(all + report);
    EXPECT_EQ(shown.lines(), plain.lines()) << w;
    EXPECT_EQ(shown.x, 1) << w;
    EXPECT_EQ(shown.row(shown.y), "") << w;
    EXPECT_EQ(panel_below(shown, h), std::vector<std::string>{}) << w;
    term->flush();
    EXPECT_EQ(p.drain(), "");  // finished: nothing more is drawn
  }
}

TEST(TerminalScreen, APanelCutOffByALowerTerminalGoesAwayWithoutABlankLine) {
  // A terminal made lower may drop the rows below the cursor, the panel's,
  // and leave the cursor on its bottom row: taking the panel away must not
  // scroll there, or a blank line stands in the output.
  std::vector<std::string> earlier;
  vt100 shown = used_terminal(80, 25, earlier);
  pipe_pair p;
  auto term = make_terminal_screen(p.w, by_flush, 80, 25);
  term->write("Pruchod   1");
  term->flush();
  shown.feed(p.drain());
  ASSERT_EQ(panel_below(shown, 25), std::vector<std::string>{"Pruchod   1"});
  int y = shown.y;
  vt100 cut(80, y);
  std::string rows;
  for (int r = 1; r < y; ++r) rows += shown.row(r) + "\n";
  cut.feed(rows);
  term->console_write(p.w, "Delka 1234 byte\n");
  term->finish();
  cut.feed(p.drain());
  EXPECT_EQ(cut.row(y - 2), shown.row(y - 1));
  EXPECT_EQ(cut.row(y - 1), "Delka 1234 byte");
  EXPECT_EQ(cut.row(y), "");
  EXPECT_EQ(cut.x, 1);
}

TEST(TerminalScreen, OnlyChangedLinesAreSent) {
  pipe_pair p;
  auto term = make_terminal_screen(p.w, by_flush, 80, 25);
  term->write("Radim atomy ...    0\nline two");
  term->flush();
  p.drain();
  term->gotoxy(17, 1);
  term->write("  45");
  term->flush();
  std::string drawn = p.drain();
  EXPECT_NE(drawn.find("Radim atomy ...   45\x1b[K"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("line two"), std::string::npos) << drawn;
  term->flush();
  EXPECT_EQ(p.drain(), "");  // nothing changed
  term->finish();
}

TEST(TerminalScreen, OutputThatFillsTheLastColumnStillWraps) {
  const int w = 20, h = 6;
  std::vector<std::string> earlier;
  vt100 shown = used_terminal(w, h, earlier);
  pipe_pair p;
  auto term = make_terminal_screen(p.w, by_flush, w, h);
  term->write("Popis :   12%");
  term->flush();
  std::string full(w, '#');
  term->console_write(p.w, full);  // the terminal now waits to wrap
  term->write("!");
  term->flush();
  shown.feed(p.drain());
  EXPECT_EQ(panel_below(shown, h), std::vector<std::string>{});  // no panel meanwhile
  term->console_write(p.w, "next\n");
  term->flush();
  term->finish();
  shown.feed(p.drain());
  vt100 plain = used_terminal(w, h, earlier);
  plain.feed(full + "next\n");
  EXPECT_EQ(shown.lines(), plain.lines());
}

TEST(TerminalScreen, AnOpenOutputLineGoesOnWhereItStopped) {
  const int w = 30, h = 8;
  std::vector<std::string> earlier;
  vt100 shown = used_terminal(w, h, earlier);
  pipe_pair p;
  auto term = make_terminal_screen(p.w, by_flush, w, h);
  term->console_write(p.w, "Ctu syntaxi ze souboru ");
  term->write("Pravidlo :   12");
  term->flush();
  shown.feed(p.drain());
  EXPECT_EQ(panel_below(shown, h), std::vector<std::string>{"Pravidlo :   12"});
  EXPECT_EQ(shown.x, 24);  // behind the open line, not in the panel
  term->console_write(p.w, "A.SNT\nnext\n");
  term->flush();
  term->finish();
  shown.feed(p.drain());
  vt100 plain = used_terminal(w, h, earlier);
  plain.feed("Ctu syntaxi ze souboru A.SNT\nnext\n");
  EXPECT_EQ(shown.lines(), plain.lines());
  EXPECT_EQ(shown.x, 1);
}

TEST(TerminalScreen, AnOutputLineEndEndsTheScreensLine) {
  pipe_pair p;
  auto term = make_terminal_screen(p.w, by_flush, 80, 25);
  term->write("   100%");
  term->console_write(p.w, "fault line\n");
  term->console_write(p.w, "another\n");  // the screen's line is already ended
  term->write("Proveruji redundanci ... /");
  EXPECT_EQ(term->wherey(), 2);
  term->finish();
}

TEST(TerminalScreen, PauseTakesThePanelAwayUntilTheNextDrawing) {
  const int w = 30, h = 8;
  std::vector<std::string> earlier;
  vt100 shown = used_terminal(w, h, earlier);
  pipe_pair p;
  auto term = make_terminal_screen(p.w, by_flush, w, h);
  term->write("Test :   10%");
  term->flush();
  term->pause();
  shown.feed(p.drain());
  EXPECT_EQ(panel_below(shown, h), std::vector<std::string>{});
  shown.feed("[1]+  Stopped\n");  // the shell writes meanwhile
  term->flush();
  shown.feed(p.drain());
  EXPECT_EQ(panel_below(shown, h), std::vector<std::string>{"Test :   10%"});
  term->finish();
  shown.feed(p.drain());
  EXPECT_EQ(shown.lines().back(), "[1]+  Stopped");
}

TEST(TerminalScreen, AfterAStopTheOutputLineBeginsAfresh) {
  const int w = 20, h = 6;
  std::vector<std::string> earlier;
  vt100 shown = used_terminal(w, h, earlier);
  pipe_pair p;
  auto term = make_terminal_screen(p.w, by_flush, w, h);
  term->write("Popis :   12%");
  term->console_write(p.w, std::string(w, '#'));  // the terminal waits to wrap: no panel
  term->flush();
  term->pause();
  shown.feed(p.drain());
  shown.feed("\n[1]+  Stopped\n$ fg\nlltable\n");  // the shell leaves a fresh line
  term->flush();
  shown.feed(p.drain());
  EXPECT_EQ(panel_below(shown, h), std::vector<std::string>{"Popis :   12%"});
  term->finish();
}

TEST(TerminalScreen, AsciiStandsInForBoxLinesOutsideUtf8) {
  ::setenv("LC_ALL", "C", 1);
  pipe_pair p;
  auto term = make_terminal_screen(p.w, by_flush, 40, 10);
  term->write("\xC4\xB3\x01\xE9");
  term->flush();
  std::string drawn = p.drain();
  EXPECT_NE(drawn.find("-|??\x1b[K"), std::string::npos);
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  auto utf = make_terminal_screen(p.w, by_flush, 40, 10);
  utf->write("\xC4\xB3");
  utf->flush();
  drawn = p.drain();
  EXPECT_NE(drawn.find("\u2500\u2502\x1b[K"), std::string::npos);
  ::unsetenv("LC_ALL");
  term->finish();
  utf->finish();
}

// ---- screen_start, in child processes ----

/// A pseudo-terminal: the program's side and the side that plays the terminal.
struct pty_pair {
  int master = -1, slave = -1;
  pty_pair(int w, int h) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::abort();
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) std::abort();
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(w);
    ws.ws_row = static_cast<unsigned short>(h);
    ::ioctl(slave, TIOCSWINSZ, &ws);
  }
  ~pty_pair() {
    ::close(slave);
    ::close(master);
  }
  /// Everything the program wrote so far.
  std::string drain() {
    std::string got;
    for (;;) {
      pollfd pf{master, POLLIN, 0};
      if (::poll(&pf, 1, 50) <= 0) break;
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, std::size_t(n));
    }
    return got;
  }
};

/// In a child: stderr (and stdout) on a terminal under `term` (nullptr:
/// TERM unset), the screen started, written to and finished; 0 when
/// screen_active said `active` and the terminal got `want_escape` or no
/// escape byte at all.
int run_on_terminal(const char* term, bool enabled, int delay_ms, bool active, bool want_escape) {
  pty_pair t(40, 10);
  ::dup2(t.slave, 1);
  ::dup2(t.slave, 2);
  if (term == nullptr)
    ::unsetenv("TERM");
  else
    ::setenv("TERM", term, 1);
  set_screen_timing(screen_timing{delay_ms, 100, 0});
  screen_start(enabled);
  bool ok = screen_active() == active;
  scr_write("Pravidlo :   45");
  screen().console_write(1, "report\n");
  scr_writeln();
  screen_finish();
  std::string sent = t.drain();
  ok = ok && sent.find("report\r\n") != std::string::npos;
  ok = ok && (sent.find('\x1b') != std::string::npos) == want_escape;
  return ok ? 0 : 1;
}

TEST(ScreenStart, NoEscapeOnADumbTerminalQuietOrWithoutTerm) {
  EXPECT_EXIT(std::_Exit(run_on_terminal("dumb", true, 0, false, false)), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(run_on_terminal(nullptr, true, 0, false, false)), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(run_on_terminal("", true, 0, false, false)), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(run_on_terminal("xterm", false, 0, false, false)), ::testing::ExitedWithCode(0), "");
}

TEST(ScreenStart, ATerminalGetsThePanelOnlyAfterTheDelay) {
  EXPECT_EXIT(std::_Exit(run_on_terminal("xterm", true, by_flush.delay_ms, true, false)),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(run_on_terminal("xterm", true, 0, true, true)), ::testing::ExitedWithCode(0), "");
}

/// In a child: stderr a pipe, stdout a terminal; 0 when nothing was drawn
/// and the open line of standard output is not taken for the terminal's.
int run_without_terminal() {
  pipe_pair err;
  pty_pair t(40, 10);
  ::dup2(t.slave, 1);
  ::dup2(err.w, 2);
  ::setenv("TERM", "xterm", 1);
  set_screen_timing(screen_timing{0, 0, 0});
  screen_start();
  bool ok = !screen_active();
  scr_write("abc");
  screen().console_write(1, "open");
  ok = ok && wherex() == 4 && !screen_line_open();
  screen_finish();
  return ok && err.drain().empty() && t.drain() == "open" ? 0 : 1;
}

TEST(ScreenStart, DropsEverythingWhenStandardErrorIsNoTerminal) {
  EXPECT_EXIT(std::_Exit(run_without_terminal()), ::testing::ExitedWithCode(0), "");
}

/// In a child: stdout and stderr one terminal, -q; 0 when screen_line_open
/// follows standard output's text.
int run_line_open() {
  pty_pair t(10, 5);
  ::dup2(t.slave, 1);
  ::dup2(t.slave, 2);
  screen_start(false);
  bool ok = !screen_line_open();
  screen().console_write(1, "Ctu ");
  ok = ok && screen_line_open();
  screen().console_write(1, "\n0123456789");  // the last column filled: the line still open
  ok = ok && screen_line_open();
  screen().console_write(1, "\n");
  ok = ok && !screen_line_open();
  return ok ? 0 : 1;
}

TEST(ScreenStart, KnowsWhenOutputLeftTheTerminalInsideALine) {
  EXPECT_EXIT(std::_Exit(run_line_open()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
