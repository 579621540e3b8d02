// Below the confinement no symbolic link is followed: every operation that
// would pass through one, or act on what one points to, fails there and
// changes nothing outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "filesys/posix_file_system.h"
#include "tests/support/temp_directory.h"

namespace sortilex {
namespace {

namespace fs = std::filesystem;
using testing::MakeReadOnly;
using testing::ReadHostFile;
using testing::TTempDirectory;
using testing::WriteHostFile;

constexpr TOpenMode kWriteExisting{TAccess::ReadWrite, TDisposition::OpenExisting,
                                   TShare::ReadWrite};
constexpr TOpenMode kCreateNew{TAccess::ReadWrite, TDisposition::CreateNew, TShare::ReadWrite};
constexpr TOpenMode kCreateAlways{TAccess::ReadWrite, TDisposition::CreateAlways, TShare::None};

// T:\out holds a read-only victim.txt; the destination T:\d holds links
// to T:\out (dir-link) and to the victim (file-link), and T:\named is a link
// to the destination, as a user may name it.
struct TPlantedLinks {
  TPlantedLinks() {
    WriteHostFile(temp / "out/victim.txt", "precious");
    MakeReadOnly(temp / "out/victim.txt");
    fs::create_directories(temp / "d/sub");
    fs::create_directory_symlink(temp / "out", temp / "d/dir-link");
    fs::create_directory_symlink(temp / "out", temp / "d/sub/dir-link");
    fs::create_symlink(temp / "out/victim.txt", temp / "d/file-link");
    fs::create_directory_symlink(temp / "d", temp / "named");
    files.MapDrive('T', temp.path().string());
  }

  // Everything in T:\out as it was made.
  void ExpectOutsideUntouched() const {
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(temp / "out")) {
      ++entries;
    }
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(ReadHostFile(temp / "out/victim.txt"), "precious");
    EXPECT_EQ(fs::status(temp / "out/victim.txt").permissions() & fs::perms::owner_write,
              fs::perms::none);
  }

  TTempDirectory temp;
  TPosixFileSystem files{TPosixFileSystem::TDriveTable{}};
};

// One operation on a path that reaches outside only through a link.
struct TCase {
  const char* path;
  std::function<bool(TFileSystem&, const std::string&)> succeeds;
};

bool Opens(TFileSystem& files, const std::string& path, TOpenMode mode) {
  const TOpenResult opened = files.Open(path, mode);
  if (opened.code != result::kSuccess) return false;
  files.Close(opened.handle);
  return true;
}

const TCase kThroughLinks[] = {
    {"T:\\d\\dir-link\\new", [](auto& f, auto& p) { return f.MakeDirectory(p) == 0; }},
    {"T:\\d\\sub\\dir-link\\new", [](auto& f, auto& p) { return f.MakeDirectory(p) == 0; }},
    {"dir-link\\new", [](auto& f, auto& p) { return f.MakeDirectory(p) == 0; }},
    {"T:\\d\\dir-link", [](auto& f, auto& p) { return f.ChangeDirectory(p) == 0; }},
    {"T:\\d\\dir-link\\new.txt", [](auto& f, auto& p) { return Opens(f, p, kCreateNew); }},
    {"T:\\d\\dir-link\\victim.txt", [](auto& f, auto& p) { return Opens(f, p, kReadExisting); }},
    {"T:\\d\\file-link", [](auto& f, auto& p) { return Opens(f, p, kReadExisting); }},
    {"T:\\d\\file-link", [](auto& f, auto& p) { return Opens(f, p, kWriteExisting); }},
    {"T:\\d\\file-link", [](auto& f, auto& p) { return Opens(f, p, kCreateAlways); }},
    {"T:\\d\\file-link", [](auto& f, auto& p) { return f.FileExists(p); }},
    {"T:\\d\\dir-link\\victim.txt", [](auto& f, auto& p) { return f.FileExists(p); }},
    {"T:\\d\\dir-link\\victim.txt", [](auto& f, auto& p) { return f.Remove(p) == 0; }},
    {"T:\\d\\dir-link\\victim.txt", [](auto& f, auto& p) { return f.ClearAttributes(p) == 0; }},
    {"T:\\d\\dir-link\\victim.txt", [](auto& f, auto& p) { return f.Identity(p).has_value(); }},
    {"T:\\d\\dir-link",
     [](auto& f, auto& p) {
       std::vector<TDirectoryEntry> entries;
       return f.ListSubdirectories(p, entries) == 0;
     }},
};

TEST(PosixConfinementTest, NoLinkBelowTheConfinementIsFollowed) {
  TPlantedLinks planted;
  ASSERT_EQ(planted.files.ConfineBelow("T:\\d"), result::kSuccess);
  ASSERT_EQ(planted.files.ChangeDirectory("T:\\d"), result::kSuccess);
  for (const TCase& c : kThroughLinks) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(c.succeeds(planted.files, c.path));
    planted.ExpectOutsideUntouched();
  }
  EXPECT_EQ(planted.files.CurrentDirectory(), "T:\\d");
  // What stands in the destination itself is still reached.
  EXPECT_EQ(planted.files.MakeDirectory("T:\\d\\sub\\made"), result::kSuccess);
  EXPECT_TRUE(fs::is_directory(planted.temp / "d/sub/made"));
}

TEST(PosixConfinementTest, AHostPathFollowsNoLinkBelowTheConfinementHoweverItGetsThere) {
  TPlantedLinks planted;
  ASSERT_EQ(planted.files.ConfineBelow("T:\\d"), result::kSuccess);
  const std::string d = (planted.temp / "d").string();
  const std::string named = (planted.temp / "named").string();
  // Reached by its own path, or through the link that names it.
  for (const std::string& root : {d, named}) {
    SCOPED_TRACE(root);
    const std::string victim = root + "/dir-link/victim.txt";
    EXPECT_FALSE(planted.files.HostFileExists(victim));
    EXPECT_FALSE(planted.files.HostFileExists(root + "/file-link"));
    EXPECT_FALSE(planted.files.HostIdentity(victim).has_value());
    EXPECT_NE(planted.files.ClearHostAttributes(victim), result::kSuccess);
    const TOpenResult opened = planted.files.OpenHost(root + "/file-link", kReadExisting);
    EXPECT_NE(opened.code, result::kSuccess);
    if (opened.code == result::kSuccess) planted.files.Close(opened.handle);
    planted.ExpectOutsideUntouched();
  }
  // A link outside the confinement is followed: the victim is found there.
  EXPECT_TRUE(planted.files.HostFileExists((planted.temp / "out/victim.txt").string()));
}

TEST(PosixConfinementTest, TheConfinementMayBeALinkAndItsEndFollowsLinksAgain) {
  TPlantedLinks planted;
  ASSERT_EQ(planted.files.ConfineBelow("T:\\named"), result::kSuccess);
  EXPECT_EQ(planted.files.MakeDirectory("T:\\named\\W"), result::kSuccess);
  EXPECT_TRUE(fs::is_directory(planted.temp / "d/W"));
  EXPECT_FALSE(planted.files.FileExists("T:\\named\\file-link"));
  // Outside the confinement the link is followed as ever.
  EXPECT_TRUE(planted.files.FileExists("T:\\d\\file-link"));

  planted.files.EndConfinement();
  EXPECT_TRUE(planted.files.FileExists("T:\\named\\file-link"));
  EXPECT_EQ(planted.files.ChangeDirectory("T:\\d\\dir-link"), result::kSuccess);
  EXPECT_EQ(planted.files.ConfineBelow("T:\\none"), result::kFileNotFound);
}

TEST(PosixConfinementTest, ALinkBelowTheConfinementIsDeletedItself) {
  TPlantedLinks planted;
  ASSERT_EQ(planted.files.ConfineBelow("T:\\d"), result::kSuccess);
  EXPECT_EQ(planted.files.Remove("T:\\d\\file-link"), result::kSuccess);
  EXPECT_FALSE(fs::exists(fs::symlink_status(planted.temp / "d/file-link")));
  planted.ExpectOutsideUntouched();
}

}  // namespace
}  // namespace sortilex
