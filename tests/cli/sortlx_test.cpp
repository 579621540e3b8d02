// The built sortlx binary, run on real files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "filesys/content_digest.h"
#include "program_version.h"
#include "tests/cli/sortlx_fixture.h"

namespace sortilex::testing {
namespace {

TEST_F(SortlxTest, SortsWithHostPathsAndPrintsTheProtocol) {
  WriteHostFile(temp_ / "my coll/a b.com", "sample");
  WriteHostFile(temp_ / "my coll/x report.rep",
                "   AVP32 Scan\r\n" + OnDriveZ("my coll/a b.com") + "\tinfected: Win32.Foo\r\n");

  const TOutcome run = Sortlx({"my coll/x report.rep", Host("out dir")});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with(std::string("--- ") + kProgramCaption + " ---\n \nDate / time: "))
      << run.out;
  EXPECT_NE(run.out.find("Opening log \"Z:"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("New files: 1 = 6 B.\nDuplicates: 0.\nErrors: 0.\n")) << run.out;
  EXPECT_EQ(ReadHostFile(temp_ / "out dir/W/Win32.Foo/a b.com"), "sample");
}

TEST_F(SortlxTest, SortsAWindowsReportThroughAMappedDrive) {
  // A report written on Windows, sorted from a copy of its disk.
  WriteHostFile(temp_ / "disk/COLL/A.COM", "a");
  WriteHostFile(temp_ / "disk/COLL/B.COM", "b");
  WriteHostFile(temp_ / "disk/REPORT.LOG",
                "Virus scanning report\r\n"
                "C:\\COLL\\A.COM  Infection: Abc\r\n"
                "C:\\COLL\\B.COM  Infection: Abc\r\n");

  const TOutcome run = Sortlx(
      {"--drive", "c:=" + Host("disk"), "--move", "--flat", "--quiet", "C:\\REPORT.LOG", "sorted"});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadHostFile(temp_ / "sorted/Abc/A.COM"), "a");
  EXPECT_EQ(ReadHostFile(temp_ / "sorted/Abc/B.COM"), "b");
  EXPECT_FALSE(std::filesystem::exists(temp_ / "disk/COLL/A.COM"));
}

TEST_F(SortlxTest, AMoveReadsAFolderOfOtherLetterCaseOnceNotOncePerFile) {
  // A DOS scanner's report names in upper case what the copy of its disk
  // holds in lower case, so each name is found by reading its folder. Each
  // removal changes the folder, which the run must not take for a change
  // made by others, or it reads the folder again for every file it moves.
  constexpr int kSamples = 200;
  std::string report = "   AVP32 Scan report - 17.12.2026 10:12:03\r\n\r\n";
  for (int i = 0; i < kSamples; ++i) {
    const std::string number = std::to_string(i);
    WriteHostFile(temp_ / "coll" / ("s" + number + ".bin"), "sample " + number);
    report += OnDriveZ("coll") + "\\S" + number + ".BIN\tinfected: Worm.Bravo\r\n";
  }
  WriteHostFile(temp_ / "scan.rep", report);
  const std::string trace = (io_ / "trace").string();
  for (const std::string profile : {"--exact-io", "--move"}) {
    SCOPED_TRACE(profile);
    std::filesystem::remove_all(temp_ / "out");
    environment_ = "strace -f -qq -y -e trace=getdents64 -o " + Quoted(trace) + " ";
    const TOutcome run = Sortlx({"--move", profile, "--quiet", "scan.rep", "out"});

    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(temp_ / "coll"));
    EXPECT_EQ(ReadHostFile(temp_ / "out/W/Worm.Bravo/S7.BIN"), "sample 7");
    // A reading of the folder takes two calls: its entries, then the end.
    const std::string folder =
        "<" + std::filesystem::weakly_canonical(temp_ / "coll").string() + ">";
    std::istringstream lines(ReadHostFile(trace));
    int reads = 0;
    for (std::string line; std::getline(lines, line);)
      reads += line.find(folder) != std::string::npos;
    EXPECT_LT(reads, 10);
    // Put back for the next profile.
    for (int i = 0; i < kSamples; ++i) {
      const std::string number = std::to_string(i);
      WriteHostFile(temp_ / "coll" / ("s" + number + ".bin"), "sample " + number);
    }
  }
}

TEST_F(SortlxTest, WritesTheProtocolToTheLogFile) {
  WriteHostFile(temp_ / "r.rep", "Virus scanning report\r\n");
  const TOutcome run = Sortlx({"--log", "logs.txt", "r.rep", "dest"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string expected = run.out;
  for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2) {
    expected.replace(at, 1, "\r\n");
  }
  EXPECT_EQ(ReadHostFile(temp_ / "logs.txt"), expected);
}

TEST_F(SortlxTest, ExitCodesTellHowTheRunEnded) {
  WriteHostFile(temp_ / "a.com", "a");
  WriteHostFile(temp_ / "bad.rep",
                "   AVP32 Scan\r\n" + OnDriveZ("a.com") + "\tinfected: Bad|Name\r\n");
  WriteHostFile(temp_ / "good.rep",
                "   AVP32 Scan\r\n" + OnDriveZ("a.com") + "\tinfected: Good\r\n");
  WriteHostFile(temp_ / "missing.rep",
                "   AVP32 Scan\r\n" + OnDriveZ("gone.com") + "\tinfected: Good\r\n");
  // Named twice: the second delete finds the original gone, which the run
  // itself deleted for the first record: nothing failed.
  WriteHostFile(temp_ / "s.com", "s");
  WriteHostFile(temp_ / "twice.rep", "   AVP32 Scan\r\n" + OnDriveZ("s.com") +
                                         "\tinfected: Good\r\n" + OnDriveZ("s.com") +
                                         "\tinfected: Good\r\n");
  // A file where the letter directory would go.
  WriteHostFile(temp_ / "blocked/G", "not a directory");
  WriteHostFile(temp_ / "other.rep", "Some other scanner\r\n");
  std::filesystem::create_directories(temp_ / "ro");
  WriteHostFile(temp_ / "ro/log.txt", "old");
  std::filesystem::permissions(temp_ / "ro/log.txt", std::filesystem::perms::owner_read);
  struct TCase {
    std::vector<std::string> args;
    int exit_code;
    // Standard error begins so; with "" it is empty.
    std::string err_start;
  };
  const TCase cases[] = {
      {{"good.rep", "d0"}, 0, ""},
      // Each failure as "sortlx: PATH: what failed: the system's reason", the
      // reason that of the call that failed.
      {{"missing.rep", "d1"},
       1,
       "sortlx: " + Host("gone.com") + ": sample not found: No such file or directory\n"},
      {{"--quiet", "bad.rep", "d2"},
       1,
       "sortlx: " + Host("d2/B") + ": directory \"Bad|Name\" not created: Invalid file name\n"},
      {{"good.rep", "blocked"},
       1,
       "sortlx: " + Host("blocked") + "/G: directory not entered: Not a directory\n"},
      {{"--move", "twice.rep", "d3"}, 0, ""},
      // An abort comes before any failed record, and its reason reaches
      // standard error also with --quiet.
      {{"--quiet", "other.rep", "d4"},
       2,
       "sortlx: Logfile doesn`t match any of supported antiviruses.\n"},
      {{"", "d5"}, 2, "sortlx: Required information not found.\n"},
      // A log that can't be written stops sortlx before the run.
      {{"--log", "ro/log.txt", "other.rep", "d6"},
       74,
       "sortlx: " + Host("ro/log.txt") + ": log not opened: Permission denied\n"},
      {{"--bogus", "bad.rep", "d7"}, 64, "sortlx: unknown option --bogus\n"},
      {{"bad.rep"}, 64, "sortlx: REPORT and DEST are both needed\n"},
      {{"bad.rep", "d8", "extra"}, 64, "sortlx: unexpected argument extra\n"},
      {{"--drive", "C=/tmp", "bad.rep", "d9"}, 64, "sortlx: bad --drive value \"C=/tmp\""},
      {{"--drive", "C:=/no/such/dir", "bad.rep", "d10"},
       64,
       "sortlx: --drive C:=/no/such/dir: no such directory"},
      {{"bad.rep", "d11", "--log"}, 64, "sortlx: --log needs a file name"},
      {{"--hash", "good.rep", "d12"}, 64, "sortlx: --hash needs --json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const TOutcome run = Sortlx(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (c.err_start.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_TRUE(run.err.starts_with(c.err_start)) << run.err;
    }
    if (c.exit_code == 64) {
      // One line that says what is wrong, and where to read more.
      EXPECT_TRUE(run.err.ends_with("\nTry 'sortlx --help'.\n")) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    }
  }
  EXPECT_EQ(ReadHostFile(temp_ / "ro/log.txt"), "old");
}

TEST_F(SortlxTest, FailureLinesGoToStandardErrorAndTheWholeProtocolToStandardOutput) {
  WriteHostFile(temp_ / "a.com", "a");
  WriteHostFile(temp_ / "r.rep", "   AVP32 Scan\r\n" + OnDriveZ("a.com") + "\tinfected: Good\r\n" +
                                     OnDriveZ("gone.com") + "\tinfected: Good\r\n");
  const TOutcome run = Sortlx({"r.rep", "d"});
  EXPECT_EQ(run.exit_code, 1);
  // Standard error says it in host form, the protocol as ever.
  EXPECT_EQ(run.err,
            "sortlx: " + Host("gone.com") + ": sample not found: No such file or directory\n");
  const std::string missing = "File \"" + OnDriveZ("gone.com") + "\" doesn`t exists on disk.\n";
  EXPECT_NE(run.out.find(missing), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Errors: 0."), std::string::npos) << run.out;
}

TEST_F(SortlxTest, AFailureLineIsShownOnceWhenBothStreamsAreOne) {
  WriteHostFile(temp_ / "r.rep",
                "   AVP32 Scan\r\n" + OnDriveZ("gone.com") + "\tinfected: Foo\r\n");
  const std::string both = (io_ / "both").string();
  const std::string command = "cd " + Quoted(temp_.path().string()) + " && " + SORTLX_PATH +
                              " r.rep d >" + Quoted(both) + " 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  const std::string shown = ReadHostFile(both);
  const std::string missing = "doesn`t exists on disk.";
  const std::size_t first = shown.find(missing);
  EXPECT_NE(first, std::string::npos) << shown;
  EXPECT_EQ(shown.find(missing, first + 1), std::string::npos) << shown;
}

TEST_F(SortlxTest, RelativeSourcePathsAreTakenFromTheBaseFolder) {
  WriteHostFile(temp_ / "scanned/coll/a.com", "a");
  // Reports moved away from where their scanners ran.
  WriteHostFile(temp_ / "reports/clam.log", "coll/a.com: Foo FOUND\n");
  WriteHostFile(temp_ / "reports/avp.rep", "   AVP32 Scan\r\ncoll\\a.com\tinfected: Foo\r\n");
  struct TCase {
    std::vector<std::string> args;
    int exit_code;
  };
  const TCase cases[] = {
      // ClamAV's relative paths are taken from the report's folder.
      {{"reports/clam.log", "d1"}, 1},
      {{"--base", "scanned", "reports/clam.log", "d2"}, 0},
      {{"--base=" + OnDriveZ("scanned"), "reports/clam.log", "d3"}, 0},
      {{"--base", Host("scanned"), "reports/avp.rep", "d4"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const TOutcome run = Sortlx(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (c.exit_code == 0) {
      EXPECT_EQ(ReadHostFile(temp_ / c.args.back() / "F/Foo/a.com"), "a");
    } else {
      EXPECT_NE(run.err.find("reports/coll/a.com: sample not found"), std::string::npos) << run.err;
    }
  }
}

// The host path of a Windows path on drive Z:.
std::string FromDriveZ(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path.substr(2);
}

// sha256sum's verdict on a file.
std::string Sha256Sum(const std::string& host_path) {
  TTempDirectory scratch;
  const std::string sum = (scratch / "sum").string();
  EXPECT_EQ(std::system(("sha256sum " + Quoted(host_path) + " >" + Quoted(sum)).c_str()), 0);
  return ReadHostFile(sum).substr(0, 64);
}

TEST_F(SortlxTest, JsonTellsAHostPathsNamespaceAndTheNameItIsStoredUnder) {
  WriteHostFile(temp_ / "coll/a:b.exe", "colon");
  WriteHostFile(temp_ / "coll/plain.exe", "plain");
  WriteHostFile(temp_ / "clam.log", Host("coll/a:b.exe") + ": Evil FOUND\n" +
                                        Host("coll/plain.exe") + ": Evil FOUND\n");

  const TOutcome run = Sortlx({"--json", "--move", "clam.log", "d"});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<nlohmann::json> records;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(records.size(), 2u) << run.out;
  EXPECT_EQ(records[0]["source"], Host("coll/a:b.exe"));
  EXPECT_EQ(records[0]["source_host"], Host("coll/a:b.exe"));
  EXPECT_EQ(records[0]["namespace"], "host");
  EXPECT_EQ(records[0]["stored_name"], "a%3Ab.exe");
  EXPECT_EQ(records[0]["target"], OnDriveZ("d/E/Evil") + "\\a%3Ab.exe");
  EXPECT_EQ(records[0]["original"], "deleted");
  EXPECT_EQ(records[1]["namespace"], "host");
  EXPECT_FALSE(records[1].contains("stored_name"));
  EXPECT_EQ(ReadHostFile(temp_ / "d/E/Evil/a%3Ab.exe"), "colon");
  EXPECT_FALSE(std::filesystem::exists(temp_ / "coll/a:b.exe"));
}

TEST_F(SortlxTest, JsonLinesTellEveryRecordAndMatchTheTree) {
  WriteHostFile(temp_ / "coll/a.com", "same");
  WriteHostFile(temp_ / "coll/caf\xe9.com", "cp1252 name");
  WriteHostFile(temp_ / "r.rep", "   AVP32 Scan\r\n" + OnDriveZ("coll/a.com") +
                                     "\tinfected: Foo\r\n" + OnDriveZ("coll/caf\xe9.com") +
                                     "\tinfected: Foo\r\n" + OnDriveZ("coll/gone.com") +
                                     "\tinfected: Foo\r\n" + OnDriveZ("coll/a.com") +
                                     "\tinfected: Foo\r\n");

  const TOutcome run = Sortlx({"--json", "--hash", "--drop-duplicates", "r.rep", "d"});

  EXPECT_EQ(run.exit_code, 1) << run.err;
  // The protocol went to standard error.
  EXPECT_NE(run.err.find("Sorting finished !"), std::string::npos) << run.err;
  std::vector<nlohmann::json> records;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(records.size(), 4u) << run.out;
  const std::string directory = OnDriveZ("d/F/Foo");
  struct TExpected {
    int line;
    const char* placement;
    std::string target;
  };
  const TExpected expected[] = {
      {2, "copied", directory + "\\a.com"},
      {3, "copied", directory + "\\caf\xe9.com"},
      {4, "missing", ""},
      {5, "dropped-duplicate", directory + "\\a.com"},
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    const nlohmann::json& record = records[i];
    EXPECT_EQ(record["line"], expected[i].line);
    EXPECT_EQ(record["placement"], expected[i].placement);
    EXPECT_EQ(record["original"], "kept");
    EXPECT_EQ(record["virus"], "Foo");
    EXPECT_EQ(record["directory"], directory);
    EXPECT_EQ(record["directory_host"], Host("d/F/Foo"));
    EXPECT_EQ(record["namespace"], "windows");
    EXPECT_FALSE(record.contains("stored_name"));
    const std::string target = record["target"];
    if (expected[i].target.empty()) {
      EXPECT_EQ(target, "");
      EXPECT_EQ(record["target_host"], "");
      EXPECT_FALSE(record.contains("sha256"));
      // A failed record says why, as the system does.
      EXPECT_EQ(record["error"], "No such file or directory");
      continue;
    }
    EXPECT_FALSE(record.contains("error"));
    if (i != 1) {
      EXPECT_EQ(record["target_host"], FromDriveZ(expected[i].target));
    }
    // Names that are not UTF-8 come as U+FFFD, the exact bytes as hex.
    if (i == 1) {
      EXPECT_EQ(record["source"], OnDriveZ("coll/caf") + "\xef\xbf\xbd.com");
      EXPECT_EQ(record["source_hex"], LowerHex(OnDriveZ("coll/caf\xe9.com")));
      EXPECT_EQ(target, directory + "\\caf\xef\xbf\xbd.com");
    } else {
      EXPECT_FALSE(record.contains("source_hex"));
      EXPECT_EQ(target, expected[i].target);
      EXPECT_EQ(record["source_host"], Host("coll/a.com"));
    }
    const std::string placed = FromDriveZ(expected[i].target);
    EXPECT_TRUE(std::filesystem::is_regular_file(placed)) << placed;
    if (record["placement"] == "copied") {
      EXPECT_EQ(record["sha256"], Sha256Sum(placed));
    }
  }
}

TEST_F(SortlxTest, TheHashOfAPlacedFileIsSha256sumsHoweverItWasPlaced) {
  // Larger than one chunk of either profile's copy, and not a whole number of them.
  std::string contents;
  for (std::size_t i = 0; contents.size() < (3u << 20) + 123; ++i) contents += std::to_string(i);
  struct TCase {
    std::vector<std::string> options;
    const char* original;
  };
  const TCase cases[] = {
      {{"--exact-io"}, "kept"},               // 2 KiB blocks
      {{}, "kept"},                           // through the kernel, read back by a buffer of ours
      {{"--move"}, "deleted"},                // by rename, the file read once
      {{"--exact-io", "--move"}, "deleted"},  // copied, then deleted
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const std::string name = "s" + std::to_string(++n) + ".bin";
    WriteHostFile(temp_ / "coll" / name, contents);
    WriteHostFile(temp_ / "r.rep",
                  "   AVP32 Scan\r\n" + OnDriveZ("coll/" + name) + "\tinfected: Foo\r\n");
    // A tree of its own each: the same contents in one would not be stored twice.
    const std::string dest = "d" + std::to_string(n);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--json", "--hash", "r.rep", dest});

    const TOutcome run = Sortlx(args);

    EXPECT_EQ(run.exit_code, 0) << run.err;
    const nlohmann::json record = nlohmann::json::parse(run.out);
    EXPECT_EQ(record["original"], c.original);
    const std::string placed = Host(dest + "/F/Foo/" + name);
    EXPECT_EQ(ReadHostFile(placed), contents);
    EXPECT_EQ(record["sha256"], Sha256Sum(placed));
  }
}

// Every file and directory below `root` with its contents and permissions.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto perms = static_cast<int>(entry.status().permissions());
    entries[entry.path().string()] =
        std::to_string(perms) + ":" + (entry.is_regular_file() ? ReadHostFile(entry.path()) : "/");
  }
  return entries;
}

TEST_F(SortlxTest, ADryRunChangesNothingAndPlansWhatTheRunDoes) {
  WriteHostFile(temp_ / "coll/a.com", "a");
  WriteHostFile(temp_ / "coll/b.com", "b");
  WriteHostFile(temp_ / "coll/other/a.com", "other a");
  WriteHostFile(temp_ / "existing/B/Bar/b.com", "b");
  // Duplicates inside the one report: the same file twice, and another
  // file of the same name.
  WriteHostFile(temp_ / "clam.log",
                "coll/a.com: Foo FOUND\ncoll/a.com: Foo FOUND\ncoll/other/a.com: Foo FOUND\n"
                "coll/b.com: Bar FOUND\ncoll/gone.com: Foo FOUND\n");
  for (const char* dest : {"new", "existing"}) {
    SCOPED_TRACE(dest);
    const auto before = Snapshot(temp_.path());

    const TOutcome dry =
        Sortlx({"--dry-run", "--move", "--drop-duplicates", "--json", "--hash", "clam.log", dest});

    EXPECT_EQ(Snapshot(temp_.path()), before);
    EXPECT_EQ(dry.exit_code, 1) << dry.err;
    const std::size_t header_end = dry.err.find('\n', dry.err.find("Date / time: "));
    EXPECT_EQ(dry.err.substr(header_end + 1, 30), "Dry run: nothing was changed.\n");
    std::vector<std::string> placements;
    std::istringstream lines(dry.out);
    for (std::string line; std::getline(lines, line);) {
      const auto record = nlohmann::json::parse(line);
      placements.push_back(record["placement"].get<std::string>() + " " +
                           record["original"].get<std::string>());
    }
    const std::string b_placement = dest == std::string("new")
                                        ? "would-copy would-delete"
                                        : "would-drop-duplicate would-delete";
    // As in the real run, the second delete of one original finds it gone,
    // deleted for the record before; that of a missing file fails.
    EXPECT_EQ(placements,
              (std::vector<std::string>{
                  "would-copy would-delete", "would-drop-duplicate would-delete",
                  "would-keep-duplicate would-delete", b_placement, "missing delete-error"}));

    // The real run writes the same protocol but for the dry run's line, the
    // kept duplicate's name included.
    const TOutcome real = Sortlx({"--move", "--drop-duplicates", "clam.log", dest});
    const auto from_start = [](const std::string& protocol) {
      return protocol.substr(protocol.find("Sorting started"));
    };
    EXPECT_EQ(from_start(real.out), from_start(dry.err));
    EXPECT_NE(real.out.find("duplicate name is \"1-a.com\"."), std::string::npos) << real.out;
    EXPECT_EQ(real.exit_code, 1);
    std::filesystem::remove_all(temp_ / "coll");
    WriteHostFile(temp_ / "coll/a.com", "a");
    WriteHostFile(temp_ / "coll/b.com", "b");
    WriteHostFile(temp_ / "coll/other/a.com", "other a");
  }
}

// Each JSON line's placement and target, in order.
std::vector<std::string> PlacementsAndTargets(const std::string& json_lines) {
  std::vector<std::string> placed;
  std::istringstream lines(json_lines);
  for (std::string line; std::getline(lines, line);) {
    const auto record = nlohmann::json::parse(line);
    placed.push_back(record["placement"].get<std::string>() + " " +
                     record["target_host"].get<std::string>());
  }
  return placed;
}

TEST_F(SortlxTest, ADryRunPlansTheTargetsTheRealRunUses) {
  // The tree holds a.com and 1-a.com already, of other contents.
  WriteHostFile(temp_ / "d/F/Foo/a.com", "old a");
  WriteHostFile(temp_ / "d/F/Foo/1-a.com", "old 1-a");
  WriteHostFile(temp_ / "c1/a.com", "first a");
  WriteHostFile(temp_ / "c2/a.com", "second a");
  WriteHostFile(temp_ / "c3/b.com", "old 1-a");  // stands in the tree as 1-a.com
  WriteHostFile(temp_ / "clam.log",
                "c1/a.com: Foo FOUND\nc2/a.com: Foo FOUND\nc3/b.com: Foo FOUND\n"
                "c1/a.com: Foo FOUND\n");

  const TOutcome dry = Sortlx({"--dry-run", "--json", "clam.log", "d"});
  const TOutcome real = Sortlx({"--json", "clam.log", "d"});

  EXPECT_EQ(dry.exit_code, 0) << dry.err;
  EXPECT_EQ(real.exit_code, 0) << real.err;
  const std::string foo = Host("d/F/Foo/");
  // Numbered from 1, past the names taken; the same file named again is
  // identical to its copy of this run.
  EXPECT_EQ(PlacementsAndTargets(real.out),
            (std::vector<std::string>{
                "kept-duplicate " + foo + "2-a.com", "kept-duplicate " + foo + "3-a.com",
                "dropped-duplicate " + foo + "1-a.com", "dropped-duplicate " + foo + "2-a.com"}));
  std::vector<std::string> done = PlacementsAndTargets(real.out);
  const auto targets = [](std::vector<std::string> records) {
    for (std::string& record : records) record.erase(0, record.find(' ') + 1);
    return records;
  };
  EXPECT_EQ(targets(PlacementsAndTargets(dry.out)), targets(done));
  EXPECT_EQ(ReadHostFile(temp_ / "d/F/Foo/3-a.com"), "second a");
}

// The regular files below `root`, relative to it.
std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(SortlxTest, IdenticalContentsAreStoredOnce) {
  WriteHostFile(temp_ / "coll/a.com", "same bytes");
  WriteHostFile(temp_ / "coll/b.com", "other bytes");
  WriteHostFile(temp_ / "coll/c.com", "same bytes");  // a.com's bytes under another name
  WriteHostFile(temp_ / "first.log", "coll/a.com: Foo FOUND\ncoll/b.com: Foo FOUND\n");
  WriteHostFile(temp_ / "second.log", "coll/c.com: Foo FOUND\n");

  const TOutcome first = Sortlx({"--skip-identical", "first.log", "d"});
  EXPECT_EQ(first.exit_code, 0) << first.err;
  const auto tree = FilesBelow(temp_ / "d");
  EXPECT_EQ(tree, (std::vector<std::string>{"F/Foo/a.com", "F/Foo/b.com"}));

  // The same report again places nothing, which is also the default.
  const TOutcome again = Sortlx({"first.log", "d"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(FilesBelow(temp_ / "d"), tree);
  EXPECT_NE(again.out.find("New files: 0 = 0 B.\nDuplicates: 2."), std::string::npos) << again.out;

  // Another name, the same bytes: dropped, naming the identical file, and
  // with --move its original goes.
  const TOutcome other_name = Sortlx({"--skip-identical", "--move", "second.log", "d"});
  EXPECT_EQ(other_name.exit_code, 0) << other_name.err;
  EXPECT_EQ(FilesBelow(temp_ / "d"), tree);
  EXPECT_NE(other_name.out.find("File \"" + OnDriveZ("d/F/Foo/a.com") +
                                "\" already exist - deleting duplicate.\n"),
            std::string::npos)
      << other_name.out;
  EXPECT_FALSE(std::filesystem::exists(temp_ / "coll/c.com"));

  // --keep-identical stores them again, as the desktop program does, under
  // the first free numbers.
  const TOutcome kept = Sortlx({"--keep-identical", "first.log", "d"});
  EXPECT_EQ(kept.exit_code, 0) << kept.err;
  EXPECT_EQ(FilesBelow(temp_ / "d"), (std::vector<std::string>{"F/Foo/1-a.com", "F/Foo/1-b.com",
                                                               "F/Foo/a.com", "F/Foo/b.com"}));
}

TEST_F(SortlxTest, AmongFilesOfOneSizeTheOneWithTheSameContentsIsFound) {
  WriteHostFile(temp_ / "coll/x1.com", "aaaa");
  WriteHostFile(temp_ / "coll/x2.com", "bbbb");
  WriteHostFile(temp_ / "coll/y.com", "bbbb");
  WriteHostFile(temp_ / "first.log", "coll/x1.com: Foo FOUND\ncoll/x2.com: Foo FOUND\n");
  WriteHostFile(temp_ / "second.log", "coll/y.com: Foo FOUND\n");
  ASSERT_EQ(Sortlx({"first.log", "d"}).exit_code, 0);

  const TOutcome run = Sortlx({"--move", "second.log", "d"});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(FilesBelow(temp_ / "d"), (std::vector<std::string>{"F/Foo/x1.com", "F/Foo/x2.com"}));
  EXPECT_NE(run.out.find("File \"" + OnDriveZ("d/F/Foo/x2.com") +
                         "\" already exist - deleting duplicate.\n"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(std::filesystem::exists(temp_ / "coll/y.com"));
}

TEST_F(SortlxTest, AReportTooLargeForMemoryAbortsWithAMessage) {
  // 16 GiB of report, nearly all of it a hole, read with 1 GiB of address
  // space: the allocation fails, and sortlx says so instead of crashing.
  WriteHostFile(temp_ / "huge.rep", "Virus scanning report\r\n");
  std::filesystem::resize_file(temp_ / "huge.rep", std::uintmax_t{16} << 30);

  const TOutcome run = Sortlx({"--log", "huge.log", "huge.rep", "dest"}, 1024);

  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_TRUE(run.err.starts_with("sortlx: out of memory")) << run.err;
  EXPECT_NE(ReadHostFile(temp_ / "huge.log").find("Opening log \""), std::string::npos);
}

TEST_F(SortlxTest, ALineOfManyMarkersNeedsLittleMoreMemoryThanItsOwnSize) {
  // 100,000 markers in a line of 1 MB: each record's path points into the
  // line and each name is cut where it can name nothing any more, so the
  // run fits in 256 MiB of address space, binary and libraries included.
  std::string avp32_markers;
  std::string fprot_markers;
  for (int i = 0; i < 100'000; ++i) {
    avp32_markers += "\tinfected:";
    fprot_markers += "Infection:";
  }
  const std::string reports[] = {
      "   AVP32 Scan\r\nZ:\\x.com" + avp32_markers + "\r\n",
      "   AVP32 Scan\r\nZ:\\a.zip/x" + avp32_markers + "\r\n",  // every path cut short
      "Virus scanning report\r\nZ:\\A.COM" + fprot_markers + "\r\n",
  };
  for (std::size_t i = 0; i < std::size(reports); ++i) {
    SCOPED_TRACE(reports[i].substr(0, 30));
    WriteHostFile(temp_ / "markers.rep", reports[i]);
    const TOutcome run = Sortlx({"--quiet", "markers.rep", "d" + std::to_string(i)}, 256);
    // The paths name no file: every record is missing.
    EXPECT_EQ(run.exit_code, 1) << run.err.substr(0, 200);
    EXPECT_NE(run.err.find(": sample not found: "), std::string::npos);
  }
}

TEST_F(SortlxTest, HelpAndVersionGoToStandardOutput) {
  const TOutcome help = Sortlx({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: sortlx [options] REPORT DEST\n"));
  const TOutcome version = Sortlx({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string("sortlx (") + kProgramCaption + ")\n");
}

}  // namespace
}  // namespace sortilex::testing
