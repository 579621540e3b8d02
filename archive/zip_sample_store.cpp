/*
 * Seals each sample in a zip of its own and answers questions about such a zip from the archive
 * itself. Write makes an archive of one member with TZipWriter; SizeOf takes the size from the
 * member listing, while Sha256Of decrypts the contents through ReadSoleMember with the password
 * that sealed them. Both give nothing for a file that is not a zip with exactly one member.
 */
#include "archive/zip_sample_store.h"

#include "archive/archive_reading.h"
#include "archive/utf8_names.h"
#include "archive/zip_sole_member.h"
#include "filesys/content_digest.h"

namespace sortilex {

std::string TZipSampleStore::StoredName(const std::string& name) const {
  return Utf8Escaped(name) + std::string(kExtension);
}

TCopyOutcome TZipSampleStore::Write(TFileHandle source, TFileHandle target,
                                    const std::string& stored_name, const TCopyControl& control,
                                    bool keep_time) {
  // The sample inside is named as its zip is, without the extension.
  std::string member = stored_name;
  // Only the last extension goes: "a.zip.zip" holds "a.zip". A name without it is used whole.
  if (member.ends_with(kExtension)) member.resize(member.size() - kExtension.size());
  TZipWriteOutcome outcome;
  {
    TZipWriter writer(file_system_, target, sealing_);
    outcome = writer.Add(member, source, control, keep_time);
    if (outcome.Succeeded()) outcome = writer.Finish();
  }
  TCopyOutcome written{.code = outcome.code, .stopped = outcome.stopped};
  // libarchive failing by itself leaves no code of the file system's.
  if (written.code == result::kSuccess && !outcome.failure.empty()) {
    // Without this, a failure told only in words would reach the caller as success.
    written.code = result::kIoDevice;
  }
  return written;
}

std::optional<std::uint64_t> TZipSampleStore::SizeOf(const std::string& path) {
  if (!path.ends_with(kExtension)) return std::nullopt;
  if (ArchiveKindOf(file_system_, path) != TArchiveKind::Zip) return std::nullopt;
  const TArchiveListing listing = ListArchiveMembers(file_system_, path);
  if (!listing.outcome.Succeeded() || listing.members.size() != 1) return std::nullopt;
  return listing.members.front().size;
}

std::optional<std::string> TZipSampleStore::Sha256Of(const std::string& path) {
  TContentDigest digest(TDigestKind::Sha256);
  const std::optional<std::uint64_t> size = ReadSoleMember(
      file_system_, path, {sealing_.password},
      [&digest](std::span<const char> chunk) { digest.Update(chunk.data(), chunk.size()); });
  // The digest may have seen part of the contents by now, so it is used only when a size came
  // back.
  if (!size) return std::nullopt;
  return digest.HexDigest();
}

}  // namespace sortilex
