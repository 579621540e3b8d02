#include "engine/record_results.h"

namespace sortilex {

namespace {

const std::string kNone;
const std::optional<TFileStamp> kNoStamp;

}  // namespace

void TRecordResults::Reset(std::size_t count) {
  states_.assign(count, {});
  files_.clear();
  failures_.clear();
}

void TRecordResults::Note(std::size_t i, TPlacement placement, std::string target) {
  TState& state = states_[i - 1];
  state.known = true;
  state.placement = placement;
  if (!target.empty() || state.file != kNoFile) File(i).target = std::move(target);
}

void TRecordResults::SetSha256(std::size_t i, std::string sha256) {
  if (!sha256.empty() || states_[i - 1].file != kNoFile) File(i).sha256 = std::move(sha256);
}

void TRecordResults::SetStoredName(std::size_t i, std::string name) {
  if (!name.empty() || states_[i - 1].file != kNoFile) File(i).stored_name = std::move(name);
}

void TRecordResults::SetStamp(std::size_t i, std::optional<TFileStamp> stamp) {
  if (stamp || states_[i - 1].file != kNoFile) File(i).stamp = stamp;
}

bool TRecordResults::Settle(std::size_t i) {
  TState& state = states_[i - 1];
  if (state.settled) return false;
  state.settled = true;
  return true;
}

const std::string& TRecordResults::Target(std::size_t i) const {
  const std::size_t file = states_[i - 1].file;
  return file == kNoFile ? kNone : files_[file].target;
}

const std::string& TRecordResults::Sha256(std::size_t i) const {
  const std::size_t file = states_[i - 1].file;
  return file == kNoFile ? kNone : files_[file].sha256;
}

TRecordResults::TPlacedFile& TRecordResults::File(std::size_t i) {
  TState& state = states_[i - 1];
  if (state.file == kNoFile) {
    state.file = files_.size();
    files_.emplace_back();
  }
  return files_[state.file];
}

const std::string& TRecordResults::StoredName(std::size_t i) const {
  const std::size_t file = states_[i - 1].file;
  return file == kNoFile ? kNone : files_[file].stored_name;
}

const std::optional<TFileStamp>& TRecordResults::Stamp(std::size_t i) const {
  const std::size_t file = states_[i - 1].file;
  return file == kNoFile ? kNoStamp : files_[file].stamp;
}

const TRunFailure* TRecordResults::Failure(std::size_t i) const {
  const auto failure = failures_.find(i);
  return failure == failures_.end() ? nullptr : &failure->second;
}

}  // namespace sortilex
