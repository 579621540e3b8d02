#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/run_interface.h"

namespace sortilex {

// What became of each record's file, once known, and whether the observer
// was told of it. A target and a digest are kept only for the records that
// have one, so that a report of millions of missing files costs a few bytes
// per record. Records are counted from 1.
class TRecordResults {
 public:
  // `count` records, of none of which anything is known yet.
  void Reset(std::size_t count);
  std::size_t Count() const { return states_.size(); }

  // What became of record i's file, and where it stands now ("" for none).
  void Note(std::size_t i, TPlacement placement, std::string target);
  void SetSha256(std::size_t i, std::string sha256);
  // True once Note was called for record i.
  bool Known(std::size_t i) const { return states_[i - 1].known; }
  // Marks record i settled; true the first time only.
  bool Settle(std::size_t i);

  TPlacement Placement(std::size_t i) const { return states_[i - 1].placement; }
  const std::string& Target(std::size_t i) const;
  const std::string& Sha256(std::size_t i) const;

 private:
  static constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);
  struct TState {
    bool known = false;
    bool settled = false;
    TPlacement placement = TPlacement::Missing;
    std::size_t file = kNoFile;  // index into files_
  };
  struct TPlacedFile {
    std::string target;
    std::string sha256;
  };
  // Record i's target and digest, made when it first gets one.
  TPlacedFile& File(std::size_t i);

  std::vector<TState> states_;
  std::vector<TPlacedFile> files_;
};

}  // namespace sortilex
