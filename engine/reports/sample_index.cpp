#include "engine/reports/sample_index.h"

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <tuple>

#include "engine/reports/narrow_path.h"
#include "filesys/content_digest.h"

namespace sortilex {

namespace {

// What some collections put before the hash that names a sample.
constexpr std::array<std::string_view, 1> kNamePrefixes = {"VirusShare_"};
constexpr std::size_t kHashBlock = 1 << 20;

bool SameHostFile(const std::string& a, const std::string& b) {
  std::error_code failed;
  return a == b || std::filesystem::equivalent(a, b, failed);
}

// The hash a file's name holds: its stem (up to the first dot), after a
// known prefix.
std::optional<std::string> HashOfName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  for (const std::string_view prefix : kNamePrefixes) {
    if (stem.starts_with(prefix)) stem.remove_prefix(prefix.size());
  }
  return HashHex(stem);
}

// Whether two files hold the same bytes; false when either can't be read.
bool SameHostContents(const std::string& a, const std::string& b) {
  std::error_code failed;
  if (std::filesystem::file_size(a, failed) != std::filesystem::file_size(b, failed) || failed) {
    return false;
  }
  std::ifstream first(a, std::ios::binary);
  std::ifstream second(b, std::ios::binary);
  std::string first_block(kHashBlock, '\0');
  std::string second_block(kHashBlock, '\0');
  while (first && second) {
    first.read(first_block.data(), kHashBlock);
    second.read(second_block.data(), kHashBlock);
    if (first.gcount() != second.gcount() ||
        first_block.compare(0, first.gcount(), second_block, 0, second.gcount()) != 0) {
      return false;
    }
  }
  return first.eof() && second.eof();
}

using TContentHashes = std::array<std::string, 3>;

// The MD5, SHA-1 and SHA-256 of contents fed chunk after chunk.
class TThreeDigests {
 public:
  void Update(const char* data, std::size_t size) {
    for (TContentDigest& digest : digests_) digest.Update(data, size);
  }
  TContentHashes HexDigests() {
    return {digests_[0].HexDigest(), digests_[1].HexDigest(), digests_[2].HexDigest()};
  }

 private:
  std::array<TContentDigest, 3> digests_ = {TContentDigest(TDigestKind::Md5),
                                            TContentDigest(TDigestKind::Sha1),
                                            TContentDigest(TDigestKind::Sha256)};
};

// The MD5, SHA-1 and SHA-256 of a file's contents, in one read; empty when
// it can't be read to its end.
std::optional<TContentHashes> ContentHashes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  TThreeDigests digests;
  std::string block(kHashBlock, '\0');
  while (file.read(block.data(), kHashBlock) || file.gcount() > 0) {
    digests.Update(block.data(), file.gcount());
    if (file.eof()) break;
  }
  if (file.bad()) return std::nullopt;
  return digests.HexDigests();
}

// Hashes one contained file and tells `done` its hashes when it arrived
// whole.
class THashingSink : public TContainedSink {
 public:
  explicit THashingSink(std::function<void(const TContentHashes&)> done) : done_(std::move(done)) {}
  bool Take(std::span<const char> chunk) override {
    digests_->Update(chunk.data(), chunk.size());
    return true;
  }
  void Restart() override { digests_.emplace(); }
  void Finish(const TArchiveFailure& failure) override {
    if (!failure.Failed()) done_(digests_->HexDigests());
  }

 private:
  std::function<void(const TContentHashes&)> done_;
  std::optional<TThreeDigests> digests_{std::in_place};
};

// The name of a contained file without its folders.
std::string_view ContainedBaseName(std::string_view name) {
  const std::size_t separator = name.rfind('/');
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

// A container of samples, not a sample of a format that happens to be a
// zip: something in it is sealed or named by a hash, or it can't be read.
bool HoldsSamples(const TContainerListing& listing) {
  return listing.failure.Failed() ||
         std::ranges::any_of(listing.files, [](const TContainedFile& file) {
           return file.sealed || HashOfName(ContainedBaseName(file.name)).has_value();
         });
}

}  // namespace

TSampleIndex::TSampleIndex(TFileSystem& file_system, const std::string& folder, bool hash_contents,
                           const THashingProgress& hashing, TSampleContainers* containers)
    : file_system_(file_system), containers_(containers) {
  const std::optional<std::string> host = file_system.ToHostPath(folder);
  if (!host) return;
  std::error_code failed;
  auto walk = std::filesystem::recursive_directory_iterator(
      *host, std::filesystem::directory_options::skip_permission_denied, failed);
  for (const auto end = std::filesystem::recursive_directory_iterator(); !failed && walk != end;
       walk.increment(failed)) {
    std::error_code not_a_file;
    // A link to a file counts, as it does for the run's samples.
    if (!walk->is_regular_file(not_a_file)) continue;
    std::optional<std::string> path = NarrowPath(walk->path());
    if (path && AddContainer(*path, hash_contents)) continue;
    const std::optional<std::string> name = NarrowPath(walk->path().filename());
    std::optional<std::string> hash = name ? HashOfName(*name) : std::nullopt;
    if (!hash && !hash_contents) continue;
    if (!path) continue;
    candidates_.push_back({std::move(*path), std::nullopt});
    if (hash) Answer(*hash, candidates_.size() - 1);
  }
  if (hash_contents) HashContents(hashing);
}

bool TSampleIndex::AddContainer(const std::string& host_path, bool hash_contents) {
  if (containers_ == nullptr) return false;
  const std::optional<std::string> path = file_system_.ToWindowsPath(host_path);
  if (!path) return false;
  const std::optional<TContainerListing> listing = containers_->List(*path);
  if (!listing || !HoldsSamples(*listing)) return false;
  if (listing->failure.Failed()) unreadable_.push_back({*path, listing->failure});
  for (const TContainedFile& file : listing->files) {
    const std::optional<std::string> hash = HashOfName(ContainedBaseName(file.name));
    if (!hash && !hash_contents) continue;
    candidates_.push_back({host_path, file.name});
    if (hash) Answer(*hash, candidates_.size() - 1);
  }
  return true;
}

void TSampleIndex::Answer(const std::string& hash, std::size_t candidate) {
  std::vector<std::size_t>& answering = answers_[hash];
  if (std::ranges::find(answering, candidate) == answering.end()) answering.push_back(candidate);
}

void TSampleIndex::HashContents(const THashingProgress& hashing) {
  const std::size_t total = candidates_.size();
  if (hashing) hashing(0, total);
  for (std::size_t i = 0; i < total;) {
    // A container's files lie side by side, and are read in one pass.
    std::size_t next = i + 1;
    if (candidates_[i].contained) {
      while (next < total && candidates_[next].contained &&
             candidates_[next].host_path == candidates_[i].host_path) {
        ++next;
      }
      HashContained(i, next);
    } else if (const auto hashes = ContentHashes(candidates_[i].host_path)) {
      for (const std::string& hash : *hashes) Answer(hash, i);
    }
    i = next;
    if (hashing) hashing(i, total);
  }
}

void TSampleIndex::HashContained(std::size_t first, std::size_t last) {
  const std::optional<std::string> container =
      file_system_.ToWindowsPath(candidates_[first].host_path);
  if (!container) return;
  std::unordered_map<std::string, std::size_t> by_name;
  for (std::size_t i = first; i < last; ++i) by_name.emplace(*candidates_[i].contained, i);
  // A sink per file, kept until the pass is over: a file may be read again
  // after later ones.
  std::deque<THashingSink> sinks;
  containers_->Read(*container, [&](const TContainedFile& file) -> TContainedSink* {
    const auto found = by_name.find(file.name);
    if (found == by_name.end()) return nullptr;
    return &sinks.emplace_back([this, candidate = found->second](const TContentHashes& hashes) {
      for (const std::string& hash : hashes) Answer(hash, candidate);
    });
  });
}

bool TSampleIndex::SameFile(std::size_t a, std::size_t b) const {
  return candidates_[a].contained == candidates_[b].contained &&
         SameHostFile(candidates_[a].host_path, candidates_[b].host_path);
}

bool TSampleIndex::SameContents(std::size_t a, std::size_t b) const {
  if (!candidates_[a].contained && !candidates_[b].contained) {
    return SameHostContents(candidates_[a].host_path, candidates_[b].host_path);
  }
  // Contents in a container are compared by their digests: there is no
  // reading two of them side by side.
  const std::optional<std::string> first = Sha256Of(a);
  return first && first == Sha256Of(b);
}

std::optional<std::string> TSampleIndex::Sha256Of(std::size_t candidate) const {
  const TCandidate& of = candidates_[candidate];
  if (!of.contained) {
    const auto hashes = ContentHashes(of.host_path);
    return hashes ? std::optional((*hashes)[2]) : std::nullopt;
  }
  const std::optional<std::string> container = file_system_.ToWindowsPath(of.host_path);
  if (!container) return std::nullopt;
  std::optional<std::string> sha256;
  std::deque<THashingSink> sinks;
  containers_->Read(*container, [&](const TContainedFile& file) -> TContainedSink* {
    if (file.name != *of.contained || sha256) return nullptr;
    return &sinks.emplace_back([&](const TContentHashes& hashes) {
      if (!sha256) sha256 = hashes[2];
    });
  });
  return sha256;
}

std::optional<std::string> TSampleIndex::WindowsPath(std::size_t candidate) const {
  std::optional<std::string> path = file_system_.ToWindowsPath(candidates_[candidate].host_path);
  if (path && candidates_[candidate].contained) {
    std::string name = *candidates_[candidate].contained;
    std::ranges::replace(name, '/', '\\');
    *path += "\\" + name;
  }
  return path;
}

TSampleLookup TSampleIndex::Find(const TSampleHashes& hashes) const {
  // The distinct files that answer to any of the sample's hashes, by path.
  std::vector<std::size_t> found;
  for (const std::string* hash : {&hashes.sha256, &hashes.sha1, &hashes.md5}) {
    const auto answering = hash->empty() ? answers_.end() : answers_.find(*hash);
    if (answering == answers_.end()) continue;
    for (const std::size_t candidate : answering->second) {
      const bool known =
          std::ranges::any_of(found, [&](std::size_t other) { return SameFile(other, candidate); });
      if (!known) found.push_back(candidate);
    }
  }
  std::ranges::sort(found, [&](std::size_t a, std::size_t b) {
    return std::tie(candidates_[a].host_path, candidates_[a].contained) <
           std::tie(candidates_[b].host_path, candidates_[b].contained);
  });
  TSampleLookup lookup;
  if (found.empty()) return lookup;
  const bool one_contents = std::ranges::all_of(found, [&](std::size_t candidate) {
    return candidate == found.front() || SameContents(found.front(), candidate);
  });
  if (one_contents) {
    const TCandidate& serving = candidates_[found.front()];
    if (!serving.contained) {
      lookup.file = serving.host_path;
      return lookup;
    }
    lookup.file = WindowsPath(found.front());
    lookup.contained =
        TContainedSample{file_system_.ToWindowsPath(serving.host_path).value_or(serving.host_path),
                         *serving.contained};
    return lookup;
  }
  for (const std::size_t candidate : found) {
    lookup.conflicting.push_back(WindowsPath(candidate).value_or(candidates_[candidate].host_path));
  }
  return lookup;
}

}  // namespace sortilex
