// The files standing in the virus directories found by their contents: a
// file is read only when a sample of its size is compared, at most once
// however many are, and the first file of the contents is the answer.
#include "engine/identical_contents.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/plain_store.h"
#include "filesys/content_digest.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex::testing {
namespace {

std::string Sha256(const std::string& bytes) {
  TContentDigest digest(TDigestKind::Sha256);
  digest.Update(bytes.data(), bytes.size());
  return digest.HexDigest();
}

// Files as they are, counting how often each one's contents are read.
class TCountingStore : public TPlainStore {
 public:
  using TPlainStore::TPlainStore;
  std::optional<std::string> Sha256Of(const std::string& path) override {
    ++reads[path];
    return TPlainStore::Sha256Of(path);
  }
  std::map<std::string, int> reads;
};

class IdenticalContentsTest : public ::testing::Test {
 protected:
  void MakeFile(const std::string& relative, const std::string& bytes) {
    WriteHostFile(drive_.Host(relative), bytes);
  }
  std::optional<std::string> Find(const std::string& bytes) {
    return identical_.Find("T:\\v", bytes.size(), [&bytes] { return Sha256(bytes); });
  }

  TTestDrive drive_;
  TCountingStore store_{drive_.FileSystem()};
  TIdenticalContents identical_{drive_.FileSystem(), store_, {&store_}};
};

TEST_F(IdenticalContentsTest, FilesAreReadOnlyForTheirSizeAndEachOnce) {
  MakeFile("v/a", "1111");
  MakeFile("v/b", "2222");
  MakeFile("v/c", "22222");

  EXPECT_EQ(Find("2222"), "T:\\v\\b");
  // c is of another size, so it is not read for a sample of four bytes.
  EXPECT_FALSE(store_.reads.contains("T:\\v\\c"));

  EXPECT_EQ(Find("1111"), "T:\\v\\a");
  EXPECT_EQ(Find("2222"), "T:\\v\\b");
  EXPECT_EQ(Find("3333"), std::nullopt);
  EXPECT_EQ(Find("22222"), "T:\\v\\c");
  EXPECT_EQ(Find("333"), std::nullopt);
  EXPECT_EQ(store_.reads,
            (std::map<std::string, int>{{"T:\\v\\a", 1}, {"T:\\v\\b", 1}, {"T:\\v\\c", 1}}));
}

TEST_F(IdenticalContentsTest, AFilePlacedWithItsHashIsFoundWithoutReadingIt) {
  MakeFile("v/a", "1111");
  identical_.Add("T:\\v", "T:\\v\\placed", std::nullopt, 4, Sha256("2222"));

  EXPECT_EQ(Find("2222"), "T:\\v\\placed");
  // The listed file comes first, so it is read before the placed one is
  // taken for the answer; the placed one is never read.
  EXPECT_EQ(store_.reads, (std::map<std::string, int>{{"T:\\v\\a", 1}}));
  EXPECT_FALSE(identical_.HoldsFileOfSize("T:\\v", 5));
}

TEST_F(IdenticalContentsTest, AListedFileOfTheContentsComesBeforeAPlacedOne) {
  MakeFile("v/a", "2222");
  identical_.Add("T:\\v", "T:\\v\\placed", std::nullopt, 4, Sha256("2222"));

  EXPECT_EQ(Find("2222"), "T:\\v\\a");
}

}  // namespace
}  // namespace sortilex::testing
