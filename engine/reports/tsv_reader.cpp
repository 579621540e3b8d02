/*
 * Splits a line at its first TAB into path and name; the check of a report's start and the reading
 * of its lines share one parser, so both accept the same lines.
 */
#include "engine/reports/tsv_reader.h"

#include "engine/reports/line_records.h"
#include "engine/reports/report_lines.h"

namespace sortilex {

std::optional<TListedFile> ParseListedFile(std::string_view line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) return std::nullopt;
  // Both parts are views into the line's text, and a further TAB stays in the name.
  return TListedFile{line.substr(0, tab), line.substr(tab + 1)};
}

bool ReadListedFileLine(std::string_view line, TLineRecords& records) {
  const std::optional<TListedFile> listed = ParseListedFile(line);
  if (!listed) return false;
  records.Add(listed->path, listed->name);
  return true;
}

bool LooksLikeListedFiles(std::string_view start) {
  return ParseListedFile(FirstLineOfContent(start)).has_value();
}

}  // namespace sortilex
