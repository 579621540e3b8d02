// The containers of samples read as zip archives: each file wanted gets its
// contents through the sink chosen for it, however the archive layer reads.
#include "archive/archive_sample_containers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

using testing::WriteHostFile;

// Keeps what arrives for one file.
class TKeepingSink : public TContainedSink {
 public:
  bool Take(std::span<const char> chunk) override {
    contents.append(chunk.data(), chunk.size());
    return true;
  }
  void Restart() override { contents.clear(); }
  void Finish(const TArchiveFailure& failure) override { failures.push_back(failure.problem); }

  std::string contents;
  std::vector<TArchiveProblem> failures;  // one, None, when all is well
};

// The first member, whose check a wrong password passes, is read again after
// the others: into its own sink, whether the last one is wanted or not.
TEST(ZipSampleContainersTest, AFileReadAgainArrivesOnlyInItsOwnSink) {
  testing::TTestDrive drive;
  const std::map<std::string, std::string> files = {
      {"a.exe", "first"}, {"b.exe", "second"}, {"c.exe", "last"}};
  for (const auto& [name, contents] : files) WriteHostFile(drive.Host("in/" + name), contents);
  testing::ZipTraditional(drive.Host("batch.zip"), drive.Host("in"), {"a.exe", "b.exe", "c.exe"},
                          "infected");
  const std::string wrong = testing::WrongPasswordPassingTheCheck(drive.Host("batch.zip"), "a.exe");
  TArchiveSampleContainers containers(drive.FileSystem(), {wrong, "infected"});
  for (const std::string& unwanted : {std::string(), std::string("c.exe")}) {
    SCOPED_TRACE(unwanted);
    std::map<std::string, TKeepingSink> sinks;

    const TArchiveFailure failure = containers.Read(
        "T:\\batch.zip",
        [&](const TContainedFile& file) {
          return file.name == unwanted ? nullptr : &sinks[file.name];
        },
        nullptr);

    EXPECT_FALSE(failure.Failed());
    EXPECT_EQ(sinks.size(), unwanted.empty() ? 3u : 2u);
    for (const auto& [name, sink] : sinks) {
      EXPECT_EQ(sink.contents, files.at(name)) << name;
      EXPECT_EQ(sink.failures, std::vector<TArchiveProblem>{TArchiveProblem::None}) << name;
    }
  }
}

}  // namespace
}  // namespace sortilex
