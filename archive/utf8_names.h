#pragma once

#include <locale.h>

#include <string>
#include <string_view>

namespace sortilex {

// libarchive converts member names between an archive's character set and
// the locale's; in the C locale (sortlx's) a UTF-8 name converts to nothing.
// While an object of this class lives, the calling thread's character set is
// UTF-8 (C.UTF-8), so names pass as the UTF-8 bytes they are whatever the
// process's locale; the rest of the process keeps its own.
class TUtf8Names {
 public:
  TUtf8Names();
  ~TUtf8Names();
  TUtf8Names(const TUtf8Names&) = delete;
  TUtf8Names& operator=(const TUtf8Names&) = delete;

 private:
  locale_t utf8_ = nullptr;
  locale_t previous_ = nullptr;
};

// A name as a zip made here stores it, in UTF-8 and marked so: well-formed
// UTF-8 stays as it is, and each byte of anything else becomes "%XX" (its
// value in upper-case hex), so a name in another character set never keeps
// libarchive from writing the entry.
std::string Utf8Escaped(std::string_view name);

}  // namespace sortilex
