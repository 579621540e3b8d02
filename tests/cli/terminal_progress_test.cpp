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
    TTerminalProgress bar(out);
    // A MaxValue set twice in one phase starts no next one.
    bar.BeginPhase(phase);
    bar.SetMaxValue(4);
    bar.SetProgress(0);
    bar.SetMaxValue(2);
    EXPECT_EQ(out.str().substr(out.str().rfind('\r')),
              "\r\x1b[K" + name + " [..............................] 0/2 0%");
  }
}

}  // namespace
}  // namespace sortilex
