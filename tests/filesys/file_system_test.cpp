#include "filesys/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

namespace fs = std::filesystem;
using testing::MakeReadOnly;
using testing::ReadHostFile;
using testing::TTestDrive;
using testing::WriteHostFile;

// Windows holds no names with the characters it forbids, a network path
// reaches the network there, and a missing drive is the system's affair:
// rows about those are the POSIX backend's alone.
#ifdef _WIN32
constexpr bool kPosixBackend = false;
#else
constexpr bool kPosixBackend = true;
#endif

// A small tree on the test drive, with T:\dir as the current directory:
//   file.txt  readonly.txt (no write permission)  dir\inner.txt  dir\sub (a directory)
// and, where the host allows such a name, odd?name.
struct TSandbox {
  TSandbox() {
    WriteHostFile(drive.Host("file.txt"), "file");
    WriteHostFile(drive.Host("readonly.txt"), "keep");
    MakeReadOnly(drive.Host("readonly.txt"));
    if (kPosixBackend) WriteHostFile(drive.Host("odd?name"), "odd");
    WriteHostFile(drive.Host("dir/inner.txt"), "inner");
    fs::create_directory(drive.Host("dir/sub"));
    EXPECT_EQ(files.ChangeDirectory("T:\\dir"), result::kSuccess);
  }

  TTestDrive drive;
  TFileSystem& files = drive.FileSystem();
};

using TOperation = std::function<TResultCode(TFileSystem&, const std::string&)>;

const TOperation kMakeDirectory = [](TFileSystem& files, const std::string& path) {
  return files.MakeDirectory(path);
};
const TOperation kChangeDirectory = [](TFileSystem& files, const std::string& path) {
  return files.ChangeDirectory(path);
};
const TOperation kRemove = [](TFileSystem& files, const std::string& path) {
  return files.Remove(path);
};
const TOperation kRemoveEmptyDirectory = [](TFileSystem& files, const std::string& path) {
  return files.RemoveEmptyDirectory(path);
};
const TOperation kClearAttributes = [](TFileSystem& files, const std::string& path) {
  return files.ClearAttributes(path);
};
TOperation OpenWith(TOpenMode mode) {
  return [mode](TFileSystem& files, const std::string& path) {
    const TOpenResult opened = files.Open(path, mode);
    if (opened.handle.IsOpen()) files.Close(opened.handle);
    return opened.code;
  };
}
const TOperation kOpenExisting =
    OpenWith({TAccess::Read, TDisposition::OpenExisting, TShare::ReadWrite});
const TOperation kCreateNew = OpenWith({TAccess::Write, TDisposition::CreateNew, TShare::None});
const TOperation kCreateAlways =
    OpenWith({TAccess::Write, TDisposition::CreateAlways, TShare::None});
const TOperation kRenameAway = [](TFileSystem& files, const std::string& path) {
  return files.RenameNoReplace(path, "T:\\renamed.txt");
};
const TOperation kRenameMixedTo = [](TFileSystem& files, const std::string& path) {
  return files.RenameNoReplace("T:\\Mixed.Txt", path);
};
// FileExists takes part as 0 for true and 2 for false.
const TOperation kFileExists = [](TFileSystem& files, const std::string& path) {
  return files.FileExists(path) ? result::kSuccess : result::kFileNotFound;
};

enum class THostState { Unchecked, Directory, File, Missing };

struct TCase {
  const char* description;
  TOperation operation;
  std::string path;
  TResultCode expected;
  std::string host = {};  // below the sandbox, checked afterwards
  THostState state = THostState::Unchecked;
  bool posix_only = false;
};

THostState StateOf(const fs::path& host_path) {
  if (fs::is_directory(host_path)) return THostState::Directory;
  return fs::exists(host_path) ? THostState::File : THostState::Missing;
}

// Each row on a sandbox of its own, with `prepare` done first.
void CheckRows(
    const std::vector<TCase>& cases,
    const std::function<void(TSandbox&)>& prepare = [](TSandbox&) {}) {
  for (const TCase& row : cases) {
    if (row.posix_only && !kPosixBackend) continue;
    SCOPED_TRACE(row.description);
    TSandbox sandbox;
    prepare(sandbox);
    EXPECT_EQ(row.operation(sandbox.files, row.path), row.expected);
    if (row.state != THostState::Unchecked) {
      EXPECT_EQ(StateOf(sandbox.drive.Host(row.host)), row.state);
    }
  }
}

TEST(FileSystemTest, ResolvesWindowsPathsAndAnswersWithWindowsCodes) {
  using enum THostState;
  const std::vector<TCase> cases = {
      // Where a path leads (the current directory is T:\dir).
      {"absolute path", kMakeDirectory, "T:\\new", 0, "new", Directory},
      {"drive letter in lower case", kMakeDirectory, "t:\\new", 0, "new", Directory},
      {"drive-relative path starts at the drive's directory", kMakeDirectory, "T:new", 0, "dir/new",
       Directory},
      {"root-relative path starts at the drive's root", kMakeDirectory, "\\new", 0, "new",
       Directory},
      {"relative path starts at the current directory", kMakeDirectory, "sub\\new", 0,
       "dir/sub/new", Directory},
      {"forward slashes separate", kMakeDirectory, "T:/dir/sub/new", 0, "dir/sub/new", Directory},
      {"repeated separators count once", kMakeDirectory, "T:\\\\dir\\\\\\new", 0, "dir/new",
       Directory},
      {"dot components are skipped", kMakeDirectory, ".\\sub\\.\\new", 0, "dir/sub/new", Directory},
      {"dot-dot climbs from the current directory", kMakeDirectory, "..\\new", 0, "new", Directory},
      {"dot-dot stays at the root", kMakeDirectory, "T:\\..\\..\\new", 0, "new", Directory},
      {"relative dot-dot stays at the root", kMakeDirectory, "..\\..\\..\\new", 0, "new",
       Directory},
      {"trailing separator on a new directory", kMakeDirectory, "T:\\new\\", 0, "new", Directory},
      {"unmapped drive", kMakeDirectory, "Q:\\new", 3, {}, Unchecked, true},
      {"network path", kMakeDirectory, "\\\\server\\share\\new", 3, {}, Unchecked, true},
      {"empty path", kMakeDirectory, "", 3},
      // Creating directories.
      {"directory exists already", kMakeDirectory, "T:\\dir", 183, "dir", Directory},
      {"file of that name exists", kMakeDirectory, "T:\\file.txt", 183, "file.txt", File},
      {"parent is missing", kMakeDirectory, "T:\\missing\\new", 3, "missing", Missing},
      {"forbidden character", kMakeDirectory, "T:\\a?b", 123, "a?b", Missing},
      {"colon inside a name", kMakeDirectory, "T:\\dir\\a:b", 123, "dir/a:b", Missing},
      {"control byte in a name", kMakeDirectory,
       "T:\\a\x01"
       "b",
       123,
       "a\x01"
       "b",
       Missing},
      // Trailing dots and blanks of a name are dropped, as Win32 drops them.
      {"trailing dots and blanks dropped on create", kMakeDirectory, "T:\\new. .", 0, "new",
       Directory},
      // Windows itself drops them from the last name of a path alone.
      {"dropped from a directory on the way", kMakeDirectory, "T:\\dir. \\new", 0, "dir/new",
       Directory},
      {"a file found below a directory named with a trailing dot", kOpenExisting,
       "T:\\dir.\\inner.txt", 0},
      {"a lookup through a name of dots and blanks", kOpenExisting, "T:\\ .\\file.txt", 123},
      {"a file found without its trailing dot", kOpenExisting, "T:\\file.txt.", 0},
      {"a file found without its trailing blank", kFileExists, "inner.txt ", 0},
      {"deleting a file named with trailing dots", kRemove, "inner.txt..", 0, "dir/inner.txt",
       Missing},
      {"a directory of dots and blanks", kMakeDirectory, "T:\\. .\\new", 123, "new", Missing},
      {"a directory of three dots", kMakeDirectory, "T:\\...", 123},
      {"a file of dots and blanks", kCreateNew, "T:\\ . ", 123},
      // Opening and creating files.
      {"missing file in an existing directory", kOpenExisting, "T:\\dir\\none.txt", 2},
      {"file in a missing directory", kOpenExisting, "T:\\none\\none.txt", 3},
      {"a file on the way is no directory", kOpenExisting, "T:\\file.txt\\x", 3},
      {"a directory opened as a file", kOpenExisting, "T:\\dir", 5},
      {"a trailing separator names no file", kOpenExisting, "T:\\file.txt\\", 123},
      {"an existing odd name can be read", kOpenExisting, "T:\\odd?name", 0, {}, Unchecked, true},
      {"creating a forbidden name", kCreateNew, "T:\\a|b", 123, "a|b", Missing},
      {"creating a new file", kCreateNew, "new.txt", 0, "dir/new.txt", File},
      // Deleting files.
      {"deleting a file", kRemove, "inner.txt", 0, "dir/inner.txt", Missing},
      {"deleting an existing odd name", kRemove, "T:\\odd?name", 0, "odd?name", Missing, true},
      {"deleting a read-only file", kRemove, "T:\\readonly.txt", 5, "readonly.txt", File},
      {"deleting a directory", kRemove, "T:\\dir\\sub", 5, "dir/sub", Directory},
      {"deleting a missing file", kRemove, "T:\\none.txt", 2},
      {"deleting in a missing directory", kRemove, "T:\\none\\x.txt", 3},
      {"a NUL names no file, not the part before it", kRemove, std::string("T:\\file.txt\0x", 13),
       3, "file.txt", File},
      {"clearing attributes of a missing file", kClearAttributes, "T:\\none.txt", 2},
      // Removing directories: only an empty one goes.
      {"removing an empty directory", kRemoveEmptyDirectory, "T:\\dir\\sub", 0, "dir/sub", Missing},
      {"removing a file as a directory", kRemoveEmptyDirectory, "T:\\file.txt", 267, "file.txt",
       File},
      {"removing a missing directory", kRemoveEmptyDirectory, "T:\\none", 2},
      // Changing the current directory.
      {"changing into a file", kChangeDirectory, "T:\\file.txt", 267},
      {"changing into a missing directory", kChangeDirectory, "T:\\none", 2},
      {"changing below a missing directory", kChangeDirectory, "T:\\none\\deeper", 3},
      {"changing to an unmapped drive", kChangeDirectory, "Q:", 3},
      // Telling files from the rest.
      {"a file exists", kFileExists, "inner.txt", 0},
      {"a directory is no file", kFileExists, "T:\\dir", 2},
      {"a missing file", kFileExists, "T:\\none.txt", 2},
      {"an empty path names no file", kFileExists, "", 2},
  };
  CheckRows(cases);
}

// A directory that holds anything stays (T:\dir, the current directory,
// could not go on Windows in any case).
TEST(FileSystemTest, RemovesADirectoryOnlyWhenItHoldsNothing) {
  TSandbox sandbox;
  WriteHostFile(sandbox.drive.Host("full/x.txt"), "x");
  fs::create_directories(sandbox.drive.Host("full/sub"));
  EXPECT_EQ(sandbox.files.RemoveEmptyDirectory("T:\\full"), result::kDirectoryNotEmpty);
  EXPECT_EQ(sandbox.files.RemoveEmptyDirectory("T:\\full\\sub"), result::kSuccess);
  fs::remove(sandbox.drive.Host("full/x.txt"));
  EXPECT_EQ(sandbox.files.RemoveEmptyDirectory("T:\\full"), result::kSuccess);
  EXPECT_FALSE(fs::exists(sandbox.drive.Host("full")));
}

// Names compare without regard to letter case, as on Windows: the exact name
// first, then the one name that differs in case alone.
TEST(FileSystemTest, FindsANameWhateverItsLetterCase) {
  using enum THostState;
  const std::vector<TCase> cases = {
      {"exact name", kFileExists, "T:\\Mixed.Txt", 0},
      {"other case", kFileExists, "T:\\mIXED.tXT", 0},
      {"other case on the way", kOpenExisting, "T:\\DIR\\INNER.TXT", 0},
      {"other case and trailing dot and blank", kFileExists, "T:\\MIXED.TXT. ", 0},
      // The Windows backend's names are ANSI bytes, not UTF-8.
      {"non-ASCII letters fold",
       kFileExists,
       "T:\\\xC3\x89"
       "COLE.COM",
       0,
       {},
       Unchecked,
       true},
      {"changing into a directory in other case", kChangeDirectory, "T:\\DIR\\SUB", 0},
      {"deleting in other case", kRemove, "T:\\MIXED.TXT", 0, "Mixed.Txt", Missing},
      {"a directory in other case exists already", kMakeDirectory, "T:\\Dir", 183, "dir",
       Directory},
      {"a new file in other case exists already", kCreateNew, "T:\\mixed.txt", 80, "Mixed.Txt",
       File},
      {"replacing a file in other case", kCreateAlways, "T:\\MIXED.TXT", 0, "MIXED.TXT", Missing,
       true},
      {"clearing the attributes in other case", kClearAttributes, "T:\\MIXED.TXT", 0},
      {"renaming from other case", kRenameAway, "T:\\MIXED.TXT", 0, "renamed.txt", File},
      {"renaming onto a name in other case", kRenameMixedTo, "T:\\DIR\\INNER.TXT", 183, "Mixed.Txt",
       File},
      {"a name that differs in more than case", kFileExists, "T:\\Mixed.Tx", 2},
      // Only POSIX holds names that differ in case alone.
      {"two candidates and no exact one", kFileExists, "T:\\twin.txt", 2, {}, Unchecked, true},
      {"two candidates and an exact one", kFileExists, "T:\\Twin.txt", 0, {}, Unchecked, true},
      {"two candidate directories on the way",
       kOpenExisting,
       "T:\\twins\\x",
       3,
       {},
       Unchecked,
       true},
  };
  CheckRows(cases, [](TSandbox& sandbox) {
    WriteHostFile(sandbox.drive.Host("Mixed.Txt"), "mixed");
    if (kPosixBackend) {
      WriteHostFile(sandbox.drive.Host("\xC3\xA9\x63ole.com"), "ecole");
      WriteHostFile(sandbox.drive.Host("Twin.txt"), "1");
      WriteHostFile(sandbox.drive.Host("TWIN.txt"), "2");
      WriteHostFile(sandbox.drive.Host("Twins/x"), "1");
      WriteHostFile(sandbox.drive.Host("TWINS/x"), "2");
    }
  });
}

TEST(FileSystemTest, CreateAlwaysLeavesAReadOnlyFileUntouched) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;
  const TOpenMode replace = {TAccess::Write, TDisposition::CreateAlways, TShare::None};

  const TOpenResult refused = files.Open("T:\\readonly.txt", replace);
  EXPECT_EQ(refused.code, result::kAccessDenied);
  EXPECT_FALSE(refused.handle.IsOpen());
  EXPECT_EQ(ReadHostFile(sandbox.drive.Host("readonly.txt")), "keep");
  EXPECT_EQ(files
                .Open("T:\\readonly.txt",
                      {TAccess::ReadWrite, TDisposition::OpenExisting, TShare::ReadWrite})
                .code,
            result::kAccessDenied);

  ASSERT_EQ(files.ClearAttributes("T:\\readonly.txt"), result::kSuccess);
  const TOpenResult replaced = files.Open("T:\\readonly.txt", replace);
  ASSERT_EQ(replaced.code, result::kSuccess);
  std::uint64_t size = 99;
  EXPECT_EQ(files.Size(replaced.handle, size), result::kSuccess);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(files.Close(replaced.handle), result::kSuccess);
  EXPECT_EQ(files.Remove("T:\\readonly.txt"), result::kSuccess);
}

TEST(FileSystemTest, CreateNewRefusesATakenNameThatCreateAlwaysReplaces) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;

  const TOpenResult refused =
      files.Open("T:\\file.txt", {TAccess::Write, TDisposition::CreateNew, TShare::None});
  EXPECT_EQ(refused.code, result::kFileExists);
  EXPECT_FALSE(refused.handle.IsOpen());
  EXPECT_EQ(ReadHostFile(sandbox.drive.Host("file.txt")), "file");

  const TOpenResult replaced =
      files.Open("T:\\file.txt", {TAccess::Write, TDisposition::CreateAlways, TShare::None});
  ASSERT_EQ(replaced.code, result::kSuccess);
  std::size_t moved = 0;
  EXPECT_EQ(files.Write(replaced.handle, "ab", 2, moved), result::kSuccess);
  EXPECT_EQ(files.Close(replaced.handle), result::kSuccess);
  EXPECT_EQ(ReadHostFile(sandbox.drive.Host("file.txt")), "ab");
}

TEST(FileSystemTest, RenameNoReplaceNeverReplacesATakenName) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;
  WriteHostFile(sandbox.drive.Host("dir/new.part"), "new");
  struct TCase {
    const char* what;
    std::string to;
    TResultCode code;
  };
  const TCase cases[] = {
      {"a file holds the name", "T:\\dir\\inner.txt", result::kAlreadyExists},
      {"a directory holds the name", "T:\\dir\\sub", result::kAlreadyExists},
      {"a read-only file holds the name", "T:\\readonly.txt", result::kAlreadyExists},
      {"a name Windows forbids", "T:\\dir\\bad|name", result::kInvalidName},
      {"the name is free", "T:\\dir\\placed.txt", result::kSuccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(files.RenameNoReplace("T:\\dir\\new.part", c.to), c.code);
  }
  EXPECT_EQ(ReadHostFile(sandbox.drive.Host("dir/placed.txt")), "new");
  EXPECT_FALSE(fs::exists(sandbox.drive.Host("dir/new.part")));
  EXPECT_EQ(ReadHostFile(sandbox.drive.Host("dir/inner.txt")), "inner");
  EXPECT_EQ(ReadHostFile(sandbox.drive.Host("readonly.txt")), "keep");
  EXPECT_TRUE(fs::is_directory(sandbox.drive.Host("dir/sub")));
}

TEST(FileSystemTest, FlushesTheFileSystemThatHoldsAPath) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;
  WriteHostFile(sandbox.drive.Host("dir/new.part"), "new");
  ASSERT_EQ(files.RenameNoReplace("T:\\dir\\new.part", "T:\\dir\\placed.txt"), result::kSuccess);
  EXPECT_EQ(files.FlushFileSystem("T:\\dir\\"), result::kSuccess);
  EXPECT_EQ(files.FlushFileSystem("T:\\"), result::kSuccess);
  if (kPosixBackend) {
    EXPECT_NE(files.FlushFileSystem("T:\\none\\"), result::kSuccess);
  }
}

// A reader that shares nothing keeps every other open out; one that shares
// reading admits other readers, but no open that shares nothing. A refused
// replacement does not cut the file first, and once the reader is gone, any
// open goes through again.
TEST(FileSystemTest, AnOpenFileAdmitsOnlyTheOpensItsSharingAllows) {
  constexpr TOpenMode kReadSharingNothing{TAccess::Read, TDisposition::OpenExisting, TShare::None};
  constexpr TOpenMode kReadSharingReading{TAccess::Read, TDisposition::OpenExisting, TShare::Read};
  constexpr TOpenMode kReplace{TAccess::Write, TDisposition::CreateAlways, TShare::None};
  struct TCase {
    const char* what;
    TOpenMode held;
    TOpenMode later;
    TResultCode code;
  };
  const TCase cases[] = {
      {"unshared, then unshared", kReadSharingNothing, kReadSharingNothing,
       result::kSharingViolation},
      {"unshared, then a reader", kReadSharingNothing, kReadSharingReading,
       result::kSharingViolation},
      {"unshared, then a replacement", kReadSharingNothing, kReplace, result::kSharingViolation},
      {"a reader, then a reader", kReadSharingReading, kReadSharingReading, result::kSuccess},
      {"a reader, then a replacement", kReadSharingReading, kReplace, result::kSharingViolation},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TSandbox sandbox;
    TFileSystem& files = sandbox.files;
    const TOpenResult holder = files.Open("T:\\file.txt", c.held);
    ASSERT_EQ(holder.code, result::kSuccess);
    const TOpenResult later = files.Open("T:\\file.txt", c.later);
    EXPECT_EQ(later.code, c.code);
    if (later.handle.IsOpen()) files.Close(later.handle);
    ASSERT_EQ(files.Close(holder.handle), result::kSuccess);
    EXPECT_EQ(ReadHostFile(sandbox.drive.Host("file.txt")), "file");

    const TOpenResult after = files.Open("T:\\file.txt", kReadSharingNothing);
    EXPECT_EQ(after.code, result::kSuccess);
    files.Close(after.handle);
  }
}

TEST(FileSystemTest, ReadAndWriteMoveWholeBlocksUntilTheEnd) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;
  std::string data(5000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);

  const TOpenResult output =
      files.Open("T:\\block.bin", {TAccess::Write, TDisposition::CreateNew, TShare::None});
  ASSERT_EQ(output.code, result::kSuccess);
  std::size_t moved = 0;
  EXPECT_EQ(files.Write(output.handle, data.data(), data.size(), moved), result::kSuccess);
  EXPECT_EQ(moved, data.size());
  std::uint64_t size = 0;
  EXPECT_EQ(files.Size(output.handle, size), result::kSuccess);
  EXPECT_EQ(size, data.size());
  ASSERT_EQ(files.Close(output.handle), result::kSuccess);

  const TOpenResult input =
      files.Open("T:\\block.bin", {TAccess::Read, TDisposition::OpenExisting, TShare::Read});
  ASSERT_EQ(input.code, result::kSuccess);
  std::string read_back;
  for (const std::size_t expected : {2048u, 2048u, 904u, 0u}) {
    char block[2048];
    EXPECT_EQ(files.Read(input.handle, block, sizeof block, moved), result::kSuccess);
    EXPECT_EQ(moved, expected);
    read_back.append(block, moved);
  }
  EXPECT_EQ(read_back, data);
  EXPECT_EQ(files.Close(input.handle), result::kSuccess);

  char byte = 0;
  moved = 7;
  EXPECT_EQ(files.Read(input.handle, &byte, 1, moved), result::kInvalidHandle);
  EXPECT_EQ(moved, 0u);
  EXPECT_EQ(files.Close(TFileHandle{}), result::kInvalidHandle);
}

TEST(FileSystemTest, SeekPutsTheNextReadAnywhereInTheFile) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;
  WriteHostFile(sandbox.drive.Host("seek.bin"), "0123456789");
  const TOpenResult input =
      files.Open("T:\\seek.bin", {TAccess::Read, TDisposition::OpenExisting, TShare::Read});
  ASSERT_EQ(input.code, result::kSuccess);
  const auto read_at = [&](std::uint64_t offset) {
    char block[4] = {};
    std::size_t moved = 0;
    EXPECT_EQ(files.Seek(input.handle, offset), result::kSuccess);
    EXPECT_EQ(files.Read(input.handle, block, sizeof block, moved), result::kSuccess);
    return std::string(block, moved);
  };
  EXPECT_EQ(read_at(7), "789");
  EXPECT_EQ(read_at(2), "2345");
  EXPECT_EQ(read_at(10), "");  // at the end: nothing more
  EXPECT_EQ(files.Close(input.handle), result::kSuccess);
  EXPECT_EQ(files.Seek(TFileHandle{}, 0), result::kInvalidHandle);
}

TEST(FileSystemTest, ListsSubdirectoriesAndMarksDotNamesHidden) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;
  fs::create_directory(sandbox.drive.Host("dir/.hidden"));

  std::vector<TDirectoryEntry> entries;
  ASSERT_EQ(files.ListSubdirectories("T:\\dir", entries), result::kSuccess);
  std::vector<std::pair<std::string, bool>> found;
  for (const TDirectoryEntry& entry : entries) found.emplace_back(entry.name, entry.hidden);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::pair<std::string, bool>>{{".hidden", true}, {"sub", false}}));

  // Which code says so is the system's: 3 on POSIX, 123 or 267 on Windows.
  EXPECT_NE(files.ListSubdirectories("T:\\file.txt", entries), result::kSuccess);
  EXPECT_TRUE(entries.empty());
}

TEST(FileSystemTest, ListsTheFilesOfADirectoryWithoutItsSubdirectories) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;
  WriteHostFile(sandbox.drive.Host("dir/.hidden.com"), "h");

  std::vector<TDirectoryEntry> entries;
  ASSERT_EQ(files.ListFiles("T:\\dir", entries), result::kSuccess);
  std::vector<std::pair<std::string, bool>> found;
  for (const TDirectoryEntry& entry : entries) found.emplace_back(entry.name, entry.hidden);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::pair<std::string, bool>>{{".hidden.com", true},
                                                              {"inner.txt", false}}));
  EXPECT_NE(files.ListFiles("T:\\file.txt", entries), result::kSuccess);
  EXPECT_TRUE(entries.empty());
}

TEST(FileSystemTest, IdentityFollowsTheFileNotItsPath) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;
  fs::create_hard_link(sandbox.drive.Host("file.txt"), sandbox.drive.Host("twin.txt"));

  const auto inner = files.Identity("T:\\dir\\inner.txt");
  ASSERT_TRUE(inner.has_value());
  EXPECT_EQ(files.Identity("T:\\dir\\sub\\..\\inner.txt"), inner);
  EXPECT_EQ(files.Identity("T:\\twin.txt"), files.Identity("T:\\file.txt"));
  EXPECT_NE(files.Identity("T:\\file.txt"), inner);
  EXPECT_EQ(files.Identity("T:\\dir\\none.txt"), std::nullopt);
}

// Only the file stamped goes, found afresh under its name; a read-only one
// stays, as Remove keeps it.
TEST(FileSystemTest, AStampedRemovalTakesOnlyTheFileStamped) {
  TSandbox sandbox;
  TFileSystem& files = sandbox.files;
  const std::optional<TFileStamp> first = files.Stamp("T:\\file.txt");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(files.Stamp("T:\\dir\\..\\file.txt"), first);
  EXPECT_FALSE(files.Stamp("T:\\none.txt").has_value());
  // Replaced under its name: another file, which stays.
  WriteHostFile(sandbox.drive.Host("new.txt"), "other contents");
  fs::rename(sandbox.drive.Host("new.txt"), sandbox.drive.Host("file.txt"));
  EXPECT_EQ(files.RemoveStamped("T:\\file.txt", *first), result::kFileNotFound);
  EXPECT_EQ(ReadHostFile(sandbox.drive.Host("file.txt")), "other contents");
  const std::optional<TFileStamp> second = files.Stamp("T:\\file.txt");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(files.RemoveStamped("T:\\file.txt", *second), result::kSuccess);
  EXPECT_FALSE(fs::exists(sandbox.drive.Host("file.txt")));
  const std::optional<TFileStamp> read_only = files.Stamp("T:\\readonly.txt");
  ASSERT_TRUE(read_only.has_value());
  EXPECT_EQ(files.RemoveStamped("T:\\readonly.txt", *read_only), result::kAccessDenied);
  EXPECT_TRUE(fs::exists(sandbox.drive.Host("readonly.txt")));
}

}  // namespace
}  // namespace sortilex
