// ClamAV reports: their own line ends, their records and their host paths.
#include <gtest/gtest.h>

#include "engine/reports/host_paths.h"
#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// Splits the text by the line ends the kind's own format asks for, so the same helper cuts a
// ClamAV report at LF, CR LF and a lone CR but an AVP32 one at neither a bare LF. What
// ReadRecordsOf returns is dropped, so notes and a refusal go unseen here; only the records and
// their order are compared.
Records ExtractFrom(const std::string& text, TScannerKind kind) {
  TReportLines lines;
  lines.Assign(text, FormatOf(kind).line_ends);
  TInfectionTable table;
  TRecordingProgress progress;
  ReadRecordsOf(lines, kind, table, progress);
  Records records;
  // The table counts from 1, so the loop runs up to and including Count(). The pairs hold strings
  // of their own, because the lines and the table end with this function.
  for (std::size_t i = 1; i <= table.Count(); ++i)
    records.emplace_back(table.Path(i), table.Name(i));
  return records;
}

// Adds nothing to RunFixture but a suite name. Tests that need no drive use plain TEST under
// ClamAVRecords instead, since GoogleTest refuses TEST and TEST_F in one suite.
class ClamAVTest : public RunFixture {};

// A lone CR ends a line as LF and CR LF do. "/srv/coll/two: words.bin: ..." is split at its second
// ": ", so a path may hold the separator itself. The file reported twice gives two records, while
// "no separator FOUND" gives none.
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

// What a report of ClamAV's tells: whether it is one without --format, its
// records, and its notes.
struct TClamAVShape {
  // Shown by SCOPED_TRACE, so a failure within the loop tells which shape it came from.
  const char* what;
  std::string text;
  // When false the loop stops after recognition, so the records and notes of such a shape are
  // never compared.
  bool recognised;
  Records records;
  // The whole list in its order: an empty one demands that reading leaves no note at all.
  std::vector<std::string> notes;
};

// Each shape is tested twice over: saved as a file for recognition, then read from memory with the
// kind given.
TEST_F(ClamAVTest, EveryShapeClamAVIsSavedInIsReadWhereverItsResultsStand) {
  const std::string found = "/s/a.exe: Win.Trojan.Agent-1 FOUND\n";
  const Records one = {{"/s/a.exe", "Win.Trojan.Agent-1"}};
  // The parentheses matter: braces would choose the list of characters and give the two characters
  // "O-" instead of 79 dashes.
  const std::string dashes(79, '-');
  // Dashes and blank lines leave no note: the terminal's paste has three lines before its result,
  // yet its note counts two. A detection's suffix is cut off only with a full hash, so "(44d8:68)"
  // stays in the name. Unknown lines are accepted ahead of ClamAV's own, but not after a
  // "WARNING:" line.
  const TClamAVShape shapes[] = {
      {"clamdscan's --log, dashes on line 1", dashes + "\n" + found, true, one, {}},
      {"clamscan's output, an empty file and links first",
       "/s/e: Empty file\n/s/l: Symbolic link\n/s/m: Symbolic link\n" + found,
       true,
       one,
       {"1 line of the report passed over: empty files.",
        "2 lines of the report passed over: symbolic links."}},
      {"standard error merged",
       "/s/x: No such file or directory\nWARNING: /s/x: Can't access file\n" + found,
       true,
       one,
       {"1 line of the report passed over: errors of the scan.",
        "1 line of the report passed over: warnings."}},
      {"a terminal's paste",
       "Loading:     3s, ETA:   0s [========================>]    8.7M/8.7M sigs\n"
       "Compiling:   1s, ETA:   0s [========================>]       41/41 tasks\n\n" +
           found,
       true,
       one,
       {"2 lines of the report passed over: progress of the signatures' loading."}},
      {"freshclam before the scan",
       "ClamAV update process started at Fri Dec 18 01:00:00 2026\n"
       "daily database available for update (local version: 27000, remote version: 27001)\n"
       "daily.cld updated (version: 27001, sigs: 2070000, f-level: 90, builder: raynman)\n"
       "main.cvd database is up-to-date (version: 62, sigs: 6647427, f-level: 90, builder: "
       "sigmgr)\n"
       "Database updated (8717427 signatures) from database.clamav.net\n" +
           found,
       true,
       one,
       {"5 lines of the report passed over: lines of freshclam."}},
      {"a front end's own header",
       "Scan Started 12/18/2026 01:31\nTarget: C:\\samples\n\n" + found,
       true,
       one,
       {"2 lines of the report passed over: lines of no kind ClamAV writes."}},
      {"LibClamAV and an unpacker",
       "LibClamAV Warning: cli_scanxz: decompress file size exceeds limits\n"
       "Archive:  /tmp/clamav-1/a.zip\n  inflating: /tmp/clamav-1/a/b.exe\n" +
           found,
       true,
       one,
       {"1 line of the report passed over: messages of LibClamAV.",
        "2 lines of the report passed over: lines of an unpacker."}},
      {"clamd's LogTime, on access too",
       "Fri Dec 18 01:31:02 2026 -> +++ Started at Fri Dec 18 01:31:02 2026\n"
       "Fri Dec 18 01:31:09 2026 -> /s/a.exe: Win.Trojan.Agent-1 FOUND\n"
       "Fri Dec  8 01:31:09 2026 -> ScanOnAccess: /s/b: B FOUND\n",
       true,
       {{"/s/a.exe", "Win.Trojan.Agent-1"}, {"/s/b", "B"}},
       {"1 line of the report passed over: messages of clamd."}},
      {"syslog",
       "Dec 18 01:31:09 host clamd[10987]: Clamuko: /s/a.exe: Win.Trojan.Agent-1 FOUND\n",
       true,
       one,
       {}},
      {"ExtendedDetectionInfo",
       "/s/a.exe: Win.Trojan.Agent-1(44d88612fea8a8f36de82e1278abb02f:68) FOUND\n"
       "/s/b: B(44d8:68) FOUND\n",
       true,
       {{"/s/a.exe", "Win.Trojan.Agent-1"}, {"/s/b", "B(44d8:68)"}},
       {}},
      {"a result without the report's stamp is of no form",
       "Fri Dec 18 01:31:09 2026 -> /s/a.exe: Win.Trojan.Agent-1 FOUND\n/s/b: B FOUND\n",
       true,
       one,
       {"Line 2 of the report is malformed."}},
      {"relative paths", "samples/x: X FOUND\n", true, {{"samples/x", "X"}}, {}},
      {"a line ending in FOUND of no result's form",
       found + "/s/b  B FOUND\n",
       true,
       one,
       {"Line 2 of the report is malformed."}},
      {"another program's header, lines merely ending in FOUND",
       "NetSweep 4.2\nScan of /s\n/s/a.exe   Trojan.Alpha FOUND\n",
       false,
       {},
       {}},
      {"an unknown line after ClamAV's own", "WARNING: w\nFoo bar\n" + found, false, {}, {}},
  };
  for (const TClamAVShape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    MakeFile("r.log", shape.text);
    const TReportRecognition recognition = RecognizeReport(real_, "T:\\r.log");
    // Both must hold, so a report taken for another scanner's counts as not recognised here.
    EXPECT_EQ(recognition.outcome == TRecognition::Recognised &&
                  recognition.kind == TScannerKind::skClamAV,
              shape.recognised);
    // The expected lists of a foreign report are empty placeholders, and reading it as ClamAV's
    // would test nothing.
    if (!shape.recognised) continue;
    TReportLines lines;
    lines.Assign(shape.text, TLineEnds::Any);
    TInfectionTable table;
    TRecordingProgress progress;
    const TReportRead read = ReadRecordsOf(lines, TScannerKind::skClamAV, table, progress);
    Records records;
    for (std::size_t i = 1; i <= table.Count(); ++i) {
      records.emplace_back(table.Path(i), table.Name(i));
    }
    EXPECT_EQ(records, shape.records);
    std::vector<std::string> notes;
    for (const TReportNote& note : read.notes) notes.push_back(note.text);
    EXPECT_EQ(notes, shape.notes);
  }
}

TEST_F(ClamAVTest, TwentyUnknownLinesAtTheTopAreAFrontEndsHeaderTwentyOneAreNotClamAV) {
  std::string header;
  for (int i = 0; i < 20; ++i) header += "header line " + std::to_string(i) + "\n";
  MakeFile("r.log", header + "/s/a: A FOUND\n");
  EXPECT_EQ(RecognizeReport(real_, "T:\\r.log").outcome, TRecognition::Recognised);
  MakeFile("r.log", header + "one more\n/s/a: A FOUND\n");
  EXPECT_EQ(RecognizeReport(real_, "T:\\r.log").outcome, TRecognition::NotRecognised);
}

TEST_F(ClamAVTest, OnlyLinesPassedOverAreClamAVWithItsSummaryOrWhenNamed) {
  const struct {
    std::string text;
    // Whether the text is recognised with no format given. With ClamAV named, all three cases must
    // be, even the empty report.
    bool unnamed;
  } cases[] = {
      {"/s/e: Empty file\n\n----------- SCAN SUMMARY -----------\nInfected files: 0\n", true},
      {"/s/e: Empty file\nWARNING: w\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MakeFile("r.log", c.text);
    EXPECT_EQ(RecognizeReport(real_, "T:\\r.log").outcome == TRecognition::Recognised, c.unnamed);
    EXPECT_EQ(RecognizeReport(real_, "T:\\r.log", {.format = TScannerKind::skClamAV}).outcome,
              TRecognition::Recognised);
  }
  // Naming the format does not force it: text with unknown lines around a warning, or with a tab
  // where ": " belongs, is still turned down.
  for (const char* foreign : {"NetSweep 4.2\nWARNING: w\nFoo\n", "/s/a.exe\tTrojan.Alpha\n"}) {
    MakeFile("r.log", foreign);
    EXPECT_EQ(RecognizeReport(real_, "T:\\r.log", {.format = TScannerKind::skClamAV}).outcome,
              TRecognition::NotRecognised);
  }
}

// Only the title ends in CR LF, so both results form one line. Each "infected:" in it yields a
// record whose path starts at the line's start and whose name runs to its end, so the second path
// holds the whole first result.
TEST(ClamAVRecords, OlderReportsWithLineFeedsAloneStayOneLine) {
  const std::string report = "   AVP32 Scan\r\nT:\\a.com\tinfected: A\nT:\\b.com\tinfected: B\n";
  // The LF belongs to the line: the first name runs on into the next "line".
  EXPECT_EQ(ExtractFrom(report, TScannerKind::skAvp32),
            (Records{{"T:\\a.com", "A\nT:\\b.com\tinfected: B\n"},
                     {"T:\\a.com\tinfected: A\nT:\\b.com", "B\n"}}));
  TReportLines lines;
  // Without a second argument a bare LF ends no line either: two of them still leave a count of 1.
  lines.Assign("   AVP32 Scan\nT:\\a.com\tinfected: A\n");
  EXPECT_EQ(lines.Count(), 1u);
}

#ifndef _WIN32  // on Windows a host path is a Windows path
TEST_F(ClamAVTest, HostPathsStayHostPathsRelativeOnesTakenFromTheBase) {
  // The report is empty because only its folder matters, as the base the relative paths are taken
  // from.
  MakeFile("scans/report.log", "");
  // The table's paths point into text that outlives it, as the report's does.
  const std::string absolute = Host("coll/a.exe").string();
  const std::string scans = Host("scans").string();
  TInfectionTable table;
  // The order of these calls fixes the indices 1 to 7 that the expected list follows.
  table.Add(absolute, "A");
  table.Add("coll/b.exe", "B");
  table.Add("../up.exe", "C");
  table.Add("D:\\kept.exe", "D");
  table.Add("\\\\server\\share\\e.exe", "E");
  table.Add("back\\slash.exe", "F");
  table.Add("", "G");
  // Rewrites the table in place, both paths and forms, so it must come before they are collected.
  ResolveHostPaths(table, real_, "T:\\scans");
  std::vector<std::pair<std::string, TPathForm>> paths;
  for (std::size_t i = 1; i <= table.Count(); ++i) paths.emplace_back(table.Path(i), table.Form(i));
  constexpr TPathForm kHost = TPathForm::Host;
  constexpr TPathForm kWindows = TPathForm::Windows;
  // The base is put in front as text: ".." is not folded away, and the backslash in
  // "back\slash.exe" stays part of a name. Drive and share paths keep the Windows form, and an
  // empty path stays empty instead of becoming the base folder.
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
// Unlike the absolute path in the test above, which lies below the test drive's root, this one
// lies outside it. It must be neither changed nor joined to the base, and its form is still Host.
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
