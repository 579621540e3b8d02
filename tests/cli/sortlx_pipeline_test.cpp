// sortlx in shell pipelines: closed pipes, the --log file, the destination a
// dry run checks and the copies' times (the README's recipes run in their own stage).
#include <sys/stat.h>

#include "tests/cli/sortlx_fixture.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

// Adds a real shell to the fixture. Bash leaves both output streams in files under io_, which Err
// and Out read back, so they tell of the last command only and must be read before the next one
// runs.
class SortlxPipelineTest : public SortlxTest {
 protected:
  // Runs a bash command line in the temporary directory, $SORTLX the built
  // sortlx; its exit code.
  int Bash(const std::string& line) {
    // std::system starts sh, but the test lines use PIPESTATUS, an array of bash, hence the inner
    // bash -c. Quoted has to keep the line one word, so that $SORTLX is expanded by the inner
    // shell, where it is set. The redirections apply to the whole pipeline.
    const std::string command = "cd " + Quoted(temp_.path().string()) +
                                " && SORTLX=" + Quoted(SORTLX_PATH) + " bash -c " + Quoted(line) +
                                " >" + Quoted((io_ / "out").string()) + " 2>" +
                                Quoted((io_ / "err").string()) + " </dev/null";
    // This is a wait status, not an exit code, so it must be unpacked. A shell that was killed or
    // never started gives -1, which no expected code equals.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Err() const { return ReadHostFile(io_ / "err"); }
  std::string Out() const { return ReadHostFile(io_ / "out"); }
};

TEST_F(SortlxPipelineTest, AClosedPipeStopsTheRunBetweenRecordsAndTheLogIsWritten) {
  // More protocol than a pipe holds, so sortlx still writes after head has gone.
  std::string report = "   AVP32 Scan\r\n";
  // None of these samples exists. A Linux pipe holds 64 KiB by default, so 3000 records overfill
  // it once each adds 22 bytes to the protocol.
  for (int i = 0; i < 3000; ++i) {
    report += OnDriveZ("gone/" + std::to_string(i) + ".com") + "\tinfected: Foo\r\n";
  }
  WriteHostFile(temp_ / "r.rep", report);

  // Without the explicit exit bash would return the status of head, which is 0. 128 + 13 = 141 is
  // how a shell reports an end by SIGPIPE.
  EXPECT_EQ(Bash("\"$SORTLX\" --log sort.log r.rep d | head -1; exit ${PIPESTATUS[0]}"), 128 + 13)
      << Err().substr(0, 300);

  EXPECT_EQ(Out(), "--- Sortilex 0.70 Lite ---\n");
  const std::string log = ReadHostFile(temp_ / "sort.log");
  EXPECT_NE(log.find("Program interrupted by signal SIGPIPE.\r\n \r\n--- Program aborted ---"),
            std::string::npos)
      << log.substr(log.size() > 300 ? log.size() - 300 : 0);
  EXPECT_EQ(log.find("Sorting finished !"), std::string::npos);
  EXPECT_NE(Err().find("sortlx: Program interrupted by signal SIGPIPE.\n"), std::string::npos);
}

TEST_F(SortlxPipelineTest, ALogThatCantBeOpenedStopsSortlxBeforeTheRun) {
  // With a sample present and --move given, a run that went ahead would show: d would appear and
  // coll/a.com would be gone.
  WriteHostFile(temp_ / "coll/a.com", "a");
  WriteHostFile(temp_ / "r.rep",
                "   AVP32 Scan\r\n" + OnDriveZ("coll/a.com") + "\tinfected: Foo\r\n");
  WriteHostFile(temp_ / "kept.log", "an older protocol\n");
  const TOutcome missing_folder = Sortlx({"--move", "--log", "/nonexistent/x.log", "r.rep", "d"});
  // 74 is EX_IOERR of sysexits.h, and the 64 below is EX_USAGE.
  EXPECT_EQ(missing_folder.exit_code, 74);
  EXPECT_EQ(missing_folder.err,
            "sortlx: /nonexistent/x.log: log not opened: No such file or directory\n");
  EXPECT_EQ(missing_folder.out, "");
  EXPECT_FALSE(fs::exists(temp_ / "d"));
  EXPECT_TRUE(fs::exists(temp_ / "coll/a.com"));

  // The log that names the report would overwrite it.
  for (const std::string& log : {std::string("r.rep"), Host("r.rep"), OnDriveZ("r.rep")}) {
    // The three names are spellings of one file, so comparing them as plain strings would catch
    // only the first. The message repeats the spelling that was given.
    const TOutcome same = Sortlx({"--log", log, "r.rep", "d"});
    EXPECT_EQ(same.exit_code, 64) << log;
    EXPECT_TRUE(same.err.starts_with("sortlx: --log " + log + " names the report")) << same.err;
  }
  EXPECT_FALSE(fs::exists(temp_ / "d"));

  // An existing log is not cut before the run: it is written when it ends.
  const TOutcome run = Sortlx({"--log", "kept.log", "r.rep", "d"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Position 0 rules out a protocol appended after the older line.
  EXPECT_EQ(ReadHostFile(temp_ / "kept.log").find("--- Sortilex"), 0u);
}

TEST_F(SortlxPipelineTest, ADryRunAbortsWhereTheRealRunWouldAtTheDestination) {
  WriteHostFile(temp_ / "coll/a.com", "a");
  WriteHostFile(temp_ / "r.rep",
                "   AVP32 Scan\r\n" + OnDriveZ("coll/a.com") + "\tinfected: Foo\r\n");
  WriteHostFile(temp_ / "file", "a regular file");
  // In turn: the parent is a regular file, an ancestor is one, the destination itself is one, and
  // the parent does not exist.
  for (const std::string destination : {"file/sub", "file/sub/deeper", "file", "no/such/parent"}) {
    SCOPED_TRACE(destination);
    // The dry run goes first, so it judges a tree the real run has not touched.
    const TOutcome dry = Sortlx({"--dry-run", "r.rep", destination});
    const TOutcome real = Sortlx({"r.rep", destination});
    EXPECT_EQ(real.exit_code, 2) << real.err;
    EXPECT_EQ(dry.exit_code, 2) << dry.out;
    const std::string abort = "Error occurs while moving to directory \"";
    EXPECT_NE(real.out.find(abort), std::string::npos) << real.out;
    // Only the text from the abort message on has to agree; what comes before may differ between
    // the two modes.
    EXPECT_EQ(dry.out.substr(dry.out.find(abort)), real.out.substr(real.out.find(abort)));
    EXPECT_EQ(dry.out.find("was created"), std::string::npos) << dry.out;
  }
  EXPECT_EQ(ReadHostFile(temp_ / "file"), "a regular file");
  EXPECT_FALSE(fs::exists(temp_ / "no"));
}

TEST_F(SortlxPipelineTest, AFlagGivenAValueIsBadUsageAndChangesNothing) {
  WriteHostFile(temp_ / "coll/a.com", "a");
  WriteHostFile(temp_ / "r.rep",
                "   AVP32 Scan\r\n" + OnDriveZ("coll/a.com") + "\tinfected: Foo\r\n");
  // A value of no is refused as well, since taking --move=no for --move would move the samples.
  for (const std::string flag : {"--move=yes", "--move=no", "--dry-run=true"}) {
    const TOutcome run = Sortlx({flag, "r.rep", "d"});
    EXPECT_EQ(run.exit_code, 64) << flag;
    EXPECT_EQ(run.err, "sortlx: " + flag.substr(0, flag.find('=')) +
                           " takes no value\nTry 'sortlx --help'.\n");
  }
  EXPECT_FALSE(fs::exists(temp_ / "d"));
  EXPECT_TRUE(fs::exists(temp_ / "coll/a.com"));
}

TEST_F(SortlxPipelineTest, CopiesKeepTheirSamplesModificationTimeUnlessTold) {
  WriteHostFile(temp_ / "coll/a.com", "a sample first seen long ago");
  // 400 days back, so a copy stamped with the present time can't match by chance.
  const auto first_seen = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(temp_ / "coll/a.com", first_seen);
  WriteHostFile(temp_ / "r.rep",
                "   AVP32 Scan\r\n" + OnDriveZ("coll/a.com") + "\tinfected: Foo\r\n");
  struct TCase {
    std::vector<std::string> args;
    bool kept;
  };
  // Both ways of copying are crossed with both time settings. The destination stands last in args,
  // where the loop picks it up, and differs in each case so that no copy meets an earlier one.
  const TCase cases[] = {
      {{"r.rep", "fast"}, true},
      {{"--exact-io", "r.rep", "exact"}, true},
      {{"--no-preserve-time", "r.rep", "now"}, false},
      {{"--exact-io", "--no-preserve-time", "r.rep", "exact-now"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const TOutcome run = Sortlx(c.args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The path is the virus's initial, its name and the sample's file name, as in
    // fast/F/Foo/a.com.
    const fs::path copy = temp_ / c.args.back() / "F/Foo/a.com";
    EXPECT_EQ(ReadHostFile(copy), "a sample first seen long ago");
    EXPECT_EQ(fs::last_write_time(copy) == first_seen, c.kept);
  }
}

TEST_F(SortlxPipelineTest, VerboseNamesEachPlacedFileAsCpDoes) {
  WriteHostFile(temp_ / "coll/a.com", "a");
  WriteHostFile(temp_ / "r.rep", "   AVP32 Scan\r\n" + OnDriveZ("coll/a.com") +
                                     "\tinfected: Foo\r\n" + OnDriveZ("coll/gone.com") +
                                     "\tinfected: Foo\r\n");
  // -q empties standard output, while the lines of -v go to standard error and survive it. One
  // sample placed and one missing gives exit code 1.
  const TOutcome run = Sortlx({"-v", "-q", "r.rep", "d"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "'" + Host("coll/a.com") + "' -> '" + Host("d/F/Foo/a.com") + "'\nsortlx: " +
                         Host("coll/gone.com") + ": sample not found: No such file or directory\n");
}

}  // namespace
}  // namespace sortilex::testing
