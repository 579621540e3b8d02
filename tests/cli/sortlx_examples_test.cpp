// The reports of examples/, one of every format, sorted by the built sortlx
// from a copy of that folder: each places every sample it names where its
// name says, and the folder stays as it was.
#include <filesystem>
#include <set>

#include "tests/cli/sortlx_fixture.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

// Runs the binary once per table entry on one copy of the examples folder and compares the exact
// set of files below the destination with the expected set. The fixture's constructor makes the
// copy, the loop empties the destination, builds the command line and runs it, and Placed() reads
// the result back. The runs share that copy, so an original moved or deleted by one run is gone
// for the later ones and for the check that ends the test.
struct TExampleCase {
  std::vector<std::string> args;  // before DEST, which is "sorted"
  std::set<std::string> placed;   // below DEST
};

class SortlxExamplesTest : public SortlxTest {
 protected:
  // temp_ belongs to the base class, so it exists before this body runs. Without the recursive
  // option the files in the subfolders would not be copied.
  SortlxExamplesTest() { fs::copy(EXAMPLES_DIR, temp_ / "examples", fs::copy_options::recursive); }

  std::set<std::string> Placed() const {
    std::set<std::string> placed;
    // Throws when the destination was never made, so such a run fails the test instead of giving
    // an empty set.
    for (const auto& entry : fs::recursive_directory_iterator(temp_ / "sorted")) {
      // Directories are passed over, so an empty one left behind would not show here.
      if (entry.is_regular_file()) placed.insert(entry.path().lexically_relative(temp_ / "sorted"));
    }
    return placed;
  }
};

TEST_F(SortlxExamplesTest, EveryReportPlacesTheSamplesItNames) {
  const std::string kDelta = "872ffae7f1de5fd9ab801f0fa8fddd8624870c02e33dea9a64d35b9a52951159";
  const std::string kEcho = "e104e00c78873ee09f4d98a8e17b5aec";
  const std::string kFoxtrot = "38d4f7b862cd1e07d173680ed07581f9fb884642.bin";
  const std::vector<TExampleCase> cases = {
      {{"examples/clamscan.log"},
       {"S/Sortilex.Example.Alpha.UNOFFICIAL/alpha.exe",
        "S/Sortilex.Example.Alpha.UNOFFICIAL/setup.exe",
        "S/Sortilex.Example.Bravo.UNOFFICIAL/bravo.com"}},
      {{"--drive", "C:=examples", "examples/fprot.rep"},
       {"E/Example.Alpha/ALPHA.EXE", "E/Example.Alpha/SETUP.EXE", "E/Example.Bravo/BRAVO.COM"}},
      {{"--drive", "C:=examples", "examples/avp32.rep"},
       {"T/Trojan.Win32.Alpha/ALPHA.EXE", "T/Trojan.Win32.Alpha/SETUP.EXE",
        "W/Worm.Bravo/BRAVO.COM"}},
      {{"--format", "tsv", "examples/list.tsv"},
       {"E/Example.Alpha/alpha.exe", "E/Example.Alpha/setup.exe", "E/Example.Bravo/bravo.com"}},
      {{"--format", "labels-json", "--engine", "Kaspersky", "--samples", "examples/by-hash",
        "examples/labels.jsonl"},
       {"T/Trojan.Win32.Delta/" + kDelta, "W/Worm.Win32.Echo/" + kEcho,
        "T/Trojan.Win32.Foxtrot/" + kFoxtrot}},
      {{"--format", "family", "--samples", "examples/by-hash", "examples/families.txt"},
       {"d/delta/" + kDelta, "f/foxtrot/" + kFoxtrot, "S/SINGLETON/" + kEcho}},
      {{"--format", "csv", "--samples", "examples/by-hash", "examples/labels.csv"},
       {"d/delta/" + kDelta, "f/foxtrot/" + kFoxtrot, "S/SINGLETON/" + kEcho}},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.args.back());
    // Placed() lists whatever is there, so files of the entry before would count as this one's. On
    // the first pass nothing is there to remove, which is no error.
    fs::remove_all(temp_ / "sorted");
    std::vector<std::string> args = {"--quiet"};
    args.insert(args.end(), example.args.begin(), example.args.end());
    args.push_back("sorted");
    const TOutcome run = Sortlx(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Placed(), example.placed);
  }
  // Copies only: the collection is whole.
  EXPECT_TRUE(fs::exists(temp_ / "examples/collection/downloads/setup.exe"));
}

}  // namespace
}  // namespace sortilex::testing
