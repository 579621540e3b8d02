#pragma once

#include <optional>
#include <string>

#include "engine/reports/infection_table.h"

namespace sortilex {

// The folder that holds a file named by a Windows path: "T:\scans\r.log"
// gives "T:\scans", "T:\r.log" the root "T:\".
std::string FolderOf(const std::string& windows_path);

// Takes the records' relative Windows paths ("coll\a.com", not "\coll" or
// "C:coll") from the folder `base`; the others stay as they are.
void ResolveRelativeWindowsPaths(TInfectionTable& table, const std::string& base);

}  // namespace sortilex
