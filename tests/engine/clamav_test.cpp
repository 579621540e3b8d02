// ClamAV reports: their own line ends, their records and their host paths.
#include <gtest/gtest.h>

#include "engine/reports/host_paths.h"
#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

Records ExtractFrom(const std::string& text, TScannerKind kind) {
  TReportLines lines;
  lines.Assign(text, FormatOf(kind).line_ends);
  TInfectionTable table;
  TRecordingProgress progress;
  ReadRecordsOf(lines, kind, table, progress);
  Records records;
  for (std::size_t i = 1; i <= table.Count(); ++i)
    records.emplace_back(table.Path(i), table.Name(i));
  return records;
}

class ClamAVTest : public RunFixture {};

TEST(ClamAVRecords, EveryLineEndingInFoundIsOneRecord) {
  const std::string report =
      "\n"
      "-------------------------------------------------------------------------------\n"
      "\n"
      "/srv/coll/a.exe: Win.Test.EICAR_HDB-1 FOUND\n"
      "/srv/coll/two: words.bin: Sortilex.Alpha.UNOFFICIAL FOUND\r\n"
      "/srv/coll/with space.com: Sortilex.Alpha.UNOFFICIAL FOUND\r"
      "/srv/coll/both.bin: One FOUND\n"
      "/srv/coll/both.bin: Two FOUND\n"
      "/srv/coll/gone: Can't open file or directory ERROR\n"
      "/srv/coll/clean.txt: OK\n"
      "/srv/coll/empty: Empty file\n"
      "/srv/coll/skip: Excluded\n"
      "/srv/coll/FOUND in the middle: OK\n"
      "no separator FOUND\n"
      "\n"
      "----------- SCAN SUMMARY -----------\n"
      "Known viruses: 2\n"
      "Infected files: 5\n";
  EXPECT_EQ(ExtractFrom(report, TScannerKind::skClamAV),
            (Records{{"/srv/coll/a.exe", "Win.Test.EICAR_HDB-1"},
                     {"/srv/coll/two: words.bin", "Sortilex.Alpha.UNOFFICIAL"},
                     {"/srv/coll/with space.com", "Sortilex.Alpha.UNOFFICIAL"},
                     {"/srv/coll/both.bin", "One"},
                     {"/srv/coll/both.bin", "Two"}}));
}

TEST(ClamAVRecords, OlderReportsWithLineFeedsAloneStayOneLine) {
  const std::string report = "   AVP32 Scan\r\nT:\\a.com\tinfected: A\nT:\\b.com\tinfected: B\n";
  // The LF belongs to the line: the first name runs on into the next "line".
  EXPECT_EQ(ExtractFrom(report, TScannerKind::skAvp32),
            (Records{{"T:\\a.com", "A\nT:\\b.com\tinfected: B\n"},
                     {"T:\\a.com\tinfected: A\nT:\\b.com", "B\n"}}));
  TReportLines lines;
  lines.Assign("   AVP32 Scan\nT:\\a.com\tinfected: A\n");
  EXPECT_EQ(lines.Count(), 1u);
}

#ifndef _WIN32  // on Windows a host path is a Windows path
TEST_F(ClamAVTest, HostPathsStayHostPathsRelativeOnesTakenFromTheBase) {
  MakeFile("scans/report.log", "");
  // The table's paths point into text that outlives it, as the report's does.
  const std::string absolute = Host("coll/a.exe").string();
  const std::string scans = Host("scans").string();
  TInfectionTable table;
  table.Add(absolute, "A");
  table.Add("coll/b.exe", "B");
  table.Add("../up.exe", "C");
  table.Add("D:\\kept.exe", "D");
  table.Add("\\\\server\\share\\e.exe", "E");
  table.Add("back\\slash.exe", "F");
  table.Add("", "G");
  ResolveHostPaths(table, real_, "T:\\scans");
  std::vector<std::pair<std::string, TPathForm>> paths;
  for (std::size_t i = 1; i <= table.Count(); ++i) paths.emplace_back(table.Path(i), table.Form(i));
  constexpr TPathForm kHost = TPathForm::Host;
  constexpr TPathForm kWindows = TPathForm::Windows;
  EXPECT_EQ(paths,
            (std::vector<std::pair<std::string, TPathForm>>{{absolute, kHost},
                                                            {scans + "/coll/b.exe", kHost},
                                                            {scans + "/../up.exe", kHost},
                                                            {"D:\\kept.exe", kWindows},
                                                            {"\\\\server\\share\\e.exe", kWindows},
                                                            {scans + "/back\\slash.exe", kHost},
                                                            {"", kHost}}));
}
#endif

#ifndef _WIN32  // on Windows every path lies on a drive
TEST_F(ClamAVTest, PathOnNoDriveStaysAsTheReportWroteIt) {
  TInfectionTable table;
  table.Add("/nowhere/on/any/drive", "E");
  ResolveHostPaths(table, real_, "T:\\");
  EXPECT_EQ(table.Path(1), "/nowhere/on/any/drive");
  EXPECT_EQ(table.Form(1), TPathForm::Host);
}
#endif

}  // namespace
}  // namespace sortilex::testing
