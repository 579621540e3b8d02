// The names Linux allows and Windows does not, through a whole run: a host
// path reaches exactly the file it names and stores it under a portable name;
// a Windows path finds what Windows would find, as it always did.
#include <filesystem>
#include <map>

#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

// Every file below the drive's root by its path there, with its contents.
using TFiles = std::map<std::string, std::string>;

struct TNameCase {
  const char* what;
  TFiles files;        // below c/
  std::string named;   // the path the report writes, below c/
  std::string virus;   // as the report writes it
  std::string stored;  // where the file lands below d/; empty when missing
  std::string moved;   // the file a move takes, below c/; empty for none
};

class HostNamesTest : public RunFixture {
 protected:
  TFiles Files() const {
    TFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(drive_.Root())) {
      if (entry.is_regular_file() && entry.path().filename() != "r.log") {
        files[entry.path().lexically_relative(drive_.Root()).string()] = ReadHostFile(entry.path());
      }
    }
    return files;
  }

  void Empty() {
    for (const auto& entry : fs::directory_iterator(drive_.Root())) fs::remove_all(entry.path());
  }

  // Runs the case in both profiles, copying and moving, and checks that the
  // file named, and only it, was placed (and, moving, removed).
  void Check(const TNameCase& c, const std::string& report_path) {
    for (const TIoProfile profile : {TIoProfile::Exact, TIoProfile::Fast}) {
      for (const bool move : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (move ? ", moving" : ", copying") +
                     (profile == TIoProfile::Fast ? ", fast" : ", exact"));
        Empty();
        fs::create_directories(Host("c"));
        for (const auto& [name, contents] : c.files) MakeFile("c/" + name, contents);
        MakeFile("r.log", report_path + ": " + c.virus + " FOUND\n");
        TFiles expected = Files();
        const std::string source = c.moved.empty() ? "" : expected.at("c/" + c.moved);
        if (!c.stored.empty()) expected["d/" + c.stored] = source;
        if (move && !c.moved.empty()) expected.erase("c/" + c.moved);

        Run("T:\\r.log", "T:\\d", {.MoveFiles = move, .IoProfile = profile});

        EXPECT_EQ(Files(), expected);
        EXPECT_TRUE(failure_.empty()) << failure_;
      }
    }
  }
};

const TNameCase kHostCases[] = {
    {"a case variant while the exact name is missing",
     {{"A.EXE", "upper"}},
     "a.exe",
     "Evil.A",
     "",
     ""},
    {"a backslash in a name beside a folder of that name",
     {{"back\\slash.exe", "named"}, {"back/slash.exe", "other"}},
     "back\\slash.exe",
     "Evil.A",
     "E/Evil.A/back%5Cslash.exe",
     "back\\slash.exe"},
    {"a trailing dot",
     {{"trailing.", "named"}, {"trailing", "other"}},
     "trailing.",
     "Evil.A",
     "E/Evil.A/trailing%2E",
     "trailing."},
    {"a trailing blank",
     {{"trailing ", "named"}, {"trailing", "other"}},
     "trailing ",
     "Evil.A",
     "E/Evil.A/trailing%20",
     "trailing "},
    {"a question mark",
     {{"index.php?id=1", "q"}},
     "index.php?id=1",
     "Evil.A",
     "E/Evil.A/index.php%3Fid=1",
     "index.php?id=1"},
    {"a colon", {{"a:b.exe", "c"}}, "a:b.exe", "Evil.A", "E/Evil.A/a%3Ab.exe", "a:b.exe"},
    {"a bar", {{"x|y.js", "b"}}, "x|y.js", "Evil.A", "E/Evil.A/x%7Cy.js", "x|y.js"},
    {"a quote",
     {{"quote\".bin", "q"}},
     "quote\".bin",
     "Evil.A",
     "E/Evil.A/quote%22.bin",
     "quote\".bin"},
    {"a tab", {{"tab\tname", "t"}}, "tab\tname", "Evil.A", "E/Evil.A/tab%09name", "tab\tname"},
    {"angle brackets and a star",
     {{"l<t>*.x", "s"}},
     "l<t>*.x",
     "Evil.A",
     "E/Evil.A/l%3Ct%3E%2A.x",
     "l<t>*.x"},
    {"a percent sign stays",
     {{"100%.exe", "p"}},
     "100%.exe",
     "Evil.A",
     "E/Evil.A/100%.exe",
     "100%.exe"},
    {"a device name with an extension",
     {{"CON.txt", "d"}},
     "CON.txt",
     "Evil.A",
     "E/Evil.A/CO%4E.txt",
     "CON.txt"},
    {"a device name alone", {{"aux", "d"}}, "aux", "Evil.A", "E/Evil.A/au%78", "aux"},
    {"a numbered device name",
     {{"com1.exe", "d"}},
     "com1.exe",
     "Evil.A",
     "E/Evil.A/com%31.exe",
     "com1.exe"},
    {"a device name as a label", {{"dev.exe", "d"}}, "dev.exe", "CON", "C/CON-/dev.exe", "dev.exe"},
    {"a label with a leading blank",
     {{"lb.exe", "l"}},
     "lb.exe",
     " Evil.B",
     "E/Evil.B/lb.exe",
     "lb.exe"},
    {"a label with a leading dot",
     {{"ld.exe", "l"}},
     "ld.exe",
     ".Evil",
     "-/.Evil/ld.exe",
     "ld.exe"},
    {"a label with a bar, a backslash and a trailing dot",
     {{"lab.exe", "l"}},
     "lab.exe",
     "Evil|A\\B.",
     "E/Evil-A-B-/lab.exe",
     "lab.exe"},
};

TEST_F(HostNamesTest, AHostPathReachesExactlyTheFileItNamesAndStoresItPortably) {
  for (const TNameCase& c : kHostCases) Check(c, Host("c/" + c.named).string());
}

TEST_F(HostNamesTest, ARelativeHostPathIsReadExactlyFromTheReportsFolder) {
  for (const TNameCase& c : {kHostCases[0], kHostCases[1], kHostCases[2]}) Check(c, "c/" + c.named);
}

// A report written on Windows names its files as Windows finds them.
const TNameCase kWindowsCases[] = {
    {"a case variant while the exact name is missing",
     {{"A.EXE", "upper"}},
     "a.exe",
     "Evil.A",
     "E/Evil.A/a.exe",
     "A.EXE"},
    {"a backslash in a name beside a folder of that name",
     {{"back\\slash.exe", "named"}, {"back/slash.exe", "other"}},
     "back\\slash.exe",
     "Evil.A",
     "E/Evil.A/slash.exe",
     "back/slash.exe"},
    {"a trailing dot",
     {{"trailing.", "named"}, {"trailing", "other"}},
     "trailing.",
     "Evil.A",
     "E/Evil.A/trailing",
     "trailing"},
    {"a colon", {{"a:b.exe", "c"}}, "a:b.exe", "Evil.A", "", ""},
    {"a device name", {{"CON.txt", "d"}}, "CON.txt", "Evil.A", "E/Evil.A/CON.txt", "CON.txt"},
};

TEST_F(HostNamesTest, AWindowsPathFindsWhatWindowsWouldFind) {
  for (const TNameCase& c : kWindowsCases) {
    std::string named = c.named;
    std::replace(named.begin(), named.end(), '/', '\\');
    Check(c, "T:\\c\\" + named);
  }
}

}  // namespace
}  // namespace sortilex::testing
