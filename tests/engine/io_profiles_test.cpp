// The two I/O profiles of a run: the same report gives the same protocol,
// tree and contents in both, whatever fails on the way.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

using Op = TFaultyFileSystem::TOperation;

// What a run left: the protocol, every file on the drive with its contents
// and every directory, and the counters.
struct TOutcome {
  std::vector<std::string> protocol;
  std::map<std::string, std::string> drive;
  TRunCounters counters;
};

struct TFault {
  Op operation;
  TResultCode code;
  std::string path_part;
  int skip = 0;
};

struct TCase {
  const char* what;
  // Host files below the drive's root and their contents.
  std::map<std::string, std::string> files;
  std::string report;
  TSortSwitches switches;
  std::vector<TFault> faults = {};
  std::vector<std::string> read_only = {};
};

// AVP32 lines naming T:\{path} as infected by `virus`.
std::string Report(const std::vector<std::pair<std::string, std::string>>& records) {
  std::string text = "   AVP32 Scan\r\n";
  for (const auto& [path, virus] : records) text += "T:\\" + path + "\tinfected: " + virus + "\r\n";
  return text;
}

// Small contents as they are, large ones by size and hash, so that a failure
// prints no megabytes.
std::string Fingerprint(const std::string& bytes) {
  if (bytes.size() <= 64) return bytes;
  return std::to_string(bytes.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>{}(bytes));
}

class IoProfilesTest : public RunFixture {
 protected:
  TOutcome RunIn(TIoProfile profile, const TCase& c) {
    // A drive's empty root can't be listed on Windows: that is no error here.
    std::error_code empty_root;
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(drive_.Root(), empty_root)) {
      entries.push_back(entry.path());
    }
    for (const std::filesystem::path& entry : entries) RemoveAll(entry);
    for (const auto& [path, bytes] : c.files) MakeFile(path, bytes);
    for (const std::string& path : c.read_only) MakeReadOnly(Host(path));
    MakeFile("r.rep", c.report);
    faulty_.ClearFaults();
    for (const TFault& fault : c.faults) {
      faulty_.FailOn(fault.operation, fault.code, fault.path_part, fault.skip);
    }
    random_.draws = {4711, 12};
    TSortSwitches switches = c.switches;
    switches.IoProfile = profile;
    before_ = Drive();
    TOutcome outcome;
    outcome.protocol = Run("T:\\r.rep", "T:\\d", switches);
    outcome.counters = counters_;
    outcome.drive = Drive();
    return outcome;
  }

  // Every file on the drive with its contents, and every directory.
  std::map<std::string, std::string> Drive() const {
    std::map<std::string, std::string> drive;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive_.Root())) {
      const std::string name =
          std::filesystem::relative(entry.path(), drive_.Root()).generic_string();
      drive[name] = entry.is_directory() ? "<dir>" : Fingerprint(ReadHostFile(entry.path()));
    }
    return drive;
  }

  // The drive as the last run found it.
  std::map<std::string, std::string> before_;
};

TEST_F(IoProfilesTest, BothProfilesEndTheSame) {
  const std::map<std::string, std::string> collection = {
      {"x/a.com", "first a"}, {"y/a.com", "second a"},   {"x/b.exe", "b"},
      {"x/c.bin", "same"},    {"d/V/Vir/c.bin", "same"}, {"x/e.com", std::string(5000, 'e')},
      {"x/empty.com", ""},
  };
  const std::string report = Report({{"x\\a.com", "Vir"},
                                     {"y\\a.com", "Vir"},
                                     {"x\\b.exe", "Win32.Bee"},
                                     {"x\\c.bin", "Vir"},
                                     {"x\\e.com", "Eve"},
                                     {"x\\empty.com", "Eve"},
                                     {"x\\missing.com", "Vir"}});
  // The same file named twice, once in other letter case, and a file named
  // in the tree itself.
  const std::string shared = Report({{"x\\a.com", "Vir"},
                                     {"X\\A.COM", "Other"},
                                     {"x\\b.exe", "Vir"},
                                     {"d\\V\\Vir\\c.bin", "Vir"},
                                     {"x\\c.bin", "Vir"}});
  const TCase cases[] = {
      {"copies, duplicates kept", collection, report, {}},
      {"copies, duplicates dropped", collection, report, {.KeepDuplicates = false}},
      {"copies, flat", collection, report, {.SortIntoSubdirs = false}},
      {"moves, duplicates kept", collection, report, {.MoveFiles = true}},
      {"moves, duplicates dropped",
       collection,
       report,
       {.MoveFiles = true, .KeepDuplicates = false}},
      {"moves, flat", collection, report, {.MoveFiles = true, .SortIntoSubdirs = false}},
      {"moves of a path named twice", collection, shared, {.MoveFiles = true}},
      {"moves of a path named twice, duplicates dropped",
       collection,
       shared,
       {.MoveFiles = true, .KeepDuplicates = false}},
      {"moves of read-only originals",
       collection,
       report,
       {.MoveFiles = true},
       {},
       {"x/b.exe", "x/e.com"}},
      {"the kernel copy fails",
       collection,
       report,
       {},
       {{Op::CopyContents, result::kDiskFull, "x\\e.com"}}},
      // A move by rename makes no copy to fail: here the file is named twice.
      {"the kernel copy fails in a move",
       collection,
       shared,
       {.MoveFiles = true},
       {{Op::CopyContents, result::kDiskFull, "x\\a.com"}}},
      {"a rename fails in a move",
       collection,
       report,
       {.MoveFiles = true},
       {{Op::RenameNoReplace, result::kAccessDenied, "b.exe"}}},
      {"every rename fails in a move",
       collection,
       report,
       {.MoveFiles = true},
       {{Op::RenameNoReplace, result::kAccessDenied, "\\d\\"}}},
      {"an original can't be opened in a move",
       collection,
       report,
       {.MoveFiles = true},
       {{Op::Open, result::kSharingViolation, "x\\b.exe"}}},
      {"a directory can't be made",
       collection,
       report,
       {.MoveFiles = true},
       {{Op::MakeDirectory, result::kAccessDenied, "Vir"}}},
      {"a letter directory can't be entered",
       collection,
       report,
       {},
       {{Op::ChangeDirectory, result::kAccessDenied, "d\\V"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TOutcome exact = RunIn(TIoProfile::Exact, c);
    const TOutcome fast = RunIn(TIoProfile::Fast, c);
    EXPECT_EQ(fast.protocol, exact.protocol);
    EXPECT_EQ(fast.drive, exact.drive);
    EXPECT_EQ(fast.counters.NewFiles, exact.counters.NewFiles);
    EXPECT_EQ(fast.counters.BytesCopied, exact.counters.BytesCopied);
    EXPECT_EQ(fast.counters.Duplicates, exact.counters.Duplicates);
    EXPECT_EQ(fast.counters.Errors, exact.counters.Errors);
  }
}

// In either profile a dry run changes nothing, and plans what the real run
// does: its protocol but for the dry run's own line, and its counters.
TEST_F(IoProfilesTest, ADryRunPlansInBothProfilesWhatTheRunDoes) {
  const std::map<std::string, std::string> collection = {
      {"x/a.com", "first a"}, {"y/a.com", "second a"},   {"x/b.exe", "b"},
      {"x/c.bin", "same"},    {"d/V/Vir/c.bin", "same"},
  };
  const std::string report = Report({{"x\\a.com", "Vir"},
                                     {"y\\a.com", "Vir"},
                                     {"X\\A.COM", "Other"},
                                     {"x\\b.exe", "Win32.Bee"},
                                     {"x\\c.bin", "Vir"},
                                     {"x\\missing.com", "Vir"},
                                     {"x\\a.com", "Bad<Name"}});
  const TCase cases[] = {
      {"copies", collection, report, {}},
      {"moves, duplicates dropped, hashed",
       collection,
       report,
       {.MoveFiles = true, .KeepDuplicates = false, .HashContents = true}},
      {"moves of read-only originals, flat",
       collection,
       report,
       {.MoveFiles = true, .SortIntoSubdirs = false},
       {},
       {"x/b.exe"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TOutcome real = RunIn(TIoProfile::Exact, c);
    TCase planned = c;
    planned.switches.DryRun = true;
    for (const TIoProfile profile : {TIoProfile::Exact, TIoProfile::Fast}) {
      const TOutcome dry = RunIn(profile, planned);
      EXPECT_EQ(dry.drive, before_);
      std::vector<std::string> protocol = dry.protocol;
      const auto note =
          std::find(protocol.begin(), protocol.end(), "Dry run: nothing was changed.");
      ASSERT_NE(note, protocol.end());
      protocol.erase(note);
      EXPECT_EQ(protocol, real.protocol);
      EXPECT_EQ(dry.counters.NewFiles, real.counters.NewFiles);
      EXPECT_EQ(dry.counters.BytesCopied, real.counters.BytesCopied);
      EXPECT_EQ(dry.counters.Duplicates, real.counters.Duplicates);
      EXPECT_EQ(dry.counters.Errors, real.counters.Errors);
    }
  }
}

TEST_F(IoProfilesTest, AFastMoveRenamesTheOriginalWithItsTimesAndIdentity) {
  MakeFile("x/a.com", "a");
  MakeFile("r.rep", Report({{"x\\a.com", "Vir"}}));
  const auto old_time =
      std::filesystem::last_write_time(Host("x/a.com")) - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(Host("x/a.com"), old_time);
  const std::optional<TFileIdentity> original = real_.Identity("T:\\x\\a.com");

  Run("T:\\r.rep", "T:\\d", {.MoveFiles = true, .IoProfile = TIoProfile::Fast});
  EXPECT_FALSE(std::filesystem::exists(Host("x/a.com")));
  EXPECT_EQ(ReadHostFile(Host("d/V/Vir/a.com")), "a");
  EXPECT_EQ(real_.Identity("T:\\d\\V\\Vir\\a.com"), original);
  EXPECT_EQ(std::filesystem::last_write_time(Host("d/V/Vir/a.com")), old_time);
}

TEST_F(IoProfilesTest, AMoveThatRenamedAllItPlacedNeedsNoFlush) {
  // The flush fails: the exact profile keeps every original it copied, the
  // fast one has nothing to flush and deletes nothing.
  struct TCase {
    TIoProfile profile;
    std::vector<std::string> removal;
    bool original_kept;
  };
  const TCase cases[] = {
      {TIoProfile::Exact, {"Error deleting file \"T:\\x\\a.com\"."}, true},
      {TIoProfile::Fast, {}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.profile));
    RemoveAll(Host("d"));
    MakeFile("x/a.com", "a");
    MakeFile("r.rep", Report({{"x\\a.com", "Vir"}}));
    faulty_.ClearFaults();
    faulty_.FailOn(Op::FlushFileSystem, result::kIoDevice);
    std::vector<std::string> expected = {" ", "Deleting original files.", " "};
    expected.insert(expected.end(), c.removal.begin(), c.removal.end());
    EXPECT_EQ(Body(Run("T:\\r.rep", "T:\\d", {.MoveFiles = true, .IoProfile = c.profile})),
              expected);
    EXPECT_EQ(std::filesystem::exists(Host("x/a.com")), c.original_kept);
    EXPECT_EQ(ReadHostFile(Host("d/V/Vir/a.com")), "a");
  }
}

TEST_F(IoProfilesTest, TheFastProfileMakesEachDirectoryOnce) {
  // The second attempt at making a virus directory fails: only the exact
  // profile makes one.
  struct TCase {
    TIoProfile profile;
    std::vector<std::string> lines;
  };
  const TCase cases[] = {
      {TIoProfile::Exact, {"Directory \"Vir\" can`t be created."}},
      {TIoProfile::Fast, {}},
  };
  MakeFile("x/a.com", "a");
  MakeFile("x/b.com", "b");
  MakeFile("r.rep", Report({{"x\\a.com", "Vir"}, {"x\\b.com", "Vir"}}));
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.profile));
    RemoveAll(Host("d"));
    faulty_.ClearFaults();
    faulty_.FailOn(Op::MakeDirectory, result::kAccessDenied, "Vir", 1);
    EXPECT_EQ(Body(Run("T:\\r.rep", "T:\\d", {.IoProfile = c.profile})), c.lines);
    EXPECT_EQ(ReadHostFile(Host("d/V/Vir/b.com")), "b");
  }
}

}  // namespace
}  // namespace sortilex::testing
