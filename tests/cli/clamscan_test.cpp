// A collection scanned by the real clamscan with a signature database of our
// own, then sorted by sortlx from both kinds of report clamscan writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>

#include "tests/support/temp_directory.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

class ClamscanTest : public ::testing::Test {
 protected:
  ClamscanTest() {
    WriteHostFile(temp_ / "samples/alpha.exe", "MZ header ALPHASTRAIN payload");
    // ": " in a path, which is also what separates path and name in a report.
    WriteHostFile(temp_ / "samples/odd: dir/two words.com", "xx ALPHASTRAIN yy");
    WriteHostFile(temp_ / "samples/both.bin", "ALPHASTRAIN and BRAVOSTRAIN");
    WriteHostFile(temp_ / "samples/clean.txt", "nothing to see");
    WriteHostFile(temp_ / "samples/empty.bin", "");
    // Hex signatures: "ALPHASTRAIN" and "BRAVOSTRAIN" anywhere in any file.
    WriteHostFile(temp_ / "db/sortilex.ndb",
                  "Sortilex.Test.Alpha:0:*:414c50484153545241494e\n"
                  "Sortilex.Test.Bravo:0:*:425241564f53545241494e\n");
  }

  // Runs a shell command in the temporary directory and gives its exit code.
  int Shell(const std::string& command) {
    const int status = std::system(("cd '" + temp_.path().string() + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The number in clamscan's "Infected files: N" line.
  static int InfectedFiles(const std::string& output) {
    std::smatch match;
    if (!std::regex_search(output, match, std::regex("Infected files: (\\d+)"))) return -1;
    return std::stoi(match[1]);
  }

  TTempDirectory temp_;
};

TEST_F(ClamscanTest, SortsWhatClamscanFoundByItsLogAndByItsOutput) {
  ASSERT_EQ(Shell("command -v clamscan >/dev/null"), 0) << "clamscan is not installed";
  // clamscan exits 1 when it found something.
  ASSERT_EQ(Shell("clamscan --no-summary -d db/sortilex.ndb -r samples --log=scan.log >/dev/null"),
            1);
  ASSERT_EQ(Shell("clamscan -d db/sortilex.ndb -r samples > output.rep"), 1);
  const int infected = InfectedFiles(ReadHostFile(temp_ / "output.rep"));
  ASSERT_EQ(infected, 3);

  for (const char* report : {"scan.log", "output.rep"}) {
    SCOPED_TRACE(report);
    const fs::path dest = temp_ / (std::string("sorted-") + report);
    ASSERT_EQ(Shell(std::string(SORTLX_PATH) + " --quiet --log run.txt " + report + " '" +
                    dest.string() + "'"),
              0);
    const std::string protocol = ReadHostFile(temp_ / "run.txt");
    EXPECT_NE(protocol.find("Sorting started - antivirus ClamAV.\r\n"), std::string::npos);
    EXPECT_NE(protocol.find("New files: " + std::to_string(infected) + " = "), std::string::npos)
        << protocol;
    const fs::path alpha = dest / "S/Sortilex.Test.Alpha.UNOFFICIAL";
    EXPECT_EQ(ReadHostFile(alpha / "alpha.exe"), "MZ header ALPHASTRAIN payload");
    EXPECT_EQ(ReadHostFile(alpha / "two words.com"), "xx ALPHASTRAIN yy");
    EXPECT_EQ(ReadHostFile(alpha / "both.bin"), "ALPHASTRAIN and BRAVOSTRAIN");
    EXPECT_FALSE(fs::exists(dest / "S/Sortilex.Test.Bravo.UNOFFICIAL/both.bin"));
    EXPECT_TRUE(fs::exists(temp_ / "samples/clean.txt"));
  }
}

TEST_F(ClamscanTest, OutputThatBeginsWithAnEmptyFileALinkAndMergedErrorsIsSorted) {
  ASSERT_EQ(Shell("ln -s alpha.exe samples/link.exe"), 0);
  // The empty file scanned first, a link in the walk, and standard error merged.
  ASSERT_EQ(Shell("clamscan -d db/sortilex.ndb samples/empty.bin gone.bin -r samples > merged.rep "
                  "2>&1"),
            1);
  const std::string output = ReadHostFile(temp_ / "merged.rep");
  ASSERT_TRUE(output.starts_with("samples/empty.bin: Empty file\n")) << output;
  ASSERT_NE(output.find("WARNING: "), std::string::npos) << output;
  ASSERT_EQ(Shell(std::string(SORTLX_PATH) + " --quiet --log run.txt merged.rep sorted"), 0);
  EXPECT_EQ(ReadHostFile(temp_ / "sorted/S/Sortilex.Test.Alpha.UNOFFICIAL/alpha.exe"),
            "MZ header ALPHASTRAIN payload");
  const std::string protocol = ReadHostFile(temp_ / "run.txt");
  EXPECT_NE(protocol.find("New files: 3 = "), std::string::npos) << protocol;
  for (const char* note :
       {"passed over: empty files.", "passed over: symbolic links.", "passed over: warnings."}) {
    EXPECT_NE(protocol.find(note), std::string::npos) << note << protocol;
  }
}

TEST_F(ClamscanTest, EveryDetectionOfAllmatchIsARecordOfItsOwn) {
  ASSERT_EQ(Shell("clamscan --allmatch -d db/sortilex.ndb -r samples > all.rep"), 1);
  ASSERT_EQ(Shell(std::string(SORTLX_PATH) + " --quiet --flat all.rep sorted"), 0);
  EXPECT_EQ(ReadHostFile(temp_ / "sorted/Sortilex.Test.Alpha.UNOFFICIAL/both.bin"),
            "ALPHASTRAIN and BRAVOSTRAIN");
  EXPECT_EQ(ReadHostFile(temp_ / "sorted/Sortilex.Test.Bravo.UNOFFICIAL/both.bin"),
            "ALPHASTRAIN and BRAVOSTRAIN");
}

TEST_F(ClamscanTest, ACleanBatchIsARunWithNothingToDo) {
  WriteHostFile(temp_ / "clean/a.txt", "nothing to see");
  // Only infected files named: the summary alone, or with --no-summary nothing.
  ASSERT_EQ(Shell("clamscan -i -d db/sortilex.ndb -r clean > summary.rep"), 0);
  ASSERT_EQ(Shell("clamscan -i --no-summary -d db/sortilex.ndb -r clean > empty.rep"), 0);
  ASSERT_EQ(ReadHostFile(temp_ / "empty.rep"), "");
  const std::string sortlx = std::string(SORTLX_PATH) + " --quiet --log run.txt ";

  EXPECT_EQ(Shell(sortlx + "summary.rep sorted1"), 0);
  EXPECT_NE(ReadHostFile(temp_ / "run.txt").find("New files: 0 = 0 B."), std::string::npos);
  EXPECT_EQ(Shell(sortlx + "--format clamav empty.rep sorted2"), 0);
  EXPECT_EQ(Shell(sortlx + "--format clamav - sorted3 < empty.rep"), 0);
  // Without --format nothing tells an empty report's kind.
  EXPECT_EQ(Shell(sortlx + "- sorted4 < empty.rep 2>/dev/null"), 2);
  EXPECT_EQ(Shell(sortlx + "empty.rep sorted5 2>/dev/null"), 2);
}

TEST_F(ClamscanTest, MovingWhatAllmatchNamedTwiceLosesNothingAndFailsNothing) {
  ASSERT_EQ(Shell("clamscan --allmatch -d db/sortilex.ndb -r samples > all.rep"), 1);
  ASSERT_EQ(Shell(std::string(SORTLX_PATH) + " --quiet --move --flat --log run.txt all.rep sorted"),
            0);
  EXPECT_EQ(ReadHostFile(temp_ / "sorted/Sortilex.Test.Alpha.UNOFFICIAL/both.bin"),
            "ALPHASTRAIN and BRAVOSTRAIN");
  EXPECT_EQ(ReadHostFile(temp_ / "sorted/Sortilex.Test.Bravo.UNOFFICIAL/both.bin"),
            "ALPHASTRAIN and BRAVOSTRAIN");
  EXPECT_FALSE(fs::exists(temp_ / "samples/both.bin"));
  // The protocol still tells that the second delete found the file gone.
  const std::string protocol = ReadHostFile(temp_ / "run.txt");
  EXPECT_TRUE(
      std::regex_search(protocol, std::regex("Error deleting file \"[^\"]*both\\.bin\"\\.")))
      << protocol;
}

}  // namespace
}  // namespace sortilex::testing
