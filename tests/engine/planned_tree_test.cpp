// A dry run's tree: the directories it would make and take away again.
#include "engine/planned_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

using testing::TTestDrive;
using testing::WriteHostFile;

TEST(PlannedTreeTest, OnlyAPlannedDirectoryThatNothingWouldStandInIsTakenAway) {
  TTestDrive drive;
  std::filesystem::create_directories(drive.Host("d/E/Existing"));
  WriteHostFile(drive.Host("a.com"), "a");
  TPlannedTree tree(drive.FileSystem());
  ASSERT_EQ(tree.EnterDestination("T:\\d\\"), result::kSuccess);

  const TDirectoryFailures alpha = tree.MakeVirusDirectory("T:\\d\\", "A", "Alpha");
  EXPECT_TRUE(alpha.letter_created);
  EXPECT_TRUE(alpha.name_created);
  const TDirectoryFailures alpha2 = tree.MakeVirusDirectory("T:\\d\\", "A", "Alpha2");
  EXPECT_FALSE(alpha2.letter_created);
  EXPECT_TRUE(alpha2.name_created);
  const TDirectoryFailures existing = tree.MakeVirusDirectory("T:\\d\\", "E", "Existing");
  EXPECT_FALSE(existing.letter_created);
  EXPECT_FALSE(existing.name_created);

  const TOpenResult source = tree.OpenOriginal({"T:\\a.com"});
  ASSERT_EQ(source.code, result::kSuccess);
  const TPlaceResult placed = tree.Copy({.source = source.handle,
                                         .original = {"T:\\a.com"},
                                         .directory = "T:\\d\\A\\Alpha",
                                         .target = "T:\\d\\A\\Alpha\\a.com",
                                         .expected_digest = {}},
                                        {});
  ASSERT_EQ(placed.outcome, TPlaceOutcome::Copied);

  // A directory that stood before the plan is never taken away.
  EXPECT_FALSE(tree.RemoveEmptyDirectory("T:\\d\\E\\Existing"));
  EXPECT_FALSE(tree.RemoveEmptyDirectory("T:\\d\\A\\Alpha"));
  // The letter directory holds its virus directories until they go.
  EXPECT_FALSE(tree.RemoveEmptyDirectory("T:\\d\\A"));
  EXPECT_TRUE(tree.RemoveEmptyDirectory("T:\\d\\A\\Alpha2"));
  EXPECT_FALSE(tree.RemoveEmptyDirectory("T:\\d\\A\\Alpha2"));
  EXPECT_FALSE(tree.RemoveEmptyDirectory("T:\\d\\A"));
  EXPECT_TRUE(std::filesystem::is_directory(drive.Host("d/E/Existing")));
  EXPECT_FALSE(std::filesystem::exists(drive.Host("d/A")));
}

}  // namespace
}  // namespace sortilex
