#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "filesys/posix_component_walk.h"

namespace sortilex {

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
  const TKept* Find(const std::string& key);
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
  std::unordered_map<std::string, TEntry> entries_;
  // Keys, the most recently used first.
  std::list<std::string> uses_;
  // Folded host path -> key.
  std::multimap<std::string, std::string> places_;
};

}  // namespace sortilex
