#pragma once

#include <optional>
#include <string>

#include "engine/reports/report_formats.h"
#include "filesys/file_system.h"

namespace sortilex {

// What sortlx says besides "Logfile doesn`t match any of supported
// antiviruses." of a report of no format it knows, `report_as_given` named
// as the user wrote it: with --format, what a report of that format holds;
// without, the --format of the format it looks like. Empty when there is
// nothing to add.
std::optional<std::string> UnrecognisedReportMessage(const std::string& report_as_given,
                                                     std::optional<TScannerKind> named_format,
                                                     TFileSystem& file_system,
                                                     const std::string& report_path);

}  // namespace sortilex
