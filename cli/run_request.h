#pragma once

#include <optional>
#include <string>
#include <variant>

#include "cli/command_line.h"
#include "filesys/system_file_system.h"

namespace sortilex {

// A run that sortlx can start: its paths in the Windows form the run speaks.
struct TRunRequest {
  std::string report = "";
  std::string destination = "";
  TSortSwitches switches = {};
  // The folder of the samples in Windows form.
  TReportOptions report_options = {};
  // Absolute, since the run changes the current directory.
  std::optional<std::string> log_file = std::nullopt;
  // The folder relative source paths are taken from, when not the default.
  std::optional<std::string> base = std::nullopt;
  bool quiet = false;
  bool verbose = false;
  bool json = false;
  // REPORT was "-": the report is read from standard input before the run,
  // which sees it under the name "-".
  bool report_from_stdin = false;
  // The code page the report is converted from before the run, as given.
  std::optional<std::string> report_encoding = std::nullopt;
};

// Maps the command line's drives on the file system, then turns host paths
// into Windows paths; a path with a drive letter or a backslash is taken as a
// Windows path already.
std::variant<TRunRequest, TUsageError> ResolveCommandLine(const TCommandLine& line,
                                                          TSystemFileSystem& file_system);

}  // namespace sortilex
