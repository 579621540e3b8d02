#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "filesys/file_system.h"

namespace sortilex {

// How the tree holds each sample: as a file of the sample's own bytes, or
// sealed in a file of another kind that holds them. The run writes every
// sample through it and reads back the contents of the files in the tree
// through it, so that identical contents and duplicates are told by the
// samples inside, whatever holds them.
class TSampleStore {
 public:
  virtual ~TSampleStore() = default;

  // True when a stored file is the sample's own bytes, so that a move may
  // simply rename the original into the tree.
  virtual bool KeepsFilesAsTheyAre() const = 0;
  // The name in the tree of a sample named `name`.
  virtual std::string StoredName(const std::string& name) const = 0;
  // Writes what the tree's file `stored_name` holds for the contents of
  // `source` (read from its start) into `target`, an empty file open for
  // writing. The control's observer sees the sample's contents once, in
  // order; its stop request ends the writing (`stopped`). With `keep_time`,
  // what the file holds of the sample's own time (a sealed sample's entry)
  // is `source`'s last-modified time; the caller gives the file itself its
  // time.
  virtual TCopyOutcome Write(TFileHandle source, TFileHandle target, const std::string& stored_name,
                             const TCopyControl& control, bool keep_time) = 0;
  // The size of the sample the tree's file `path` holds, told as cheaply as
  // the store can; empty when it holds none that can be read.
  virtual std::optional<std::uint64_t> SizeOf(const std::string& path) = 0;
  // The SHA-256 of the sample the tree's file `path` holds; empty when it
  // can't be read whole, so that it is like no other.
  virtual std::optional<std::string> Sha256Of(const std::string& path) = 0;
};

}  // namespace sortilex
