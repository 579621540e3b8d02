#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/reports/record_reader.h"
#include "engine/sorting_run.h"
#include "program_version.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex::testing {

// Every call a run makes of its progress indicator, in order: "P 3", "M 5";
// apart from them, each phase told with the number of calls before it.
class TRecordingProgress : public TProgressSink {
 public:
  void BeginPhase(TRunPhase phase) override { phases.push_back({phase, calls.size()}); }
  void SetProgress(std::int32_t value) override {
    calls.push_back("P " + std::to_string(value));
    progress = std::clamp(value, 0, max_value);
  }
  void SetMaxValue(std::int32_t value) override {
    calls.push_back("M " + std::to_string(value));
    max_value = value;
    progress = std::min(progress, max_value);
  }
  std::vector<std::string> calls;
  std::vector<std::pair<TRunPhase, std::size_t>> phases;
  std::int32_t progress = 0;
  std::int32_t max_value = 100;
};

// The records `kind`'s reader reads from the lines, their paths as written,
// each line's number told to `progress`.
inline TReportRead ReadRecordsOf(const TReportLines& lines, TScannerKind kind,
                                 TInfectionTable& table, TProgressSink& progress,
                                 const TReportOptions& options = {}) {
  const TLineProgress told = [&](std::size_t n) { progress.SetProgress(static_cast<int>(n)); };
  const std::vector<std::string> no_documents;
  // Of a file system, only the samples named by their hashes are looked up.
#ifdef _WIN32
  TWin32FileSystem no_files;
#else
  TPosixFileSystem no_files{TPosixFileSystem::TDriveTable{}};
#endif
  return ReadRecords(FormatOf(kind),
                     {lines, no_documents, options, no_files, "", std::nullopt, told}, table);
}

class TRecordingHost : public TRunHost {
 public:
  void SetStartEnabled(bool enabled) override {
    calls.push_back(enabled ? "start on" : "start off");
  }
  void ShowProtocol() override { calls.push_back("show protocol"); }
  std::vector<std::string> calls;
};

class TFixedClock : public TClock {
 public:
  TLocalTime Now() override { return {2024, 12, 14, 9, 5, 3}; }
};

// Hands out the draws a test names, one after the other; after the last one
// it keeps giving the last.
class TScriptedRandom : public TRandomGenerator {
 public:
  void SeedFromTimeOfDay() override { ++seeds; }
  std::uint32_t Draw(std::uint32_t bound) override {
    bounds.push_back(bound);
    const std::uint32_t value = draws.front();
    if (draws.size() > 1) draws.pop_front();
    return value;
  }
  std::deque<std::uint32_t> draws{4711};
  std::vector<std::uint32_t> bounds;
  int seeds = 0;
};

inline const std::vector<std::string> kHeader = {std::string("--- ") + kProgramCaption + " ---",
                                                 " ", "Date / time: 14.12.2024 - 9:05:03."};

inline const std::vector<std::string> kSummaryBanner = {" ", "---", "Sorting finished !", "---",
                                                        " "};

// The empty drive T:, and everything a run needs around it. The file system
// can be told to fail through `faulty_`.
class RunFixture : public ::testing::Test {
 protected:
  // Writes a host file below the drive's root ("coll/a.com").
  void MakeFile(const std::string& relative, const std::string& bytes) {
    WriteHostFile(drive_.Host(relative), bytes);
  }
  std::filesystem::path Host(const std::string& relative) const { return drive_.Host(relative); }

  // Runs once with the given inputs; a failure passed on by Execute is kept.
  std::vector<std::string> Run(const std::string& report, const std::string& destination,
                               TSortSwitches switches = {}) {
    TSortingRun run(kProgramCaption, report, destination, switches, protocol_, progress_, host_,
                    TRunPlatform{faulty_, clock_, TRegionalSettings{}, random_});
    if (store_ != nullptr) run.StoreSamplesWith(*store_);
    failure_.clear();
    try {
      run.Execute();
    } catch (const std::exception& failure) {
      failure_ = failure.what();
    }
    counters_ = run.Counters();
    return protocol_.Lines();
  }

  // The lines a run wrote after the lead-in of the tree, up to the summary;
  // all of them when it has no tree or no summary.
  static std::vector<std::string> Body(const std::vector<std::string>& lines) {
    const auto start =
        std::find(lines.begin(), lines.end(), "Creating directories coresponded to virus names.");
    const auto end = std::find(lines.begin(), lines.end(), "Sorting finished !");
    if (start == lines.end() || end == lines.end()) return lines;
    return std::vector<std::string>(start + 2, end - 2);
  }

  // The header, then `lines`.
  static std::vector<std::string> Headed(std::vector<std::string> lines) {
    lines.insert(lines.begin(), kHeader.begin(), kHeader.end());
    return lines;
  }

  TTestDrive drive_;
  TFileSystem& real_ = drive_.FileSystem();
  TFaultyFileSystem faulty_{real_};
  TProtocol protocol_{real_};
  TRecordingProgress progress_;
  TRecordingHost host_;
  TFixedClock clock_;
  TScriptedRandom random_;
  TRunCounters counters_;
  std::string failure_;
  // How the runs store their samples; as they are when none is given.
  TSampleStore* store_ = nullptr;
};

}  // namespace sortilex::testing
