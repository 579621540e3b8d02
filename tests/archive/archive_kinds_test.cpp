// Archives of every kind read here: told by their first bytes, listed and
// read whole with their members' dates, 7z's AES through the 7-Zip program,
// and a pass that stops between two members.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_reading.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

namespace fs = std::filesystem;
using testing::TCollectingSink;
using testing::WriteHostFile;

// 2015-03-04 10:20:30 UTC, a sample's first-seen date.
constexpr std::int64_t kFirstSeen = 1425464430;

// Sets TZ for the test's time and puts it back after.
class TTimeZone {
 public:
  // The old value is copied into before_ first, because the pointer getenv returns may no longer
  // hold once setenv has run. tzset makes the C library read TZ again, and programs started later
  // inherit the variable too.
  explicit TTimeZone(const char* zone) {
    if (const char* before = getenv("TZ")) before_ = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TTimeZone() {
    // Nothing kept means the variable is taken away, not set to an empty string: an empty TZ reads
    // as UTC, while a missing one falls back to the system's own zone.
    if (before_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", before_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string before_;
};

class ArchiveKindsTest : public ::testing::Test {
 protected:
  ArchiveKindsTest() {
    // Three shapes of member: a short file, one inside a folder that at 70000 bytes is longer than
    // a 64 KiB chunk (65536), and one with no contents at all.
    WriteHostFile(Host("in/a.exe"), "alpha");
    WriteHostFile(Host("in/sub/b.exe"), testing::SampleBytes(70000, 2));
    WriteHostFile(Host("in/empty"), "");
    // The dates are set after the writing, which would itself move them. 10:20:30 ends in an even
    // second, so it also survives the two-second steps of a zip's DOS time.
    for (const char* name : {"in/a.exe", "in/sub/b.exe", "in/empty"}) {
      fs::last_write_time(Host(name), fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{
                                          std::chrono::seconds(kFirstSeen)}));
    }
  }
  TFileSystem& Files() { return drive_.FileSystem(); }
  fs::path Host(const std::string& relative) const { return drive_.Host(relative); }
  // Each member is wanted and gets the sink kept under its path. Without `stop` the pass runs to
  // its end.
  TArchiveOutcome ExtractAll(const std::string& path, TCollectingSink& sink,
                             const std::vector<std::string>& passwords,
                             const std::function<bool()>& stop = nullptr) {
    return ExtractArchiveMembers(
        Files(), path, passwords,
        [&](const TArchiveMember& member) { return sink.For(member.path); }, stop);
  }
  // Every member whole, as it was zipped, and dated as its file was.
  void ExpectWhole(const std::string& path, const std::vector<std::string>& passwords) {
    const TArchiveListing listing = ListArchiveMembers(Files(), path, passwords);
    // An ASSERT here leaves only this helper, not the calling test, so a loop over several
    // archives goes on to the next one. The path in each message tells which archive failed.
    ASSERT_TRUE(listing.outcome.Succeeded()) << path << ": " << listing.outcome.detail;
    std::vector<std::string> names;
    for (const TArchiveMember& member : listing.members) {
      names.push_back(member.path);
      ASSERT_TRUE(member.modified.has_value()) << path << ": " << member.path;
      EXPECT_EQ(member.modified->seconds, kFirstSeen) << path << ": " << member.path;
    }
    // Archivers lay members down in their own order, so names are sorted before they are compared.
    // The folder "sub" must not show up among them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.exe", "empty", "sub/b.exe"})) << path;
    TCollectingSink sink;
    EXPECT_TRUE(ExtractAll(path, sink, passwords).Succeeded()) << path;
    for (const std::string name : {"a.exe", "empty", "sub/b.exe"}) {
      ASSERT_EQ(sink.Arrivals().count(name), 1u) << path << ": " << name;
      EXPECT_EQ(sink.At(name).contents, testing::ReadHostFile(Host("in/" + name)))
          << path << ": " << name;
      // A sink has to be told the end of its member exactly once: a second finish would count the
      // member twice, and none would leave it open.
      ASSERT_EQ(sink.At(name).finishes.size(), 1u);
      EXPECT_TRUE(sink.At(name).finishes[0].Succeeded()) << path << ": " << name;
    }
  }

  testing::TTestDrive drive_;
  // "sub" names a folder, so the archivers go down into it, and these three names give the members
  // a.exe, sub/b.exe and empty.
  const std::vector<std::string> members_{"a.exe", "sub", "empty"};
};

// The kind names the archive, not its packing: a tar counts as Tar whether it is bare or
// compressed by any of the four programs.
TEST_F(ArchiveKindsTest, EachKindIsToldByItsBeginningAndReadWholeWithItsDates) {
  // Whatever the local time: a zip's extended timestamp is UTC, a 7z's and a
  // tar's times are too.
  const TTimeZone zone("America/New_York");
  testing::ZipTraditional(Host("a.zip"), Host("in"), members_, "infected");
  testing::SevenZip(Host("a.7z"), Host("in"), members_, "", false);
  testing::Tar(Host("a.tar"), Host("in"), members_, "");
  const struct {
    const char* name;
    const char* compression;
  } tars[] = {{"a.tar.gz", "--gzip"},
              {"a.tar.xz", "--xz"},
              {"a.tar.zst", "--zstd"},
              {"a.tar.bz2", "--bzip2"}};
  for (const auto& tar : tars) testing::Tar(Host(tar.name), Host("in"), members_, tar.compression);
  const struct {
    const char* name;
    TArchiveKind kind;
  } cases[] = {{"a.zip", TArchiveKind::Zip},    {"a.7z", TArchiveKind::SevenZip},
               {"a.tar", TArchiveKind::Tar},    {"a.tar.gz", TArchiveKind::Tar},
               {"a.tar.xz", TArchiveKind::Tar}, {"a.tar.zst", TArchiveKind::Tar},
               {"a.tar.bz2", TArchiveKind::Tar}};
  for (const auto& c : cases) {
    const std::string path = std::string("T:\\") + c.name;
    EXPECT_EQ(ArchiveKindOf(Files(), path), c.kind) << c.name;
    ExpectWhole(path, {"infected"});
  }
}

TEST_F(ArchiveKindsTest, ACompressedFileThatHoldsNoTarIsNoArchiveAndACutTarIsDamaged) {
  WriteHostFile(Host("plain.txt"), "just text, no archive");
  // -k keeps plain.txt beside plain.txt.gz, since the second case reads the unpacked file.
  testing::Shell("gzip -k " + testing::Quoted(Host("plain.txt")));
  testing::Tar(Host("whole.tar"), Host("in"), {"sub"}, "");
  const std::string whole = testing::ReadHostFile(Host("whole.tar"));
  // A tar header is a block of 512 bytes, so 4000 bytes hold those of sub and sub/b.exe whole, yet
  // fewer than 3500 of the file's 70000 bytes.
  WriteHostFile(Host("cut.tar"), whole.substr(0, 4000));
  const struct {
    const char* name;
    TArchiveKind kind;
    TArchiveError listed;
  } cases[] = {
      // gzip's beginning, but what it holds is no tar: a file like any other.
      {"plain.txt.gz", TArchiveKind::Tar, TArchiveError::NotArchive},
      {"plain.txt", TArchiveKind::None, TArchiveError::NotArchive},
      // Listed, since its header is whole: its contents are cut short.
      {"cut.tar", TArchiveKind::Tar, TArchiveError::None},
  };
  // The two calls may disagree: the kind is judged by the first bytes alone, while listing has to
  // find real members behind them.
  for (const auto& c : cases) {
    const std::string path = std::string("T:\\") + c.name;
    EXPECT_EQ(ArchiveKindOf(Files(), path), c.kind) << c.name;
    EXPECT_EQ(ListArchiveMembers(Files(), path).outcome.error, c.listed) << c.name;
  }
  TCollectingSink sink;
  ExtractAll("T:\\cut.tar", sink, {});
  ASSERT_EQ(sink.At("sub/b.exe").finishes.size(), 1u);
  EXPECT_EQ(sink.At("sub/b.exe").finishes[0].error, TArchiveError::Damaged);
}

TEST_F(ArchiveKindsTest, ADosTimeWithoutTheExtendedTimestampIsLocalTime) {
  // zip -X leaves the extended timestamp out: the DOS time alone says when,
  // in the zipping machine's local time, which is taken for this machine's.
  const TTimeZone zone("Europe/Prague");
  // TZ must be set before zip runs, since zip inherits it and writes the DOS time by it.
  testing::Shell("cd " + testing::Quoted(Host("in")) + " && zip -q -X " +
                 testing::Quoted(Host("dos.zip")) + " a.exe");
  const TArchiveListing listing = ListArchiveMembers(Files(), "T:\\dos.zip");
  ASSERT_EQ(listing.members.size(), 1u);
  ASSERT_TRUE(listing.members[0].modified.has_value());
  // Prague is an hour ahead of UTC on that day, so the zip says 11:20:30. Read as local time it
  // gives 10:20:30 UTC again; read as UTC it would be 3600 seconds too late.
  EXPECT_EQ(listing.members[0].modified->seconds, kFirstSeen);
}

TEST_F(ArchiveKindsTest, A7zSealedWithAesIsReadThroughThe7ZipProgram) {
  for (const bool sealed_names : {false, true}) {
    SCOPED_TRACE(sealed_names ? "names sealed" : "contents sealed");
    const std::string name = sealed_names ? "names.7z" : "contents.7z";
    testing::SevenZip(Host(name), Host("in"), members_, "infected", sealed_names);
    const std::string path = "T:\\" + name;
    EXPECT_EQ(ArchiveKindOf(Files(), path), TArchiveKind::SevenZip);
    // The right password after a wrong one.
    ExpectWhole(path, {"wrong", "infected"});
    const TArchiveListing listing = ListArchiveMembers(Files(), path, {"infected"});
    for (const TArchiveMember& member : listing.members) {
      // A member without contents has nothing to seal: a.exe and sub/b.exe are listed as
      // encrypted, empty is not.
      EXPECT_EQ(member.encrypted, member.size > 0) << member.path;
    }

    // No password that opens it: every member fails saying so, or, where
    // even the names are sealed, the archive does.
    TCollectingSink sink;
    const TArchiveOutcome refused = ExtractAll(path, sink, {"wrong"});
    // With sealed names the pass fails before it knows a single member, so no sink is ever asked
    // for.
    if (sealed_names) {
      EXPECT_EQ(refused.error, TArchiveError::NoPassword) << refused.detail;
      EXPECT_TRUE(sink.Arrivals().empty());
      EXPECT_EQ(ListArchiveMembers(Files(), path, {"wrong"}).outcome.error,
                TArchiveError::NoPassword);
    } else {
      for (const auto& [member, arrival] : sink.Arrivals()) {
        // A member may have been given a sink and never finished; only those that finished are
        // held to one finish and its error. The empty member needs no password, so its error is
        // left open.
        if (arrival.finishes.empty()) continue;
        ASSERT_EQ(arrival.finishes.size(), 1u) << member;
        if (member == "empty") continue;
        EXPECT_EQ(arrival.finishes[0].error, TArchiveError::NoPassword)
            << member << ": " << arrival.finishes[0].detail;
      }
    }
  }
}

TEST_F(ArchiveKindsTest, WithoutThe7ZipProgramASealed7zSaysWhatToInstall) {
  testing::SevenZip(Host("names.7z"), Host("in"), members_, "infected", true);
  testing::SevenZip(Host("contents.7z"), Host("in"), members_, "infected", false);
  const char* path_before = getenv("PATH");
  // Copied before setenv, after which the pointer from getenv may no longer hold.
  const std::string kept = path_before != nullptr ? path_before : "";
  // No such folder is ever made, so a search along PATH finds no program. The password given is
  // the right one, which leaves the missing program as the reason for failing.
  setenv("PATH", Host("no-programs-here").c_str(), 1);
  const TArchiveListing names = ListArchiveMembers(Files(), "T:\\names.7z", {"infected"});
  TCollectingSink sink;
  const TArchiveOutcome contents = ExtractAll("T:\\contents.7z", sink, {"infected"});
  // Put back before the checks, since PATH belongs to the whole process and later tests start
  // programs through it.
  setenv("PATH", kept.c_str(), 1);

  EXPECT_EQ(names.outcome.error, TArchiveError::ProgramMissing);
  EXPECT_NE(names.outcome.detail.find("p7zip-full"), std::string::npos) << names.outcome.detail;
  EXPECT_EQ(contents.error, TArchiveError::ProgramMissing);
  EXPECT_TRUE(sink.Arrivals().empty());
}

TEST_F(ArchiveKindsTest, AStopEndsThePassBeforeTheNextMember) {
  testing::ZipTraditional(Host("a.zip"), Host("in"), members_, "infected");
  testing::SevenZip(Host("a.7z"), Host("in"), members_, "infected", true);
  testing::Tar(Host("a.tar.gz"), Host("in"), members_, "--gzip");
  for (const char* name : {"a.zip", "a.7z", "a.tar.gz"}) {
    TCollectingSink sink;
    int asked = 0;
    // The first question is answered with 1 > 1, false, and the second with 2 > 1, true. One
    // member gets through only if the pass asks once before each member.
    ExtractAll(std::string("T:\\") + name, sink, {"infected"}, [&] { return ++asked > 1; });
    // The first member arrived whole, and none after it was asked for.
    ASSERT_EQ(sink.Arrivals().size(), 1u) << name;
    // The kinds may differ in which member lies first, so its name is taken from what arrived.
    const auto& [member, arrival] = *sink.Arrivals().begin();
    ASSERT_EQ(arrival.finishes.size(), 1u) << name;
    EXPECT_TRUE(arrival.finishes[0].Succeeded()) << name << ": " << member;
  }
}

}  // namespace
}  // namespace sortilex
