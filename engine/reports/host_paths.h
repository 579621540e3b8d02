#pragma once

#include <string>

#include "engine/reports/infection_table.h"
#include "filesys/file_system.h"

namespace sortilex {

// ClamAV and tab-separated lists name files by host paths (ClamAV's relative
// ones from where it ran): turns them into the Windows form the run speaks. An
// absolute host path goes through the drive table, a relative one is taken
// from the folder `relative_base` (Windows form), and a path with a drive
// letter stays as it is.
void ResolveHostPaths(TInfectionTable& table, TFileSystem& file_system,
                      const std::string& relative_base);

}  // namespace sortilex
