#pragma once

#include <optional>
#include <string_view>

namespace sortilex {

class TLineRecords;

// One line of a tab-separated list: "PATH<TAB>NAME".
struct TListedFile {
  std::string_view path;
  std::string_view name;
};

// The path up to the line's first TAB and the name after it; empty when the
// line has no TAB or either part is empty.
std::optional<TListedFile> ParseListedFile(std::string_view line);

// Whether a report's first line of content is "PATH<TAB>NAME".
bool LooksLikeListedFiles(std::string_view start);

// Reads a line of a tab-separated list: a record of its path and name.
bool ReadListedFileLine(std::string_view line, TLineRecords& records);

}  // namespace sortilex
