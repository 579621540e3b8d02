#include "engine/reports/relative_paths.h"

#include "engine/reports/name_limits.h"
#include "filesys/windows_path.h"

namespace sortilex {

std::string FolderOf(const std::string& windows_path) {
  const std::size_t separator = windows_path.find_last_of("\\/");
  if (separator == std::string::npos)
    return StartsWithDrive(windows_path) ? windows_path.substr(0, 2) : "";
  // A drive's root keeps its separator: "T:" alone would be the drive's
  // current directory.
  if (separator == 2 && StartsWithDrive(windows_path)) return windows_path.substr(0, 3);
  return windows_path.substr(0, separator);
}

void ResolveRelativeWindowsPaths(TInfectionTable& table, const std::string& base) {
  const bool ends_in_separator = !base.empty() && (base.back() == '\\' || base.back() == '/');
  const std::string prefix = ends_in_separator ? base : base + "\\";
  for (std::size_t i = 1; i <= table.Count(); ++i) {
    const std::string_view path = table.Path(i);
    // A path too long to name a file stays as it is, and is then not found.
    if (path.empty() || StartsWithDrive(path) || path.front() == '\\' || path.front() == '/' ||
        NamesNoFile(path)) {
      continue;
    }
    table.SetPath(i, prefix + std::string(path));
  }
}

}  // namespace sortilex
