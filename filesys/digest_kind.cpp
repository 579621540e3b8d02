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

}  // namespace sortilex
