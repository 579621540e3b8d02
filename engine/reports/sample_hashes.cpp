/*
 * Brings hash text from reports and file names to one lower-case hex form, so that a digest
 * written in either case gives the same lookup key.
 */
#include "engine/reports/sample_hashes.h"

#include <algorithm>

namespace sortilex {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// Without any hash this is the empty `md5`; the reference lasts no longer than the object.
const std::string& TSampleHashes::Shown() const {
  if (!sha256.empty()) return sha256;
  if (!sha1.empty()) return sha1;
  return md5;
}

std::optional<std::string> HashHex(std::string_view text) {
  if (text.size() != kMd5HexDigits && text.size() != kSha1HexDigits &&
      text.size() != kSha256HexDigits) {
    return std::nullopt;
  }
  if (!std::all_of(text.begin(), text.end(), IsHexDigit)) return std::nullopt;
  std::string hex(text);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) {
    return c >= 'A' && c <= 'F' ? static_cast<char>(c + ('a' - 'A')) : c;
  });
  return hex;
}

// A later hash of the same kind replaces the earlier one; text that is no hash leaves `hashes`
// unchanged.
bool AddHash(TSampleHashes& hashes, std::string_view text) {
  std::optional<std::string> hex = HashHex(text);
  if (!hex) return false;
  switch (DigestKindOf(*hex)) {
    case TDigestKind::Sha256:
      hashes.sha256 = std::move(*hex);
      break;
    case TDigestKind::Sha1:
      hashes.sha1 = std::move(*hex);
      break;
    case TDigestKind::Md5:
      hashes.md5 = std::move(*hex);
      break;
  }
  return true;
}

}  // namespace sortilex
