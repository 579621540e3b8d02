#pragma once

#include "engine/sample_store.h"

namespace sortilex {

// The tree holds every sample as a file of its own bytes, under its name.
class TPlainStore : public TSampleStore {
 public:
  explicit TPlainStore(TFileSystem& file_system) : file_system_(file_system) {}

  bool KeepsFilesAsTheyAre() const override { return true; }
  std::string StoredName(const std::string& name) const override { return name; }
  // Through the kernel where the control allows it.
  TCopyOutcome Write(TFileHandle source, TFileHandle target, const std::string& stored_name,
                     const TCopyControl& control, bool keep_time) override;
  std::optional<std::uint64_t> SizeOf(const std::string& path) override;
  std::optional<std::string> Sha256Of(const std::string& path) override;

 private:
  TFileSystem& file_system_;
};

}  // namespace sortilex
