#include "filesys/content_digest.h"

namespace sortilex {

TDigestKind DigestKindOf(std::string_view hex) {
  switch (hex.size()) {
    case kSha256HexDigits:
      return TDigestKind::Sha256;
    case kSha1HexDigits:
      return TDigestKind::Sha1;
    default:
      return TDigestKind::Md5;
  }
}

std::string_view DigestName(TDigestKind kind) {
  switch (kind) {
    case TDigestKind::Md5:
      return "MD5";
    case TDigestKind::Sha1:
      return "SHA-1";
    case TDigestKind::Sha256:
      break;
  }
  return "SHA-256";
}

}  // namespace sortilex
