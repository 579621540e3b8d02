#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sortilex {

// How long a path or a name from a report can be and still name something.
// Nothing longer is scanned or copied whole: the protocol shows its start.

// No file system takes a longer path (Linux's PATH_MAX).
inline constexpr std::size_t kLongestPath = 4096;
// No file system takes a longer name for one directory.
inline constexpr std::size_t kLongestName = 255;
// How much of a path that names no file its protocol lines show.
inline constexpr std::size_t kShownPathStart = 512;

inline bool NamesNoFile(std::string_view path) { return path.size() > kLongestPath; }
inline bool NamesNoDirectory(std::string_view name) { return name.size() > kLongestName; }

// The path as the protocol shows it: whole, or the start of one that names
// no file followed by "...".
std::string ShownPath(std::string_view path);
// The directory name as the protocol shows it: whole, or the start of one
// that names no directory followed by "...".
std::string ShownName(std::string_view name);

}  // namespace sortilex
