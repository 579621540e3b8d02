#include "engine/plain_store.h"

#include "engine/identical_contents.h"

namespace sortilex {

TCopyOutcome TPlainStore::Write(TFileHandle source, TFileHandle target,
                                const std::string& /*stored_name*/, const TCopyControl& control,
                                bool /*keep_time*/) {
  return file_system_.CopyContents(source, target, control);
}

std::optional<std::uint64_t> TPlainStore::SizeOf(const std::string& path) {
  const TOpenResult opened = file_system_.Open(path, kReadExisting);
  if (opened.code != result::kSuccess) return std::nullopt;
  std::uint64_t size = 0;
  const bool known = file_system_.Size(opened.handle, size) == result::kSuccess;
  file_system_.Close(opened.handle);
  if (!known) return std::nullopt;
  return size;
}

std::optional<std::string> TPlainStore::Sha256Of(const std::string& path) {
  const TOpenResult opened = file_system_.Open(path, kReadExisting);
  if (opened.code != result::kSuccess) return std::nullopt;
  std::optional<std::string> sha256 = Sha256OfOpenFile(file_system_, opened.handle);
  file_system_.Close(opened.handle);
  return sha256;
}

}  // namespace sortilex
