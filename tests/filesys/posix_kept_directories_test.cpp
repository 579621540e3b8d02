// The directories a run keeps open between its walks: dropped where the run
// itself changes their paths, never a way around the confinement, and never
// in the way of a removal that checks what it deletes.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "filesys/open_directories.h"
#include "filesys/posix_file_system.h"
#include "tests/support/temp_directory.h"

namespace sortilex {
namespace {

namespace fs = std::filesystem;
using testing::ReadHostFile;
using testing::TTempDirectory;
using testing::WriteHostFile;

constexpr TOpenMode kCreateNew{TAccess::ReadWrite, TDisposition::CreateNew, TShare::ReadWrite};

TOpenDirectories::TKept OpenedDirectory(const fs::path& path) {
  return {std::make_shared<const TDescriptor>(open(path.c_str(), O_PATH | O_DIRECTORY)), true};
}

TEST(OpenDirectoriesTest, ForgettingAPathDropsItAndWhatLiesBelowInAnyLetterCase) {
  TTempDirectory temp;
  TOpenDirectories kept(8);
  kept.Keep("a", "/x/A", OpenedDirectory(temp.path()));
  kept.Keep("a\\b", "/x/A/b", OpenedDirectory(temp.path()));
  kept.Keep("a-b", "/x/A-b", OpenedDirectory(temp.path()));
  kept.Keep("ab", "/x/Ab", OpenedDirectory(temp.path()));
  kept.Keep("other", "/y", OpenedDirectory(temp.path()));
  kept.Forget("/x/a");
  EXPECT_EQ(kept.Find("a"), nullptr);
  EXPECT_EQ(kept.Find("a\\b"), nullptr);
  EXPECT_NE(kept.Find("a-b"), nullptr);
  EXPECT_NE(kept.Find("ab"), nullptr);
  EXPECT_NE(kept.Find("other"), nullptr);
  EXPECT_EQ(kept.Count(), 3u);
}

TEST(OpenDirectoriesTest, TheLeastRecentlyUsedGoesFirstAndAHandleInUseStaysOpen) {
  TTempDirectory temp;
  TOpenDirectories kept(2);
  kept.Keep("first", "/first", OpenedDirectory(temp.path()));
  const std::shared_ptr<const TDescriptor> in_use = kept.Find("first")->handle;
  kept.Keep("second", "/second", OpenedDirectory(temp.path()));
  ASSERT_NE(kept.Find("first"), nullptr);  // now more recent than "second"
  kept.Keep("third", "/third", OpenedDirectory(temp.path()));
  EXPECT_NE(kept.Find("first"), nullptr);
  EXPECT_EQ(kept.Find("second"), nullptr);
  EXPECT_NE(kept.Find("third"), nullptr);
  kept.Clear();
  EXPECT_EQ(kept.Count(), 0u);
  struct stat info {};
  EXPECT_EQ(fstat(in_use->Get(), &info), 0);
}

// T:\d is the confined destination, holding sub\v; T:\out lies outside it
// and T:\src holds an original.
struct TKeptRun {
  explicit TKeptRun(TDirectoryKeeping keeping) {
    fs::create_directories(temp / "d/sub/v");
    WriteHostFile(temp / "d/sub/v/f.txt", "sample");
    fs::create_directories(temp / "out");
    WriteHostFile(temp / "src/original.txt", "original");
    files.MapDrive('T', temp.path().string());
    files.RunBegins(keeping);
    EXPECT_EQ(files.ConfineBelow("T:\\d"), result::kSuccess);
    files.RecordBegins();
  }
  ~TKeptRun() {
    files.RecordEnds();
    files.RunEnds();
  }

  // Outside the run, v is put aside and a link to T:\out takes its name.
  void SwapForLink() {
    fs::rename(temp / "d/sub/v", temp / "d/sub/v-aside");
    fs::create_directory_symlink(temp / "out", temp / "d/sub/v");
  }
  bool Creates(const std::string& path) {
    const TOpenResult opened = files.Open(path, kCreateNew);
    if (opened.code != result::kSuccess) return false;
    files.Close(opened.handle);
    return true;
  }

  TTempDirectory temp;
  TPosixFileSystem files{TPosixFileSystem::TDriveTable{}};
};

TEST(PosixKeptDirectoriesTest, ADirectorySwappedForALinkBetweenRecordsIsNeverFollowed) {
  for (const TDirectoryKeeping keeping : {TDirectoryKeeping::Run, TDirectoryKeeping::Record}) {
    SCOPED_TRACE(keeping == TDirectoryKeeping::Run ? "kept through the run" : "per record");
    TKeptRun run(keeping);
    const std::string v = (run.temp / "d/sub/v").string();
    ASSERT_TRUE(run.files.FileExists("T:\\d\\sub\\v\\f.txt"));
    ASSERT_TRUE(run.files.HostFileExists(v + "/f.txt"));
    run.files.RecordEnds();
    run.SwapForLink();
    run.files.RecordBegins();
    WriteHostFile(run.temp / "out/f.txt", "outside");
    // Kept open, the directory is still the one it was; walked afresh, the
    // link ends the walk. Either way nothing outside is reached.
    const bool kept = keeping == TDirectoryKeeping::Run;
    EXPECT_EQ(run.files.FileExists("T:\\d\\sub\\v\\f.txt"), kept);
    EXPECT_EQ(run.files.HostFileExists(v + "/f.txt"), kept);
    EXPECT_EQ(run.Creates("T:\\d\\sub\\v\\new.txt"), kept);
    EXPECT_EQ(run.files.MakeDirectory("T:\\d\\sub\\v\\made") == result::kSuccess, kept);
    EXPECT_EQ(run.files.RenameHostNoReplace((run.temp / "src/original.txt").string(),
                                            "T:\\d\\sub\\v\\moved.txt") == result::kSuccess,
              kept);
    EXPECT_EQ(ReadHostFile(run.temp / "out/f.txt"), "outside");
    EXPECT_FALSE(fs::exists(run.temp / "out/new.txt"));
    EXPECT_FALSE(fs::exists(run.temp / "out/made"));
    EXPECT_FALSE(fs::exists(run.temp / "out/moved.txt"));
    EXPECT_EQ(fs::exists(run.temp / "d/sub/v-aside/moved.txt"), kept);
  }
}

TEST(PosixKeptDirectoriesTest, ADirectoryTheRunRenamesIsWalkedAfresh) {
  TKeptRun run(TDirectoryKeeping::Run);
  ASSERT_TRUE(run.files.FileExists("T:\\d\\sub\\v\\f.txt"));
  ASSERT_TRUE(run.files.HostFileExists((run.temp / "d/sub/v/f.txt").string()));
  ASSERT_EQ(run.files.RenameNoReplace("T:\\d\\SUB\\V", "T:\\d\\sub\\w"), result::kSuccess);
  EXPECT_FALSE(run.files.FileExists("T:\\d\\sub\\v\\f.txt"));
  EXPECT_FALSE(run.files.HostFileExists((run.temp / "d/sub/v/f.txt").string()));
  EXPECT_TRUE(run.files.FileExists("T:\\d\\sub\\w\\f.txt"));
  // A new directory under the old name is the one used from then on.
  ASSERT_EQ(run.files.MakeDirectory("T:\\d\\sub\\v"), result::kSuccess);
  EXPECT_TRUE(run.Creates("T:\\d\\sub\\v\\new.txt"));
  EXPECT_TRUE(fs::exists(run.temp / "d/sub/v/new.txt"));
  EXPECT_FALSE(fs::exists(run.temp / "d/sub/w/new.txt"));
}

TEST(PosixKeptDirectoriesTest, ADirectoryTheRunMakesIsUsedAtOnce) {
  TKeptRun run(TDirectoryKeeping::Run);
  // A miss below a name that is not yet a directory keeps nothing of it.
  EXPECT_FALSE(run.files.FileExists("T:\\d\\new\\f.txt"));
  ASSERT_EQ(run.files.MakeDirectory("T:\\d\\new"), result::kSuccess);
  EXPECT_TRUE(run.Creates("T:\\d\\new\\f.txt"));
  EXPECT_TRUE(run.files.FileExists("T:\\d\\new\\f.txt"));
  EXPECT_TRUE(fs::exists(run.temp / "d/new/f.txt"));
}

TEST(PosixKeptDirectoriesTest, ARemappedDriveIsWalkedAfresh) {
  TKeptRun run(TDirectoryKeeping::Run);
  ASSERT_TRUE(run.files.FileExists("T:\\src\\original.txt"));
  fs::create_directories(run.temp / "other/src");
  run.files.MapDrive('T', (run.temp / "other").string());
  EXPECT_FALSE(run.files.FileExists("T:\\src\\original.txt"));
}

TEST(PosixKeptDirectoriesTest, AStampedRemovalWalksAfresh) {
  // The original's directory was kept open; outside the run it is put aside
  // and a new one takes its name, holding the same file under a second link.
  // The removal deletes the name that stands now, not the one put aside.
  for (const bool host : {false, true}) {
    SCOPED_TRACE(host ? "host path" : "Windows path");
    TKeptRun run(TDirectoryKeeping::Run);
    const std::string windows = "T:\\src\\original.txt";
    const std::string host_path = (run.temp / "src/original.txt").string();
    const std::optional<TFileStamp> stamp =
        host ? run.files.HostStamp(host_path) : run.files.Stamp(windows);
    ASSERT_TRUE(stamp.has_value());
    fs::rename(run.temp / "src", run.temp / "src-aside");
    fs::create_directory(run.temp / "src");
    fs::create_hard_link(run.temp / "src-aside/original.txt", run.temp / "src/original.txt");
    const TResultCode removed = host ? run.files.RemoveHostStamped(host_path, *stamp)
                                     : run.files.RemoveStamped(windows, *stamp);
    EXPECT_EQ(removed, result::kSuccess);
    EXPECT_FALSE(fs::exists(run.temp / "src/original.txt"));
    EXPECT_TRUE(fs::exists(run.temp / "src-aside/original.txt"));
  }
}

}  // namespace
}  // namespace sortilex
