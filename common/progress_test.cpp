/*
 * Runs both indicators against a memory screen and compares whole rows after chosen steps. SetUp
 * makes that screen the current one and TearDown detaches it before it is destroyed, so nothing
 * carries over but the indicators' own state, which each test resets with a start call.
 */
#include "common/progress.h"

#include <gtest/gtest.h>

#include "platform/screen.h"

namespace {

/// A fresh 80x25 memory screen for each test.
class ProgressTest : public testing::Test {
 protected:
  void SetUp() override { platform::set_screen(&scr); }
  void TearDown() override { platform::set_screen(nullptr); }
  platform::memory_screen scr;
};

TEST_F(ProgressTest, CounterShowsWholePercentagesAtItsPlace) {
  platform::scr_write("Label : ");
  progress::procenta_start(3);
  platform::scr_write("%");
  EXPECT_EQ(scr.row(1), "Label :    0%");
  const char* shown[] = {"Label :   33%", "Label :   66%", "Label :  100%"};
  for (const char* want : shown) {
    progress::procenta_krok();
    EXPECT_EQ(scr.row(1), want);
    // The label fills columns 1-8, the counter 9-12 and the "%" 13, which leaves the cursor at 14.
    EXPECT_EQ(scr.wherex(), 14);  // the caller's cursor stays behind the "%"
  }
}

TEST_F(ProgressTest, CounterGoesPastHundredAndIgnoresAZeroTotal) {
  progress::procenta_start(7);
  // The eighth step of seven gives 800 / 7 = 114: the percentage has no upper cap.
  for (int i = 0; i < 8; ++i) progress::procenta_krok();
  EXPECT_EQ(scr.row(1), " 114");
  platform::scr_writeln();
  progress::procenta_start(0);
  progress::procenta_krok();
  EXPECT_EQ(scr.row(2), "   0");
}

TEST_F(ProgressTest, CounterRedrawsOnlyWhenThePercentageGrows) {
  // With 200 steps each one is worth half a percent, so the truncated value grows at even steps
  // only.
  progress::procenta_start(200);
  // Before each step the counter's cells are marked: a step that redraws
  // replaces the mark, one that does not leaves it.
  const char* after_step[] = {"....", "   1", "....", "   2", "....", "   3"};
  for (const char* want : after_step) {
    platform::gotoxy(1, 1);
    platform::scr_write("....");
    progress::procenta_krok();
    EXPECT_EQ(scr.row(1), want);
  }
}

TEST_F(ProgressTest, CounterStaysAtItsRowWhenTheScreenScrolls) {
  platform::gotoxy(1, 25);
  progress::procenta_start(100);
  platform::scr_writeln();  // scrolls: the counter's text moves to row 24
  progress::procenta_krok();
  EXPECT_EQ(scr.row(25), "   1");
  EXPECT_EQ(scr.row(24), "   0");
}

TEST_F(ProgressTest, SpinnerTurnsEveryPeriodSteps) {
  progress::vrtule_start(1);
  std::string seen = scr.row(1);
  for (int i = 0; i < 4; ++i) {
    progress::vrtule_krok();
    seen += scr.row(1);
  }
  EXPECT_EQ(seen, "/\xC4\\\xB3/");

  platform::scr_writeln();
  progress::vrtule_start(20);
  // Nineteen steps stop one short of the period; the next one completes it and turns the spinner.
  for (int i = 0; i < 19; ++i) progress::vrtule_krok();
  EXPECT_EQ(scr.row(2), "/");
  progress::vrtule_krok();
  EXPECT_EQ(scr.row(2), "\xC4");
}

TEST_F(ProgressTest, SpinnerWithoutAPositivePeriodNeverTurns) {
  progress::vrtule_start(0);
  for (int i = 0; i < 50; ++i) progress::vrtule_krok();
  EXPECT_EQ(scr.row(1), "/");
}

}  // namespace
