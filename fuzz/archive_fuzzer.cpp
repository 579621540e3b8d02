// Any bytes as an archive on the temporary drive T: (a zip, 7z, tar or
// compressed tar, rar, as its beginning tells), listed and then read whole,
// every member wanted, with a right password and, in a zip, a wrong one that
// passes the check of the first sealed member when one is found (so that
// member is read again after the others); a 7z sealed with AES goes through
// the 7-Zip program, whose listing and output are taken apart as they come.
// Then the archive is zipped again
// under a name of the input's first bytes and under each member's name,
// neither of them UTF-8 as a rule. Besides the sanitizers' findings, a
// member that gets more contents than its entry says, or that does not
// finish exactly once, stops the fuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_reading.h"
#include "archive/zip_password.h"
#include "archive/zip_writing.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

constexpr const char* kArchive = "T:\\a.arc";
constexpr const char* kRezipped = "T:\\b.zip";

// The passwords tried for one that passes a check, and their longest name
// taken as a name.
constexpr int kCandidates = 1024;
constexpr std::size_t kLongestName = 32;

void Require(bool holds) {
  if (!holds) std::abort();
}

class TCheckingSink : public TArchiveMemberSink {
 public:
  explicit TCheckingSink(const TArchiveMember& member) : member_(member) {}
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
  void Finish(const TArchiveOutcome& outcome) override {
    ++finishes_;
    if (outcome.Succeeded()) Require(taken_ == member_.size);
  }
  int Finishes() const { return finishes_; }

 private:
  TArchiveMember member_;
  std::uint64_t taken_ = 0;
  int finishes_ = 0;
};

// Keeps how its member ended.
class TErrorSink : public TArchiveMemberSink {
 public:
  bool Take(std::span<const char>) override { return true; }
  void Restart() override {}
  void Finish(const TArchiveOutcome& outcome) override { error = outcome.error; }

  TArchiveError error = TArchiveError::NoPassword;
};

// Whether some password among the first `count` candidates passes the
// check of the sealed member at `ordinal`, or opens it.
bool SomePasses(TFileSystem& file_system, std::size_t ordinal, int count) {
  std::vector<std::string> passwords;
  for (int i = 0; i < count; ++i) passwords.push_back("wrong-" + std::to_string(i));
  TErrorSink sink;
  std::size_t seen = 0;
  ExtractArchiveMembers(file_system, kArchive, passwords,
                        [&](const TArchiveMember&) -> TArchiveMemberSink* {
                          return seen++ == ordinal ? &sink : nullptr;
                        });
  return sink.error != TArchiveError::NoPassword;
}

// A wrong password that passes the check of the first sealed member, found
// by halving the candidates: libarchive keeps the first of them that passes.
// "wrong" when the member is not sealed traditionally, or none passes.
std::string PassingPassword(TFileSystem& file_system, const TArchiveListing& listing) {
  // Only a zip's traditional encryption checks a password by one byte.
  if (ArchiveKindOf(file_system, kArchive) != TArchiveKind::Zip) return "wrong";
  std::size_t ordinal = 0;
  while (ordinal < listing.members.size() && !listing.members[ordinal].encrypted) ++ordinal;
  if (ordinal == listing.members.size() || !SomePasses(file_system, ordinal, kCandidates)) {
    return "wrong";
  }
  int fewest = 1;
  int most = kCandidates;
  while (fewest < most) {
    const int middle = (fewest + most) / 2;
    if (SomePasses(file_system, ordinal, middle)) {
      most = middle;
    } else {
      fewest = middle + 1;
    }
  }
  return "wrong-" + std::to_string(most - 1);
}

// The archive's bytes zipped again as `name`.
void Rezip(TFileSystem& file_system, const std::string& name) {
  const TOpenResult source =
      file_system.Open(kArchive, {TAccess::Read, TDisposition::OpenExisting, TShare::Read});
  const TOpenResult target =
      file_system.Open(kRezipped, {TAccess::Write, TDisposition::CreateAlways, TShare::None});
  if (source.code == result::kSuccess && target.code == result::kSuccess) {
    TZipWriter writer(file_system, target.handle, {});
    if (writer.Add(name, source.handle, {}, false).Succeeded()) writer.Finish();
  }
  if (source.code == result::kSuccess) file_system.Close(source.handle);
  if (target.code == result::kSuccess) file_system.Close(target.handle);
}

}  // namespace
}  // namespace sortilex

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sortilex;
  // One drive for the whole campaign; each input replaces the archive on it.
  static testing::TTestDrive drive;
  TFileSystem& file_system = drive.FileSystem();
  testing::WriteHostFile(drive.Host("a.arc"),
                         std::string(reinterpret_cast<const char*>(data), size));

  const TArchiveListing listing = ListArchiveMembers(file_system, kArchive);
  if (listing.outcome.error == TArchiveError::NotArchive) Require(listing.members.empty());

  std::vector<std::unique_ptr<TCheckingSink>> sinks;
  const std::string wrong = PassingPassword(file_system, listing);
  ExtractArchiveMembers(file_system, kArchive, {wrong, std::string(kCustomaryZipPassword)},
                        [&](const TArchiveMember& member) {
                          sinks.push_back(std::make_unique<TCheckingSink>(member));
                          return sinks.back().get();
                        });
  for (const auto& sink : sinks) Require(sink->Finishes() == 1);

  Rezip(file_system,
        std::string(reinterpret_cast<const char*>(data), std::min(size, kLongestName)));
  for (const TArchiveMember& member : listing.members) Rezip(file_system, member.path);
  return 0;
}
