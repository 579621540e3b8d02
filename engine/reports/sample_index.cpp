#include "engine/reports/sample_index.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/reports/narrow_path.h"
#include "filesys/content_digest.h"

namespace sortilex {

namespace {

// What some collections put before the hash that names a sample.
constexpr std::array<std::string_view, 1> kNamePrefixes = {"VirusShare_"};
constexpr std::size_t kHashBlock = 1 << 20;

bool SameFile(const std::string& a, const std::string& b) {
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
bool SameContents(const std::string& a, const std::string& b) {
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

// The MD5, SHA-1 and SHA-256 of a file's contents, in one read; empty when
// it can't be read to its end.
std::optional<std::array<std::string, 3>> ContentHashes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::array<TContentDigest, 3> digests = {TContentDigest(TDigestKind::Md5),
                                           TContentDigest(TDigestKind::Sha1),
                                           TContentDigest(TDigestKind::Sha256)};
  std::string block(kHashBlock, '\0');
  while (file.read(block.data(), kHashBlock) || file.gcount() > 0) {
    for (TContentDigest& digest : digests) digest.Update(block.data(), file.gcount());
    if (file.eof()) break;
  }
  if (file.bad()) return std::nullopt;
  return std::array<std::string, 3>{digests[0].HexDigest(), digests[1].HexDigest(),
                                    digests[2].HexDigest()};
}

}  // namespace

TSampleIndex::TSampleIndex(TFileSystem& file_system, const std::string& folder, bool hash_contents,
                           const THashingProgress& hashing)
    : file_system_(file_system) {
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
    const std::optional<std::string> name = NarrowPath(walk->path().filename());
    std::optional<std::string> hash = name ? HashOfName(*name) : std::nullopt;
    if (!hash && !hash_contents) continue;
    std::optional<std::string> path = NarrowPath(walk->path());
    if (!path) continue;
    candidates_.push_back({std::move(*path)});
    if (hash) Answer(*hash, candidates_.size() - 1);
  }
  if (hash_contents) HashContents(hashing);
}

void TSampleIndex::Answer(const std::string& hash, std::size_t candidate) {
  std::vector<std::size_t>& answering = answers_[hash];
  if (std::ranges::find(answering, candidate) == answering.end()) answering.push_back(candidate);
}

void TSampleIndex::HashContents(const THashingProgress& hashing) {
  const std::size_t total = candidates_.size();
  if (hashing) hashing(0, total);
  for (std::size_t i = 0; i < total; ++i) {
    if (const auto hashes = ContentHashes(candidates_[i].host_path)) {
      for (const std::string& hash : *hashes) Answer(hash, i);
    }
    if (hashing) hashing(i + 1, total);
  }
}

std::optional<std::string> TSampleIndex::WindowsPath(std::size_t candidate) const {
  return file_system_.ToWindowsPath(candidates_[candidate].host_path);
}

TSampleLookup TSampleIndex::Find(const TSampleHashes& hashes) const {
  // The distinct files that answer to any of the sample's hashes, by path.
  std::vector<std::size_t> found;
  for (const std::string* hash : {&hashes.sha256, &hashes.sha1, &hashes.md5}) {
    const auto answering = hash->empty() ? answers_.end() : answers_.find(*hash);
    if (answering == answers_.end()) continue;
    for (const std::size_t candidate : answering->second) {
      const bool known = std::ranges::any_of(found, [&](std::size_t other) {
        return SameFile(candidates_[other].host_path, candidates_[candidate].host_path);
      });
      if (!known) found.push_back(candidate);
    }
  }
  std::ranges::sort(found, [&](std::size_t a, std::size_t b) {
    return candidates_[a].host_path < candidates_[b].host_path;
  });
  TSampleLookup lookup;
  if (found.empty()) return lookup;
  const bool one_contents = std::ranges::all_of(found, [&](std::size_t candidate) {
    return candidate == found.front() ||
           SameContents(candidates_[found.front()].host_path, candidates_[candidate].host_path);
  });
  if (one_contents) {
    lookup.file = candidates_[found.front()].host_path;
    return lookup;
  }
  for (const std::size_t candidate : found) {
    lookup.conflicting.push_back(WindowsPath(candidate).value_or(candidates_[candidate].host_path));
  }
  return lookup;
}

}  // namespace sortilex
