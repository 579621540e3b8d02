// The built sortlx telling each failure once on standard error, with the
// reason of the call that failed, and the same reason in --json's error.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include "tests/cli/sortlx_archive_fixture.h"

namespace sortilex::testing {
namespace {

// Provokes failures of different stages, such as entering the destination, checking a hash,
// opening an archive or finding a sample, and holds the wording on standard error against the
// error in the JSON records. Lines() and Errors() split the two streams of one run so that both
// can be counted as well as compared. The tests run with --quiet and expect nothing on standard
// error but the failure, so a reason told twice fails them.
class SortlxFailureReasonsTest : public SortlxArchiveTest {
 protected:
  // The lines of standard error.
  static std::vector<std::string> Lines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream stream(err);
    // getline drops the newline and gives no empty string after the last one, so one told failure
    // is exactly one element.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }
  // The JSON records' errors, one per record that failed.
  static std::vector<std::string> Errors(const std::string& out) {
    std::vector<std::string> errors;
    for (const nlohmann::json& record : JsonRecords(out)) {
      // Records without an error add nothing, and the others keep the order of the output, which
      // the read-only test relies on.
      if (record.contains("error")) errors.push_back(record["error"].get<std::string>());
    }
    return errors;
  }
};

TEST_F(SortlxFailureReasonsTest, EachFailureIsToldOnceWithTheReasonOfTheCallThatFailed) {
  // A sample whose name gives an MD5 its contents do not have.
  WriteHostFile(temp_ / "dl" / kBeta.md5, "not beta");
  // A zip no password given opens.
  Zip("batch.zip", {{"VirusShare_" + kGamma.md5, kGamma.contents}}, "secret");
  WriteHostFile(temp_ / "plain-file", "a file, not a folder");
  WriteHostFile(temp_ / "missing.log", Host("gone.exe") + ": Win.Test FOUND\n");
  // A sample inside an archive is named by the archive's host path, a slash and the member's name.
  const std::string member = Host("dl/batch.zip") + "/VirusShare_" + kGamma.md5;
  struct TCase {
    const char* what;
    std::vector<std::string> args;
    int exit_code;
    std::string told;   // the one line on standard error
    std::string error;  // --json's error of the record, "" when none
  };
  const TCase cases[] = {
      {"a plain file as DEST",
       {"--format", "family", "--samples", "dl", "families.txt", "plain-file"},
       2,
       "sortlx: " + Host("plain-file") + ": directory not entered: Not a directory",
       ""},
      {"a mismatch",
       {"--format", "family", "--samples", "dl", "--verify-hashes", "beta.txt", "out"},
       1,
       "sortlx: " + Host("dl/" + kBeta.md5) + ": not copied: its contents have MD5 " +
           HexDigestOf(TDigestKind::Md5, "not beta") + ", not " + kBeta.md5 +
           " as the report gives",
       "its contents have MD5 " + HexDigestOf(TDigestKind::Md5, "not beta") + ", not " + kBeta.md5 +
           " as the report gives"},
      {"a wrong zip password",
       {"--format", "family", "--samples", "dl", "gamma.txt", "out"},
       1,
       "sortlx: " + member + ": not taken from its archive: no password given opens it",
       "no password given opens it"},
      {"a --move of a missing sample",
       {"--move", "missing.log", "out"},
       1,
       "sortlx: " + Host("gone.exe") + ": sample not found: No such file or directory",
       "No such file or directory"},
  };
  // Each report names a single sample, so a run has one failure to tell and a second line can only
  // be a repetition.
  WriteHostFile(temp_ / "families.txt", kAlpha.md5 + "\tfam\n");
  WriteHostFile(temp_ / "beta.txt", kBeta.md5 + "\tfam\n");
  WriteHostFile(temp_ / "gamma.txt", kGamma.md5 + "\tfam\n");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Three of the cases share this destination, and each must start without what an earlier run
    // left in it.
    std::filesystem::remove_all(temp_ / "out");
    std::vector<std::string> args = {"--quiet", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const TOutcome run = Sortlx(args);

    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    // Stops the test here, since the next line reads the first element.
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // Only the start is compared, so the line may go on after the reason.
    EXPECT_TRUE(lines[0].starts_with(c.told)) << lines[0];
    // The plain file as destination fails the run as a whole, so no record's error is looked for.
    if (!c.error.empty()) {
      const std::vector<std::string> errors = Errors(run.out);
      ASSERT_EQ(errors.size(), 1u) << run.out;
      EXPECT_TRUE(errors[0].starts_with(c.error)) << errors[0];
    }
  }
}

TEST_F(SortlxFailureReasonsTest, AReadOnlyDestinationIsToldOnce) {
  const std::filesystem::path mounted = temp_ / "read-only";
  std::filesystem::create_directories(mounted);
  // Mounting needs privileges, and a process that has them is usually not held back by permission
  // bits, so a read-only mount is used to make creation fail.
  if (mount("none", mounted.c_str(), "tmpfs", MS_RDONLY, "size=1m") != 0) {
    GTEST_SKIP() << "mounting a file system is refused here";
  }
  // The samples are there, so the destination is the only thing that can fail.
  for (const TSample* sample : {&kAlpha, &kBeta, &kGamma}) {
    WriteHostFile(temp_ / "dl" / sample->md5, sample->contents);
  }
  // Two letter directories, each of which the file system refuses.
  WriteHostFile(temp_ / "families.txt",
                kAlpha.md5 + "\tfam\n" + kBeta.md5 + "\tgang\n" + kGamma.md5 + "\tfam\n");

  const TOutcome run = Sortlx(
      {"--quiet", "--json", "--format", "family", "--samples", "dl", "families.txt", "read-only"});
  // Unmounted before the checks, which need only the captured output: the temporary directory
  // cannot be removed while something is mounted in it.
  umount(mounted.c_str());

  EXPECT_EQ(run.exit_code, 1);
  // Three records fail, under f, g and f again, yet standard error has one line, for the first of
  // them. The JSON records below still carry one error each.
  EXPECT_EQ(run.err, "sortlx: " + Host("read-only") +
                         ": directory \"f\" not created: Read-only file system\n");
  EXPECT_EQ(Errors(run.out),
            (std::vector<std::string>{"directory \"f\" not created: Read-only file system",
                                      "directory \"g\" not created: Read-only file system",
                                      "directory \"f\" not created: Read-only file system"}));
}

TEST_F(SortlxFailureReasonsTest, AControlByteOfAPathNeverReachesTheTerminalRaw) {
  // A path that would retitle a terminal.
  const std::string path = Host("a\x1b]0;TITLE\x07.exe");
  WriteHostFile(temp_ / "clam.log", path + ": Win.Test FOUND\n");

  const TOutcome run = Sortlx({"--quiet", "clam.log", "out"});

  EXPECT_EQ(run.exit_code, 1);
  // Control bytes appear as three-digit octal escapes within $'...', the shell's own notation:
  // 0x1b is \033 and 0x07 is \007.
  EXPECT_EQ(run.err, "sortlx: $'" + Host("a") +
                         "\\033]0;TITLE\\007.exe': sample not found: No "
                         "such file or directory\n");
}

}  // namespace
}  // namespace sortilex::testing
