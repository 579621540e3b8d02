#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "filesys/file_system.h"

namespace sortilex {

// Where reading an open file to its end may stop early.
struct TReadToEnd {
  // The most one read asks for.
  std::size_t block = std::size_t{64} * 1024;
  // Reading stops once this many bytes are read.
  std::size_t limit = std::numeric_limits<std::size_t>::max();
  // Handed the bytes of every read; true stops the reading after them.
  std::function<bool(std::string_view read)> enough = nullptr;
};

// Appends what is left of an open file to `text`, one read after the other,
// until a read yields nothing or `how` stops it. Returns the code of a failed
// read; the text then holds what the reads before it gave. The file stays
// open.
TResultCode ReadToEnd(TFileSystem& file_system, TFileHandle file, std::string& text,
                      const TReadToEnd& how = {});

}  // namespace sortilex
