#include "engine/reports/host_paths.h"

#include <filesystem>
#include <optional>

#include "filesys/windows_path.h"

namespace sortilex {

void ResolveHostPaths(TInfectionTable& table, TFileSystem& file_system,
                      const std::string& relative_base) {
  const std::optional<std::string> base_host = file_system.ToHostPath(relative_base);
  const std::filesystem::path base_folder =
      base_host ? std::filesystem::path(*base_host) : std::filesystem::path();
  for (std::size_t i = 1; i <= table.Count(); ++i) {
    const std::string_view path = table.Path(i);
    // A path too long to name a file, or one that lies on no drive, stays
    // as the report wrote it, and is then not found.
    if (path.empty() || StartsWithDrive(path) || NamesNoFile(path)) continue;
    const std::filesystem::path host =
        path.front() == '/' ? std::filesystem::path(path) : base_folder / path;
    if (auto windows_path = file_system.ToWindowsPath(host.string())) {
      table.SetPath(i, std::move(*windows_path));
    }
  }
}

}  // namespace sortilex
