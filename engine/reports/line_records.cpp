#include "engine/reports/line_records.h"

#include <optional>

#include "engine/reports/sample_index.h"

namespace sortilex {

void TLineRecords::BeginLine(std::size_t n) {
  report_line_ = n;
  // A folder's file holds one document, read as one line.
  line_ = document_files_.empty() ? n : 1;
  file_ = document_files_.empty() ? std::string_view() : document_files_[n - 1];
}

void TLineRecords::Add(std::string_view path, std::string_view name) {
  table_.Add(path, name);
  table_.SetLine(table_.Count(), line_);
  if (!file_.empty()) table_.SetFile(table_.Count(), std::string(file_));
}

void TLineRecords::AddHashed(TSampleHashes hashes, std::string name) {
  hashed_.push_back({std::move(hashes), std::move(name), line_, file_});
}

void TLineRecords::Note(TReportNote::TKind kind, std::string text) {
  notes_.push_back({kind, std::move(text)});
}

void TLineRecords::NoteMalformed() {
  Note(TReportNote::TKind::Malformed,
       file_.empty() ? "Line " + std::to_string(report_line_) + " of the report is malformed."
                     : "File \"" + std::string(file_) + "\" of the report is malformed.");
}

void TLineRecords::AddHashedSamples(TFileSystem& file_system) {
  if (hashed_.empty()) return;
  const TSampleIndex index(file_system, options_.samples);
  for (THashedSample& sample : hashed_) {
    std::string written = sample.hashes.Shown();
    if (std::optional<std::string> path = index.Find(sample.hashes)) {
      table_.AddFound(std::move(*path), std::move(written), std::move(sample.name));
      if (options_.verify_hashes) table_.ExpectDigest(table_.Count(), sample.hashes.Shown());
    } else {
      table_.AddMissing(std::move(written), std::move(sample.name));
    }
    table_.SetLine(table_.Count(), sample.line);
    if (!sample.file.empty()) table_.SetFile(table_.Count(), std::string(sample.file));
  }
}

}  // namespace sortilex
