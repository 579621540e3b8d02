#include "engine/reports/host_paths.h"

#include <optional>

#include "engine/reports/name_limits.h"
#include "filesys/windows_path.h"

namespace sortilex {

namespace {

bool InWindowsForm(std::string_view path) {
  return StartsWithDrive(path) || path.starts_with("\\\\");
}

}  // namespace

void ResolveHostPaths(TInfectionTable& table, TFileSystem& file_system,
                      const std::string& relative_base) {
  std::optional<std::string> base_folder = file_system.ToHostPath(relative_base);
  if (base_folder && !base_folder->ends_with('/') && !base_folder->ends_with('\\')) {
    *base_folder += '/';
  }
  for (std::size_t i = 1; i <= table.Count(); ++i) {
    const std::string_view path = table.Path(i);
    if (InWindowsForm(path)) continue;
    if (file_system.HasHostPaths()) table.MarkHostPath(i);
    // A path too long to name a file stays as the report wrote it, and is
    // then not found.
    if (path.empty() || path.front() == '/' || NamesNoFile(path) || !base_folder) continue;
    table.SetPath(i, *base_folder + std::string(path));
  }
}

}  // namespace sortilex
