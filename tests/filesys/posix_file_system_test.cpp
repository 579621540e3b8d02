#include "filesys/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_directory.h"

namespace sortilex {
namespace {

namespace fs = std::filesystem;
using testing::ReadHostFile;
using testing::TTempDirectory;
using testing::WriteHostFile;

// What only the POSIX backend has: a drive table, and host paths to turn
// into Windows paths and back. A small tree with T: mapped onto it and
// T:\dir as the current directory: file.txt  dir\inner.txt  dir\sub (a directory)
struct TSandbox {
  TSandbox() {
    WriteHostFile(temp / "file.txt", "file");
    WriteHostFile(temp / "dir/inner.txt", "inner");
    fs::create_directory(temp / "dir/sub");
    files.MapDrive('T', temp.path().string());
    EXPECT_EQ(files.ChangeDirectory("T:\\dir"), result::kSuccess);
  }

  std::string Host(const std::string& relative) const { return (temp / relative).string(); }

  TTempDirectory temp;
  TPosixFileSystem files;
};

// "/a/b" as "Z:\a\b", which is what Z: mapped onto "/" makes of a host path.
std::string OnDriveZ(const fs::path& host_path) {
  std::string text = "Z:" + host_path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// The names a directory holds are read for a name in another case and kept:
// they follow the backend's own creations and renames, and are read again
// once the directory's modification time tells of a change from outside.
TEST(PosixFileSystemTest, WhatItKnowsOfADirectoryFollowsItsChanges) {
  TSandbox sandbox;
  TPosixFileSystem& files = sandbox.files;
  EXPECT_FALSE(files.FileExists("T:\\OUTSIDE.TXT"));
  EXPECT_EQ(files.MakeDirectory("T:\\Made"), result::kSuccess);
  EXPECT_EQ(files.MakeDirectory("T:\\MADE"), result::kAlreadyExists);
  EXPECT_EQ(files.RenameNoReplace("T:\\FILE.TXT", "T:\\Moved.txt"), result::kSuccess);
  EXPECT_FALSE(files.FileExists("T:\\FILE.TXT"));
  EXPECT_TRUE(files.FileExists("T:\\MOVED.TXT"));
  WriteHostFile(sandbox.temp / "Outside.txt", "x");
  // A change from outside within one tick of the clock would leave the time
  // as it was: here it is a second later.
  timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, sandbox.Host("").c_str(), later, 0), 0);
  EXPECT_TRUE(files.FileExists("T:\\OUTSIDE.TXT"));
}

// In a run the names known are asked for once per directory and record: the
// record's own changes are known at once, one from outside from the next
// record on, whichever way the run keeps its directories.
TEST(PosixFileSystemTest, InARunANameFromOutsideIsSeenFromTheNextRecordOn) {
  for (const TDirectoryKeeping keeping : {TDirectoryKeeping::Run, TDirectoryKeeping::Record}) {
    TSandbox sandbox;
    TPosixFileSystem& files = sandbox.files;
    files.RunBegins(keeping);
    files.RecordBegins();
    EXPECT_FALSE(files.FileExists("T:\\dir\\OUTSIDE.TXT"));
    EXPECT_EQ(files.MakeDirectory("T:\\dir\\Made"), result::kSuccess);
    EXPECT_EQ(files.MakeDirectory("T:\\dir\\MADE"), result::kAlreadyExists);
    EXPECT_EQ(files.RenameNoReplace("T:\\FILE.TXT", "T:\\dir\\Moved.txt"), result::kSuccess);
    EXPECT_TRUE(files.FileExists("T:\\dir\\MOVED.TXT"));
    files.RecordEnds();
    WriteHostFile(sandbox.temp / "dir" / "Outside.txt", "x");
    timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, sandbox.Host("dir").c_str(), later, 0), 0);
    files.RecordBegins();
    EXPECT_TRUE(files.FileExists("T:\\dir\\OUTSIDE.TXT"));
    files.RecordEnds();
    files.RunEnds();
  }
}

TEST(PosixFileSystemTest, StartsInTheWorkingDirectoryOnTheLongestMapping) {
  const fs::path working = fs::current_path();
  EXPECT_EQ(TPosixFileSystem().CurrentDirectory(), OnDriveZ(working));
  EXPECT_EQ(TPosixFileSystem({{'Z', "/"}, {'y', working.string()}}).CurrentDirectory(), "Y:\\");

  TTempDirectory elsewhere;
  const TPosixFileSystem::TDriveTable unrelated = {{'U', (elsewhere / "u").string()},
                                                   {'T', elsewhere.path().string()}};
  EXPECT_EQ(TPosixFileSystem(unrelated).CurrentDirectory(), "T:\\");
}

// The longest mapping wins whichever letter it has: here the longer one comes
// on the later letter, so taking the first match would pick A:.
TEST(PosixFileSystemTest, TheLongestMappingWinsOnALaterLetter) {
  TTempDirectory temp;
  const TPosixFileSystem::TDriveTable table = {{'A', "/"}, {'B', temp.path().string()}};
  TPosixFileSystem files(table);
  EXPECT_EQ(files.ToWindowsPath((temp / "x").string()), "B:\\x");
  EXPECT_EQ(files.ToWindowsPath("/etc"), "A:\\etc");
  const fs::path working = fs::current_path();
  fs::current_path(temp.path());
  EXPECT_EQ(TPosixFileSystem(table).CurrentDirectory(), "B:\\");
  fs::current_path(working);
}

TEST(PosixFileSystemTest, EachDriveRemembersItsOwnDirectory) {
  TSandbox sandbox;
  TPosixFileSystem& files = sandbox.files;
  files.MapDrive('u', sandbox.Host("dir"));
  EXPECT_EQ(files.Drives(), (std::vector<std::string>{"T:", "U:", "Z:"}));

  ASSERT_EQ(files.ChangeDirectory("T:\\dir\\sub"), result::kSuccess);
  EXPECT_EQ(files.CurrentDirectory(), "T:\\dir\\sub");
  ASSERT_EQ(files.ChangeDirectory("U:\\"), result::kSuccess);
  EXPECT_EQ(files.CurrentDirectory(), "U:\\");
  EXPECT_EQ(files.DriveCurrentDirectory('t'), "T:\\dir\\sub");
  EXPECT_EQ(files.DriveCurrentDirectory('V'), "V:\\");

  // A failed change leaves everything where it was.
  EXPECT_EQ(files.ChangeDirectory("T:\\none"), result::kFileNotFound);
  EXPECT_EQ(files.CurrentDirectory(), "U:\\");

  EXPECT_EQ(files.MakeDirectory("T:made"), result::kSuccess);
  EXPECT_TRUE(fs::is_directory(sandbox.temp / "dir/sub/made"));
  ASSERT_EQ(files.ChangeDirectory("t:"), result::kSuccess);
  EXPECT_EQ(files.CurrentDirectory(), "T:\\dir\\sub");
  EXPECT_TRUE(files.FileExists("..\\inner.txt"));
}

TEST(PosixFileSystemTest, HostPathsConvertThroughTheLongestMapping) {
  TSandbox sandbox;
  TPosixFileSystem& files = sandbox.files;
  files.MapDrive('T', sandbox.temp.path().string() + "/");  // a trailing slash is dropped

  EXPECT_EQ(files.ToWindowsPath(sandbox.Host("a/b")), "T:\\a\\b");
  EXPECT_EQ(files.ToWindowsPath(sandbox.temp.path().string()), "T:\\");
  EXPECT_EQ(files.ToWindowsPath(sandbox.Host("a/../b/./c")), "T:\\b\\c");
  EXPECT_EQ(files.ToWindowsPath("/etc"), "Z:\\etc");
  EXPECT_EQ(files.ToWindowsPath("relative"), OnDriveZ(fs::current_path() / "relative"));
  EXPECT_EQ(files.ToWindowsPath(sandbox.Host("back\\slash")), std::nullopt);
  EXPECT_EQ(TPosixFileSystem({{'T', sandbox.temp.path().string()}}).ToWindowsPath("/etc"),
            std::nullopt);

  EXPECT_EQ(files.ToHostPath("t:/a/../b"), sandbox.Host("b"));
  EXPECT_EQ(files.ToHostPath("Z:\\etc\\"), "/etc");
  EXPECT_EQ(files.ToHostPath("Q:\\a"), std::nullopt);
  ASSERT_EQ(files.ChangeDirectory("T:\\dir"), result::kSuccess);
  EXPECT_EQ(files.ToHostPath("x"), sandbox.Host("dir/x"));

  const std::string host = sandbox.Host("dir/\x9a name:with*odd");
  EXPECT_EQ(files.ToHostPath(files.ToWindowsPath(host).value()), host);
}

TEST(PosixFileSystemTest, ListsLinkedDirectoriesButNotLinkedFiles) {
  TSandbox sandbox;
  fs::create_directory_symlink(sandbox.temp / "dir/sub", sandbox.temp / "dir/link");
  fs::create_symlink(sandbox.temp / "dir/inner.txt", sandbox.temp / "dir/file-link");
  std::vector<TDirectoryEntry> entries;
  ASSERT_EQ(sandbox.files.ListSubdirectories("T:\\dir", entries), result::kSuccess);
  std::vector<std::string> names;
  for (const TDirectoryEntry& entry : entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link", "sub"}));
}

TEST(PosixFileSystemTest, RemovingADirectoryTakesNoLinkInItsPlace) {
  TSandbox sandbox;
  fs::create_directory_symlink(sandbox.temp / "dir/sub", sandbox.temp / "dir/link");
  EXPECT_EQ(sandbox.files.RemoveEmptyDirectory("T:\\dir\\link"), result::kDirectory);
  EXPECT_TRUE(fs::is_symlink(sandbox.temp / "dir/link"));
  EXPECT_TRUE(fs::is_directory(sandbox.temp / "dir/sub"));
}

TEST(PosixFileSystemTest, OneFileUnderTwoDrivesIsOneFile) {
  TSandbox sandbox;
  sandbox.files.MapDrive('U', sandbox.Host("dir"));
  const auto inner = sandbox.files.Identity("T:\\dir\\inner.txt");
  ASSERT_TRUE(inner.has_value());
  EXPECT_EQ(sandbox.files.Identity("U:\\inner.txt"), inner);
}

// A host path names one file exactly, whatever else exists in another case
// or spelling.
TEST(PosixHostPaths, AHostPathNamesExactlyOneFile) {
  TTempDirectory temp;
  TPosixFileSystem files{TPosixFileSystem::TDriveTable{}};
  WriteHostFile(temp / "c/A.EXE", "upper");
  WriteHostFile(temp / "c/back\\slash", "backslash");
  WriteHostFile(temp / "c/back/slash", "slash");
  WriteHostFile(temp / "c/trail.", "dotted");
  WriteHostFile(temp / "c/a:b|c", "forbidden");
  const std::string c = (temp / "c").string();
  EXPECT_FALSE(files.HostFileExists(c + "/a.exe"));
  EXPECT_TRUE(files.HostFileExists(c + "/A.EXE"));
  EXPECT_FALSE(files.HostFileExists(c + "/trail"));
  EXPECT_FALSE(files.HostFileExists(c + "/A.EXE/"));
  EXPECT_TRUE(files.HostFileExists(c + "/sub/../a:b|c"));
  EXPECT_NE(files.HostIdentity(c + "/back\\slash"), files.HostIdentity(c + "/back/slash"));
  const auto read = [&](const std::string& path) {
    const TOpenResult opened = files.OpenHost(path, kReadExisting);
    if (opened.code != result::kSuccess) return std::string("not opened");
    std::string bytes(32, '\0');
    std::size_t moved = 0;
    files.Read(opened.handle, bytes.data(), bytes.size(), moved);
    files.Close(opened.handle);
    return bytes.substr(0, moved);
  };
  EXPECT_EQ(read(c + "/back\\slash"), "backslash");
  EXPECT_EQ(read(c + "/trail."), "dotted");
  EXPECT_EQ(read(c + "/./back/slash"), "slash");
  EXPECT_EQ(read(c + "/a.exe"), "not opened");
  files.MapDrive('T', temp.path().string());
  ASSERT_EQ(files.RenameHostNoReplace(c + "/a:b|c", "T:\\c\\ab"), result::kSuccess);
  EXPECT_EQ(ReadHostFile(temp / "c/ab"), "forbidden");
}

// A removal takes only the file stamped, found afresh under its name.
TEST(PosixHostPaths, ARemovalTakesOnlyTheFileStamped) {
  TTempDirectory temp;
  TPosixFileSystem files{TPosixFileSystem::TDriveTable{}};
  files.MapDrive('T', temp.path().string());
  const std::string host = (temp / "s.bin").string();
  WriteHostFile(temp / "s.bin", "first");
  const std::optional<TFileStamp> first = files.HostStamp(host);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(files.Stamp("T:\\S.BIN"), first);
  // Replaced under its name: another file, kept.
  WriteHostFile(temp / "new.bin", "second");
  fs::rename(temp / "new.bin", temp / "s.bin");
  EXPECT_EQ(files.Open("T:\\missing.bin", kReadExisting).code, result::kFileNotFound);
  EXPECT_EQ(files.RemoveHostStamped(host, *first), result::kFileNotFound);
  EXPECT_EQ(files.RemoveStamped("T:\\s.bin", *first), result::kFileNotFound);
  EXPECT_EQ(ReadHostFile(temp / "s.bin"), "second");
  // Unchanged: it goes.
  const std::optional<TFileStamp> second = files.HostStamp(host);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(files.RemoveHostStamped(host, *second), result::kSuccess);
  EXPECT_FALSE(fs::exists(temp / "s.bin"));
}

}  // namespace
}  // namespace sortilex
