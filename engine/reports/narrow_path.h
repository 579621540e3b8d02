#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace sortilex {

// A path found by walking a folder, in the system's narrow form; empty when
// it has none (on Windows, a name of characters beyond the code page, which
// the run can't name either).
inline std::optional<std::string> NarrowPath(const std::filesystem::path& path) {
  try {
    return path.string();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace sortilex
