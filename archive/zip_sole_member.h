#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "filesys/file_system.h"

namespace sortilex {

// Reads back a zip that holds one sample, as a zipped tree stores each one,
// to compare its contents with another file's: hands the contents of the
// archive's only member to `observer`, chunk after chunk, and yields their
// size. Nothing when the file is no such zip: not a zip, damaged, holding
// more or fewer than one member, or one that none of `passwords` opens; it
// then counts as holding different contents, and what the observer saw
// means nothing.
std::optional<std::uint64_t> ReadSoleMember(
    TFileSystem& file_system, const std::string& path, const std::vector<std::string>& passwords,
    const std::function<void(std::span<const char> chunk)>& observer);

}  // namespace sortilex
