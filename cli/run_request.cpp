#include "cli/run_request.h"

#include <filesystem>
#include <system_error>

#include "filesys/drive_mapping.h"
#include "filesys/windows_path.h"

namespace sortilex {

namespace {

// The REPORT that stands for standard input.
constexpr std::string_view kStandardInput = "-";

std::optional<std::string> WindowsForm(TFileSystem& file_system, const std::string& path) {
  const bool windows_path = path.find('\\') != std::string::npos || StartsWithDrive(path);
  if (path.empty() || windows_path) return path;
  return file_system.ToWindowsPath(path);
}

// Absolute, since the run changes the current directory; empty when the
// path lies on no drive.
std::optional<std::string> AbsoluteWindowsForm(TFileSystem& file_system, const std::string& path) {
  const auto host = file_system.ToHostPath(WindowsForm(file_system, path).value_or(""));
  return host ? file_system.ToWindowsPath(*host) : std::nullopt;
}

// Empty when the drive is mapped.
std::optional<TUsageError> MapDrive(TSystemFileSystem& file_system, const std::string& value) {
  const std::optional<TDriveMapping> mapping = ParseDriveMapping(value);
  if (!mapping) return TUsageError{"bad --drive value \"" + value + "\": expected X:=HOSTDIR"};
  switch (MapHostDrive(file_system, *mapping)) {
    case TMapDriveResult::Mapped:
      return std::nullopt;
    case TMapDriveResult::NoSuchDirectory:
      return TUsageError{"--drive " + value + ": no such directory"};
    case TMapDriveResult::SystemDrivesOnly:
      break;
  }
  return TUsageError{"--drive: on Windows the drives are the system's own"};
}

// True when both paths name one existing file.
bool SameFile(TFileSystem& file_system, const std::string& one, const std::string& other) {
  const auto one_host = file_system.ToHostPath(one);
  const auto other_host = file_system.ToHostPath(other);
  std::error_code failed;
  return one_host && other_host && std::filesystem::equivalent(*one_host, *other_host, failed);
}

}  // namespace

std::variant<TRunRequest, TUsageError> ResolveCommandLine(const TCommandLine& line,
                                                          TSystemFileSystem& file_system) {
  for (const std::string& drive : line.drives) {
    if (auto error = MapDrive(file_system, drive)) return *error;
  }
  TRunRequest request{.switches = line.switches,
                      .quiet = line.quiet,
                      .verbose = line.verbose,
                      .json = line.json,
                      .report_from_stdin = line.report == kStandardInput,
                      .report_encoding = line.report_encoding};
  if (line.log_file) {
    request.log_file = AbsoluteWindowsForm(file_system, *line.log_file);
    if (!request.log_file) {
      return TUsageError{"the --log file " + *line.log_file + " lies on no drive"};
    }
  }
  request.report_options = line.report_options;
  // A report saved on Windows today is UTF-16 or begins with a byte order
  // mark, whichever scanner wrote it.
  request.report_options.unicode_every_format = true;
  if (const std::string& samples = line.report_options.samples; !samples.empty()) {
    const auto folder = WindowsForm(file_system, samples);
    const auto host = folder ? file_system.ToHostPath(*folder) : std::nullopt;
    std::error_code failed;
    if (!host || !std::filesystem::is_directory(*host, failed)) {
      return TUsageError{"--samples " + samples + ": no such directory"};
    }
    request.report_options.samples = *folder;
  }
  const auto report = request.report_from_stdin ? std::optional(line.report)
                                                : WindowsForm(file_system, line.report);
  if (!report) return TUsageError{line.report + " lies on no drive"};
  const auto destination = WindowsForm(file_system, line.destination);
  if (!destination) return TUsageError{line.destination + " lies on no drive"};
  // The one place that chooses the folder of relative source paths; without
  // --base the run takes the report's folder (ClamAV) or keeps them relative,
  // and a report from standard input has the working directory for its folder.
  if (line.base) {
    request.base = AbsoluteWindowsForm(file_system, *line.base);
    if (!request.base) return TUsageError{"--base " + *line.base + " lies on no drive"};
  } else if (request.report_from_stdin) {
    request.base = AbsoluteWindowsForm(file_system, ".");
    if (!request.base) return TUsageError{"the working directory lies on no drive"};
  }
  if (request.log_file && !request.report_from_stdin &&
      SameFile(file_system, *request.log_file, *report)) {
    return TUsageError{"--log " + *line.log_file +
                       " names the report: the protocol would be written into it"};
  }
  request.report = *report;
  request.destination = *destination;
  return request;
}

}  // namespace sortilex
