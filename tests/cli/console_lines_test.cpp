#include "cli/console_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sortilex {
namespace {

using namespace std::chrono_literals;

// Standard output and standard error led to one place, as with 2>&1.
class ConsoleLinesTest : public ::testing::Test {
 protected:
  std::ostringstream both_;
  std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::time_point{} + 1h;
  TConsoleLines::TNow clock_ = [this] { return now_; };
};

TEST_F(ConsoleLinesTest, GatheredErrorLinesKeepTheirPlaceBeforeOutputAndGoWithinATenthOfASecond) {
  {
    TConsoleLines lines(both_, both_, true, clock_);
    lines.Error("missing a");
    lines.Error("missing b");
    EXPECT_EQ(both_.str(), "");
    lines.Output("record a");
    EXPECT_EQ(both_.str(), "missing a\nmissing b\nrecord a\n");

    both_.str("");
    lines.Error("missing c");
    now_ += 99ms;
    lines.Tick();
    EXPECT_EQ(both_.str(), "");
    now_ += 1ms;
    lines.Tick();
    EXPECT_EQ(both_.str(), "missing c\n");

    // A line a tenth of a second after the first one waiting takes both along.
    both_.str("");
    lines.Error("missing d");
    now_ += 100ms;
    lines.Error("missing e");
    EXPECT_EQ(both_.str(), "missing d\nmissing e\n");

    // A full block goes at once, however soon.
    both_.str("");
    const std::string long_line(64 * 1024, 'x');
    lines.Error("missing f");
    lines.Error(long_line);
    EXPECT_EQ(both_.str(), "missing f\n" + long_line + "\n");

    both_.str("");
    lines.Error("missing g");
    lines.Flush();
    EXPECT_EQ(both_.str(), "missing g\n");

    both_.str("");
    lines.Error("missing h");
  }
  // What waited when the lines went goes with them.
  EXPECT_EQ(both_.str(), "missing h\n");
}

TEST_F(ConsoleLinesTest, OnATerminalEveryLineGoesAtOnce) {
  std::ostringstream error;
  TConsoleLines lines(both_, error, false, clock_);
  lines.Error("missing a");
  EXPECT_EQ(error.str(), "missing a\n");
  lines.Output("record a");
  EXPECT_EQ(both_.str(), "record a\n");
}

}  // namespace
}  // namespace sortilex
