// The names a tree stores for names that Windows can't hold, and that both
// backends (and Windows itself) create them as they are.
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/portable_names.h"
#include "tests/support/test_drive.h"

namespace sortilex::testing {
namespace {

const std::vector<std::pair<std::string, std::string>> kStoredNames = {
    {"index.php?id=1", "index.php%3Fid=1"},
    {"a:b.exe", "a%3Ab.exe"},
    {"x|y.js", "x%7Cy.js"},
    {"quote\".bin", "quote%22.bin"},
    {"l<t>*.x", "l%3Ct%3E%2A.x"},
    {"back\\slash.exe", "back%5Cslash.exe"},
    {"tab\tname", "tab%09name"},
    {"line\x01", "line%01"},
    {"trailing.", "trailing%2E"},
    {"trailing ", "trailing%20"},
    {"dots..", "dots.%2E"},
    {"CON", "CO%4E"},
    {"CON.txt", "CO%4E.txt"},
    {"con.tar.gz", "co%6E.tar.gz"},
    {"aux", "au%78"},
    {"PRN.x", "PR%4E.x"},
    {"nul", "nu%6C"},
    {"COM1", "COM%31"},
    {"lpt9.doc", "lpt%39.doc"},
    {"COM0", "COM0"},
    {"CONSOLE", "CONSOLE"},
    {"100%.exe", "100%.exe"},
    {"plain.exe", "plain.exe"},
    {".hidden", ".hidden"},
};

TEST(PortableFileName, EscapesWhatWindowsCantHold) {
  for (const auto& [name, stored] : kStoredNames) EXPECT_EQ(PortableFileName(name), stored) << name;
}

TEST(PortableDirectoryName, MakesEveryLabelADirectoryBothSystemsHold) {
  const std::pair<std::string, std::string> cases[] = {
      {"Win.Test-1", "Win.Test-1"},
      {"W32/Abc:x", "W32-Abc-x"},
      {"a|b\\c", "a-b-c"},
      {"a\tb", "a-b"},
      {"Trojan.", "Trojan-"},
      {"  Evil.B  ", "Evil.B"},
      {" ", "-"},
      {"..", "--"},
      {"CON", "CON-"},
      {"aux.x", "aux-.x"},
      {"COM1", "COM1-"},
      {"CONSOLE", "CONSOLE"},
      {".lead", ".lead"},
      {"", ""},
  };
  for (const auto& [label, directory] : cases) {
    EXPECT_EQ(PortableDirectoryName(label), directory) << label;
  }
  EXPECT_EQ(PortableLetter(".lead", "."), "-");
  EXPECT_EQ(PortableLetter("Evil", "E"), "E");
}

// Every stored name is a name the file system creates as it is.
TEST(PortableFileName, EveryStoredNameIsCreatedAsItIs) {
  TTestDrive drive;
  TFileSystem& file_system = drive.FileSystem();
  for (const auto& [name, stored] : kStoredNames) {
    const TOpenResult created = file_system.Open(
        "T:\\" + stored, {TAccess::Write, TDisposition::CreateNew, TShare::ReadWrite});
    ASSERT_EQ(created.code, result::kSuccess) << stored;
    file_system.Close(created.handle);
    std::vector<TDirectoryEntry> entries;
    ASSERT_EQ(file_system.ListFiles("T:\\", entries), result::kSuccess);
    // A copy: clang 14 cannot capture a structured binding.
    EXPECT_TRUE(std::any_of(
        entries.begin(), entries.end(),
        [stored = stored](const TDirectoryEntry& entry) { return entry.name == stored; }))
        << stored;
    EXPECT_EQ(file_system.Remove("T:\\" + stored), result::kSuccess) << stored;
  }
}

#ifdef _WIN32
// Windows itself, through its wide-character call, creates each of them.
TEST(PortableFileName, WindowsCreatesEveryStoredName) {
  TTestDrive drive;
  for (const auto& [name, stored] : kStoredNames) {
    const std::wstring path = L"T:\\" + std::wstring(stored.begin(), stored.end());
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << stored << ": " << GetLastError();
    CloseHandle(file);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << stored;
    FindClose(search);
    EXPECT_EQ(std::wstring(found.cFileName), std::wstring(stored.begin(), stored.end()));
    EXPECT_TRUE(DeleteFileW(path.c_str())) << stored;
  }
}
#endif

}  // namespace
}  // namespace sortilex::testing
