/*
 * Tests the table that maps drive letters to host directories, in both directions: Windows path to
 * host path and back. The fixture maps three drives and enters T:\a, so relative paths have a
 * known start. Both placing tests flatten each result into one string through Shown, so a single
 * comparison covers drive, components, host path and flags. The last test follows the current
 * drive and the directory remembered for each drive.
 */
#include "filesys/mapped_drives.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sortilex {
namespace {

using namespace std::string_literals;

// Where a path lies, written out for comparing; empty when nowhere.
std::optional<std::string> Shown(const std::optional<TMappedDrives::TLocation>& where) {
  if (!where) return std::nullopt;
  // Braces build the two characters, such as "T:"; parentheses would pick the constructor taking a
  // count and a character.
  std::string shown{where->drive, ':'};
  for (const std::string& component : where->components) shown += "|" + component;
  shown += " -> " + where->host_path;
  if (where->trailing_separator) shown += " (trailing separator)";
  if (where->empty_name) shown += " (empty name)";
  return shown;
}

// None of these directories exists: the table works on paths alone.
class MappedDrivesTest : public ::testing::Test {
 protected:
  // The lower-case u and its trailing slash must come out as U: and /no-disk/u, and V: lies inside
  // T: so that two prefixes can match.
  MappedDrivesTest()
      : drives_({{'T', "/no-disk/t"}, {'u', "/no-disk/u/"}, {'V', "/no-disk/t/deep"}}) {
    drives_.Enter(*drives_.Locate("T:\\a"));
  }

  TMappedDrives drives_;
};

TEST_F(MappedDrivesTest, PlacesWindowsPathsOnTheirDrive) {
  struct TCase {
    std::string path;
    std::optional<std::string> expected;
  };
  // Surplus ".." stops at the root, so T:\..\..\x is T:\x. The s suffix keeps the NUL and the b
  // after it; a plain literal would end at T:\a.
  const TCase cases[] = {
      {"T:\\b\\c", "T:|b|c -> /no-disk/t/b/c"},
      {"t:/b/../c", "T:|c -> /no-disk/t/c"},
      {"T:\\..\\..\\x", "T:|x -> /no-disk/t/x"},
      {"T:\\", "T: -> /no-disk/t"},
      {"U:\\x\\", "U:|x -> /no-disk/u/x (trailing separator)"},
      {"T:\\x\\...", "T:|x -> /no-disk/t/x (empty name)"},
      // From the current drive's remembered directory, T:\a.
      {"b", "T:|a|b -> /no-disk/t/a/b"},
      {"..\\b", "T:|b -> /no-disk/t/b"},
      {"\\c", "T:|c -> /no-disk/t/c"},
      {"T:b", "T:|a|b -> /no-disk/t/a/b"},
      // U: was never entered: its root.
      {"U:y", "U:|y -> /no-disk/u/y"},
      {"Q:\\x", std::nullopt},
      {"", std::nullopt},
      {"T:\\a\0b"s, std::nullopt},
      {"\\\\server\\share", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Shown(drives_.Locate(c.path)), c.expected);
  }
}

TEST_F(MappedDrivesTest, PlacesHostPathsOnTheDriveOfTheLongestPrefix) {
  struct TCase {
    std::string host_path;
    std::optional<std::string> expected;
  };
  // /no-disk/t/deep/f matches T: and V:, and the longer V: wins; /no-disk/tt shares only
  // characters with T:, not a whole component.
  const TCase cases[] = {
      {"/no-disk/t/a/b", "T:|a|b -> /no-disk/t/a/b"},
      {"/no-disk/t//a/./b/", "T:|a|b -> /no-disk/t/a/b"},
      {"/no-disk/t/a/../b/..", "T: -> /no-disk/t"},
      {"/../../no-disk/u/x/../y", "U:|y -> /no-disk/u/y"},
      {"/no-disk/u", "U: -> /no-disk/u"},
      {"/no-disk/t/deep/f", "V:|f -> /no-disk/t/deep/f"},
      {"/no-disk/tt", std::nullopt},
      {"/elsewhere", std::nullopt},
      {"/no-disk/t/back\\slash", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.host_path);
    EXPECT_EQ(Shown(drives_.LocateHost(c.host_path)), c.expected);
  }
}

TEST_F(MappedDrivesTest, EachDriveRemembersItsDirectory) {
  EXPECT_EQ(drives_.Names(), (std::vector<std::string>{"T:", "U:", "V:"}));
  EXPECT_EQ(drives_.CurrentDrive(), 'T');
  EXPECT_EQ(drives_.RememberedDirectory('t'), "T:\\a");
  EXPECT_EQ(drives_.RememberedDirectory('U'), "U:\\");

  // Entering U: changes the current drive but leaves T: at its own directory.
  drives_.Enter(*drives_.Locate("U:\\x\\y"));
  EXPECT_EQ(drives_.CurrentDrive(), 'U');
  EXPECT_EQ(drives_.RememberedDirectory('U'), "U:\\x\\y");
  EXPECT_EQ(drives_.RememberedDirectory('T'), "T:\\a");

  // Mapped anew, a drive starts again at its root.
  drives_.Map('t', "/no-disk/other");
  EXPECT_EQ(drives_.RememberedDirectory('T'), "T:\\");
  EXPECT_EQ(drives_.HostRoot('T'), "/no-disk/other");
  EXPECT_THROW(drives_.Map('1', "/no-disk"), std::invalid_argument);
}

}  // namespace
}  // namespace sortilex
