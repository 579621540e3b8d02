#pragma once

#include <string_view>

#include "archive/zip_writing.h"
#include "engine/sample_store.h"

namespace sortilex {

// The tree holds every sample sealed in a zip of its own, `NAME.zip` holding
// the sample as `NAME`, encrypted with the sealing's password and cipher.
// A `NAME.zip` that the password does not open, or that holds anything but
// one sample, holds contents like no other.
class TZipSampleStore : public TSampleStore {
 public:
  TZipSampleStore(TFileSystem& file_system, TZipSealing sealing)
      : file_system_(file_system), sealing_(std::move(sealing)) {}

  bool KeepsFilesAsTheyAre() const override { return false; }
  // Named as the member inside is, which takes a name that is not UTF-8
  // escaped.
  std::string StoredName(const std::string& name) const override;
  // The member's entry has the sample's time, or the time it was sealed.
  TCopyOutcome Write(TFileHandle source, TFileHandle target, const std::string& stored_name,
                     const TCopyControl& control, bool keep_time) override;
  // From the archive's directory, decrypting nothing.
  std::optional<std::uint64_t> SizeOf(const std::string& path) override;
  // The sole member decrypted and hashed as it streams.
  std::optional<std::string> Sha256Of(const std::string& path) override;

 private:
  static constexpr std::string_view kExtension = ".zip";

  TFileSystem& file_system_;
  const TZipSealing sealing_;
};

}  // namespace sortilex
