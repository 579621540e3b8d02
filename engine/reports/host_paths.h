#pragma once

#include <string>

#include "engine/reports/infection_table.h"
#include "filesys/file_system.h"

namespace sortilex {

// ClamAV and tab-separated lists name files by host paths (ClamAV's relative
// ones from where it ran), which are read exactly as the host names its files
// where the file system has host paths of its own: an absolute one stays as
// written, a relative one is taken from the folder `relative_base` (Windows
// form). A path in Windows form (a drive letter, or "\\" of a network path)
// stays a Windows path, read as Windows reads it.
void ResolveHostPaths(TInfectionTable& table, TFileSystem& file_system,
                      const std::string& relative_base);

}  // namespace sortilex
