#include "filesys/open_directories.h"

#include <vector>

#include "filesys/case_folding.h"

namespace sortilex {

TKeptKeys::TKeptKeys(std::string prefix, char separator, std::span<const std::string> names,
                     std::size_t count)
    : path_(std::move(prefix)) {
  ends_.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    path_ += separator;
    path_ += names[k];
    ends_.push_back(path_.size());
  }
}

const TOpenDirectories::TKept* TOpenDirectories::Find(std::string_view key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  uses_.splice(uses_.begin(), uses_, found->second.use);
  return &found->second.kept;
}

void TOpenDirectories::Keep(const std::string& key, const std::string& host_path, TKept kept) {
  if (capacity_ == 0) return;
  Drop(key);
  while (entries_.size() >= capacity_) Drop(std::string(uses_.back()));
  uses_.push_front(key);
  const auto place = places_.emplace(FoldCase(host_path), key);
  entries_.emplace(key, TEntry{std::move(kept), place, uses_.begin()});
}

void TOpenDirectories::Forget(const std::string& host_path) {
  if (entries_.empty()) return;
  const std::string folded = FoldCase(host_path);
  const std::string below = folded.ends_with('/') ? folded : folded + '/';
  std::vector<std::string> gone;
  const auto [same, after_same] = places_.equal_range(folded);
  for (auto k = same; k != after_same; ++k) gone.push_back(k->second);
  for (auto k = places_.lower_bound(below); k != places_.end() && k->first.starts_with(below);
       ++k) {
    gone.push_back(k->second);
  }
  for (const std::string& key : gone) Drop(key);
}

void TOpenDirectories::Clear() {
  entries_.clear();
  uses_.clear();
  places_.clear();
}

void TOpenDirectories::Drop(const std::string& key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return;
  places_.erase(found->second.place);
  uses_.erase(found->second.use);
  entries_.erase(found);
}

}  // namespace sortilex
