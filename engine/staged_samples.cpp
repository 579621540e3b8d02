#include "engine/staged_samples.h"

#include "engine/reports/sample_hashes.h"

namespace sortilex {

void TStagingSink::Add(TStagedSample& staged, TFileHandle file, std::string_view expected_digest) {
  TTarget& target = targets_.emplace_back(TTarget{&staged, file, expected_digest, nullptr});
  if (!expected_digest.empty()) {
    target.checked = std::make_unique<TContentDigest>(DigestKindOf(expected_digest));
  }
}

bool TStagingSink::Take(std::span<const char> chunk) {
  if (stop_()) return false;
  size_ += chunk.size();
  sha256_->Update(chunk.data(), chunk.size());
  for (TTarget& target : targets_) {
    if (target.checked) target.checked->Update(chunk.data(), chunk.size());
    if (!target.file.IsOpen() || !target.written) continue;
    std::size_t moved = 0;
    target.written =
        file_system_.Write(target.file, chunk.data(), chunk.size(), moved) == result::kSuccess &&
        moved == chunk.size();
  }
  return true;
}

// The temporaries are written again from their start. Nothing is cut off
// after: contents that then arrive whole are as long as their entry says, and
// no chunk taken before went beyond that length.
void TStagingSink::Restart() {
  size_ = 0;
  sha256_.emplace(TDigestKind::Sha256);
  for (TTarget& target : targets_) {
    if (target.checked) {
      target.checked = std::make_unique<TContentDigest>(DigestKindOf(target.expected_digest));
    }
    if (target.file.IsOpen() && target.written) {
      target.written = file_system_.Seek(target.file, 0) == result::kSuccess;
    }
  }
}

void TStagingSink::Finish(const std::string& failure) {
  const std::string sha256 = sha256_->HexDigest();
  for (TTarget& target : targets_) {
    TStagedSample& staged = *target.staged;
    const bool closed =
        !target.file.IsOpen() || file_system_.Close(target.file) == result::kSuccess;
    staged.size = size_;
    staged.sha256 = sha256;
    if (!failure.empty()) {
      staged.failure = failure;
    } else if (!target.written || !closed) {
      staged.failure = "it could not be written in the destination";
    } else if (target.checked) {
      std::string digest = target.checked->HexDigest();
      if (digest != target.expected_digest) staged.mismatched_digest = std::move(digest);
    }
    staged.arrived = staged.failure.empty() && staged.mismatched_digest.empty();
    if (!staged.arrived && !staged.temporary.empty()) {
      file_system_.Remove(staged.temporary);
      staged.temporary.clear();
    }
  }
}

}  // namespace sortilex
