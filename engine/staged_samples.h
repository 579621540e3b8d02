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
  std::string sha256;
  bool arrived = false;
  // Why it did not arrive whole; or the digest it had instead of the one the
  // report gives.
  std::string failure;
  std::string mismatched_digest;
};

// Writes one contained file into the temporaries of the records that want
// it, taking its SHA-256 and each record's expected digest on the way. A
// sample that did not arrive whole, or not with its expected digest, leaves
// no temporary behind.
class TStagingSink : public TContainedSink {
 public:
  // `stop` is asked before every chunk.
  TStagingSink(TFileSystem& file_system, std::function<bool()> stop)
      : file_system_(file_system), stop_(std::move(stop)) {}

  // One more record wants the file: written to `file` (none in a plan), its
  // contents checked against `expected_digest` unless that is empty.
  void Add(TStagedSample& staged, TFileHandle file, std::string_view expected_digest);

  bool Take(std::span<const char> chunk) override;
  void Restart() override;
  void Finish(const std::string& failure) override;

 private:
  struct TTarget {
    TStagedSample* staged;
    TFileHandle file;
    std::string_view expected_digest;
    std::unique_ptr<TContentDigest> checked;
    bool written = true;
  };

  TFileSystem& file_system_;
  std::function<bool()> stop_;
  std::vector<TTarget> targets_;
  std::optional<TContentDigest> sha256_{std::in_place, TDigestKind::Sha256};
  std::uint64_t size_ = 0;
};

}  // namespace sortilex
