#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "filesys/content_digest.h"

namespace sortilex {

// A sample's hashes as a labelled report gives them, lower-case hex; empty
// where the report gives none.
struct TSampleHashes {
  std::string sha256 = "";
  std::string sha1 = "";
  std::string md5 = "";

  bool Empty() const { return sha256.empty() && sha1.empty() && md5.empty(); }
  // The hash that names the sample in the protocol: the strongest given.
  const std::string& Shown() const;
};

// The text in lower case when it is the hex of an MD5, SHA-1 or SHA-256
// (32, 40 or 64 hex digits, either case).
std::optional<std::string> HashHex(std::string_view text);

// Puts a hash into the field its length tells; false when it is none.
bool AddHash(TSampleHashes& hashes, std::string_view text);

}  // namespace sortilex
