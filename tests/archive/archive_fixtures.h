#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_reading.h"
#include "filesys/content_digest.h"

namespace sortilex::testing {

// Runs a command through the shell; a failure throws, and so fails the test.
void Shell(const std::string& command);

// The path in single quotes for the shell.
std::string Quoted(const std::filesystem::path& path);

// Zips `members` (paths below `folder`, kept as they are; folders with all
// they hold) into `zip` with
// Debian's zip: traditional encryption, or none for an empty password. An
// existing `zip` gets the members added.
void ZipTraditional(const std::filesystem::path& zip, const std::filesystem::path& folder,
                    const std::vector<std::string>& members, const std::string& password);
// The same with 7z and WinZip AES-256.
void ZipAes256(const std::filesystem::path& zip, const std::filesystem::path& folder,
               const std::vector<std::string>& members, const std::string& password);

// 7z archives made with the 7-Zip program, sealed with AES-256 unless the
// password is empty; with `sealed_names` (-mhe) the names are sealed too, so
// only the password opens the listing.
void SevenZip(const std::filesystem::path& archive, const std::filesystem::path& folder,
              const std::vector<std::string>& members, const std::string& password,
              bool sealed_names);
// A tar archive made with GNU tar, compressed by `compression` ("" for none,
// or tar's own option: "--gzip", "--xz", "--zstd", "--bzip2").
void Tar(const std::filesystem::path& archive, const std::filesystem::path& folder,
         const std::vector<std::string>& members, const std::string& compression);

// Makes the archive's first member claim `size` bytes of contents in both
// its local header and the central directory.
void ClaimSize(const std::filesystem::path& zip, std::uint32_t size);

// Whether `password` passes the check of `member` in `zip`: the right one
// does, and now and then a wrong one (traditional encryption checks by one
// byte, WinZip AES by two), which then fails the member as damaged.
bool PasswordPassesTheCheck(const std::filesystem::path& zip, const std::string& member,
                            const std::string& password);

// A wrong password that passes traditional encryption's one-byte check of
// `member` in `zip` (made by ZipTraditional): about one password in 256
// does, so one is found by trying.
std::string WrongPasswordPassingTheCheck(const std::filesystem::path& zip,
                                         const std::string& member);

// Random bytes, the same for the same seed.
std::string SampleBytes(std::size_t size, unsigned seed);

std::string HexDigestOf(TDigestKind kind, const std::string& bytes);

// Keeps what arrives for every member it is asked for.
class TCollectingSink {
 public:
  struct TArrival {
    std::string contents;
    std::size_t largest_chunk = 0;
    std::vector<TArchiveOutcome> finishes;  // exactly one when all is well
    int restarts = 0;
  };

  // The sink of that member; this object must outlive the pass.
  TArchiveMemberSink* For(const std::string& member_path);
  // Makes the member's sink refuse its first chunk.
  void Refuse(const std::string& member_path) { refused_.push_back(member_path); }

  const std::map<std::string, TArrival>& Arrivals() const { return arrivals_; }
  const TArrival& At(const std::string& member_path) const { return arrivals_.at(member_path); }

 private:
  class TMemberSink;
  std::map<std::string, TArrival> arrivals_;
  std::vector<std::string> refused_;
  std::vector<std::unique_ptr<TArchiveMemberSink>> sinks_;
};

}  // namespace sortilex::testing
