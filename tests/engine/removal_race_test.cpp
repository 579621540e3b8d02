// A move deletes the very file it copied: a file named twice goes once,
// and nothing that differs from it in case alone; a folder swapped for a link to
// another folder, back and forth while the run goes on, loses no file.
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 3000;

class RemovalRaceTest : public RunFixture {
 protected:
  // The contents of every file below `folder`, each once.
  std::multiset<std::string> ContentsBelow(const std::string& folder) const {
    std::multiset<std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(Host(folder))) {
      if (fs::is_regular_file(entry.symlink_status())) {
        contents.insert(ReadHostFile(entry.path()));
      }
    }
    return contents;
  }
};

TEST_F(RemovalRaceTest, AFolderSwappedBackAndForthDuringAMoveLosesNoFile) {
  for (const TIoProfile profile : {TIoProfile::Exact, TIoProfile::Fast}) {
    SCOPED_TRACE(profile == TIoProfile::Fast ? "fast" : "exact");
    for (const auto& entry : fs::directory_iterator(drive_.Root())) fs::remove_all(entry.path());
    std::string report;
    std::map<std::string, std::string> samples;
    std::map<std::string, std::string> outsiders;
    for (int n = 0; n < kSamples; ++n) {
      const std::string name = "s" + std::to_string(n) + ".bin";
      samples[name] = "sample " + std::to_string(n);
      outsiders[name] = "outsider " + std::to_string(n);
      MakeFile("c/dir/" + name, samples[name]);
      MakeFile("other/" + name, outsiders[name]);
      report += Host("c/dir/" + name).string() + ": Evil.A FOUND\n";
    }
    MakeFile("r.log", report);

    std::atomic<bool> done = false;
    std::thread swapper([&] {
      const fs::path dir = Host("c/dir");
      const fs::path real = Host("c/dir.real");
      std::error_code ignored;
      while (!done) {
        fs::rename(dir, real, ignored);
        fs::create_directory_symlink(Host("other"), dir, ignored);
        std::this_thread::yield();
        fs::remove(dir, ignored);
        fs::rename(real, dir, ignored);
        std::this_thread::yield();
      }
    });
    Run("T:\\r.log", "T:\\d", {.MoveFiles = true, .IoProfile = profile});
    done = true;
    swapper.join();

    // Every file's contents still exist: where the run deleted a file, its
    // copy stands in the tree; an outsider that a copy reached through the
    // link is in the tree, or where it was.
    const std::multiset<std::string> tree = ContentsBelow("d");
    const std::multiset<std::string> left = ContentsBelow("c");
    const std::multiset<std::string> outside = ContentsBelow("other");
    for (const auto& [name, contents] : samples) {
      EXPECT_TRUE(tree.contains(contents) || left.contains(contents)) << contents;
    }
    for (const auto& [name, contents] : outsiders) {
      EXPECT_TRUE(tree.contains(contents) || outside.contains(contents)) << contents;
    }
  }
}

// A file named twice goes with the first record; the second then finds no
// such file, and must not take one that differs in letter case alone.
TEST_F(RemovalRaceTest, AFileNamedTwiceIsDeletedOnceAndNothingElseWithIt) {
  for (const TIoProfile profile : {TIoProfile::Exact, TIoProfile::Fast}) {
    SCOPED_TRACE(profile == TIoProfile::Fast ? "fast" : "exact");
    for (const auto& entry : fs::directory_iterator(drive_.Root())) fs::remove_all(entry.path());
    MakeFile("c/A.EXE", "named");
    MakeFile("c/a.exe", "another sample");
    MakeFile("r.rep",
             "   AVP32 Scan\r\nT:\\c\\A.EXE\tinfected: Y\r\n"
             "T:\\c\\A.EXE\tinfected: X\r\n");

    Run("T:\\r.rep", "T:\\d", {.MoveFiles = true, .SortIntoSubdirs = false, .IoProfile = profile});

    EXPECT_EQ(ReadHostFile(Host("d/Y/A.EXE")), "named");
    EXPECT_EQ(ReadHostFile(Host("d/X/A.EXE")), "named");
    EXPECT_FALSE(fs::exists(Host("c/A.EXE")));
    EXPECT_EQ(ReadHostFile(Host("c/a.exe")), "another sample");
    EXPECT_EQ(counters_.Errors, 0);
  }
}

}  // namespace
}  // namespace sortilex::testing
