#pragma once

#include <string>
#include <vector>

#include "engine/reports/sample_containers.h"
#include "filesys/file_system.h"

namespace sortilex {

// The containers of samples are archives (zip, 7z, tar and its compressions,
// rar), read through the archive layer, their sealed members opened with the
// first of `passwords` that fits.
class TArchiveSampleContainers : public TSampleContainers {
 public:
  TArchiveSampleContainers(TFileSystem& file_system, std::vector<std::string> passwords)
      : file_system_(file_system), passwords_(std::move(passwords)) {}

  // Only the archive's directory is read; nothing is decrypted but, where a
  // 7z archive seals them, the names.
  std::optional<TContainerListing> List(const std::string& path) override;
  TArchiveFailure Read(const std::string& path, const TContainedSinkChooser& choose,
                       const std::function<bool()>& stop) override;

 private:
  TFileSystem& file_system_;
  const std::vector<std::string> passwords_;
};

}  // namespace sortilex
