#include "engine/reports/labels_json_reader.h"

#include <algorithm>
#include <cstdint>
#include <functional>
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

// A document that names no sample but the hash it was asked for: the API
// v2's answer {"response_code": 0, "resource": HASH}, or the API v3's error
// {"error": {"code": "NotFoundError", "message": "File \"HASH\" not found"}}.
// Empty when the document is no such answer.
std::optional<std::string> UnknownSampleOf(const json& document) {
  const json* code = Member(document, "response_code", json::value_t::number_integer);
  if (code == nullptr) code = Member(document, "response_code", json::value_t::number_unsigned);
  if (code != nullptr && code->get<std::int64_t>() == 0) return StringMember(document, "resource");
  const json* error = Member(document, "error", json::value_t::object);
  if (error == nullptr || StringMember(*error, "code") != "NotFoundError") return std::nullopt;
  const std::string message = StringMember(*error, "message").value_or("");
  // The hash stands in the message between quotes.
  const std::size_t open = message.find('"');
  const std::size_t close = open == std::string::npos ? open : message.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return message.substr(open + 1, close - open - 1);
}

// The sample of one document in any of the shapes ParseLabelledSample reads.
std::optional<TLabelledSample> SampleOf(const json& document) {
  if (!document.is_object()) return std::nullopt;
  TLabelledSample sample;
  // API v3: the file object, in its "data" wrapper or without it, as the
  // file feed gives it.
  const json* file = Member(document, "data", json::value_t::object);
  if (file == nullptr) file = &document;
  if (const json* attributes = Member(*file, "attributes", json::value_t::object)) {
    // The service gives URLs, domains and analyses in the same shape, URLs
    // even with their engines' results: only a file object is a sample.
    if (file->contains("type") && StringMember(*file, "type") != "file") return std::nullopt;
    const json* results = Member(*attributes, "last_analysis_results", json::value_t::object);
    if (results == nullptr) return std::nullopt;
    const auto id = file->find("id");
    sample.hashes = HashesOf(*attributes, id == file->end() ? nullptr : &*id);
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

// Calls `each(line, document)` for every document of a text: the whole text
// when it is one JSON value, or else each of its lines that is not blank
// (`document` null where the line is no JSON). An array is a document per
// element, and so is the list the service answers a search, a relationship
// or a batch of hashes with: {"data": [...], "meta": ..., "links": ...}.
// False when neither the text nor any line of it is JSON.
bool ForEachDocument(std::string_view text,
                     const std::function<void(std::size_t, const json*)>& each) {
  const auto documents = [&](std::size_t line, const json& value) {
    const json* list = value.is_array() ? &value : Member(value, "data", json::value_t::array);
    if (list == nullptr) return each(line, &value);
    for (const json& element : *list) each(line, &element);
  };
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
  json whole = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!whole.is_discarded()) {
    documents(1, whole);
    return true;
  }
  TReportLines lines;
  lines.Assign(std::string(text), TLineEnds::Any);
  std::vector<json> parsed(lines.Count());
  bool any = false;
  for (std::size_t k = 1; k <= lines.Count(); ++k) {
    parsed[k - 1] = json::parse(lines.Line(k), nullptr, /*allow_exceptions=*/false);
    any = any || !parsed[k - 1].is_discarded();
  }
  if (!any) return false;
  for (std::size_t k = 1; k <= lines.Count(); ++k) {
    const std::string_view line = lines.Line(k);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (parsed[k - 1].is_discarded()) {
      each(k, nullptr);
    } else {
      documents(k, parsed[k - 1]);
    }
  }
  return true;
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
  return SampleOf(document);
}

std::vector<std::pair<std::string, std::size_t>> EnginesByDetections(const TReportLines& lines) {
  std::map<std::string, std::size_t> detections;
  for (std::size_t n = 1; n <= lines.Count(); ++n) {
    ForEachDocument(lines.Line(n), [&](std::size_t, const json* document) {
      const auto sample = document != nullptr ? SampleOf(*document) : std::nullopt;
      if (!sample) return;
      for (const TEngineVerdict& verdict : sample->verdicts) {
        detections[verdict.engine] += verdict.label ? 1 : 0;
      }
    });
  }
  std::vector<std::pair<std::string, std::size_t>> engines(detections.begin(), detections.end());
  // Stable: engines of as many detections stay in the order of their names.
  std::stable_sort(engines.begin(), engines.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return engines;
}

bool ReadLabelledSamples(std::string_view text, TLineRecords& records) {
  const std::string& engine = records.Options().engine;
  // The notes in the order of their documents, a malformed one as none:
  // they are written only when the text holds some sample, since otherwise
  // the text as a whole is of no form.
  std::vector<std::pair<std::size_t, std::optional<TReportNote>>> notes;
  bool any_read = false;
  ForEachDocument(text, [&](std::size_t line, const json* document) {
    records.AtLine(line);
    std::optional<TLabelledSample> sample =
        document != nullptr ? SampleOf(*document) : std::nullopt;
    const auto unknown = document != nullptr && !sample ? UnknownSampleOf(*document) : std::nullopt;
    if (unknown) {
      notes.push_back({line, TReportNote{TReportNote::TKind::NotKnown,
                                         "Sample " + *unknown + " is not known to the report."}});
    } else if (!sample) {
      notes.push_back({line, std::nullopt});
      return;
    } else if (std::optional<std::string> label = sample->LabelOf(engine)) {
      records.AddHashed(std::move(sample->hashes), std::move(*label));
    } else {
      notes.push_back({line, TReportNote{TReportNote::TKind::NotDetected,
                                         "Sample " + sample->hashes.Shown() + " not detected by " +
                                             engine + "."}});
    }
    any_read = true;
  });
  if (!any_read) return false;
  for (auto& [line, note] : notes) {
    records.AtLine(line);
    if (note) {
      records.Note(note->kind, std::move(note->text));
    } else {
      records.NoteMalformed();
    }
  }
  return true;
}

bool LooksLikeJsonDocuments(std::string_view start) {
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (start[first] == '{' || start[first] == '[');
}

}  // namespace sortilex
