#pragma once

#include <string>

#include "engine/reports/report_formats.h"
#include "engine/reports/report_options.h"
#include "filesys/file_system.h"

namespace sortilex {

enum class TRecognition { NoFile, NotRecognised, Recognised };

struct TReportRecognition {
  TRecognition outcome;
  TScannerKind kind = TScannerKind::skFProt;  // when Recognised
  // When NoFile: why there is none to read (no file of that name).
  TResultCode code = result::kSuccess;
};

// Tells which scanner wrote a report from its first lines; writes nothing. A
// report of a format the user named (`options.format`): any file, or for a
// format that reads folders also a folder of documents, is taken as of that
// format, which its lines tell; a scanner's log must still begin as one,
// unless it holds nothing but blanks. A report read as Unicode
// (ReadsUnicode) is recognised in UTF-8.
TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path,
                                   const TReportOptions& options = {});

// The format taken only when named that a report no scanner wrote looks
// like, read as Unicode where its start shows it; null when it looks like
// none.
const TReportFormat* FormatItLooksLike(TFileSystem& file_system, const std::string& report_path);

}  // namespace sortilex
