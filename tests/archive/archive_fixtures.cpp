#include "tests/archive/archive_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include "tests/support/test_drive.h"

namespace sortilex::testing {

namespace {

void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::string Joined(const std::vector<std::string>& members) {
  std::string joined;
  for (const std::string& member : members) joined += " " + Quoted(member);
  return joined;
}

}  // namespace

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("Failed: " + command);
}

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

void ZipTraditional(const std::filesystem::path& zip, const std::filesystem::path& folder,
                    const std::vector<std::string>& members, const std::string& password) {
  const std::string sealing = password.empty() ? "" : " -P " + Quoted(password);
  Shell("cd " + Quoted(folder) + " && zip -q -r" + sealing + " " + Quoted(zip) + Joined(members));
}

void ZipAes256(const std::filesystem::path& zip, const std::filesystem::path& folder,
               const std::vector<std::string>& members, const std::string& password) {
  Shell("cd " + Quoted(folder) + " && 7z a -bd -tzip -mem=AES256 -p" + Quoted(password) + " " +
        Quoted(zip) + Joined(members) + " >/dev/null");
}

void SevenZip(const std::filesystem::path& archive, const std::filesystem::path& folder,
              const std::vector<std::string>& members, const std::string& password,
              bool sealed_names) {
  const std::string sealing = password.empty() ? "" : " -p" + Quoted(password);
  Shell("cd " + Quoted(folder) + " && 7z a -bd -t7z" + sealing + (sealed_names ? " -mhe=on" : "") +
        " " + Quoted(archive) + Joined(members) + " >/dev/null");
}

void Tar(const std::filesystem::path& archive, const std::filesystem::path& folder,
         const std::vector<std::string>& members, const std::string& compression) {
  Shell("tar -C " + Quoted(folder) + " -cf " + Quoted(archive) + " " + compression +
        Joined(members));
}

void ClaimSize(const std::filesystem::path& zip, std::uint32_t size) {
  std::string bytes;
  {
    std::ifstream in(zip, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The uncompressed size sits 22 bytes into a local header, 24 into a
  // central directory entry.
  PutLittleEndian(bytes, bytes.find("PK\x03\x04") + 22, size);
  PutLittleEndian(bytes, bytes.find("PK\x01\x02") + 24, size);
  std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
}

std::string SampleBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

bool PasswordPassesTheCheck(const std::filesystem::path& zip, const std::string& member,
                            const std::string& password) {
  TTestDrive drive;
  std::filesystem::copy_file(zip, drive.Host("probe.zip"));
  TCollectingSink sink;
  ExtractArchiveMembers(drive.FileSystem(), "T:\\probe.zip", {password},
                        [&](const TArchiveMember& found) {
                          return found.path == member ? sink.For(member) : nullptr;
                        });
  return sink.At(member).finishes.at(0).error != TArchiveError::NoPassword;
}

std::string WrongPasswordPassingTheCheck(const std::filesystem::path& zip,
                                         const std::string& member) {
  for (int i = 0; i < 20000; ++i) {
    const std::string candidate = "wrong-" + std::to_string(i);
    if (PasswordPassesTheCheck(zip, member, candidate)) return candidate;
  }
  throw std::runtime_error("No wrong password passes the check of " + member);
}

std::string HexDigestOf(TDigestKind kind, const std::string& bytes) {
  TContentDigest digest(kind);
  digest.Update(bytes.data(), bytes.size());
  return digest.HexDigest();
}

class TCollectingSink::TMemberSink : public TArchiveMemberSink {
 public:
  TMemberSink(TArrival& arrival, bool refuse) : arrival_(arrival), refuse_(refuse) {}
  bool Take(std::span<const char> chunk) override {
    if (refuse_) return false;
    arrival_.contents.append(chunk.data(), chunk.size());
    arrival_.largest_chunk = std::max(arrival_.largest_chunk, chunk.size());
    return true;
  }
  void Restart() override {
    arrival_.contents.clear();
    ++arrival_.restarts;
  }
  void Finish(const TArchiveOutcome& outcome) override { arrival_.finishes.push_back(outcome); }

 private:
  TArrival& arrival_;
  bool refuse_;
};

TArchiveMemberSink* TCollectingSink::For(const std::string& member_path) {
  const bool refuse = std::find(refused_.begin(), refused_.end(), member_path) != refused_.end();
  sinks_.push_back(std::make_unique<TMemberSink>(arrivals_[member_path], refuse));
  return sinks_.back().get();
}

}  // namespace sortilex::testing
