#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/reports/report_lines.h"

namespace sortilex {

class TLineRecords;

// Who wrote a report: a scanner, recognised by its report's first lines, or,
// for the formats of one sample per line that a user names, the format:
// multi-engine labels in JSON, a family labeller's output, a tab-separated
// list of paths and names, labelled samples in CSV.
enum class TScannerKind { skFProt, skAvp32, skClamAV, skLabelsJson, skFamily, skTsv, skCsv };

// The options of a run that belong to some formats only.
struct TFormatOptions {
  bool engine = false;           // the engine whose label names a sample's directory
  bool samples = false;          // the folder of the samples named by their hashes
  bool hash_samples = false;     // the samples found by their contents' hashes
  bool verify_hashes = false;    // a sample's contents checked against its hash
  bool skip_singletons = false;  // a sample of no family left alone
  bool family_names = false;     // one directory per family, not per signature
  bool label_column = false;     // the column of a table whose labels name the directories
};

// How the paths of a format's records are read.
enum class TPathReading {
  // Windows paths, relative ones taken from the folder the run is told of
  // (and left relative otherwise, as these scanners always had them).
  WindowsAsWritten,
  // Host paths, or Windows paths with a drive letter; relative ones taken
  // from the report's folder unless the run is told of another.
  HostPaths,
  // Samples named by their hashes, found below the folder of the samples.
  HashNames,
};

// One format a report can be of: a row of the table every part of the
// program takes what it needs from.
struct TReportFormat {
  TScannerKind kind;
  // What a user types after --format.
  std::string_view typed_name;
  // How the protocol names the report's kind.
  std::string_view protocol_name;
  // Tells from the start of a report's text that it is of this format (a
  // scanner's log, which needs its first lines also when named); null for a
  // format taken only when named.
  // `named`: the user named the format, so a start of its program's lines
  // alone, without a result, is taken too.
  bool (*recognises)(std::string_view start, bool named);
  TLineEnds line_ends;
  // A UTF-8 byte order mark is passed over and a text of UTF-16 (with its
  // mark) converted, as written by the tools of today.
  bool byte_order_marks;
  // A folder of documents, one sample each, may stand for a report file.
  bool reads_folders;
  TFormatOptions takes;
  // Of the options it takes, those it cannot do without.
  TFormatOptions needs;
  TPathReading paths;
  // Reads one line (or a report folder's document) into `records`; false
  // when the line is of no form of the format. A scanner's log holds lines
  // of any kind, so its readers never say so.
  bool (*read_line)(std::string_view line, TLineRecords& records);
  // What --help says of the format, one string per line.
  std::span<const std::string_view> help;
  // What a report of the format holds, as a refusal names it to a user who
  // named the format: "lines ...".
  std::string_view expected;
  // For a format taken only when named: tells from a report's start that it
  // looks like one, so that a report of no scanner's is pointed to its
  // --format; null for a scanner's log, told by `recognises`.
  bool (*looks_like)(std::string_view start);
};

// Every format, the scanners' logs in the order their first lines are tried.
std::span<const TReportFormat> ReportFormats();

const TReportFormat& FormatOf(TScannerKind kind);

// The format a user names by `typed_name`.
const TReportFormat* FormatTyped(std::string_view typed_name);

}  // namespace sortilex
