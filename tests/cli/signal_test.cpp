// sortlx stopped by real signals in the middle of a large copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "tests/support/temp_directory.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

// The sample: sparse, so it takes no room in the source, with a mark at
// either end so that a whole copy can be told from a partial one.
constexpr std::uint64_t kSampleSize = 256ull << 20;
// Larger than what a copy writes before the signal meets it, far smaller
// than the sample: a signal that goes amiss can't fill the disk, since the
// kernel stops the copy at this size.
constexpr rlim_t kInterruptedFileLimit = 64ull << 20;

struct TExit {
  bool exited = false;
  int code = -1;
};

class SignalTest : public ::testing::Test {
 protected:
  SignalTest() {
    const fs::path sample = temp_ / "coll/big.bin";
    fs::create_directories(sample.parent_path());
    std::ofstream(sample, std::ios::binary) << "HEAD";
    fs::resize_file(sample, kSampleSize - 4);
    std::ofstream(sample, std::ios::binary | std::ios::app) << "TAIL";
    WriteHostFile(temp_ / "r.rep", "   AVP32 Scan\r\nZ:" + Windows(sample) + "\tinfected: Big\r\n");
  }

  static std::string Windows(const fs::path& host) {
    std::string path = host.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

  // Starts sortlx with stdout in `out`, its files limited to `file_limit` bytes.
  pid_t Start(std::vector<std::string> args, rlim_t file_limit) {
    args.insert(args.begin(), SORTLX_PATH);
    const std::string out = (temp_ / "out").string();
    const pid_t child = fork();
    if (child == 0) {
      const rlimit limit{file_limit, file_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      const int out_file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out_file, STDOUT_FILENO);
      dup2(out_file, STDERR_FILENO);
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return child;
  }

  static TExit Wait(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return {};
    return {true, WEXITSTATUS(status)};
  }

  // True once a temporary of a run, of at least `bytes` bytes, lies in the
  // tree, or in its folder `below`; gives up after a minute, however slow the
  // machine. A size tells the big sample's copy from the brief one of a small
  // sample before it.
  bool TemporaryAppears(const std::string& below = "sorted", std::uintmax_t bytes = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const fs::path& temporary : Temporaries(below)) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(temporary, error);
        if (!error && size >= bytes) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::vector<fs::path> Temporaries(const std::string& below = "sorted") {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(temp_ / below, error), end; !error && entry != end;
         entry.increment(error)) {
      if (entry->path().filename().string().starts_with(".sortlx-")) found.push_back(entry->path());
    }
    return found;
  }

  // The first and last four bytes of a file.
  static std::string Ends(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(4, '\0');
    std::string tail(4, '\0');
    in.read(head.data(), 4);
    in.seekg(-4, std::ios::end);
    in.read(tail.data(), 4);
    return head + tail;
  }

  // Every entry below `root`, relative to it: a file with its size and first
  // and last bytes.
  static std::map<std::string, std::string> TreeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string relative = entry.path().lexically_relative(root).string();
      tree[relative] = entry.is_regular_file()
                           ? std::to_string(entry.file_size()) + ":" + Ends(entry.path())
                           : "/";
    }
    return tree;
  }

  TTempDirectory temp_;
};

TEST_F(SignalTest, ASignalMidCopyLeavesNoPartialSampleAndALaterRunMovesItWhole) {
  struct TCase {
    int signal_number;
    const char* name;
  };
  const TCase cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path log = temp_ / (std::string(c.name) + ".log");
    // Block by block, so the copy lasts until the signal comes.
    const pid_t child = Start({"--exact-io", "--move", "--log", log.string(),
                               (temp_ / "r.rep").string(), (temp_ / "sorted").string()},
                              kInterruptedFileLimit);
    const bool appeared = TemporaryAppears();
    kill(child, appeared ? c.signal_number : SIGKILL);
    const TExit exit = Wait(child);
    ASSERT_TRUE(appeared) << ReadHostFile(temp_ / "out");

    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 128 + c.signal_number);
    const std::string end = std::string("Program interrupted by signal ") + c.name + ".\n \n" +
                            "--- Program aborted ---\n";
    EXPECT_TRUE(ReadHostFile(temp_ / "out").ends_with(end)) << ReadHostFile(temp_ / "out");
    std::string log_end = end;
    for (std::size_t at = 0; (at = log_end.find('\n', at)) != std::string::npos; at += 2) {
      log_end.replace(at, 1, "\r\n");
    }
    EXPECT_TRUE(ReadHostFile(log).ends_with(log_end));
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_FALSE(fs::exists(temp_ / "sorted/B/Big/big.bin"));
    EXPECT_EQ(fs::file_size(temp_ / "coll/big.bin"), kSampleSize);
  }

  const pid_t again = Start(
      {"--move", "--drop-duplicates", (temp_ / "r.rep").string(), (temp_ / "sorted").string()},
      kSampleSize + 1);
  const TExit exit = Wait(again);
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.code, 0) << ReadHostFile(temp_ / "out");
  const fs::path sorted = temp_ / "sorted/B/Big/big.bin";
  ASSERT_TRUE(fs::exists(sorted));
  EXPECT_EQ(fs::file_size(sorted), kSampleSize);
  EXPECT_EQ(Ends(sorted), "HEADTAIL");
  EXPECT_FALSE(fs::exists(temp_ / "coll/big.bin"));
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(SignalTest, AStoppedRunLeavesNoPreparedReportBehind) {
  TTempDirectory folder;
  const char* const tmpdir = std::getenv("TMPDIR");
  const std::optional<std::string> outer_tmpdir =
      tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
  setenv("TMPDIR", folder.path().c_str(), 1);
  const pid_t child =
      Start({"--report-encoding", "utf-8", (temp_ / "r.rep").string(), (temp_ / "sorted").string()},
            kInterruptedFileLimit);
  if (outer_tmpdir) {
    setenv("TMPDIR", outer_tmpdir->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  const bool appeared = TemporaryAppears();
  // Mid-copy, the run reads the converted report from the temporary folder.
  const auto prepared = std::distance(fs::directory_iterator(folder.path()), {});
  kill(child, appeared ? SIGTERM : SIGKILL);
  const TExit exit = Wait(child);
  ASSERT_TRUE(appeared) << ReadHostFile(temp_ / "out");

  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(exit.code, 128 + SIGTERM);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(SignalTest, TwoSamplesOfOneNameBothSurviveMovingAndDroppingDuplicates) {
  WriteHostFile(temp_ / "c1/V.COM", "first sample");
  WriteHostFile(temp_ / "c2/V.COM", "second sample");
  WriteHostFile(temp_ / "two.rep", "   AVP32 Scan\r\nZ:" + Windows(temp_ / "c1/V.COM") +
                                       "\tinfected: Vir\r\nZ:" + Windows(temp_ / "c2/V.COM") +
                                       "\tinfected: Vir\r\n");
  const TExit exit = Wait(Start(
      {"--move", "--drop-duplicates", (temp_ / "two.rep").string(), (temp_ / "sorted").string()},
      RLIM_INFINITY));
  EXPECT_EQ(exit.code, 0) << ReadHostFile(temp_ / "out");
  std::set<std::string> contents;
  for (const auto& entry : fs::directory_iterator(temp_ / "sorted/V/Vir")) {
    contents.insert(ReadHostFile(entry.path()));
  }
  EXPECT_EQ(contents, (std::set<std::string>{"first sample", "second sample"}));
  EXPECT_FALSE(fs::exists(temp_ / "c1/V.COM"));
  EXPECT_FALSE(fs::exists(temp_ / "c2/V.COM"));
}

// A small sample copied first, then the big one, which the run is stopped in
// the middle of (SIGSTOP) while `change` alters the small one's place; once
// continued, the move must delete nothing but the file it copied.
class RemovalRaceTest : public SignalTest {
 protected:
  TExit MoveWhileChanging(const std::string& report, const std::function<void()>& change,
                          std::vector<std::string> options = {}) {
    WriteHostFile(temp_ / "coll/dir/a.exe", "copied sample");
    WriteHostFile(temp_ / "other/a.exe", "outsider");
    WriteHostFile(temp_ / "race.log", report);
    // Block by block, so the big copy lasts until the stop comes.
    options.insert(options.end(), {"--exact-io", "--move", (temp_ / "race.log").string(),
                                   (temp_ / "sorted").string()});
    const pid_t child = Start(options, RLIM_INFINITY);
    const bool appeared = TemporaryAppears("sorted/B/Big");
    kill(child, appeared ? SIGSTOP : SIGKILL);
    // Stopped, the run still copies the big sample: its temporary stands.
    const bool mid_copy = appeared && !Temporaries("sorted/B/Big").empty();
    if (mid_copy) change();
    kill(child, SIGCONT);
    const TExit exit = Wait(child);
    EXPECT_TRUE(mid_copy) << ReadHostFile(temp_ / "out");
    EXPECT_EQ(ReadHostFile(temp_ / "sorted/S/Small/a.exe"), "copied sample");
    EXPECT_EQ(Ends(temp_ / "sorted/B/Big/big.bin"), "HEADTAIL");
    EXPECT_FALSE(fs::exists(temp_ / "coll/big.bin"));
    return exit;
  }

  std::string ClamAVReport() const {
    return (temp_ / "coll/dir/a.exe").string() + ": Small FOUND\n" +
           (temp_ / "coll/big.bin").string() + ": Big FOUND\n";
  }
  std::string Avp32Report() const {
    return "   AVP32 Scan\r\nZ:" + Windows(temp_ / "coll/dir/a.exe") +
           "\tinfected: Small\r\nZ:" + Windows(temp_ / "coll/big.bin") + "\tinfected: Big\r\n";
  }
};

TEST_F(RemovalRaceTest, AFolderSwappedForALinkKeepsTheOtherFoldersFile) {
  const std::string swapped = (temp_ / "coll/dir/a.exe").string();
  for (const std::string& report : {ClamAVReport(), Avp32Report()}) {
    SCOPED_TRACE(report);
    fs::remove_all(temp_ / "sorted");
    fs::remove_all(temp_ / "coll/dir.old");
    WriteHostFile(temp_ / "coll/big.bin", "HEAD");
    fs::resize_file(temp_ / "coll/big.bin", kSampleSize - 4);
    std::ofstream(temp_ / "coll/big.bin", std::ios::binary | std::ios::app) << "TAIL";
    fs::remove(temp_ / "coll/dir");
    const TExit exit = MoveWhileChanging(report, [&] {
      fs::rename(temp_ / "coll/dir", temp_ / "coll/dir.old");
      fs::create_directory_symlink(temp_ / "other", temp_ / "coll/dir");
    });
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(ReadHostFile(temp_ / "other/a.exe"), "outsider");
    EXPECT_EQ(ReadHostFile(temp_ / "coll/dir.old/a.exe"), "copied sample");
    EXPECT_NE(ReadHostFile(temp_ / "out").find("Error deleting file"), std::string::npos);
  }
}

TEST_F(RemovalRaceTest, ASampleRewrittenInPlaceAfterItsCopyIsKept) {
  for (const std::string& report : {ClamAVReport(), Avp32Report()}) {
    SCOPED_TRACE(report);
    fs::remove_all(temp_ / "sorted");
    WriteHostFile(temp_ / "coll/big.bin", "HEAD");
    fs::resize_file(temp_ / "coll/big.bin", kSampleSize - 4);
    std::ofstream(temp_ / "coll/big.bin", std::ios::binary | std::ios::app) << "TAIL";
    const TExit exit =
        MoveWhileChanging(report,
                          [&] {
                            WriteHostFile(temp_ / "coll/dir/a.new", "new contents");
                            fs::rename(temp_ / "coll/dir/a.new", temp_ / "coll/dir/a.exe");
                          },
                          {"--quiet", "--json"});
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(ReadHostFile(temp_ / "coll/dir/a.exe"), "new contents");
    // Why it stayed, once on standard error and in the record.
    const std::string out = ReadHostFile(temp_ / "out");
    const std::string told = (temp_ / "coll/dir/a.exe").string() +
                             ": original not deleted: it changed after it was copied\n";
    EXPECT_NE(out.find(told), std::string::npos) << out;
    EXPECT_NE(out.find("\"error\":\"it changed after it was copied\""), std::string::npos) << out;
  }
}

TEST_F(SignalTest, ARunInterruptedAndRunAgainEndsWithTheTreeOfOneRun) {
  // Three samples named a.com, the big one amid them, and one whose bytes
  // are another's under a name of its own.
  WriteHostFile(temp_ / "c1/a.com", "first a");
  WriteHostFile(temp_ / "c2/a.com", "second a");
  WriteHostFile(temp_ / "c3/a.com", "third a");
  WriteHostFile(temp_ / "c3/copy.com", "first a");
  std::string report = "   AVP32 Scan\r\n";
  for (const char* sample : {"c1/a.com", "c2/a.com", "coll/big.bin", "c3/a.com", "c3/copy.com"}) {
    report += "Z:" + Windows(temp_ / sample) + "\tinfected: Big\r\n";
  }
  WriteHostFile(temp_ / "r.rep", report);
  const std::vector<std::string> whole_run = {(temp_ / "r.rep").string(),
                                              (temp_ / "whole").string()};
  ASSERT_EQ(Wait(Start(whole_run, kSampleSize + 1)).code, 0) << ReadHostFile(temp_ / "out");

  // Stopped by Ctrl+C amid the big copy, block by block so it lasts.
  const pid_t child = Start({"--exact-io", (temp_ / "r.rep").string(), (temp_ / "sorted").string()},
                            kInterruptedFileLimit);
  const bool appeared = TemporaryAppears("sorted", 1 << 20);
  kill(child, appeared ? SIGINT : SIGKILL);
  const TExit stopped = Wait(child);
  ASSERT_TRUE(appeared) << ReadHostFile(temp_ / "out");
  EXPECT_EQ(stopped.code, 128 + SIGINT);
  EXPECT_EQ(TreeOf(temp_ / "sorted").size(), 4u);  // B, B/Big, a.com, 1-a.com

  const TExit again =
      Wait(Start({(temp_ / "r.rep").string(), (temp_ / "sorted").string()}, kSampleSize + 1));
  EXPECT_EQ(again.code, 0) << ReadHostFile(temp_ / "out");
  const auto tree = TreeOf(temp_ / "whole");
  EXPECT_EQ(TreeOf(temp_ / "sorted"), tree);
  EXPECT_EQ(tree.size(), 6u) << ::testing::PrintToString(tree);
  EXPECT_TRUE(tree.contains("B/Big/2-a.com"));

  // And once more: everything is there already, so nothing is stored.
  EXPECT_EQ(Wait(Start(whole_run, kSampleSize + 1)).code, 0);
  EXPECT_EQ(TreeOf(temp_ / "whole"), tree);
  EXPECT_NE(ReadHostFile(temp_ / "out").find("New files: 0 = 0 B.\nDuplicates: 5."),
            std::string::npos)
      << ReadHostFile(temp_ / "out");
}

// A move stopped by Ctrl+C amid the big sample's copy, the small samples
// before it renamed into the tree already, is finished by running it again:
// what the first run moved is found where a whole run puts it.
TEST_F(SignalTest, AMoveStoppedAndRunAgainFinishesAndOnlyALostSampleIsMissing) {
  constexpr int kSmall = 20;
  for (const bool lose_one : {false, true}) {
    SCOPED_TRACE(lose_one ? "a moved sample lost meanwhile" : "nothing touched");
    fs::remove_all(temp_ / "sorted");
    WriteHostFile(temp_ / "coll/big.bin", "HEAD");
    fs::resize_file(temp_ / "coll/big.bin", kSampleSize - 4);
    std::ofstream(temp_ / "coll/big.bin", std::ios::binary | std::ios::app) << "TAIL";
    // The big one named twice is copied, not renamed: the stop meets its copy.
    std::string report;
    for (int i = 0; i < kSmall; ++i) {
      const std::string name = "s" + std::to_string(i) + ".exe";
      WriteHostFile(temp_ / "coll" / name, "sample " + std::to_string(i));
      report += (temp_ / "coll" / name).string() + ": Small FOUND\n";
      if (i == kSmall / 2) {
        for (int twice = 0; twice < 2; ++twice) {
          report += (temp_ / "coll/big.bin").string() + ": Big FOUND\n";
        }
      }
    }
    WriteHostFile(temp_ / "move.log", report);
    const std::vector<std::string> run = {
        "--move", "--quiet", "--json", (temp_ / "move.log").string(), (temp_ / "sorted").string()};
    const pid_t child = Start(run, RLIM_INFINITY);
    const bool appeared = TemporaryAppears("sorted/B/Big", 1 << 20);
    kill(child, appeared ? SIGINT : SIGKILL);
    ASSERT_EQ(Wait(child).code, 128 + SIGINT) << ReadHostFile(temp_ / "out");
    ASSERT_FALSE(fs::exists(temp_ / "coll/s0.exe"));
    ASSERT_TRUE(fs::exists(temp_ / "coll/s19.exe"));
    if (lose_one) fs::remove(temp_ / "sorted/S/Small/s3.exe");

    const TExit again = Wait(Start(run, RLIM_INFINITY));

    const std::string out = ReadHostFile(temp_ / "out");
    EXPECT_EQ(again.code, lose_one ? 1 : 0) << out;
    for (int i = 0; i < kSmall; ++i) {
      const std::string name = "s" + std::to_string(i) + ".exe";
      const bool lost = lose_one && i == 3;
      EXPECT_EQ(fs::exists(temp_ / "sorted/S/Small" / name), !lost) << name;
      EXPECT_FALSE(fs::exists(temp_ / "coll" / name)) << name;
    }
    EXPECT_EQ(Ends(temp_ / "sorted/B/Big/big.bin"), "HEADTAIL");
    // The moved ones are no failure: only the lost one is told.
    EXPECT_NE(out.find("\"placement\":\"already-moved\""), std::string::npos) << out;
    const std::size_t told = out.find(": sample not found: ");
    EXPECT_EQ(told != std::string::npos, lose_one) << out;
    if (lose_one) {
      EXPECT_NE(out.find((temp_ / "coll/s3.exe").string() + ": sample not found: No such file"),
                std::string::npos)
          << out;
    }
  }
}

}  // namespace
}  // namespace sortilex::testing
