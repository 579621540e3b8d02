// Any bytes as a zip archive on the temporary drive T:, listed and then read
// whole, every member wanted, with a right and a wrong password. Besides the
// sanitizers' findings, a member that gets more contents than its entry
// says, or that does not finish exactly once, stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "archive/zip_password.h"
#include "archive/zip_reading.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

constexpr const char* kArchive = "T:\\a.zip";

void Require(bool holds) {
  if (!holds) std::abort();
}

class TCheckingSink : public TZipMemberSink {
 public:
  explicit TCheckingSink(const TZipMember& member) : member_(member) {}
  bool Take(std::span<const char> chunk) override {
    Require(finishes_ == 0);
    taken_ += chunk.size();
    Require(taken_ <= member_.size);
    return true;
  }
  void Restart() override {
    Require(finishes_ == 0);
    taken_ = 0;
  }
  void Finish(const TZipOutcome& outcome) override {
    ++finishes_;
    if (outcome.Succeeded()) Require(taken_ == member_.size);
  }
  int Finishes() const { return finishes_; }

 private:
  TZipMember member_;
  std::uint64_t taken_ = 0;
  int finishes_ = 0;
};

}  // namespace
}  // namespace sortilex

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sortilex;
  // One drive for the whole campaign; each input replaces the archive on it.
  static testing::TTestDrive drive;
  TFileSystem& file_system = drive.FileSystem();
  testing::WriteHostFile(drive.Host("a.zip"),
                         std::string(reinterpret_cast<const char*>(data), size));

  const TZipListing listing = ListZipMembers(file_system, kArchive);
  if (listing.outcome.error == TZipError::NotZip) Require(listing.members.empty());

  std::vector<std::unique_ptr<TCheckingSink>> sinks;
  ExtractZipMembers(file_system, kArchive, {"wrong", std::string(kCustomaryZipPassword)},
                    [&](const TZipMember& member) {
                      sinks.push_back(std::make_unique<TCheckingSink>(member));
                      return sinks.back().get();
                    });
  for (const auto& sink : sinks) Require(sink->Finishes() == 1);
  return 0;
}
