// The built sortlx keeps a sample's date whether it comes loose or out of an
// archive, in a plain tree and inside a zipped one, as cp -p keeps a file's.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/cli/sortlx_archive_fixture.h"

namespace sortilex::testing {
namespace {

// 2015-03-04 10:20:30 UTC, a sample's first-seen date.
constexpr std::int64_t kFirstSeen = 1425464430;

std::int64_t SecondsOf(const std::filesystem::path& file) {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(std::filesystem::last_write_time(file))
                 .time_since_epoch())
      .count();
}

void Date(const std::filesystem::path& file, std::int64_t seconds) {
  std::filesystem::last_write_time(
      file,
      std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds(seconds)}));
}

class SortlxArchiveDatesTest : public SortlxArchiveTest {
 protected:
  // Beta in a batch zip and gamma loose, both dated kFirstSeen.
  SortlxArchiveDatesTest() {
    const std::filesystem::path staging = temp_ / "staging";
    WriteHostFile(staging / ("VirusShare_" + kBeta.md5), kBeta.contents);
    Date(staging / ("VirusShare_" + kBeta.md5), kFirstSeen);
    std::filesystem::create_directories(temp_ / "dl");
    ZipTraditional(temp_ / "dl/batch.zip", staging, {"VirusShare_" + kBeta.md5}, "infected");
    WriteHostFile(temp_ / "dl" / kGamma.md5, kGamma.contents);
    Date(temp_ / "dl" / kGamma.md5, kFirstSeen);
    Report(kBeta.md5 + "\tfam-b\n" + kGamma.md5 + "\tfam-g\n");
    // The zipping machine's local time is not the sorting one's.
    environment_ = "TZ=Asia/Tokyo ";
  }
  // The entry of the sole member of out/`zip`: its DOS time (as the local
  // time of TZ=Asia/Tokyo) and the time of its extended timestamp field.
  std::string EntryTimes(const std::string& zip) {
    const std::filesystem::path script = io_ / "entry_times.py";
    WriteHostFile(script,
                  "import struct, sys, zipfile\n"
                  "entry = zipfile.ZipFile(sys.argv[1]).infolist()[0]\n"
                  "extra, stamp = entry.extra, None\n"
                  "while len(extra) >= 4:\n"
                  "    kind, size = struct.unpack('<HH', extra[:4])\n"
                  "    if kind == 0x5455 and extra[4] & 1:\n"
                  "        stamp = struct.unpack('<I', extra[5:9])[0]\n"
                  "    extra = extra[4 + size:]\n"
                  "print('%04d-%02d-%02d %02d:%02d:%02d' % entry.date_time, stamp)\n");
    const std::filesystem::path told = io_ / "entry_times";
    Shell("python3 " + Quoted(script) + " " + Quoted(temp_ / "out" / zip) + " >" + Quoted(told));
    return ReadHostFile(told);
  }
};

TEST_F(SortlxArchiveDatesTest, APlainTreeKeepsTheDatesOfMembersAndLooseSamplesAlike) {
  const TOutcome kept = SortFamilies({"--quiet"});

  ASSERT_EQ(kept.exit_code, 0) << kept.err;
  EXPECT_EQ(SecondsOf(temp_ / "out/f/fam-b" / ("VirusShare_" + kBeta.md5)), kFirstSeen);
  EXPECT_EQ(SecondsOf(temp_ / "out/f/fam-g" / kGamma.md5), kFirstSeen);

  std::filesystem::remove_all(temp_ / "out");
  const TOutcome made_now = SortFamilies({"--quiet", "--no-preserve-time"});

  ASSERT_EQ(made_now.exit_code, 0) << made_now.err;
  EXPECT_GT(SecondsOf(temp_ / "out/f/fam-b" / ("VirusShare_" + kBeta.md5)), kFirstSeen);
  EXPECT_GT(SecondsOf(temp_ / "out/f/fam-g" / kGamma.md5), kFirstSeen);
}

TEST_F(SortlxArchiveDatesTest, AZippedTreeDatesTheZipAndTheEntryInsideIt) {
  const TOutcome run = SortFamilies({"--quiet", "--store", "zip"});

  ASSERT_EQ(run.exit_code, 0) << run.err;
  // 10:20:30 UTC is 19:20:30 in Tokyo, where the tree was zipped.
  const std::string expected = "2015-03-04 19:20:30 " + std::to_string(kFirstSeen) + "\n";
  for (const std::string& zip :
       {"f/fam-b/VirusShare_" + kBeta.md5 + ".zip", "f/fam-g/" + kGamma.md5 + ".zip"}) {
    EXPECT_EQ(SecondsOf(temp_ / "out" / zip), kFirstSeen) << zip;
    EXPECT_EQ(EntryTimes(zip), expected) << zip;
  }
}

}  // namespace
}  // namespace sortilex::testing
