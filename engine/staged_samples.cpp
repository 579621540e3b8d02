#include "engine/staged_samples.h"

#include "filesys/content_digest.h"
#include "filesys/system_error_text.h"

namespace sortilex {

void TStagingSink::Add(TStagedSample& staged, TFileHandle file, std::string_view expected_digest) {
  TTarget& target = targets_.emplace_back(TTarget{&staged, file, expected_digest, nullptr});
  if (!expected_digest.empty()) {
    target.checked = std::make_unique<TContentDigest>(DigestKindOf(expected_digest));
  }
}

void TStagingSink::NotWritten(TTarget& target, TResultCode code) {
  target.not_written = TArchiveFailure{TArchiveProblem::NotWritten, SystemErrorText(code)};
}

bool TStagingSink::Take(std::span<const char> chunk) {
  if (stop_()) return false;
  size_ += chunk.size();
  if (sha256_) sha256_->Update(chunk.data(), chunk.size());
  for (TTarget& target : targets_) {
    if (target.checked) target.checked->Update(chunk.data(), chunk.size());
    if (!target.file.IsOpen() || target.not_written) continue;
    std::size_t moved = 0;
    TResultCode code = file_system_.Write(target.file, chunk.data(), chunk.size(), moved);
    // A write that stores fewer bytes than asked is a full disk.
    if (code == result::kSuccess && moved != chunk.size()) code = result::kDiskFull;
    if (code != result::kSuccess) NotWritten(target, code);
  }
  return true;
}

// The temporaries are written again from their start. Nothing is cut off
// after: contents that then arrive whole are as long as their entry says, and
// no chunk taken before went beyond that length.
void TStagingSink::Restart() {
  size_ = 0;
  if (sha256_) sha256_.emplace(TDigestKind::Sha256);
  for (TTarget& target : targets_) {
    if (target.checked) {
      target.checked = std::make_unique<TContentDigest>(DigestKindOf(target.expected_digest));
    }
    if (!target.file.IsOpen() || target.not_written) continue;
    if (const TResultCode code = file_system_.Seek(target.file, 0); code != result::kSuccess) {
      NotWritten(target, code);
    }
  }
}

void TStagingSink::Finish(const TArchiveFailure& failure) {
  const std::string sha256 = sha256_ ? sha256_->HexDigest() : "";
  for (TTarget& target : targets_) {
    TStagedSample& staged = *target.staged;
    if (target.file.IsOpen()) {
      // The sample keeps the time its entry gives, as a copy keeps its
      // original's.
      if (!failure.Failed() && !target.not_written && modified_) {
        if (const TResultCode code = file_system_.SetModificationTime(target.file, *modified_);
            code != result::kSuccess) {
          NotWritten(target, code);
        }
      }
      if (const TResultCode code = file_system_.Close(target.file);
          code != result::kSuccess && !target.not_written) {
        NotWritten(target, code);
      }
    }
    staged.size = size_;
    staged.sha256 = sha256;
    if (failure.Failed()) {
      staged.failure = failure;
    } else if (target.not_written) {
      staged.failure = *target.not_written;
    } else if (target.checked) {
      std::string digest = target.checked->HexDigest();
      if (digest != target.expected_digest) staged.mismatched_digest = std::move(digest);
    }
    staged.arrived = !staged.failure.Failed() && staged.mismatched_digest.empty();
    if (!staged.arrived && !staged.temporary.empty()) {
      file_system_.Remove(staged.temporary);
      staged.temporary.clear();
    }
    if (finished_) finished_(staged);
  }
}

}  // namespace sortilex
