// The built sortlx reading a report in a code page, or from a real pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_directory.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

struct TOutcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

class ReportPreparationTest : public ::testing::Test {
 protected:
  // Runs sortlx in the temporary directory with `input` written into its
  // standard input through a pipe, TMPDIR set to a folder of its own.
  TOutcome Sortlx(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), SORTLX_PATH);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
      dup2(pipe_ends[0], STDIN_FILENO);
      close(pipe_ends[0]);
      close(pipe_ends[1]);
      const int out = open((io_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open((io_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      setenv("TMPDIR", temporary_folder_.path().c_str(), 1);
      if (chdir(temp_.path().c_str()) != 0) _exit(126);
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(pipe_ends[0]);
    // sortlx need not read it all (it reads no standard input for a report
    // file), so a closed pipe is no failure here.
    const auto old_handler = signal(SIGPIPE, SIG_IGN);
    for (std::size_t at = 0; at < input.size();) {
      const ssize_t written = write(pipe_ends[1], input.data() + at, input.size() - at);
      if (written <= 0) break;
      at += static_cast<std::size_t>(written);
    }
    close(pipe_ends[1]);
    signal(SIGPIPE, old_handler);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadHostFile(io_ / "out"),
            ReadHostFile(io_ / "err")};
  }

  // What sortlx left in its temporary folder.
  std::size_t TemporaryFiles() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(temporary_folder_.path()), fs::directory_iterator()));
  }

  TTempDirectory temp_;
  TTempDirectory io_dir_;
  fs::path io_ = io_dir_.path();
  TTempDirectory temporary_folder_;
};

// "ŽLUŤOUČKÝ" as Windows writes it in cp1250.
const std::string kYellowInCp1250 = "\x8ELU\x8DOU\xC8K\xDD";

TEST_F(ReportPreparationTest, AnUpperCaseCp1250ReportFindsItsFilesInAMixedCaseUtf8Tree) {
  WriteHostFile(temp_ / "disk/Sbírka/Žluťoučký/Kůň.com", "horse");
  WriteHostFile(temp_ / "disk/Sbírka/Žluťoučký/Virus.Exe", "virus");
  const std::string report = std::string("   AVP32 Scan\r\n") + "C:\\SB\xCDRKA\\" +
                             kYellowInCp1250 + "\\K\xD9\xD2.COM\tinfected: Win32.Foo\r\n" +
                             "C:\\SB\xCDRKA\\" + kYellowInCp1250 +
                             "\\VIRUS.EXE\tinfected: win32.Bar\r\n";
  WriteHostFile(temp_ / "disk/REPORT.LOG", report);
  const std::string drive = "C:=" + (temp_ / "disk").string();

  struct TCase {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string opened;
  };
  const TCase cases[] = {
      {"a report file",
       {"--drive", drive, "--report-encoding", "cp1250", "C:\\REPORT.LOG", "one"},
       "",
       "C:\\REPORT.LOG"},
      {"a report piped in",
       {"--drive", drive, "--report-encoding", "CP1250", "-", "two"},
       report,
       "-"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TOutcome run = Sortlx(c.args, c.input);

    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    // The protocol names the report as the user did, never its prepared copy;
    // the copies are named as the report writes the files.
    EXPECT_NE(run.out.find("Opening log \"" + c.opened + "\"."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("New files: 2 = 10 B."), std::string::npos) << run.out;
    const fs::path sorted = temp_ / c.args[5] / "W";
    EXPECT_EQ(ReadHostFile(sorted / "Win32.Foo/KŮŇ.COM"), "horse");
    EXPECT_EQ(ReadHostFile(sorted / "win32.Bar/VIRUS.EXE"), "virus");
    EXPECT_EQ(TemporaryFiles(), 0u);
  }
}

TEST_F(ReportPreparationTest, AByteTheCodePageDoesNotDefineStopsSortlxBeforeTheRun) {
  WriteHostFile(temp_ / "coll/A.COM", "a");
  struct TCase {
    std::string code_page;
    std::string third_line;
    std::string message;
  };
  const TCase cases[] = {
      {"cp1250", "Z:\\COLL\\\x98.COM\tinfected: X\r\n",
       "sortlx: scan.log line 3: byte 0x98 is not defined in cp1250\n"},
      {"CP1252", "Z:\\COLL\\caf\x81.COM\tinfected: X\r\n",
       "sortlx: scan.log line 3: byte 0x81 is not defined in CP1252\n"},
      {"utf-8", "Z:\\COLL\\caf\xE9.COM\tinfected: X\r\n",
       "sortlx: scan.log line 3: byte 0xE9 is not defined in utf-8\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.code_page);
    WriteHostFile(temp_ / "scan.log", "   AVP32 Scan\r\nZ:" + (temp_ / "coll/A.COM").string() +
                                          "\tinfected: X\r\n" + c.third_line);

    const TOutcome run =
        Sortlx({"--report-encoding", c.code_page, "--log", "run.log", "scan.log", "sorted"});

    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(temp_ / "run.log"));
    EXPECT_FALSE(fs::exists(temp_ / "sorted"));
    EXPECT_EQ(TemporaryFiles(), 0u);
  }
}

TEST_F(ReportPreparationTest, AByteOrderMarkWinsOverTheCodePageNamed) {
  WriteHostFile(temp_ / "disk/Sbírka/Kůň.com", "horse");
  const std::string drive = "C:=" + (temp_ / "disk").string();
  // "C:\Sbírka\Kůň.com: Win.Horse FOUND" as PowerShell's ">" saves it:
  // UTF-16LE behind its mark.
  const std::u16string line = u"C:\\Sb\u00EDrka\\K\u016F\u0148.com: Win.Horse FOUND\r\n";
  std::string report = "\xFF\xFE";
  for (const char16_t unit : line) {
    report += static_cast<char>(unit & 0xFF);
    report += static_cast<char>(unit >> 8);
  }
  WriteHostFile(temp_ / "scan.log", report);

  const TOutcome run =
      Sortlx({"--drive", drive, "--report-encoding", "cp1250", "scan.log", "sorted"}, "");

  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "sortlx: scan.log: read as Unicode, as its start shows, not as cp1250\n");
  EXPECT_EQ(ReadHostFile(temp_ / "sorted/W/Win.Horse/Kůň.com"), "horse");
}

TEST_F(ReportPreparationTest, ClamscansOutputPipedInIsSortedWhole) {
  constexpr int kRecords = 3000;
  std::string report;
  for (int i = 0; i < kRecords; ++i) {
    const std::string file = "coll/d" + std::to_string(i % 7) + "/s" + std::to_string(i) + ".bin";
    WriteHostFile(temp_ / file, std::to_string(i));
    // clamscan names files as it was told them: every other one relative to
    // where it ran, which is where sortlx runs.
    const std::string named = i % 2 == 0 ? (temp_ / file).string() : file;
    report += named + ": Win.Test.V" + std::to_string(i % 50) + " FOUND\n";
  }

  const TOutcome run = Sortlx({"--quiet", "-", "sorted"}, report);

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::size_t placed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(temp_ / "sorted")) {
    placed += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(placed, static_cast<std::size_t>(kRecords));
  EXPECT_EQ(ReadHostFile(temp_ / "sorted/W/Win.Test.V7/s2957.bin"), "2957");
  EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(ReportPreparationTest, AnEmptyPipeIsAReportOfNoKnownScanner) {
  const TOutcome run = Sortlx({"-", "sorted"}, "");

  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.out.find("Logfile doesn`t match any of supported antiviruses."), std::string::npos)
      << run.out;
  EXPECT_EQ(TemporaryFiles(), 0u);
}

}  // namespace
}  // namespace sortilex::testing
