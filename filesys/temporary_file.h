#pragma once

#include <functional>
#include <string>

#include "filesys/file_system.h"

namespace sortilex {

// A new file opened for writing under a temporary name.
struct TTemporaryFile {
  std::string path;  // "{directory}\{name}"
  TOpenResult opened;
};

// Creates a new, empty file in `directory`, open for reading and writing,
// under the first name drawn from `next_name` that is free: a name can be
// taken only by what a crashed earlier process left, so a few draws are
// tried before the creation fails with 80. Nothing that exists is ever
// opened or replaced. Any other failure of the creation ends it at once.
TTemporaryFile CreateTemporaryFile(TFileSystem& file_system, const std::string& directory,
                                   const std::function<std::string()>& next_name);

}  // namespace sortilex
