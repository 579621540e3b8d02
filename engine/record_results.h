#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/run_failure.h"
#include "engine/run_interface.h"
#include "filesys/file_system.h"

namespace sortilex {

// What became of each record's file, once known, and whether the observer
// was told of it. A target, a digest, a stored name and a stamp are kept only
// for the records that have one, so that a report of millions of missing files costs a few bytes
// per record. Records are counted from 1.
class TRecordResults {
 public:
  // `count` records, of none of which anything is known yet.
  void Reset(std::size_t count);
  std::size_t Count() const { return states_.size(); }

  // What became of record i's file, and where it stands now ("" for none).
  void Note(std::size_t i, TPlacement placement, std::string target);
  void SetSha256(std::size_t i, std::string sha256);
  // The name record i's file is stored under, where it differs from the one
  // the report wrote.
  void SetStoredName(std::size_t i, std::string name);
  // Record i's original as it was when copied or compared, the only file a
  // move deletes for it; none when it was neither.
  void SetStamp(std::size_t i, std::optional<TFileStamp> stamp);
  // Record i's original must stay (`spared`), since deleting it would lose
  // the sample: its copy failed, or the file in the tree is the original
  // itself.
  void Spare(std::size_t i, bool spared = true) { states_[i - 1].spared = spared; }
  // For a move in the fast profile: record i's original may be renamed into
  // the tree, as no other record needs it where it is.
  void AllowRename(std::size_t i) { states_[i - 1].renamable = true; }
  // Record i's original was renamed into the tree: gone from its place as a
  // deleted one.
  void NoteRenamed(std::size_t i) { states_[i - 1].renamed = true; }
  // Record i failed so: the first failure told of it is kept.
  void NoteFailure(std::size_t i, const TRunFailure& failure) { failures_.try_emplace(i, failure); }
  // True once Note was called for record i.
  bool Known(std::size_t i) const { return states_[i - 1].known; }
  // Marks record i settled; true the first time only.
  bool Settle(std::size_t i);

  TPlacement Placement(std::size_t i) const { return states_[i - 1].placement; }
  bool Spared(std::size_t i) const { return states_[i - 1].spared; }
  bool Renamable(std::size_t i) const { return states_[i - 1].renamable; }
  bool Renamed(std::size_t i) const { return states_[i - 1].renamed; }
  // Record i's first failure; null when none was told.
  const TRunFailure* Failure(std::size_t i) const;
  const std::string& Target(std::size_t i) const;
  const std::string& Sha256(std::size_t i) const;
  const std::string& StoredName(std::size_t i) const;
  const std::optional<TFileStamp>& Stamp(std::size_t i) const;

 private:
  static constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);
  struct TState {
    bool known = false;
    bool settled = false;
    bool spared = false;
    bool renamable = false;
    bool renamed = false;
    TPlacement placement = TPlacement::Missing;
    std::size_t file = kNoFile;  // index into files_
  };
  struct TPlacedFile {
    std::string target;
    std::string sha256;
    std::string stored_name;
    std::optional<TFileStamp> stamp;
  };
  // Record i's target, digest, stored name and stamp, made when it first gets
  // one of them.
  TPlacedFile& File(std::size_t i);

  std::vector<TState> states_;
  std::vector<TPlacedFile> files_;
  // Few records fail: their failures are kept apart.
  std::unordered_map<std::size_t, TRunFailure> failures_;
};

}  // namespace sortilex
