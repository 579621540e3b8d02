/*
 * Reads zips made by the fixtures and checks what the archive layer lists, hands out and reports.
 * Each zip is written through its host path and read back as a file on T:\, and a collecting sink
 * keeps every member's contents, finishes and restarts. Two results are kept apart throughout: the
 * outcome of the whole pass, and the finish each member's sink receives, so a member can fail
 * while the pass succeeds. The parameterised tests run once for each cipher; the others turn to
 * passwords that pass the check wrongly, false sizes, damage and sinks that refuse.
 */
#include "archive/archive_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/zip_password.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

namespace fs = std::filesystem;
using testing::ReadHostFile;
using testing::TCollectingSink;
using testing::TTestDrive;
using testing::WriteHostFile;

// The wrong password stands first, so every test using this list also shows that reading goes on
// to the next one.
const std::vector<std::string> kPasswords{"wrong", std::string(kCustomaryZipPassword)};

enum class TMaker { Traditional, Aes256 };

// Lets a parameterised test make the same archive with either cipher. The members are paths
// relative to `folder`.
void MakeZip(TMaker maker, const fs::path& zip, const fs::path& folder,
             const std::vector<std::string>& members, const std::string& password) {
  if (maker == TMaker::Traditional) {
    testing::ZipTraditional(zip, folder, members, password);
  } else {
    testing::ZipAes256(zip, folder, members, password);
  }
}

class ZipReadingTest : public ::testing::Test {
 protected:
  TFileSystem& Files() { return drive_.FileSystem(); }
  fs::path Host(const std::string& relative) const { return drive_.Host(relative); }

  // Every member of the archive, into `sink`.
  TArchiveOutcome ExtractAll(const std::string& zip, TCollectingSink& sink,
                             const std::vector<std::string>& passwords = kPasswords) {
    // Every member is given a sink here. Tests that pass some over call ExtractArchiveMembers
    // themselves and return null for those.
    return ExtractArchiveMembers(Files(), zip, passwords, [&](const TArchiveMember& member) {
      return sink.For(member.path);
    });
  }

  TTestDrive drive_;
};

// Joins the fixture's drive and helpers with the cipher as parameter; each TEST_P below runs once
// with every value instantiated for this suite.
class ZipCipherTest : public ZipReadingTest, public ::testing::WithParamInterface<TMaker> {};

TEST_P(ZipCipherTest, OpensAPerSampleZipNamedByItsHash) {
  // 70000 bytes are more than the 65536 allowed in one chunk, so a member handed over in one piece
  // would fail the check at the end.
  const std::string sample = testing::SampleBytes(70000, 1);
  const std::string sha256 = testing::HexDigestOf(TDigestKind::Sha256, sample);
  WriteHostFile(Host("in/" + sha256 + ".exe"), sample);
  MakeZip(GetParam(), Host(sha256 + ".zip"), Host("in"), {sha256 + ".exe"}, "infected");
  const std::string zip = "T:\\" + sha256 + ".zip";

  EXPECT_TRUE((ArchiveKindOf(Files(), zip) == TArchiveKind::Zip));
  // No password is given: a zip keeps names, sizes and the encryption mark readable, so listing
  // does not need one.
  const TArchiveListing listing = ListArchiveMembers(Files(), zip);
  ASSERT_TRUE(listing.outcome.Succeeded()) << listing.outcome.detail;
  ASSERT_EQ(listing.members.size(), 1u);
  EXPECT_EQ(listing.members[0].path, sha256 + ".exe");
  EXPECT_EQ(listing.members[0].size, sample.size());
  EXPECT_TRUE(listing.members[0].encrypted);

  // The wrong password first: the right one is tried after it.
  TCollectingSink sink;
  ASSERT_TRUE(ExtractAll(zip, sink).Succeeded());
  const auto& arrival = sink.At(sha256 + ".exe");
  ASSERT_EQ(arrival.finishes.size(), 1u);
  EXPECT_TRUE(arrival.finishes[0].Succeeded()) << arrival.finishes[0].detail;
  EXPECT_EQ(testing::HexDigestOf(TDigestKind::Sha256, arrival.contents), sha256);
  EXPECT_LE(arrival.largest_chunk, 64u * 1024);  // never the whole member at once
}

TEST_P(ZipCipherTest, StreamsTheChosenMembersOfABatchInOnePass) {
  std::vector<std::string> names;
  std::map<std::string, std::string> contents;
  for (unsigned i = 0; i < 30; ++i) {
    // The lengths run from 100 to 100 + 997 * 29 = 29013 bytes. As all differ, each sample gets
    // its own digest and so its own name.
    const std::string sample = testing::SampleBytes(100 + 997 * i, i);
    const std::string name = "VirusShare_" + testing::HexDigestOf(TDigestKind::Md5, sample);
    WriteHostFile(Host("batch/" + name), sample);
    names.push_back(name);
    contents[name] = sample;
  }
  MakeZip(GetParam(), Host("batch.zip"), Host("batch"), names, "infected");

  std::vector<std::string> offered;
  TCollectingSink sink;
  const TArchiveOutcome outcome =
      ExtractArchiveMembers(Files(), "T:\\batch.zip", kPasswords,
                            [&](const TArchiveMember& member) -> TArchiveMemberSink* {
                              offered.push_back(member.path);
                              // The name is counted before the division, so the 3rd, 6th and so on
                              // up to the 30th member are wanted, ten in all. Null passes a member
                              // over without ending the pass.
                              return offered.size() % 3 == 0 ? sink.For(member.path) : nullptr;
                            });
  ASSERT_TRUE(outcome.Succeeded()) << outcome.detail;
  // Each member once, as they lie in the archive.
  std::vector<std::string> listed;
  for (const TArchiveMember& member : ListArchiveMembers(Files(), "T:\\batch.zip").members) {
    listed.push_back(member.path);
  }
  // Compared before the sorting below, which would lose the order this line is about.
  EXPECT_EQ(offered, listed);
  std::sort(listed.begin(), listed.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(listed, names);
  ASSERT_EQ(sink.Arrivals().size(), 10u);
  for (const auto& [name, arrival] : sink.Arrivals()) {
    ASSERT_EQ(arrival.finishes.size(), 1u);
    EXPECT_TRUE(arrival.finishes[0].Succeeded()) << name;
    EXPECT_EQ(arrival.contents, contents[name]) << name;
  }
}

TEST_P(ZipCipherTest, AMemberNoPasswordOpensFailsAloneAndThePassGoesOn) {
  WriteHostFile(Host("in/plain.txt"), "not encrypted");
  WriteHostFile(Host("in/secret.exe"), testing::SampleBytes(5000, 2));
  // Made again while one of the wrong passwords passes the check of the
  // member's encryption (about one zip in a hundred): it would then fail as
  // damaged, which is another case than the one this test is about.
  do {
    // The old zip has to go first: the second maker adds to the archive the first one made, and
    // would otherwise add to the last round's.
    fs::remove(Host("mixed.zip"));
    testing::ZipTraditional(Host("mixed.zip"), Host("in"), {"plain.txt"}, "");
    MakeZip(GetParam(), Host("mixed.zip"), Host("in"), {"secret.exe"}, "other");
  } while (std::ranges::any_of(kPasswords, [&](const std::string& password) {
    return testing::PasswordPassesTheCheck(Host("mixed.zip"), "secret.exe", password);
  }));

  // No password at all and only wrong ones must end alike, as NoPassword, and neither may keep the
  // unencrypted member from arriving.
  for (const auto& passwords : {std::vector<std::string>{}, kPasswords}) {
    TCollectingSink sink;
    ASSERT_TRUE(ExtractAll("T:\\mixed.zip", sink, passwords).Succeeded());
    const auto& secret = sink.At("secret.exe").finishes;
    ASSERT_EQ(secret.size(), 1u);
    EXPECT_EQ(secret[0].error, TArchiveError::NoPassword) << secret[0].detail;
    EXPECT_EQ(sink.At("plain.txt").contents, "not encrypted");
    EXPECT_TRUE(sink.At("plain.txt").finishes.at(0).Succeeded());
  }
}

// Traditional encryption checks a password by one byte, so a wrong one given
// first passes now and then: it must not keep the right one from opening the
// member, stored (its wrong contents flow to the end, where the checksum
// fails) or deflated (unpacking fails early).
TEST_F(ZipReadingTest, AWrongPasswordPassingTheOneByteCheckGivesWayToTheRightOne) {
  std::string text;
  // Numbered lines repeat themselves enough to shrink when deflated, so this member is not merely
  // stored.
  for (int line = 0; text.size() < 100000; ++line) text += "line " + std::to_string(line) + "\n";
  const std::map<std::string, std::string> members = {
      {"a.exe", testing::SampleBytes(3000, 3)},
      {"stored.exe", testing::SampleBytes(200000, 4)},
      {"deflated.txt", text},
      {"z.exe", testing::SampleBytes(3000, 5)}};
  for (const auto& [name, contents] : members) WriteHostFile(Host("in/" + name), contents);
  for (const std::string member : {"stored.exe", "deflated.txt"}) {
    SCOPED_TRACE(member);
    // It lies first: once a password has opened a member, libarchive tries
    // that one first for the next.
    std::vector<std::string> names = {member};
    for (const auto& [name, contents] : members) {
      if (name != member) names.push_back(name);
    }
    // Removed so that the new zip holds only this round's order of members, instead of updating
    // the earlier archive.
    fs::remove(Host("batch.zip"));
    testing::ZipTraditional(Host("batch.zip"), Host("in"), names, "infected");
    // Searched for after the zip is made: whether a password passes depends on this member's own
    // encryption header, so one found for another archive would be of no use.
    const std::string wrong = testing::WrongPasswordPassingTheCheck(Host("batch.zip"), member);

    TCollectingSink opened;
    ASSERT_TRUE(ExtractAll("T:\\batch.zip", opened, {wrong, "infected"}).Succeeded());
    for (const auto& [name, contents] : members) {
      const auto& arrival = opened.At(name);
      ASSERT_EQ(arrival.finishes.size(), 1u) << name;
      EXPECT_TRUE(arrival.finishes[0].Succeeded()) << name << ": " << arrival.finishes[0].detail;
      EXPECT_EQ(arrival.contents, contents) << name;
    }
    // The sink had already taken bytes unpacked with the wrong password. The restart drops them,
    // and the equal contents above show that none stayed behind.
    EXPECT_GE(opened.At(member).restarts, 1);

    // No password given opens it: it fails, and every member finishes once.
    TCollectingSink refused;
    ASSERT_TRUE(ExtractAll("T:\\batch.zip", refused, {wrong, "other"}).Succeeded());
    // Only the number of finishes is checked for the others, since a wrong password may pass their
    // one-byte check as well.
    for (const auto& [name, contents] : members) {
      EXPECT_EQ(refused.At(name).finishes.size(), 1u) << name;
    }
    // Which error it is stays open: the password that passes the check fails on the contents, the
    // other one fails on the check.
    EXPECT_FALSE(refused.At(member).finishes.at(0).Succeeded());
  }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, ZipCipherTest,
                         ::testing::Values(TMaker::Traditional, TMaker::Aes256));

TEST_F(ZipReadingTest, TellsZipsFromOtherFilesByTheirBeginning) {
  WriteHostFile(Host("in/a"), "a");
  testing::ZipTraditional(Host("real.zip"), Host("in"), {"a"}, "");
  // The smallest zip there is: an end-of-directory record alone, four bytes of signature and
  // eighteen more, 22 in all. It lists without error and without members.
  WriteHostFile(Host("empty.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  // The letters PK are not enough, as the two bytes after them belong to the signature too; the
  // file "short" ends before those two.
  WriteHostFile(Host("text.zip"), "PK but no zip");
  WriteHostFile(Host("short"), "PK");
  const struct {
    std::string path;
    bool zip;
    TArchiveError listed;
  } cases[] = {
      {"T:\\real.zip", true, TArchiveError::None},
      {"T:\\empty.zip", true, TArchiveError::None},
      {"T:\\text.zip", false, TArchiveError::NotArchive},
      {"T:\\short", false, TArchiveError::NotArchive},
      {"T:\\missing.zip", false, TArchiveError::ReadFailed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((ArchiveKindOf(Files(), c.path) == TArchiveKind::Zip), c.zip) << c.path;
    EXPECT_EQ(ListArchiveMembers(Files(), c.path).outcome.error, c.listed) << c.path;
  }
  // A file that cannot be opened is no wrong kind of archive: its error differs from NotArchive,
  // and the file system's own code is passed on with it.
  EXPECT_EQ(ListArchiveMembers(Files(), "T:\\missing.zip").outcome.code, result::kFileNotFound);
}

TEST_F(ZipReadingTest, ListsTheFilesOfNestedFoldersByTheirPathsInside) {
  WriteHostFile(Host("in/top.exe"), "top");
  WriteHostFile(Host("in/dir/sub/deep.exe"), "deep");
  testing::ZipTraditional(Host("nested.zip"), Host("in"), {"top.exe", "dir"}, "infected");
  const TArchiveListing listing = ListArchiveMembers(Files(), "T:\\nested.zip");
  ASSERT_TRUE(listing.outcome.Succeeded());
  // Left unsorted on purpose: the paths are expected in the order in which they were zipped.
  std::vector<std::string> paths;
  for (const TArchiveMember& member : listing.members) paths.push_back(member.path);
  // The folders themselves are no members.
  EXPECT_EQ(paths, (std::vector<std::string>{"top.exe", "dir/sub/deep.exe"}));

  TCollectingSink sink;
  ASSERT_TRUE(ExtractAll("T:\\nested.zip", sink).Succeeded());
  EXPECT_EQ(sink.At("dir/sub/deep.exe").contents, "deep");
}

TEST_F(ZipReadingTest, AMemberLyingAboutItsSizeNeverArrivesAndNeverOverflows) {
  const std::string sample = testing::SampleBytes(20000, 3);
  WriteHostFile(Host("in/liar.exe"), sample);
  // The file really has 20000 bytes, so one claim is too small and the other too large.
  for (const std::uint32_t claimed : {100u, 50000u}) {
    for (const std::string options : {"-0", "-9"}) {  // stored and deflated
      const std::string zip = "liar" + std::to_string(claimed) + options + ".zip";
      testing::Shell("cd " + testing::Quoted(Host("in")) + " && zip -q " + options + " -P x " +
                     testing::Quoted(Host(zip)) + " liar.exe");
      // Changed only after zipping, so the data is whole and nothing but the stated size is wrong.
      testing::ClaimSize(Host(zip), claimed);
      TCollectingSink sink;
      ExtractAll("T:\\" + zip, sink, {"x"});
      const auto& arrival = sink.At("liar.exe");
      ASSERT_EQ(arrival.finishes.size(), 1u) << zip;
      EXPECT_EQ(arrival.finishes[0].error, TArchiveError::SizeMismatch)
          << zip << ": " << arrival.finishes[0].detail;
      // This counts most for the claim of 100: of the 20000 bytes no more than 100 may reach the
      // sink, which might have made room for just that many.
      EXPECT_LE(arrival.contents.size(), claimed) << zip;
    }
  }
}

TEST_F(ZipReadingTest, ADamagedArchiveSaysSo) {
  const std::string first = testing::SampleBytes(30000, 4);
  WriteHostFile(Host("in/first.exe"), first);
  WriteHostFile(Host("in/second.exe"), testing::SampleBytes(30000, 5));
  testing::ZipTraditional(Host("whole.zip"), Host("in"), {"first.exe", "second.exe"}, "infected");
  const std::string whole = ReadHostFile(Host("whole.zip"));

  // Cut short anywhere: the directory at the end is gone.
  for (const std::size_t kept : {whole.size() - 1, whole.size() / 2, std::size_t{40}}) {
    WriteHostFile(Host("cut.zip"), whole.substr(0, kept));
    // The beginning is untouched, so the kind is still told as zip; only reading finds the damage.
    EXPECT_TRUE((ArchiveKindOf(Files(), "T:\\cut.zip") == TArchiveKind::Zip));
    TCollectingSink sink;
    EXPECT_EQ(ExtractAll("T:\\cut.zip", sink).error, TArchiveError::Damaged) << kept;
    EXPECT_TRUE(sink.Arrivals().empty());
  }

  // One byte of the second member's data changed: the first still arrives.
  std::string flipped = whole;
  // The first "second.exe" in the file is in the member's own header, ahead of the directory at
  // the end. A hundred bytes further on lies its encrypted data.
  const std::size_t second = flipped.find("second.exe") + 100;
  // An exclusive or with a value other than zero changes the byte whatever it was.
  flipped[second] = static_cast<char>(flipped[second] ^ 0x55);
  WriteHostFile(Host("flipped.zip"), flipped);
  TCollectingSink sink;
  ExtractAll("T:\\flipped.zip", sink);
  EXPECT_EQ(sink.At("first.exe").contents, first);
  EXPECT_TRUE(sink.At("first.exe").finishes.at(0).Succeeded());
  ASSERT_EQ(sink.At("second.exe").finishes.size(), 1u);
  EXPECT_EQ(sink.At("second.exe").finishes[0].error, TArchiveError::Damaged)
      << sink.At("second.exe").finishes[0].detail;
}

// Whichever password comes first: a wrong one that passes the one-byte check
// has the member read again, and its sink refuses then.
TEST_F(ZipReadingTest, ASinkThatRefusesEndsItsOwnMemberOnly) {
  WriteHostFile(Host("in/a.exe"), "first");
  WriteHostFile(Host("in/b.exe"), "second");
  testing::ZipTraditional(Host("two.zip"), Host("in"), {"a.exe", "b.exe"}, "infected");
  // Found for a.exe in this very zip, so the second round surely begins reading the member with a
  // wrong password.
  const std::string passing = testing::WrongPasswordPassingTheCheck(Host("two.zip"), "a.exe");
  for (const std::string& wrong : {std::string("wrong"), passing}) {
    SCOPED_TRACE(wrong);
    TCollectingSink sink;
    sink.Refuse("a.exe");
    ASSERT_TRUE(ExtractAll("T:\\two.zip", sink, {wrong, "infected"}).Succeeded());
    ASSERT_EQ(sink.At("a.exe").finishes.size(), 1u);
    // The refusal must come through as itself, not as Damaged or NoPassword, and must not make the
    // reader go on to further passwords until one fits.
    EXPECT_EQ(sink.At("a.exe").finishes[0].error, TArchiveError::Refused);
    EXPECT_EQ(sink.At("b.exe").contents, "second");
  }
}

// A member read again once the pass is over, after later members finished
// and one was passed over: only its own sink restarts and takes its chunks.
TEST_F(ZipReadingTest, AMemberReadAgainWritesOnlyIntoItsOwnSink) {
  const std::map<std::string, std::string> members = {
      {"a.exe", "first"}, {"b.exe", "passed over"}, {"c.exe", "last"}};
  for (const auto& [name, contents] : members) WriteHostFile(Host("in/" + name), contents);
  testing::ZipTraditional(Host("three.zip"), Host("in"), {"a.exe", "b.exe", "c.exe"}, "infected");
  const std::string wrong = testing::WrongPasswordPassingTheCheck(Host("three.zip"), "a.exe");
  TCollectingSink sink;
  std::vector<std::string> asked;

  const TArchiveOutcome outcome = ExtractArchiveMembers(
      Files(), "T:\\three.zip", {wrong, "infected"}, [&](const TArchiveMember& member) {
        asked.push_back(member.path);
        // Passing over b.exe puts a member without a sink between the one read again and the last
        // one.
        return member.path == "b.exe" ? nullptr : sink.For(member.path);
      });

  ASSERT_TRUE(outcome.Succeeded()) << outcome.detail;
  // a.exe is read twice but asked for once: the second reading uses the sink chosen in the first.
  EXPECT_EQ(asked, (std::vector<std::string>{"a.exe", "b.exe", "c.exe"}));
  EXPECT_EQ(sink.Arrivals().size(), 2u);
  for (const std::string name : {"a.exe", "c.exe"}) {
    const auto& arrival = sink.At(name);
    EXPECT_EQ(arrival.contents, members.at(name)) << name;
    ASSERT_EQ(arrival.finishes.size(), 1u) << name;
    EXPECT_TRUE(arrival.finishes[0].Succeeded()) << name << ": " << arrival.finishes[0].detail;
  }
  EXPECT_GE(sink.At("a.exe").restarts, 1);
  // c.exe had its contents by the time a.exe was read again; a restart here would mean that the
  // repeated member was sent to the sink used last.
  EXPECT_EQ(sink.At("c.exe").restarts, 0);
}

}  // namespace
}  // namespace sortilex
