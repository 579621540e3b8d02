#include "cli/terminal_progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sortilex {
namespace {

TEST(TerminalProgress, DrawsEachPhaseAtOnceAndOtherwiseAtMostTenTimesASecond) {
  std::ostringstream out;
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  TTerminalProgress bar(out, [&] { return now; });

  bar.SetProgress(0);
  EXPECT_EQ(out.str(), "");  // nothing before the first phase
  bar.BeginPhase(TRunPhase::ReadingReport);
  bar.SetMaxValue(10);
  EXPECT_EQ(out.str(), "\r\x1b[KReading report [..............................] 0/10 0%");
  out.str("");
  for (int i = 1; i <= 5; ++i) bar.SetProgress(i);
  EXPECT_EQ(out.str(), "");
  now += std::chrono::milliseconds(150);
  bar.SetProgress(6);
  EXPECT_EQ(out.str(), "\r\x1b[KReading report [##################............] 6/10 60%");
  out.str("");
  bar.BeginPhase(TRunPhase::NamingDirectories);
  bar.SetProgress(0);
  bar.SetMaxValue(3);
  EXPECT_EQ(out.str(), "\r\x1b[KNaming directories [..............................] 0/3 0%");
  out.str("");
  bar.Clear();
  bar.Clear();
  EXPECT_EQ(out.str(), "\r\x1b[K");
}

TEST(TerminalProgress, NamesThePhaseTheRunTellsWhateverCameBefore) {
  std::ostringstream out;
  TTerminalProgress bar(out);
  std::string shown;
  for (const TRunPhase phase :
       {TRunPhase::ReadingReport, TRunPhase::NamingDirectories, TRunPhase::CreatingDirectories,
        TRunPhase::CopyingFiles, TRunPhase::RemovingOriginals}) {
    // A MaxValue set twice in one phase starts no next one.
    bar.BeginPhase(phase);
    bar.SetMaxValue(4);
    bar.SetProgress(0);
    bar.SetMaxValue(2);
    shown += out.str().substr(out.str().rfind("\x1b[K") + 3) + "\n";
  }
  EXPECT_EQ(shown,
            "Reading report [..............................] 0/2 0%\n"
            "Naming directories [..............................] 0/2 0%\n"
            "Creating directories [..............................] 0/2 0%\n"
            "Copying files [..............................] 0/2 0%\n"
            "Removing originals [..............................] 0/2 0%\n");
}

}  // namespace
}  // namespace sortilex
