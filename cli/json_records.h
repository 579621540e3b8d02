#pragma once

#include <string>

#include "engine/run_interface.h"

namespace sortilex {

// The paths of a record on the host system, each empty when there is none.
struct TRecordHostPaths {
  std::string source;
  std::string directory;
  std::string target;
  std::string archive = "";  // for a sample held in an archive
};

// A record's outcome as one line of JSON (without its line end): the report's
// line, source, source_host, virus, directory, directory_host, target,
// target_host, placement, original, sha256 when hashed and error (the
// system's reason) when `error` is not empty. Bytes that are not UTF-8 are
// written as U+FFFD; the source's exact bytes then follow as source_hex.
std::string RecordJsonLine(const TRecordOutcome& outcome, const TRecordHostPaths& host,
                           const std::string& error);

}  // namespace sortilex
