#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/reports/report_formats.h"
#include "engine/reports/report_lines.h"
#include "filesys/file_system.h"

namespace sortilex {

// A report may be a folder of JSON files, each a document pretty-printed as
// a scanning service returns it or one document per line: its regular files that are not hidden,
// in the order of their names, as Windows paths. Empty when `path` is no
// folder (or lies on no drive).
std::optional<std::vector<std::string>> ReportFolderFiles(TFileSystem& file_system,
                                                          const std::string& path);

// The files' texts as the lines of one report, line n the whole of file n
// (in UTF-8, without a byte order mark). A file that can't be opened gives
// an empty line; a failed read is thrown as EFailure.
void LoadDocuments(TFileSystem& file_system, const std::vector<std::string>& files,
                   TReportLines& lines);

// Loads a report file's lines, or for a format that reads folders those of a
// report folder, whose files then fill `files` (line n from file n); false
// when the report can't be opened. A failed read is thrown as EFailure.
bool LoadReportOrFolder(TFileSystem& file_system, const std::string& path, TScannerKind kind,
                        TReportLines& lines, std::vector<std::string>& files,
                        bool unicode_every_format = false);

}  // namespace sortilex
