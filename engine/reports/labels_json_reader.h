#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reports/report_lines.h"
#include "engine/reports/sample_hashes.h"

namespace sortilex {

class TLineRecords;

// One engine's verdict on a sample: its label when it detected the sample.
struct TEngineVerdict {
  std::string engine;
  std::optional<std::string> label;
};

// One sample of a multi-engine report.
struct TLabelledSample {
  TSampleHashes hashes;
  std::vector<TEngineVerdict> verdicts;

  // The label `engine` gave, when it detected the sample.
  std::optional<std::string> LabelOf(std::string_view engine) const;
};

// Reads one JSON document in any of the published shapes: a scanning
// service's file object of its API v3 ({"data": {"attributes": {...,
// "last_analysis_results": {...}}}}, or without "data" as its file feed
// gives it; an object of another "type" is none), its API v2 file report
// ({..., "scans": {...}}), or the simplified form a family labeller takes
// ({..., "av_labels": [[ENGINE, LABEL], ...]}). A detection is a label with
// category "malicious" or "suspicious" (v3), "detected": true (v2), or any
// listed pair. Empty when the text is no such document or names no hash of
// the sample.
std::optional<TLabelledSample> ParseLabelledSample(std::string_view text);

// Reads a text of labels-json, a report file or a file of a report folder:
// the whole text as one document (or an array of them, or the service's list
// answer {"data": [file objects...], "meta": ..., "links": ...}, one sample
// each), or when it is not, each line as one. Each sample is sorted by the
// label of the engine the options name, or noted as not detected by it; an
// answer that the service knows no sample of a hash is noted too. False when
// nothing in the text is of these forms.
bool ReadLabelledSamples(std::string_view text, TLineRecords& records);

// Whether a report begins as JSON does: with an object or an array.
bool LooksLikeJsonDocuments(std::string_view start);

// Every engine a report's samples name, with how many samples it detected,
// most detections first (then by name); what is no sample is passed.
std::vector<std::pair<std::string, std::size_t>> EnginesByDetections(const TReportLines& lines);

}  // namespace sortilex
