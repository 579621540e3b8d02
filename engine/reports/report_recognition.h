#pragma once

#include <string>

#include "engine/reports/report_formats.h"
#include "filesys/file_system.h"

namespace sortilex {

enum class TRecognition { NoFile, NotRecognised, Recognised };

struct TReportRecognition {
  TRecognition outcome;
  TScannerKind kind = TScannerKind::skFProt;  // when Recognised
};

// Tells from its first line which scanner wrote a report; writes nothing.
TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path);
// A report of a format the user named: any file, or for a format that reads
// folders also a folder of documents, is taken as of that format, which its
// lines tell; a scanner's log must still begin as one, unless it holds
// nothing but blanks.
TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path,
                                   TScannerKind named_format);

}  // namespace sortilex
