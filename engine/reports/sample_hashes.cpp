#include "engine/reports/sample_hashes.h"

#include <algorithm>

namespace sortilex {

namespace {

constexpr std::size_t kMd5Digits = 32;
constexpr std::size_t kSha1Digits = 40;
constexpr std::size_t kSha256Digits = 64;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

const std::string& TSampleHashes::Shown() const {
  if (!sha256.empty()) return sha256;
  if (!sha1.empty()) return sha1;
  return md5;
}

std::optional<std::string> HashHex(std::string_view text) {
  if (text.size() != kMd5Digits && text.size() != kSha1Digits && text.size() != kSha256Digits) {
    return std::nullopt;
  }
  if (!std::all_of(text.begin(), text.end(), IsHexDigit)) return std::nullopt;
  std::string hex(text);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) {
    return c >= 'A' && c <= 'F' ? static_cast<char>(c + ('a' - 'A')) : c;
  });
  return hex;
}

TDigestKind DigestKindOf(std::string_view hash) {
  switch (hash.size()) {
    case kSha256Digits:
      return TDigestKind::Sha256;
    case kSha1Digits:
      return TDigestKind::Sha1;
    default:
      return TDigestKind::Md5;
  }
}

bool AddHash(TSampleHashes& hashes, std::string_view text) {
  std::optional<std::string> hex = HashHex(text);
  if (!hex) return false;
  switch (hex->size()) {
    case kSha256Digits:
      hashes.sha256 = std::move(*hex);
      break;
    case kSha1Digits:
      hashes.sha1 = std::move(*hex);
      break;
    default:
      hashes.md5 = std::move(*hex);
      break;
  }
  return true;
}

}  // namespace sortilex
