// Reports as their programs save them, sorted end to end by sortlx: ClamAV's
// logs and outputs in every shape, and reports saved on Windows in UTF-16 or
// behind a UTF-8 byte order mark.
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/sortlx_fixture.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

// Runs sortlx on sample reports and checks both what it tells and what it stores. Two samples and
// a clean file are laid out first, a report is written beside them, and the JSON records that come
// back are reduced to a map from file name to virus name. Comparing the whole map makes a missed
// sample and a wrongly sorted clean file fail alike. No run moves its originals, so one set of
// samples serves every run of a test.
constexpr const char* kAlpha = "MZ alpha";
constexpr const char* kBravo = "MZ bravo";

class SortlxReportShapesTest : public SortlxTest {
 protected:
  SortlxReportShapesTest() {
    WriteHostFile(Host("samples/alpha.exe"), kAlpha);
    WriteHostFile(Host("samples/bravo.com"), kBravo);
    WriteHostFile(Host("samples/readme.txt"), "clean");
  }

  // The sample report, its samples' folder /srv/samples/ moved to ours.
  std::string Fixture(const std::string& name) {
    // The search below is for single bytes, so it finds nothing in UTF-16 text, where a zero byte
    // follows each ASCII letter. Such a report needs its paths mapped with --drive instead.
    std::string text = ReadHostFile(fs::path(REPORTS_DIR) / name);
    const std::string written = "/srv/samples/";
    // The search resumes at the start of the text just put in, so the new folder's path must not
    // contain the old one.
    for (std::size_t at = text.find(written); at != std::string::npos;
         at = text.find(written, at)) {
      text.replace(at, written.size(), Host("samples/"));
    }
    WriteHostFile(Host(name), text);
    return name;
  }

  // The viruses of the --json records that were copied, by source file name.
  static std::map<std::string, std::string> Copied(const std::string& out) {
    std::map<std::string, std::string> copied;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      const nlohmann::json record = nlohmann::json::parse(line);
      EXPECT_EQ(record["placement"], "copied") << line;
      const std::string source = record["source_host"];
      // Keyed by file name alone: two records of one name leave a single entry, the later one.
      copied[fs::path(source).filename().string()] = record["virus"];
    }
    return copied;
  }
};

TEST_F(SortlxReportShapesTest, EveryShapeOfClamAVsReportsIsSorted) {
  const std::map<std::string, std::string> both = {
      {"alpha.exe", "Sortilex.Example.Alpha.UNOFFICIAL"},
      {"bravo.com", "Sortilex.Example.Bravo.UNOFFICIAL"}};
  for (const char* report :
       {"clamav-clamdscan.log", "clamav-merged-stderr.txt", "clamav-clamd-logtime.log",
        "clamav-clamd-syslog.log", "clamav-journalctl.txt", "clamav-extended-info.log"}) {
    SCOPED_TRACE(report);
    // Each report gets its own tree. In a shared one the second report's samples would be
    // duplicates, not "copied".
    const std::string dest = std::string("sorted-") + report;
    const TOutcome run = Sortlx({"--json", "--flat", Fixture(report), dest});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // With --json the protocol goes to standard error, which leaves standard output to the
    // records.
    EXPECT_NE(run.err.find("Sorting started - antivirus ClamAV."), std::string::npos);
    EXPECT_EQ(Copied(run.out), both);
    EXPECT_EQ(ReadHostFile(Host(dest + "/Sortilex.Example.Alpha.UNOFFICIAL/alpha.exe")), kAlpha);
    EXPECT_EQ(ReadHostFile(Host(dest + "/Sortilex.Example.Bravo.UNOFFICIAL/bravo.com")), kBravo);
  }
  const TOutcome merged =
      Sortlx({"--quiet", "--log", "run.txt", Fixture("clamav-merged-stderr.txt"), "again"});
  const std::string protocol = ReadHostFile(Host("run.txt"));
  // The log file ends its lines in CRLF, so each note is matched up to the end of its line.
  for (const char* note : {"1 line of the report passed over: empty files.\r\n",
                           "1 line of the report passed over: symbolic links.\r\n",
                           "1 line of the report passed over: errors of the scan.\r\n",
                           "1 line of the report passed over: warnings.\r\n"}) {
    EXPECT_NE(protocol.find(note), std::string::npos) << note << protocol;
  }
}

TEST_F(SortlxReportShapesTest, ReportsSavedOnWindowsInUnicodeAreSortedWhateverTheirScanner) {
  const struct {
    const char* report;
    std::map<std::string, std::string> copied;
  } cases[] = {
      {"clamav-utf16le.txt",
       {{"alpha.exe", "Sortilex.Example.Alpha.UNOFFICIAL"},
        {"bravo.com", "Sortilex.Example.Bravo.UNOFFICIAL"}}},
      {"clamav-utf8-bom.txt",
       {{"alpha.exe", "Sortilex.Example.Alpha.UNOFFICIAL"},
        {"bravo.com", "Sortilex.Example.Bravo.UNOFFICIAL"}}},
      {"windows-saved-avp32.rep", {{"alpha.exe", "Example.Alpha"}, {"bravo.com", "Example.Bravo"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // Drive C: stands for the test's own folder, so C:\samples\alpha.exe is read from
    // samples/alpha.exe there.
    const TOutcome run = Sortlx(
        {"--json", "--drive", "C:=" + Host(""), Fixture(c.report), std::string("s-") + c.report});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Copied(run.out), c.copied);
  }
}

TEST_F(SortlxReportShapesTest, LinesThatMerelyEndInFoundAfterAnotherProgramsHeaderAreNoClamAV) {
  const TOutcome run = Sortlx({"--json", Fixture("other-scanner-found.txt"), "sorted"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Logfile doesn`t match any of supported antiviruses."), std::string::npos);
  EXPECT_FALSE(fs::exists(Host("sorted")));
  // Naming the format outright doesn't force the report through either. The file is already in
  // place from the run above.
  const TOutcome named = Sortlx({"--format", "clamav", "other-scanner-found.txt", "sorted"});
  EXPECT_EQ(named.exit_code, 2);
  EXPECT_FALSE(fs::exists(Host("sorted")));
}

}  // namespace
}  // namespace sortilex::testing
