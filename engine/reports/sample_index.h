#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "engine/reports/sample_hashes.h"
#include "filesys/file_system.h"

namespace sortilex {

// The files below a folder that are named by a hash, found in one walk: a
// file whose name, up to its first dot and in any letter case, is the hex of
// an MD5, SHA-1 or SHA-256. Links to directories are not followed.
class TSampleIndex {
 public:
  // Walks the folder (a Windows path); a folder that can't be read, or one
  // on no drive, gives an empty index.
  TSampleIndex(TFileSystem& file_system, const std::string& folder);

  // The Windows path of the one file the sample's hashes name. Empty when
  // none does, when two different files answer to one hash or to the
  // sample's different hashes, or when the file lies on no drive: the run
  // never guesses which file a sample is.
  std::optional<std::string> Find(const TSampleHashes& hashes) const;

 private:
  struct TEntry {
    std::string host_path;
    bool ambiguous = false;
  };
  // Empty when the hash names no file, the entry otherwise.
  const TEntry* Lookup(const std::string& hash) const;

  TFileSystem& file_system_;
  std::unordered_map<std::string, TEntry> files_;
};

}  // namespace sortilex
