// Reading a report: recognition, line rules, record extraction and the
// directory names made from virus names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

class ReportTest : public RunFixture {};

TEST_F(ReportTest, RecognisesTheScannerByTheFirstLine) {
  struct TCase {
    std::string bytes;
    TRecognition outcome;
    TScannerKind kind;
  };
  // A first line ends at CR or at Ctrl-Z, so "   AVP32 Sc" before 0x1A falls short of the
  // signature. That literal is in two pieces because the "a" after \x1A would otherwise be read as
  // another hex digit. In the rows that are not recognised the kind is only a filler.
  const TCase cases[] = {
      {"Virus scanning report  -  14. December 2024\r\nx", TRecognition::Recognised,
       TScannerKind::skFProt},
      {"Virus scanning report", TRecognition::Recognised, TScannerKind::skFProt},
      {"virus scanning report\r\n", TRecognition::NotRecognised, TScannerKind::skFProt},
      {"Virus scanning repor\r\nt", TRecognition::NotRecognised, TScannerKind::skFProt},
      {"   AVP32 Scanner\r\n", TRecognition::Recognised, TScannerKind::skAvp32},
      {"  AVP32 Scan\r\n", TRecognition::NotRecognised, TScannerKind::skFProt},
      {"   AVP32 Sc\x1A"
       "an",
       TRecognition::NotRecognised, TScannerKind::skFProt},
      {"", TRecognition::NotRecognised, TScannerKind::skFProt},
      {"\xff\xfe\x00\x01 binary", TRecognition::NotRecognised, TScannerKind::skFProt},
      // ClamAV: its output saved to a file, or its --log file.
      {"/srv/a.exe: Eicar-Signature FOUND\n/srv/b: OK\n", TRecognition::Recognised,
       TScannerKind::skClamAV},
      {"/srv/b: OK\r\n", TRecognition::Recognised, TScannerKind::skClamAV},
      {"\n--------------------------------------\n\n/srv/a: X FOUND\n", TRecognition::Recognised,
       TScannerKind::skClamAV},
      {"\r\n-----\r\n", TRecognition::Recognised, TScannerKind::skClamAV},
      // clamscan -i over a clean batch: its summary alone.
      {"\n----------- SCAN SUMMARY -----------\nKnown viruses: 2\n", TRecognition::Recognised,
       TScannerKind::skClamAV},
      {"----------- SCAN SUMMARY -----------\n", TRecognition::Recognised, TScannerKind::skClamAV},
      {"\n\n-----\n", TRecognition::Recognised, TScannerKind::skClamAV},
      {"\n--x--\n", TRecognition::NotRecognised, TScannerKind::skClamAV},
      {"/srv/a: OK and more\n", TRecognition::NotRecognised, TScannerKind::skClamAV},
      // The older scanners are tested first, so nothing they took changes kind.
      {"Virus scanning report: OK\r\n", TRecognition::Recognised, TScannerKind::skFProt},
      {"   AVP32 Scan FOUND\n", TRecognition::Recognised, TScannerKind::skAvp32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    MakeFile("r.log", c.bytes);
    const TReportRecognition got = RecognizeReport(real_, "T:\\r.log");
    EXPECT_EQ(got.outcome, c.outcome);
    // The kind means something only for a recognised report, so it is compared only then.
    if (c.outcome == TRecognition::Recognised) {
      EXPECT_EQ(got.kind, c.kind);
    }
  }
  // A directory bearing a report's name counts as no file, just as a missing path does.
  std::filesystem::create_directory(Host("dir.log"));
  EXPECT_EQ(RecognizeReport(real_, "T:\\dir.log").outcome, TRecognition::NoFile);
  EXPECT_EQ(RecognizeReport(real_, "T:\\none.log").outcome, TRecognition::NoFile);
}

TEST_F(ReportTest, ReportThatCannotBeOpenedIsNotRecognised) {
  MakeFile("r.log", "Virus scanning report\r\n");
  // The file exists and starts with a valid signature, so only the failing open can cause this
  // outcome; it is told apart from NoFile, which stands for a path without a file.
  faulty_.FailOn(TFaultyFileSystem::TOperation::Open, 32, "r.log");
  EXPECT_EQ(RecognizeReport(faulty_, "T:\\r.log").outcome, TRecognition::NotRecognised);
}

TEST(ReportLines, SplitAtCrOnlyAndEndAtCtrlZ) {
  struct TCase {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // CR ends a line and an LF right after it is dropped, while any other LF stays in the text:
  // "a\n\rb" gives "a\n" and "b". A final CR LF opens no further line, but a second one does add
  // an empty line. Ctrl-Z ends everything, even directly after a CR. The last case gives its
  // length of 5 because a plain literal would stop at the NUL.
  const TCase cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\rb", {"a", "b"}},
      {"a\nb\r\n", {"a\nb"}},
      {"a\x1A"
       "b\r\n",
       {"a"}},
      {"a\r\x1A\r\nb", {"a"}},
      {"", {}},
      {"\r\n", {""}},
      {"a\n\rb", {"a\n", "b"}},
      {std::string(300, 'x') + "\r\n", {std::string(300, 'x')}},
      {std::string("n\0l\r\n", 5), {std::string("n\0l", 3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    TReportLines lines;
    lines.Assign(c.bytes);
    std::vector<std::string> got;
    // Lines are numbered from 1, so the loop runs up to and including Count().
    for (std::size_t n = 1; n <= lines.Count(); ++n) got.emplace_back(lines.Line(n));
    EXPECT_EQ(got, c.lines);
  }
}

struct TRecord {
  std::string path;
  std::string name;
  // Comparing whole vectors of records with EXPECT_EQ needs this operator.
  bool operator==(const TRecord&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TRecord; without it a failure would show the record's raw bytes.
void PrintTo(const TRecord& r, std::ostream* os) { *os << "{" << r.path << " | " << r.name << "}"; }

TEST(ExtractRecords, FindsEveryMarkerOfTheKind) {
  struct TCase {
    TScannerKind kind;
    std::string line;
    std::vector<TRecord> records;
  };
  // The marker is a tab, then "infected:" or "detected:" in exactly this case. One character after
  // the colon is skipped whatever it is, so "infected:XY" gives "Y" and "infected:X" an empty
  // name. The path is what precedes the marker, cut at its first "/", which drops the member of an
  // archive.
  const auto avp = TScannerKind::skAvp32;
  // The path loses the two characters before "Infection:", whatever they are: with a single space,
  // "T:\A.COM " gives "T:\A.CO". With nothing before the marker the path is empty. An archive's
  // path ends where "->" begins.
  const auto fprot = TScannerKind::skFProt;
  const TCase cases[] = {
      {avp, "T:\\a\\b.com\tinfected: Abc.123", {{"T:\\a\\b.com", "Abc.123"}}},
      {avp, "T:\\a\\b.com\tdetected: Abc.123", {{"T:\\a\\b.com", "Abc.123"}}},
      {avp, "T:\\a.zip/x/y.com\tinfected: Abc", {{"T:\\a.zip", "Abc"}}},
      {avp, "/x.com\tinfected: Abc", {{"", "Abc"}}},
      {avp, "\tinfected: Abc", {{"", "Abc"}}},
      {avp, "T:\\a.com\tinfected:", {{"T:\\a.com", ""}}},
      {avp, "T:\\a.com\tinfected:X", {{"T:\\a.com", ""}}},
      {avp, "T:\\a.com\tinfected:XY", {{"T:\\a.com", "Y"}}},
      {avp, "T:\\a.com infected: Abc", {}},
      {avp, "T:\\a.com\tInfected: Abc", {}},
      {avp, "T:\\a.com\tinfected", {}},
      {avp, "T:\\a.com  Infection: Abc", {}},
      {avp, "a\tinfected: X\tdetected: Y", {{"a", "X\tdetected: Y"}, {"a\tinfected: X", "Y"}}},
      {avp, "T:\\a.com\tinfected: Abc  ", {{"T:\\a.com", "Abc  "}}},
      {fprot, "T:\\A.COM  Infection: Abc", {{"T:\\A.COM", "Abc"}}},
      {fprot, "T:\\A.COM Infection: Abc", {{"T:\\A.CO", "Abc"}}},
      {fprot, "T:\\A.ZIP->(B.COM)  Infection: Abc", {{"T:\\A.ZIP", "Abc"}}},
      {fprot, "Infection: Abc", {{"", "Abc"}}},
      {fprot, "T:\\A.COM  infection: Abc", {}},
      {fprot, "T:\\a.com\tinfected: Abc", {}},
      {fprot,
       "x  Infection: A  Infection: B",
       {{"x", "A  Infection: B"}, {"x  Infection: A", "B"}}},
  };
  // A line with two markers gives two records: each path starts at the beginning of the line and
  // each name runs to its end, so the first name contains the second marker.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.line));
    TReportLines lines;
    lines.Assign(c.line);
    TInfectionTable table;
    TRecordingProgress progress;
    ReadRecordsOf(lines, c.kind, table, progress);
    std::vector<TRecord> got;
    for (std::size_t i = 1; i <= table.Count(); ++i)
      got.push_back({std::string(table.Path(i)), table.Name(i)});
    EXPECT_EQ(got, c.records);
  }
}

TEST(ExtractRecords, SetsProgressToEveryLineNumber) {
  TReportLines lines;
  // Three lines hold one record. Progress follows the lines and not the records, so the signature
  // line and the clean line are told as well.
  lines.Assign("   AVP32 Scan\r\nT:\\a.com\tinfected: A\r\nclean\r\n");
  TInfectionTable table;
  TRecordingProgress progress;
  ReadRecordsOf(lines, TScannerKind::skAvp32, table, progress);
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"P 1", "P 2", "P 3"}));
  EXPECT_EQ(table.Count(), 1u);
}

TEST(MakeDirectoryNames, ReplacesWhatANameCannotHoldOrWouldLeadAway) {
  // Each character that a name cannot hold becomes one "-", so the length stays the same; "|" is
  // left alone. Dots and spaces are replaced only when the name consists of nothing else: ". ."
  // becomes "---", but ".hidden" and the trailing space of "Abc.A " stay.
  const std::pair<std::string, std::string> cases[] = {
      {"Abc/Def.A", "Abc-Def.A"},
      {"W32:Abc?<x>", "W32-Abc--x-"},
      {"a, b", "a- b"},
      {"???", "---"},
      {"\"*\"", "---"},
      {"A|B", "A|B"},
      {"Abc.A ", "Abc.A "},
      {"", ""},
      {"\xe9t\xe9", "\xe9t\xe9"},
      // From the report, so never a way out of the destination:
      {"A\\B", "A-B"},
      {"..\\..\\Startup", "..-..-Startup"},
      {"..", "--"},
      {".", "-"},
      {"...", "---"},
      {" ", "-"},
      {". .", "---"},
      {".hidden", ".hidden"},
  };
  TInfectionTable table;
  for (const auto& c : cases) table.Add("T:\\x", c.first);
  TRecordingProgress progress;
  MakeDirectoryNames(table, TScannerKind::skFProt, progress);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(table.Name(i + 1), cases[i].second) << cases[i].first;
  }
  // The value goes back to 0 before the new maximum is set, and the phase ends with the value at
  // that maximum, here 17 for the 17 names.
  EXPECT_EQ(progress.calls.front(), "P 0");
  EXPECT_EQ(progress.calls[1], "M " + std::to_string(std::size(cases)));
  EXPECT_EQ(progress.calls.back(), "P " + std::to_string(std::size(cases)));
}

// A device name gets a "-", which can take a name of the longest length past
// it; it is then kept as a name too long for a directory is.
TEST(MakeDirectoryNames, ANameMadeTooLongIsKeptOnlyAsFarAsTellsItIs) {
  // This name has exactly kLongestName characters, so the added "-" takes it one past the limit.
  // The other one is over the limit by four before anything is added.
  const std::string longest = "CON." + std::string(kLongestName - 4, 'x');
  const std::string too_long = "CON." + std::string(kLongestName, 'x');
  TInfectionTable table;
  table.Add("x", longest);
  table.Add("x", too_long);
  TRecordingProgress progress;
  MakeDirectoryNames(table, TScannerKind::skClamAV, progress);
  for (std::size_t i = 1; i <= 2; ++i) {
    // Both end up one character longer than kLongestName: five for "CON-." and kLongestName - 4
    // for the rest. That one extra character is what still lets NamesNoDirectory recognise them as
    // too long.
    EXPECT_EQ(table.Name(i), "CON-." + std::string(kLongestName - 4, 'x')) << i;
    EXPECT_TRUE(NamesNoDirectory(table.Name(i))) << i;
  }
}

// Records of one name share it: each gets the directory name made of it,
// the name as written stays the report's, and a record added afterwards has
// its name as given.
TEST(MakeDirectoryNames, MakesEveryRecordOfANameTheSameName) {
  TInfectionTable table;
  // Equal names are kept apart by others, so the result cannot depend on records of one name being
  // neighbours.
  for (const char* name : {"W32/A", "B", "W32/A", "..", "B", "W32/A"}) table.Add("T:\\x", name);
  TRecordingProgress progress;
  MakeDirectoryNames(table, TScannerKind::skFProt, progress);
  // Added after the conversion, this record must keep its slash even though the same name was
  // converted for earlier records.
  table.Add("T:\\y", "W32/A");
  std::vector<std::string> names;
  for (std::size_t i = 1; i <= table.Count(); ++i) names.push_back(table.Name(i));
  EXPECT_EQ(names, (std::vector<std::string>{"W32-A", "B", "W32-A", "--", "B", "W32-A", "W32/A"}));
  EXPECT_EQ(table.Written(3).name, "W32/A");
}

}  // namespace
}  // namespace sortilex::testing
