#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/reports/infection_table.h"
#include "engine/reports/report_formats.h"
#include "engine/reports/report_lines.h"
#include "engine/reports/report_notes.h"
#include "engine/reports/report_options.h"
#include "engine/reports/sample_index.h"
#include "filesys/file_system.h"

namespace sortilex {

// Told of each line's number, from 1, as it is read.
using TLineProgress = std::function<void(std::size_t line)>;

// What a report's reader is given besides the table it fills.
struct TReadInput {
  const TReportLines& lines;
  // The files a report folder's lines came from, line n from file n; empty
  // for a report file.
  const std::vector<std::string>& document_files;
  const TReportOptions& options;
  TFileSystem& file_system;
  // The report (a Windows path): relative host paths are taken from its
  // folder unless `relative_base` names another.
  const std::string& report_path;
  const std::optional<std::string>& relative_base;
  const TLineProgress& progress;
  // Told how far the hashing of the samples' contents has got, when the
  // options ask for it.
  THashingProgress hashing = nullptr;
};

// What reading a report found besides its records.
struct TReportRead {
  // The lines of the report's format; none, while some line is of no form,
  // means a report of a format taken only when named is not of it.
  std::size_t well_formed = 0;
  std::vector<TReportNote> notes;
  // Why the report can't be sorted as it is, read no further.
  std::optional<std::string> refusal;
};

// Reads the records of the report's lines as the report wrote them, blank
// lines passed over; a line of a format taken only when named that is of no
// form of it is noted. The samples named by hashes are looked up below
// `options.samples`: a record of the sample's file, or a missing record named
// by the hash. The records' paths may point into the lines' text, which must
// outlive the table.
TReportRead ReadRecords(const TReportFormat& format, const TReadInput& input,
                        TInfectionTable& table);

// The records as the run places them: read, their paths read as the format's
// are (in Windows form), and with `options.family_names` ClamAV's names the
// families'.
TReportRead ReadReport(const TReportFormat& format, const TReadInput& input,
                       TInfectionTable& table);

}  // namespace sortilex
