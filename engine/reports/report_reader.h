#pragma once

#include <string>

#include "engine/reports/report_formats.h"
#include "engine/reports/report_lines.h"
#include "filesys/file_system.h"

namespace sortilex {

// A report's text up to its end or its first Ctrl+Z, read from an open file
// that is closed afterwards. A failed read or close is thrown as EFailure.
std::string ReadReportText(TFileSystem& file_system, TFileHandle file);

// Opens the report and loads its lines, split as those of `kind` are and,
// for a format that reads byte order marks (or any with
// `unicode_every_format`), converted to UTF-8 from the Unicode form its start
// shows; false when it can't be opened. A failed read or close is thrown as
// EFailure.
bool LoadReportLines(TFileSystem& file_system, const std::string& report_path, TScannerKind kind,
                     TReportLines& lines, bool unicode_every_format = false);

}  // namespace sortilex
