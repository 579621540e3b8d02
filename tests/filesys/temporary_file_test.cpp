#include "filesys/temporary_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

using testing::ReadHostFile;
using testing::TTestDrive;
using testing::WriteHostFile;

struct TDraws {
  int count = 0;
  std::string operator()() { return "t" + std::to_string(++count) + ".part"; }
};

TEST(TemporaryFileTest, TakesTheFirstFreeNameAndLeavesTakenOnesAlone) {
  TTestDrive drive;
  TFileSystem& files = drive.FileSystem();
  WriteHostFile(drive.Host("d/t1.part"), "left by a crash");
  TDraws draws;
  const TTemporaryFile temporary = CreateTemporaryFile(files, "T:\\d", std::ref(draws));
  ASSERT_EQ(temporary.opened.code, result::kSuccess);
  EXPECT_EQ(temporary.path, "T:\\d\\t2.part");
  std::size_t moved = 0;
  EXPECT_EQ(files.Write(temporary.opened.handle, "new", 3, moved), result::kSuccess);
  EXPECT_EQ(files.Close(temporary.opened.handle), result::kSuccess);
  EXPECT_EQ(ReadHostFile(drive.Host("d/t1.part")), "left by a crash");
  EXPECT_EQ(ReadHostFile(drive.Host("d/t2.part")), "new");
}

TEST(TemporaryFileTest, GivesUpAfterAFewTakenNamesAndAtOnceOnAnyOtherFailure) {
  TTestDrive drive;
  TFileSystem& files = drive.FileSystem();
  WriteHostFile(drive.Host("d/same.part"), "taken");
  int draws = 0;
  const TTemporaryFile taken = CreateTemporaryFile(files, "T:\\d", [&] {
    ++draws;
    return std::string("same.part");
  });
  EXPECT_EQ(taken.opened.code, result::kFileExists);
  EXPECT_EQ(draws, 100);

  TDraws missing_draws;
  const TTemporaryFile missing = CreateTemporaryFile(files, "T:\\missing", std::ref(missing_draws));
  EXPECT_EQ(missing.opened.code, result::kPathNotFound);
  EXPECT_EQ(missing_draws.count, 1);
}

}  // namespace
}  // namespace sortilex
