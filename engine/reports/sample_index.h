#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/reports/sample_containers.h"
#include "engine/reports/sample_hashes.h"
#include "filesys/file_system.h"

namespace sortilex {

// Told, while the samples are hashed, how many of how many files are done.
using THashingProgress = std::function<void(std::size_t done, std::size_t total)>;

// A container below the samples' folder that could not be read through.
struct TUnreadableContainer {
  std::string path;  // a Windows path
  TArchiveFailure failure;
};

// What the samples' folder holds for one sample's hashes.
struct TSampleLookup {
  // The file that serves as the sample: the one candidate that answers to
  // its hashes, or the first by path of candidates that all hold the same
  // contents. Empty when there is none to serve. A loose file is named by its
  // host path, as the host names it; a sample in a container by the Windows
  // path "{container}\{name}", with "\" between its folders.
  std::optional<std::string> file;
  // Where the sample lies when it is held in a container.
  std::optional<TContainedSample> contained;
  // Two or more candidates of different contents, by path: the run never
  // guesses which of them the sample is.
  std::vector<std::string> conflicting;
};

// The candidate files below a folder that answer to hashes, found in one
// walk: a file whose name, up to its first dot, in any letter case and after
// a prefix such as "VirusShare_", is the hex of an MD5, SHA-1 or SHA-256; and
// when the contents are hashed, every file by the hashes of its contents.
// Links to directories are not followed.
//
// With `containers`, a file that is a container of samples is never a sample
// itself: the files it holds are the candidates, by the same rules. A file is
// such a container when some file it holds is sealed (the public sources
// hand samples out in encrypted zips) or answers by its name to a hash, or
// when it can't be read through; any other (an APK or JAR, a plain zip of
// unrelated files) is a file like all others. A container is read once
// however many files it holds: when listed, and once more when the contents
// are hashed.
class TSampleIndex {
 public:
  // Walks the folder (a Windows path); a folder that can't be read, or one
  // on no drive, gives an empty index. With `hash_contents`, every file is
  // read once for its MD5, SHA-1 and SHA-256, `hashing` (when given) told of
  // the progress.
  TSampleIndex(TFileSystem& file_system, const std::string& folder, bool hash_contents = false,
               const THashingProgress& hashing = nullptr, TSampleContainers* containers = nullptr);

  TSampleLookup Find(const TSampleHashes& hashes) const;
  // The containers that could not be read through, in the order found.
  const std::vector<TUnreadableContainer>& Unreadable() const { return unreadable_; }

 private:
  // A file that answers to some hash: its host path, and for one held in a
  // container, its name there.
  struct TCandidate {
    std::string host_path;
    std::optional<std::string> contained;
  };
  // Adds what the file holds when it is a container of samples; false when
  // it is none.
  bool AddContainer(const std::string& host_path, bool hash_contents);
  void Answer(const std::string& hash, std::size_t candidate);
  void HashContents(const THashingProgress& hashing);
  // Hashes the candidates first..last - 1, all held in one container, in one
  // read of it.
  void HashContained(std::size_t first, std::size_t last);
  bool SameFile(std::size_t a, std::size_t b) const;
  bool SameContents(std::size_t a, std::size_t b) const;
  // The SHA-256 of a candidate's contents; empty when they can't be read.
  std::optional<std::string> Sha256Of(std::size_t candidate) const;
  std::optional<std::string> WindowsPath(std::size_t candidate) const;

  TFileSystem& file_system_;
  TSampleContainers* containers_;
  std::vector<TCandidate> candidates_;
  std::vector<TUnreadableContainer> unreadable_;
  // Per hash, the candidates that answer to it.
  std::unordered_map<std::string, std::vector<std::size_t>> answers_;
};

}  // namespace sortilex
