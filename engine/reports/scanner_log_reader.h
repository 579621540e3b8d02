#pragma once

#include <optional>
#include <string>

#include "engine/infection_table.h"
#include "engine/report_lines.h"
#include "engine/report_options.h"
#include "engine/report_reading.h"
#include "engine/run_interface.h"
#include "filesys/file_system.h"

namespace sortilex {

// Finds the infection records in the loaded lines with the parser of `kind`.
void ExtractRecords(const TReportLines& lines, TScannerKind kind, TInfectionTable& table,
                    TProgressSink& progress);

// The records of a loaded scanner's report as the run places them:
// extracted, ClamAV's host paths in Windows form (and its names the
// families' with `options.family_names`), the virus names made directory
// names. Relative paths are taken from `relative_base` when given; otherwise
// those of ClamAV from the report's folder, and those of AVP32 and F-Prot stay
// relative, as those scanners always had them. The records' paths point into
// the lines' text, which must outlive the table.
void BuildInfectionTable(const TReportLines& lines, TScannerKind kind,
                         const TReportOptions& options, TFileSystem& file_system,
                         const std::string& report_path, TInfectionTable& table,
                         TProgressSink& progress,
                         const std::optional<std::string>& relative_base = std::nullopt);

}  // namespace sortilex
