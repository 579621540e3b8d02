/*
 * Writes the outcome of a record as a single line of JSON. RecordJsonLine fills a fixed set of
 * keys first, taking the words for placement and original from the two helpers, and then adds the
 * optional keys that have a value. Host paths and the error text come ready from the caller, so
 * nothing here touches the file system.
 */
#include "cli/json_records.h"

#include <nlohmann/json.hpp>

#include "filesys/content_digest.h"
#include "filesys/utf8_text.h"

namespace sortilex {

namespace {

// Keys in the order a reader expects them, not sorted.
using json = nlohmann::ordered_json;

// A planned run changes the words for actions not yet carried out; missing, copy-error and
// already-moved read the same either way.
std::string PlacementText(TPlacement placement, bool planned) {
  switch (placement) {
    case TPlacement::Copied:
      return planned ? "would-copy" : "copied";
    case TPlacement::KeptDuplicate:
      return planned ? "would-keep-duplicate" : "kept-duplicate";
    case TPlacement::DroppedDuplicate:
      return planned ? "would-drop-duplicate" : "dropped-duplicate";
    case TPlacement::Missing:
      return "missing";
    case TPlacement::CopyError:
      return "copy-error";
    case TPlacement::AlreadyMoved:
      return "already-moved";
  }
  return "";
}

// For a planned run a deletion reads "would-delete"; the other two words do not depend on it.
std::string OriginalText(TOriginalFate original, bool planned) {
  switch (original) {
    case TOriginalFate::Kept:
      return "kept";
    case TOriginalFate::Deleted:
      return planned ? "would-delete" : "deleted";
    case TOriginalFate::DeleteError:
      return "delete-error";
  }
  return "";
}

}  // namespace

std::string RecordJsonLine(const TRecordOutcome& outcome, const TRecordHostPaths& host,
                           const std::string& error) {
  // These keys are present in every record, with an empty string where there is no value, so a
  // reader can rely on them.
  json record = {
      {"line", outcome.line},
      {"source", std::string(outcome.source)},
      {"source_host", host.source},
      {"namespace", outcome.form == TPathForm::Host ? "host" : "windows"},
      {"virus", std::string(outcome.virus)},
      {"directory", outcome.directory},
      {"directory_host", host.directory},
      {"target", outcome.target},
      {"target_host", host.target},
      {"placement", PlacementText(outcome.placement, outcome.planned)},
      {"original", OriginalText(outcome.original, outcome.planned)},
  };
  if (!outcome.stored_name.empty()) record["stored_name"] = outcome.stored_name;
  // The three archive keys appear together or not at all.
  if (!outcome.archive.empty()) {
    record["archive"] = outcome.archive;
    record["archive_host"] = host.archive;
    record["member"] = outcome.member;
  }
  if (!outcome.sha256.empty()) record["sha256"] = outcome.sha256;
  if (!error.empty()) record["error"] = error;
  // The replacement done by dump loses the original bytes, so they are kept in hex: "caf" followed
  // by a lone byte 0xE9 gives 636166e9.
  if (!IsUtf8(outcome.source)) record["source_hex"] = LowerHex(outcome.source);
  if (!outcome.report_file.empty()) record["report_file"] = std::string(outcome.report_file);
  // Indent -1 keeps the record on one line. The replace handler matters because the default one
  // throws on invalid UTF-8.
  return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace sortilex
