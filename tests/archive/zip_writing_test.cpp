/*
 * Writes samples into new zips through TZipWriter and reads them back, both with this program's
 * own reader and with unzip, 7z and Python, so that a mistake shared by writer and reader would
 * still show. Store makes one zip with one member: it opens both files, adds the sample, finishes
 * the archive and closes the handles. ReadBack returns the contents of a zip's only member, or
 * nothing when the zip does not qualify. Reading back needs a finished archive, so it follows a
 * Store that succeeded.
 */
#include "archive/zip_writing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_reading.h"
#include "archive/zip_sole_member.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

namespace fs = std::filesystem;
using testing::Quoted;
using testing::ReadHostFile;
using testing::TTestDrive;
using testing::WriteHostFile;

constexpr TOpenMode kReadMode{TAccess::Read, TDisposition::OpenExisting, TShare::Read};
// CreateNew takes no existing file, so each zip needs a name not yet used in T:\out, or the old
// one removed first.
constexpr TOpenMode kZipMode{TAccess::Write, TDisposition::CreateNew, TShare::None};

class ZipWritingTest : public ::testing::Test {
 protected:
  TFileSystem& Files() { return drive_.FileSystem(); }
  fs::path Host(const std::string& relative) const { return drive_.Host(relative); }

  // Zips the sample `T:\{source}` as the member `source` of `T:\out\{zip_name}`.
  TZipWriteOutcome Store(const std::string& source, const std::string& zip_name,
                         const TZipSealing& sealing, const TCopyControl& control = {}) {
    const TOpenResult opened = Files().Open("T:\\" + source, kReadMode);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
    // nothing.
    EXPECT_EQ(opened.code, result::kSuccess);
    const TOpenResult zip = Files().Open("T:\\out\\" + zip_name, kZipMode);
    EXPECT_EQ(zip.code, result::kSuccess);
    TZipWriteOutcome outcome;
    {
      // The inner block ends the writer's life while both handles are still open; they are closed
      // only after it is gone.
      TZipWriter writer(Files(), zip.handle, sealing);
      outcome = writer.Add(source, opened.handle, control, true);
      // Finish runs only after a successful Add. A stop or a failure is returned as it came, and
      // the archive stays unfinished.
      if (outcome.Succeeded()) outcome = writer.Finish();
    }
    Files().Close(zip.handle);
    Files().Close(opened.handle);
    return outcome;
  }

  // The names in T:\out.
  std::vector<std::string> OutNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host("out"))) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is walked in no fixed order, so the names are sorted before tests compare them.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The chunks are gathered as they come, but count only if ReadSoleMember returns a size;
  // otherwise they are dropped. The size returned must equal the sum of the chunks.
  std::optional<std::string> ReadBack(const std::string& zip,
                                      const std::vector<std::string>& passwords) {
    std::string contents;
    const std::optional<std::uint64_t> size = ReadSoleMember(
        Files(), zip, passwords,
        [&](std::span<const char> chunk) { contents.append(chunk.data(), chunk.size()); });
    if (!size) return std::nullopt;
    EXPECT_EQ(*size, contents.size());
    return contents;
  }

  TTestDrive drive_;
};

TEST_F(ZipWritingTest, AStoredSampleOpensWithUnzip7zAndThisReaderByteForByte) {
  const std::string sample = testing::SampleBytes(300000, 7);
  WriteHostFile(Host("sample.exe"), sample);
  fs::create_directory(Host("out"));
  const struct {
    TZipCipher cipher;
    std::string zip;
    std::string extract;  // prints the member's contents, {zip} for the archive
  } cases[] = {
      {TZipCipher::Traditional, "traditional.zip", "unzip -p -P secret {zip} sample.exe"},
      {TZipCipher::Traditional, "traditional7z.zip", "7z x -so -psecret {zip} sample.exe"},
      {TZipCipher::Aes256, "aes.zip", "7z x -so -psecret {zip} sample.exe"},
  };
  for (const auto& c : cases) {
    std::string observed;
    TCopyControl control;
    // The observer must see the sample's plain bytes, each once and in order, although what goes
    // into the zip is encrypted.
    control.observer = [&](std::span<const char> chunk) {
      observed.append(chunk.data(), chunk.size());
    };
    const TZipWriteOutcome outcome = Store("sample.exe", c.zip, {"secret", c.cipher}, control);
    ASSERT_TRUE(outcome.Succeeded()) << c.zip << ": " << outcome.failure;
    EXPECT_EQ(observed, sample);

    std::string command = c.extract;
    // Five is the length of "{zip}". The path is quoted since the shell splits the command into
    // words.
    command.replace(command.find("{zip}"), 5, Quoted(Host("out/" + c.zip)));
    testing::Shell(command + " >" + Quoted(Host("extracted")) + " 2>/dev/null");
    EXPECT_EQ(ReadHostFile(Host("extracted")), sample) << c.zip;
    EXPECT_EQ(ReadBack("T:\\out\\" + c.zip, {"secret"}), sample) << c.zip;
    const TArchiveListing listing = ListArchiveMembers(Files(), "T:\\out\\" + c.zip);
    ASSERT_EQ(listing.members.size(), 1u);
    EXPECT_TRUE(listing.members[0].encrypted);
  }
  // Debian's unzip knows no AES.
  EXPECT_THROW(
      testing::Shell("unzip -p -P secret " + Quoted(Host("out/aes.zip")) + " >/dev/null 2>&1"),
      std::runtime_error);
  // Exactly the three archives: the writing leaves no helper file beside them.
  EXPECT_EQ(OutNames(),
            (std::vector<std::string>{"aes.zip", "traditional.zip", "traditional7z.zip"}));
}

// A member's name that is not UTF-8 is stored escaped: marked as UTF-8 when
// it holds more than ASCII, which reads the same in every character set.
TEST_F(ZipWritingTest, ANameThatIsNotUtf8IsStoredEscaped) {
  fs::create_directory(Host("out"));
  const struct {
    std::string name;
    std::string listed;  // the member's name and its UTF-8 flag (bit 11), as Python lists it
  } cases[] = {
      {"b\x82.exe", "('b%82.exe', 0)\n"},
      {"caf\xc3\xa9\x82.exe", "('caf\xc3\xa9%82.exe', 1)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    WriteHostFile(Host(c.name), "sample");
    // The second round uses the same name, which the create-new mode would not accept. In the
    // first round there is nothing to remove, and that is no error.
    fs::remove(Host("out/b.zip"));

    const TZipWriteOutcome outcome = Store(c.name, "b.zip", {"secret", TZipCipher::Traditional});

    ASSERT_TRUE(outcome.Succeeded()) << outcome.failure;
    testing::Shell(
        "python3 -c 'import sys, zipfile; "
        "print(*[(i.filename, i.flag_bits >> 11 & 1) for i in "
        "zipfile.ZipFile(sys.argv[1]).infolist()])' " +
        Quoted(Host("out/b.zip")) + " >" + Quoted(Host("names")));
    // In the first name only ASCII is left once 0x82 has become %82, so the flag is 0. The second
    // keeps its valid two-byte letter, so the flag is 1.
    EXPECT_EQ(ReadHostFile(Host("names")), c.listed);
    EXPECT_EQ(ReadBack("T:\\out\\b.zip", {"secret"}), "sample");
  }
}

TEST_F(ZipWritingTest, TheCustomaryPasswordAndTraditionalEncryptionByDefault) {
  const std::string name = "\xc5\xbdlu\xc5\xa5ou\xc4\x8dk\xc3\xbd.exe";  // UTF-8 "Zlutoucky"
  WriteHostFile(Host(name), "sample");
  fs::create_directory(Host("out"));
  const TZipWriteOutcome outcome = Store(name, "a.zip", {});
  ASSERT_TRUE(outcome.Succeeded()) << outcome.failure;
  // This shows both defaults at once: the password given here opens the member, and unzip could
  // not have read it had it been sealed with AES.
  testing::Shell("unzip -p -P infected " + Quoted(Host("out/a.zip")) + " >" +
                 Quoted(Host("extracted")));
  EXPECT_EQ(ReadHostFile(Host("extracted")), "sample");
  // The member keeps its name, marked as UTF-8 so every reader sees it so.
  const TArchiveListing listing = ListArchiveMembers(Files(), "T:\\out\\a.zip");
  ASSERT_EQ(listing.members.size(), 1u);
  EXPECT_EQ(listing.members[0].path, name);
}

TEST_F(ZipWritingTest, AStopEndsTheWritingAndAnAesSealNeedsAPassword) {
  WriteHostFile(Host("a.exe"), "new sample");
  fs::create_directory(Host("out"));
  TCopyControl stopping;
  // The answer is yes from the first question on, so the copy is stopped at its earliest chance,
  // and the outcome has to say so.
  stopping.stop_requested = [] { return true; };
  EXPECT_TRUE(Store("a.exe", "b.zip", {}, stopping).stopped);
  EXPECT_TRUE(Store("a.exe", "c.zip", {}).Succeeded());
  EXPECT_FALSE(Store("a.exe", "d.zip", {"", TZipCipher::Aes256}).failure.empty());
}

TEST_F(ZipWritingTest, ReadingBackCountsOnlyAZipOfOneMemberThePasswordOpens) {
  WriteHostFile(Host("in/a.exe"), "sample a");
  WriteHostFile(Host("in/b.exe"), "sample b");
  fs::create_directory(Host("out"));
  testing::ZipTraditional(Host("out/two.zip"), Host("in"), {"a.exe", "b.exe"}, "infected");
  // The same bytes as the sample, but lying bare: they must not count as a stored copy, because
  // the file is no zip.
  WriteHostFile(Host("out/plain.exe"), "sample a");
  WriteHostFile(Host("a.exe"), "sample a");
  ASSERT_TRUE(Store("a.exe", "one.zip", {}).Succeeded());

  EXPECT_EQ(ReadBack("T:\\out\\one.zip", {"infected"}), "sample a");
  EXPECT_EQ(ReadBack("T:\\out\\one.zip", {"other"}), std::nullopt);
  // The password opens both members and the first is the sample, yet two members are one too many.
  EXPECT_EQ(ReadBack("T:\\out\\two.zip", {"infected"}), std::nullopt);
  EXPECT_EQ(ReadBack("T:\\out\\plain.exe", {"infected"}), std::nullopt);
  EXPECT_EQ(ReadBack("T:\\out\\missing.zip", {"infected"}), std::nullopt);
}

}  // namespace
}  // namespace sortilex
