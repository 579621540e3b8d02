#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/reports/sample_hashes.h"
#include "filesys/file_system.h"

namespace sortilex {

// Told, while the samples are hashed, how many of how many files are done.
using THashingProgress = std::function<void(std::size_t done, std::size_t total)>;

// What the samples' folder holds for one sample's hashes.
struct TSampleLookup {
  // The file that serves as the sample (a host path, as the host names it):
  // the one candidate that answers to its hashes, or the first by path of
  // candidates that all hold the same contents. Empty when there is none to
  // serve.
  std::optional<std::string> file;
  // Two or more candidates of different contents, by path: the run never
  // guesses which of them the sample is.
  std::vector<std::string> conflicting;
};

// The candidate files below a folder that answer to hashes, found in one
// walk: a file whose name, up to its first dot, in any letter case and after
// a prefix such as "VirusShare_", is the hex of an MD5, SHA-1 or SHA-256; and
// when the contents are hashed, every file by the hashes of its contents.
// Links to directories are not followed.
class TSampleIndex {
 public:
  // Walks the folder (a Windows path); a folder that can't be read, or one
  // on no drive, gives an empty index. With `hash_contents`, every file is
  // read once for its MD5, SHA-1 and SHA-256, `hashing` (when given) told of
  // the progress.
  TSampleIndex(TFileSystem& file_system, const std::string& folder, bool hash_contents = false,
               const THashingProgress& hashing = nullptr);

  TSampleLookup Find(const TSampleHashes& hashes) const;

 private:
  // A file that answers to some hash: its host path.
  struct TCandidate {
    std::string host_path;
  };
  void Answer(const std::string& hash, std::size_t candidate);
  void HashContents(const THashingProgress& hashing);
  std::optional<std::string> WindowsPath(std::size_t candidate) const;

  TFileSystem& file_system_;
  std::vector<TCandidate> candidates_;
  // Per hash, the candidates that answer to it.
  std::unordered_map<std::string, std::vector<std::size_t>> answers_;
};

}  // namespace sortilex
