#include "engine/tsv_list.h"

namespace sortilex {

std::optional<TListedFile> ParseListedFile(std::string_view line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) return std::nullopt;
  return TListedFile{line.substr(0, tab), line.substr(tab + 1)};
}

}  // namespace sortilex
