#include "engine/reports/labels_json_reader.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/reports/line_records.h"

namespace sortilex {

namespace {

using nlohmann::json;

// The object's member `key` when it is of the given type, else nullptr.
const json* Member(const json& object, const char* key, json::value_t type) {
  const auto found = object.find(key);
  if (found == object.end() || found->type() != type) return nullptr;
  return &*found;
}

std::optional<std::string> StringMember(const json& object, const char* key) {
  const json* member = Member(object, key, json::value_t::string);
  if (member == nullptr) return std::nullopt;
  return member->get<std::string>();
}

// The hashes a document holds in "sha256", "sha1", "md5" (and `id`, the
// service's name for the SHA-256); a value that is no hash is passed over.
TSampleHashes HashesOf(const json& object, const json* id) {
  TSampleHashes hashes;
  for (const char* key : {"md5", "sha1", "sha256"}) {
    if (const auto value = StringMember(object, key)) AddHash(hashes, *value);
  }
  if (id != nullptr && id->is_string() && hashes.sha256.empty()) {
    AddHash(hashes, id->get_ref<const std::string&>());
  }
  return hashes;
}

// API v3: {ENGINE: {"category": ..., "result": LABEL or null}, ...}.
void ReadAnalysisResults(const json& results, TLabelledSample& sample) {
  for (const auto& [engine, result] : results.items()) {
    TEngineVerdict verdict{engine, std::nullopt};
    if (result.is_object()) {
      const auto category = StringMember(result, "category");
      if (category == "malicious" || category == "suspicious") {
        verdict.label = StringMember(result, "result");
      }
    }
    sample.verdicts.push_back(std::move(verdict));
  }
}

// API v2: {ENGINE: {"detected": true, "result": LABEL}, ...}.
void ReadScans(const json& scans, TLabelledSample& sample) {
  for (const auto& [engine, scan] : scans.items()) {
    TEngineVerdict verdict{engine, std::nullopt};
    if (scan.is_object()) {
      const json* detected = Member(scan, "detected", json::value_t::boolean);
      if (detected != nullptr && detected->get<bool>())
        verdict.label = StringMember(scan, "result");
    }
    sample.verdicts.push_back(std::move(verdict));
  }
}

// [[ENGINE, LABEL], ...]: every pair is a detection.
void ReadAvLabels(const json& labels, TLabelledSample& sample) {
  for (const json& pair : labels) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      continue;
    }
    sample.verdicts.push_back({pair[0].get<std::string>(), pair[1].get<std::string>()});
  }
}

}  // namespace

std::optional<std::string> TLabelledSample::LabelOf(std::string_view engine) const {
  for (const TEngineVerdict& verdict : verdicts) {
    if (verdict.engine == engine && verdict.label) return verdict.label;
  }
  return std::nullopt;
}

std::optional<TLabelledSample> ParseLabelledSample(std::string_view text) {
  const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return std::nullopt;
  TLabelledSample sample;
  if (const json* data = Member(document, "data", json::value_t::object)) {
    const json* attributes = Member(*data, "attributes", json::value_t::object);
    if (attributes == nullptr) return std::nullopt;
    const json* results = Member(*attributes, "last_analysis_results", json::value_t::object);
    if (results == nullptr) return std::nullopt;
    const auto id = data->find("id");
    sample.hashes = HashesOf(*attributes, id == data->end() ? nullptr : &*id);
    ReadAnalysisResults(*results, sample);
  } else if (const json* scans = Member(document, "scans", json::value_t::object)) {
    sample.hashes = HashesOf(document, nullptr);
    ReadScans(*scans, sample);
  } else if (const json* labels = Member(document, "av_labels", json::value_t::array)) {
    sample.hashes = HashesOf(document, nullptr);
    ReadAvLabels(*labels, sample);
  } else {
    return std::nullopt;
  }
  if (sample.hashes.Empty()) return std::nullopt;
  return sample;
}

std::vector<std::pair<std::string, std::size_t>> EnginesByDetections(const TReportLines& lines) {
  std::map<std::string, std::size_t> detections;
  for (std::size_t n = 1; n <= lines.Count(); ++n) {
    const auto sample = ParseLabelledSample(lines.Line(n));
    if (!sample) continue;
    for (const TEngineVerdict& verdict : sample->verdicts) {
      detections[verdict.engine] += verdict.label ? 1 : 0;
    }
  }
  std::vector<std::pair<std::string, std::size_t>> engines(detections.begin(), detections.end());
  // Stable: engines of as many detections stay in the order of their names.
  std::stable_sort(engines.begin(), engines.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return engines;
}

bool ReadLabelledSampleLine(std::string_view line, TLineRecords& records) {
  std::optional<TLabelledSample> sample = ParseLabelledSample(line);
  if (!sample) return false;
  const std::string& engine = records.Options().engine;
  std::optional<std::string> label = sample->LabelOf(engine);
  if (!label) {
    records.Note(TReportNote::TKind::NotDetected,
                 "Sample " + sample->hashes.Shown() + " not detected by " + engine + ".");
    return true;
  }
  records.AddHashed(std::move(sample->hashes), std::move(*label));
  return true;
}

}  // namespace sortilex
