#pragma once

#include <string>
#include <string_view>

#include "engine/report_lines.h"
#include "filesys/file_system.h"

namespace sortilex {

// Who wrote a report: a scanner, recognised by its report's first lines, or,
// for the formats of one sample per line that a user names, the format:
// multi-engine labels in JSON, a family labeller's output, a tab-separated
// list of paths and names.
enum class TScannerKind { skFProt, skAvp32, skClamAV, skLabelsJson, skFamily, skTsv };

// True for the formats of one sample per line.
inline bool IsListedFormat(TScannerKind kind) {
  return kind == TScannerKind::skLabelsJson || kind == TScannerKind::skFamily ||
         kind == TScannerKind::skTsv;
}

// "F-Prot", "Avp 32", "ClamAV", "labels-json", "family" or "TSV", as the
// protocol names the report's kind.
std::string_view ScannerKindText(TScannerKind kind);

enum class TRecognition { NoFile, NotRecognised, Recognised };

struct TReportRecognition {
  TRecognition outcome;
  TScannerKind kind = TScannerKind::skFProt;  // when Recognised
};

// Tells from its first line which scanner wrote a report; writes nothing.
TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path);
// A report of a format the user named: any file, or for labels-json also a
// folder of documents, is taken as of that format, which its lines tell.
TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path,
                                   TScannerKind named_format);

// A report's text up to its end or its first Ctrl+Z, read from an open file
// that is closed afterwards. A failed read or close is thrown as EFailure.
std::string ReadReportText(TFileSystem& file_system, TFileHandle file);

// How the lines of a report of `kind` end.
TLineEnds LineEndsOf(TScannerKind kind);

// Opens the report and loads its lines; false when it can't be opened. A
// failed read or close is thrown as EFailure.
bool LoadReportLines(TFileSystem& file_system, const std::string& report_path, TScannerKind kind,
                     TReportLines& lines);

}  // namespace sortilex
