#include "engine/reports/sample_index.h"

#include <filesystem>
#include <system_error>

#include "engine/reports/narrow_path.h"

namespace sortilex {

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code failed;
  return a == b || std::filesystem::equivalent(a, b, failed);
}

}  // namespace

TSampleIndex::TSampleIndex(TFileSystem& file_system, const std::string& folder)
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
    std::optional<std::string> hash =
        name ? HashHex(std::string_view(*name).substr(0, name->find('.'))) : std::nullopt;
    if (!hash) continue;
    std::optional<std::string> path = NarrowPath(walk->path());
    if (!path) continue;
    const auto [entry, added] = files_.try_emplace(std::move(*hash), TEntry{*path});
    if (!added && !SameFile(entry->second.host_path, *path)) entry->second.ambiguous = true;
  }
}

const TSampleIndex::TEntry* TSampleIndex::Lookup(const std::string& hash) const {
  if (hash.empty()) return nullptr;
  const auto found = files_.find(hash);
  return found == files_.end() ? nullptr : &found->second;
}

std::optional<std::string> TSampleIndex::Find(const TSampleHashes& hashes) const {
  const TEntry* chosen = nullptr;
  for (const std::string* hash : {&hashes.sha256, &hashes.sha1, &hashes.md5}) {
    const TEntry* entry = Lookup(*hash);
    if (entry == nullptr) continue;
    if (entry->ambiguous) return std::nullopt;
    if (chosen != nullptr && !SameFile(chosen->host_path, entry->host_path)) return std::nullopt;
    chosen = entry;
  }
  if (chosen == nullptr) return std::nullopt;
  return file_system_.ToWindowsPath(chosen->host_path);
}

}  // namespace sortilex
