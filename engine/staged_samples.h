#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reports/sample_containers.h"
#include "filesys/content_digest.h"
#include "filesys/file_system.h"

namespace sortilex {

// A record's sample from a container, as it arrived in the destination.
struct TStagedSample {
  std::string temporary;  // its file in the virus directory; empty in a plan, or once named
  std::uint64_t size = 0;
  // Taken on the way where it is sure to be needed; otherwise read from the
  // temporary when first asked for.
  std::string sha256;
  bool arrived = false;
  // Why it did not arrive whole; or the digest it had instead of the one the
  // report gives.
  TArchiveFailure failure;
  std::string mismatched_digest;
  // Whether it arrived or failed, one way or the other.
  bool Finished() const { return arrived || failure.Failed() || !mismatched_digest.empty(); }
};

// Writes one contained file into the temporaries of the records that want
// it, taking its SHA-256 and each record's expected digest on the way. A
// sample that did not arrive whole, or not with its expected digest, leaves
// no temporary behind.
class TStagingSink : public TContainedSink {
 public:
  // `stop` is asked before every chunk; `finished` is told of each record's
  // sample once it arrived whole or failed. With `modified`, every file
  // written gets that last-modified time once it is whole. With `hash`, the
  // SHA-256 of the contents is taken on their way.
  TStagingSink(TFileSystem& file_system, std::function<bool()> stop,
               std::function<void(const TStagedSample&)> finished,
               std::optional<TFileTime> modified, bool hash)
      : file_system_(file_system),
        stop_(std::move(stop)),
        finished_(std::move(finished)),
        modified_(modified) {
    if (hash) sha256_.emplace(TDigestKind::Sha256);
  }

  // One more record wants the file: written to `file` (none in a plan), its
  // contents checked against `expected_digest` unless that is empty.
  void Add(TStagedSample& staged, TFileHandle file, std::string_view expected_digest);

  bool Take(std::span<const char> chunk) override;
  void Restart() override;
  void Finish(const TArchiveFailure& failure) override;

 private:
  struct TTarget {
    TStagedSample* staged;
    TFileHandle file;
    std::string_view expected_digest;
    std::unique_ptr<TContentDigest> checked;
    // Why the file did not take the contents: the system's words at the
    // call that failed.
    std::optional<TArchiveFailure> not_written = std::nullopt;
  };
  // The target's file failed to take the contents at the call that yielded
  // `code`.
  void NotWritten(TTarget& target, TResultCode code);

  TFileSystem& file_system_;
  std::function<bool()> stop_;
  std::function<void(const TStagedSample&)> finished_;
  const std::optional<TFileTime> modified_;
  std::vector<TTarget> targets_;
  std::optional<TContentDigest> sha256_;
  std::uint64_t size_ = 0;
};

}  // namespace sortilex
