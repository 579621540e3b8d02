#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/infection_table.h"
#include "engine/report_lines.h"
#include "engine/report_notes.h"
#include "engine/report_options.h"
#include "engine/run_interface.h"
#include "filesys/file_system.h"

namespace sortilex {

// What reading a report of one sample per line found besides its records.
struct TListedExtraction {
  // The lines of the report's format; none means the report is not of it.
  std::size_t well_formed = 0;
  std::vector<TReportNote> notes;
};

// Reads the records of a report of one sample per line (labels-json, family,
// TSV). A line of samples named by hashes becomes a record of the sample's
// file below `options.samples`, or a missing record named by the hash; a
// TSV path is taken as ClamAV's host paths are, a relative one from the folder
// `relative_base` (Windows form). Blank lines are passed over.
// `document_files` names the files a report folder's lines came from, one per
// line, and is empty for a report file. The records' paths may point into the
// lines' text, which must outlive the table.
TListedExtraction ExtractListedRecords(const TReportLines& lines, TScannerKind kind,
                                       const TReportOptions& options,
                                       const std::vector<std::string>& document_files,
                                       TFileSystem& file_system, const std::string& relative_base,
                                       TInfectionTable& table, TProgressSink& progress);

}  // namespace sortilex
