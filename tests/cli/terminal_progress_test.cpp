/*
 * Drives a TTerminalProgress through its phase, maximum and progress calls and checks the exact
 * bytes it writes, escape sequences included. The output stream, clock, pane width and resize
 * signal are passed in, so most tests move time by hand and need no terminal. A phase draws
 * nothing until its maximum is set; after that, progress calls redraw the line when enough time
 * has passed or the width has changed.
 */
#include "cli/terminal_progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sortilex {
namespace {

using namespace std::chrono_literals;

int EightyColumns() { return 80; }
bool NeverResized() { return false; }

TEST(TerminalProgress, DrawsEachPhaseAtOnceAndOtherwiseAtMostTenTimesASecond) {
  std::ostringstream out;
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  TTerminalProgress bar(
      out, [&] { return now; }, EightyColumns, NeverResized);

  bar.SetProgress(0);
  EXPECT_EQ(out.str(), "");  // nothing before the first phase
  bar.BeginPhase(TRunPhase::ReadingReport);
  bar.SetMaxValue(10);
  EXPECT_EQ(out.str(), "\r\x1b[KReading report [..............................] 0/10 0%");
  out.str("");
  for (int i = 1; i <= 5; ++i) bar.SetProgress(i);
  EXPECT_EQ(out.str(), "");
  // 150 ms is past the tenth of a second between drawings, so the next call draws: 6 of 10 fills
  // 18 of the 30 cells.
  now += std::chrono::milliseconds(150);
  bar.SetProgress(6);
  EXPECT_EQ(out.str(), "\r\x1b[KReading report [##################............] 6/10 60%");
  out.str("");
  // The clock has not moved since the last drawing, yet the new phase shows. SetProgress(0) adds
  // no drawing of its own, as no maximum is known for this phase yet.
  bar.BeginPhase(TRunPhase::NamingDirectories);
  bar.SetProgress(0);
  bar.SetMaxValue(3);
  EXPECT_EQ(out.str(), "\r\x1b[KNaming directories [..............................] 0/3 0%");
  out.str("");
  // The second Clear finds no line standing and writes nothing, so only one erase sequence is
  // expected.
  bar.Clear();
  bar.Clear();
  EXPECT_EQ(out.str(), "\r\x1b[K");
}

TEST(TerminalProgress, NamesThePhaseTheRunTellsWhateverCameBefore) {
  const std::pair<TRunPhase, std::string> cases[] = {
      {TRunPhase::ReadingReport, "Reading report"},
      {TRunPhase::HashingSamples, "Hashing samples"},
      {TRunPhase::NamingDirectories, "Naming directories"},
      {TRunPhase::CreatingDirectories, "Creating directories"},
      {TRunPhase::CopyingFiles, "Copying files"},
      {TRunPhase::RemovingOriginals, "Removing originals"},
  };
  for (const auto& [phase, name] : cases) {
    std::ostringstream out;
    TTerminalProgress bar(out, std::chrono::steady_clock::now, EightyColumns, NeverResized);
    // A MaxValue set twice in one phase starts no next one.
    bar.BeginPhase(phase);
    bar.SetMaxValue(4);
    bar.SetProgress(0);
    bar.SetMaxValue(2);
    // Earlier drawings are still in the stream; the last carriage return starts the newest one.
    EXPECT_EQ(out.str().substr(out.str().rfind('\r')),
              "\r\x1b[K" + name + " [..............................] 0/2 0%");
  }
}

TEST(TerminalProgress, CopyingShowsBytesRateAndTimeLeftAsFarAsTheWidthAllows) {
  auto now = std::chrono::steady_clock::time_point{} + 1h;
  std::int64_t bytes = 0;
  const std::pair<int, std::string> cases[] = {
      {120,
       "Copying files [#######.......................] 25/100 25% 3.0 MiB 1.5 MiB/s 0:00:06 "
       "left"},
      // The numbers first, the bar in what room is left.
      {80, "Copying files [#####................] 25/100 25% 3.0 MiB 1.5 MiB/s 0:00:06 left"},
      {40, "Copying files 25/100 25% 3.0 MiB"},
      {20, "Copying files"},
      {10, "Copying f"},
  };
  for (const auto& [columns, line] : cases) {
    SCOPED_TRACE(columns);
    std::ostringstream out;
    // clang 14 cannot capture a structured binding in a lambda.
    const int width = columns;
    TTerminalProgress bar(
        out, [&] { return now; }, [width] { return width; }, NeverResized);
    // The counter is not reset between cases, so from the second case on it already stands at 3
    // MiB when the phase begins. The same figures are expected, so the bar must show the counter's
    // whole value, not its growth.
    bar.CountBytesWith([&] { return bytes; });
    bar.BeginPhase(TRunPhase::CopyingFiles);
    bar.SetMaxValue(100);
    // Two seconds for 3 MiB give 1.5 MiB/s. The time left follows the file count: 25 took 2 s, so
    // the other 75 need 6 s.
    now += 2s;
    bytes = 3 << 20;
    bar.SetProgress(25);
    EXPECT_EQ(out.str().substr(out.str().rfind('\r')), "\r\x1b[K" + line);
    // Never into the last column.
    EXPECT_LT(line.size(), static_cast<std::size_t>(columns));
    now -= 2s;
  }
}

TEST(TerminalProgress, AResizeRedrawsAtOnceAndTakesAwayTheRowsTheOldLineWasWrappedInto) {
  std::ostringstream out;
  const auto now = std::chrono::steady_clock::time_point{} + 1h;
  int columns = 120;
  bool resized = false;
  // The exchange reports a resize once and resets the flag, so a second query sees none.
  TTerminalProgress bar(
      out, [&] { return now; }, [&] { return columns; },
      [&] { return std::exchange(resized, false); });
  bar.BeginPhase(TRunPhase::ReadingReport);
  bar.SetMaxValue(1000);
  const std::size_t wide = out.str().size() - 4;  // without "\r\x1b[K"
  ASSERT_EQ(wide, 57u);
  out.str("");
  columns = 25;
  resized = true;
  // 57 characters at 25 columns wrap onto three rows, hence two rows up and an erase to the end of
  // the screen. The new text takes 24 columns, leaving no room for a bar.
  bar.SetProgress(1);  // no time has passed, yet it is drawn
  // The line stands on three rows now, the cursor on the last.
  EXPECT_EQ(out.str(), "\r\x1b[2A\x1b[JReading report 1/1000 0%");
  out.str("");
  bar.Clear();
  EXPECT_EQ(out.str(), "\r\x1b[K");
}

TEST(TerminalProgress, APhaseLeftOutIsNotShown) {
  std::ostringstream out;
  TTerminalProgress bar(out, std::chrono::steady_clock::now, EightyColumns, NeverResized);
  bar.LeaveOut(TRunPhase::RemovingOriginals);
  bar.BeginPhase(TRunPhase::CopyingFiles);
  bar.SetMaxValue(2);
  // Beginning the phase left out still ends the one before, which erases its line; the calls after
  // it must write nothing.
  bar.BeginPhase(TRunPhase::RemovingOriginals);
  bar.SetProgress(0);
  bar.SetMaxValue(2);
  bar.SetProgress(1);
  // The copying line taken away, nothing drawn after.
  EXPECT_TRUE(out.str().ends_with("0/2 0%\r\x1b[K")) << out.str();
}

}  // namespace
}  // namespace sortilex
