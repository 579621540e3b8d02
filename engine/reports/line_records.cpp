/*
 * Gathers what line readers find and stamps it with the current place, which BeginLine or AtLine
 * must set first. Records that have a path go straight into the infection table, while samples
 * known only by hash wait until AddHashedSamples looks them up in one index. Notes pile up beside
 * them, and TakeNotes hands them over at the end, so it has to follow AddHashedSamples to include
 * the archives that couldn't be read.
 */
#include "engine/reports/line_records.h"

#include <optional>

#include "engine/reports/sample_index.h"

namespace sortilex {

void TLineRecords::BeginLine(std::size_t n) {
  // A folder's file is read as one line.
  line_ = document_files_.empty() ? n : 1;
  file_ = document_files_.empty() ? std::string_view() : document_files_[n - 1];
  within_file_ = false;
}

// Moves the place to line k of the text being read. Inside a folder's file this also makes
// NoteMalformed name the line along with the file, instead of the file alone.
void TLineRecords::AtLine(std::size_t k) {
  line_ = k;
  within_file_ = !file_.empty();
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
  const std::string file = "\"" + std::string(file_) + "\"";
  if (file_.empty()) {
    Note(TReportNote::TKind::Malformed,
         "Line " + std::to_string(line_) + " of the report is malformed.");
  } else if (within_file_) {
    Note(TReportNote::TKind::Malformed,
         "Line " + std::to_string(line_) + " of file " + file + " is malformed.");
  } else {
    Note(TReportNote::TKind::Malformed, "File " + file + " of the report is malformed.");
  }
}

void TLineRecords::Refuse(std::string_view why) {
  // The first refusal stands; later ones don't replace it.
  if (!refusal_) refusal_ = "Line " + std::to_string(line_) + " of the report " + std::string(why);
}

void TLineRecords::PassOver(std::string_view what) {
  // Kinds are told apart by their text and stay in the order first met, which is the order of
  // their notes.
  for (auto& [kind, count] : passed_over_) {
    if (kind == what) {
      ++count;
      return;
    }
  }
  passed_over_.emplace_back(what, 1);
}

std::vector<TReportNote> TLineRecords::TakeNotes() {
  for (const auto& [what, count] : passed_over_) {
    notes_.push_back(
        {TReportNote::TKind::PassedOver, std::to_string(count) + (count == 1 ? " line" : " lines") +
                                             " of the report passed over: " + what + "."});
  }
  passed_over_.clear();
  return std::move(notes_);
}

void TLineRecords::AddHashedSamples(TFileSystem& file_system, const THashingProgress& hashing) {
  // With no hashed samples the index is never built.
  if (hashed_.empty()) return;
  const TSampleIndex index(file_system, options_.samples, options_.hash_samples, hashing,
                           options_.containers);
  for (const TUnreadableContainer& container : index.Unreadable()) {
    notes_.push_back({TReportNote::TKind::Unreadable,
                      "Archive \"" + container.path +
                          "\" can't be read: " + ArchiveFailureText(container.failure) + ".",
                      container.path, container.failure});
  }
  for (THashedSample& sample : hashed_) {
    std::string written = sample.hashes.Shown();
    TSampleLookup found = index.Find(sample.hashes);
    if (found.file) {
      table_.AddFound(std::move(*found.file), std::move(written), std::move(sample.name));
      if (found.contained) {
        table_.SetContained(table_.Count(), std::move(*found.contained));
      } else if (file_system.HasHostPaths()) {
        table_.MarkHostPath(table_.Count());
      }
      if (options_.verify_hashes) table_.ExpectDigest(table_.Count(), sample.hashes.Shown());
    } else if (!found.conflicting.empty()) {
      // Built before `written` is moved from below. For files a and b it ends: different contents:
      // "a", "b".
      std::string why = "Sample " + written + " answers to files of different contents:";
      for (std::size_t k = 0; k < found.conflicting.size(); ++k) {
        why += (k == 0 ? " \"" : ", \"") + found.conflicting[k] + "\"";
      }
      table_.AddMissing(std::move(written), std::move(sample.name), why + ".");
    } else {
      table_.AddMissing(std::move(written), std::move(sample.name));
    }
    // Each branch above added exactly one record, so Count() is this sample's; its place is the
    // one saved by AddHashed, as line_ has since moved on.
    table_.SetLine(table_.Count(), sample.line);
    if (!sample.file.empty()) table_.SetFile(table_.Count(), std::string(sample.file));
  }
}

}  // namespace sortilex
