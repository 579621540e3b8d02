// The built sortlx stopped by SIGINT while it sorts out of a batch zip: what
// was whole stays, and a second run finishes the job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "tests/cli/sortlx_archive_fixture.h"

namespace sortilex::testing {
namespace {

// Far more members than sortlx can place while the pipe of its --json lines
// fills up unread: the signal always comes before the batch is through.
constexpr int kMembers = 1500;
constexpr int kPlacedBeforeTheSignal = 40;

class SortlxArchiveStopTest : public SortlxArchiveTest {
 protected:
  SortlxArchiveStopTest() {
    std::vector<std::pair<std::string, std::string>> members;
    std::string report;
    for (int i = 0; i < kMembers; ++i) {
      const std::string contents = SampleBytes(1024, static_cast<unsigned>(i));
      const std::string md5 = HexDigestOf(TDigestKind::Md5, contents);
      members.push_back({"VirusShare_" + md5, contents});
      report += md5 + "\tfam-" + std::to_string(i % 7) + "\n";
      expected_["f/fam-" + std::to_string(i % 7) + "/VirusShare_" + md5] = contents;
    }
    Zip("batch.zip", members, "infected");
    Report(report);
  }

  // Runs sortlx with --json, reading its records, and sends SIGINT once it
  // has placed `placed` of them; its exit code.
  int SortAndInterrupt(int placed) {
    int records[2];
    if (pipe(records) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(temp_.path().c_str()) != 0) _exit(126);
      dup2(records[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      close(records[0]);
      execl(SORTLX_PATH, SORTLX_PATH, "--json", "--quiet", "--format", "family", "--samples", "dl",
            "families.txt", "out", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(records[1]);
    FILE* lines = fdopen(records[0], "r");
    int copied = 0;
    char* line = nullptr;
    std::size_t room = 0;
    while (getline(&line, &room, lines) > 0) {
      if (nlohmann::json::parse(line)["placement"] == "copied" && ++copied == placed) {
        kill(child, SIGINT);
      }
    }
    std::free(line);
    std::fclose(lines);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::map<std::string, std::string> expected_;
};

TEST_F(SortlxArchiveStopTest, WhatWasWholeStaysAndASecondRunFinishesWithNothingTwice) {
  const int stopped = SortAndInterrupt(kPlacedBeforeTheSignal);

  EXPECT_EQ(stopped, 128 + SIGINT);
  const std::map<std::string, std::string> kept = Files("out");
  // Every file there is a sample whole under its own name; no temporary of
  // the member being written stays.
  EXPECT_GE(kept.size(), static_cast<std::size_t>(kPlacedBeforeTheSignal));
  EXPECT_LT(kept.size(), expected_.size());
  for (const auto& [path, contents] : kept) {
    ASSERT_TRUE(expected_.contains(path)) << path;
    EXPECT_EQ(contents, expected_.at(path)) << path;
  }

  const TOutcome finished = SortFamilies({"--quiet"});

  EXPECT_EQ(finished.exit_code, 0) << finished.err;
  EXPECT_EQ(Files("out"), expected_);
}

}  // namespace
}  // namespace sortilex::testing
