#include "engine/reports/record_reader.h"

#include "engine/reports/clamav_family_names.h"
#include "engine/reports/host_paths.h"
#include "engine/reports/line_records.h"
#include "engine/reports/relative_paths.h"

namespace sortilex {

namespace {

// A line of a report read whole (JSON documents) may hold line ends.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

TReportRead ReadRecords(const TReportFormat& format, const TReadInput& input,
                        TInfectionTable& table) {
  TLineRecords records(input.options, input.document_files, table);
  TReportRead read;
  for (std::size_t n = 1; n <= input.lines.Count(); ++n) {
    input.progress(n);
    const std::string_view line = input.lines.Line(n);
    // A folder's file holds one document, so an empty one is no sample.
    if (input.document_files.empty() && IsBlank(line)) continue;
    records.BeginLine(n);
    if (format.read_line(line, records)) {
      ++read.well_formed;
    } else {
      // Of no form as a whole, whichever of its lines the reader tried.
      records.BeginLine(n);
      records.NoteMalformed();
    }
    if (records.Refusal()) break;
  }
  read.refusal = records.Refusal();
  if (!read.refusal) records.AddHashedSamples(input.file_system, input.hashing);
  read.notes = records.TakeNotes();
  return read;
}

TReportRead ReadReport(const TReportFormat& format, const TReadInput& input,
                       TInfectionTable& table) {
  TReportRead read = ReadRecords(format, input, table);
  switch (format.paths) {
    case TPathReading::WindowsAsWritten:
      if (input.relative_base) ResolveRelativeWindowsPaths(table, *input.relative_base);
      break;
    case TPathReading::HostPaths:
      ResolveHostPaths(table, input.file_system,
                       input.relative_base.value_or(FolderOf(input.report_path)));
      break;
    case TPathReading::HashNames:
      break;
  }
  if (input.options.family_names && format.takes.family_names) {
    UseClamAVFamilyNames(table);
  }
  table.FitToRecords();
  return read;
}

}  // namespace sortilex
