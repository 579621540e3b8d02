#pragma once

#include <optional>
#include <string>

#include "engine/reports/report_formats.h"
#include "engine/reports/sample_containers.h"

namespace sortilex {

// How a run reads its report beyond recognising a scanner's log by its first
// line; the defaults read a scanner's log as ever.
struct TReportOptions {
  // A format named by the user: one of one sample per line (labels-json,
  // family, TSV), or a scanner's log that must still begin as one.
  std::optional<TScannerKind> format = std::nullopt;
  // labels-json: the engine whose label names a sample's directory.
  std::string engine = "";
  // family: a sample of no family is left alone instead of sorted into
  // SINGLETON.
  bool skip_singletons = false;
  // labels-json and family: the folder below which the samples are named by
  // their hashes (a Windows path).
  std::string samples = "";
  // Every file below `samples` is found by the hashes of its contents too,
  // whatever its name.
  bool hash_samples = false;
  // What below `samples` is a container of samples (an archive) and what it
  // holds; without it every file is a sample itself. Not owned.
  TSampleContainers* containers = nullptr;
  // The samples found by their hashes are placed only when their contents
  // have the strongest hash the report gives; a mismatch is a copy error.
  bool verify_hashes = false;
  // ClamAV: one directory per family, not per signature.
  bool family_names = false;
  // CSV: the column whose labels name the samples' directories; empty for
  // the first of the columns of labels known by name.
  std::string label_column = "";
  // A report of any format may be UTF-16 or begin with a UTF-8 byte order
  // mark, as sortlx reads them; the desktop program reads the old scanners'
  // reports byte for byte, as it always has.
  bool unicode_every_format = false;
};

// Whether a report of `format` is converted from the Unicode form its start
// shows before it is read.
inline bool ReadsUnicode(const TReportFormat& format, const TReportOptions& options) {
  return format.byte_order_marks || options.unicode_every_format;
}

}  // namespace sortilex
