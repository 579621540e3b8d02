#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace sortilex {

enum class TDigestKind { Md5, Sha1, Sha256 };

// How many hex digits each kind's digest is written with.
inline constexpr std::size_t kMd5HexDigits = 32;
inline constexpr std::size_t kSha1HexDigits = 40;
inline constexpr std::size_t kSha256HexDigits = 64;

// Which digest a hex digest is, by its length: a SHA-256's, a SHA-1's, or
// else an MD5's.
TDigestKind DigestKindOf(std::string_view hex);

// How people name the digest: "MD5", "SHA-1", "SHA-256".
std::string_view DigestName(TDigestKind kind);

// A message digest fed piece by piece, as a file's contents pass through a
// copy, so no file has to be read a second time for its digest. OpenSSL's
// EVP computes it on Linux, the system's BCrypt on Windows.
class TContentDigest {
 public:
  explicit TContentDigest(TDigestKind kind);
  ~TContentDigest();
  TContentDigest(const TContentDigest&) = delete;
  TContentDigest& operator=(const TContentDigest&) = delete;

  void Update(const char* data, std::size_t size);
  // The digest of everything fed so far, in lower-case hexadecimal. Ends the
  // digest: nothing may be fed after it.
  std::string HexDigest();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// The bytes in lower-case hexadecimal, two digits each.
std::string LowerHex(std::string_view bytes);

}  // namespace sortilex
