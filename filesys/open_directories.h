#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "filesys/posix_component_walk.h"

namespace sortilex {

// The keys of the directories on the way to a path, one string holding them
// all: the directory after the first k + 1 names is keyed by To(k).
class TKeptKeys {
 public:
  TKeptKeys() = default;
  TKeptKeys(std::string prefix, char separator, std::span<const std::string> names,
            std::size_t count);
  std::size_t Count() const { return ends_.size(); }
  std::string_view To(std::size_t k) const { return std::string_view(path_).substr(0, ends_[k]); }

 private:
  std::string path_;
  std::vector<std::size_t> ends_;
};

// Directories kept open once a walk reached them, so that the next path
// through one starts there instead of at the root. Each is known by the path
// it was reached by (a key of the caller's making) and by where it lies on
// the host. At most `capacity` are kept, the least recently used going first;
// a handle still in use elsewhere stays open there until that use ends.
//
// A kept handle stays the directory it was opened as: whatever later comes to
// stand under its name, a link included, a walk from it goes on in that same
// directory.
class TOpenDirectories {
 public:
  struct TKept {
    std::shared_ptr<const TDescriptor> handle;
    // Reached below the directory from which no link is followed.
    bool confined = false;
  };

  explicit TOpenDirectories(std::size_t capacity) : capacity_(capacity) {}

  // The directory kept under `key`, which counts as used now; null for none.
  const TKept* Find(std::string_view key);
  // Keeps a directory under `key`, replacing what was kept under it.
  void Keep(const std::string& key, const std::string& host_path, TKept kept);
  // Drops every directory at `host_path` or below it, the paths compared
  // without regard to letter case, so that whatever spelling reached one,
  // the next walk looks afresh.
  void Forget(const std::string& host_path);
  void Clear();
  std::size_t Count() const { return entries_.size(); }

 private:
  struct TEntry {
    TKept kept;
    std::multimap<std::string, std::string>::iterator place;
    std::list<std::string>::iterator use;
  };
  void Drop(const std::string& key);

  std::size_t capacity_;
  // Looked up by a part of a longer path, without a string of its own.
  struct TKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  std::unordered_map<std::string, TEntry, TKeyHash, std::equal_to<>> entries_;
  // Keys, the most recently used first.
  std::list<std::string> uses_;
  // Folded host path -> key.
  std::multimap<std::string, std::string> places_;
};

}  // namespace sortilex
