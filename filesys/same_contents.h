#pragma once

#include <string>

#include "filesys/file_path.h"

namespace sortilex {

// True when both files can be read to their ends and hold the same bytes:
// their sizes are compared first, then their contents chunk by chunk. A file
// that can't be opened or read is never the same as another.
bool SameContents(TFileSystem& file_system, const TFilePath& first, const TFilePath& second);
// The same for two open files, read from where they stand.
bool SameOpenContents(TFileSystem& file_system, TFileHandle first, TFileHandle second);

}  // namespace sortilex
