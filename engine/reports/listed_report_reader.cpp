/*
 * Reads a report of one sample per line into the table. ExtractListedRecords hands each line to
 * one TListedReader, which picks the parser by the report's kind. A TSV line becomes a record at
 * once, while a sample named by its hashes waits in a queue until the lines are read, so that the
 * folder of samples is indexed only once. Notes gather in the reader along the way and are moved
 * out last.
 */
#include "engine/listed_records.h"

#include <optional>

#include "engine/family_labels.h"
#include "engine/host_paths.h"
#include "engine/labels_json.h"
#include "engine/progress_value.h"
#include "engine/sample_index.h"
#include "engine/tsv_list.h"

namespace sortilex {

namespace {

// The directory of a sample for which a family labeller found no family.
constexpr std::string_view kSingletons = "SINGLETON";

// A sample named by its hashes, waiting for the index of the samples.
struct THashedSample {
  TSampleHashes hashes;
  std::string name;
};

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string::npos; }

class TListedReader {
 public:
  TListedReader(const TReportOptions& options, const std::vector<std::string>& document_files,
                TInfectionTable& table)
      : options_(options), document_files_(document_files), table_(table) {}

  // Reads a line that is not blank; false when it is of no known form.
  bool Read(TScannerKind kind, std::string_view line) {
    switch (kind) {
      case TScannerKind::skLabelsJson:
        return ReadLabelledSample(line);
      case TScannerKind::skFamily:
        return ReadFamily(line);
      case TScannerKind::skTsv:
        return ReadListedFile(line);
      default:
        return false;
    }
  }

  // Takes the 1-based line number n. In a folder, line n came from file n, so n = 3 names
  // document_files_[2]; a list that is not empty must have an entry for every line.
  void NoteMalformed(std::size_t n) {
    Note(TReportNote::TKind::Malformed,
         document_files_.empty()
             ? "Line " + std::to_string(n) + " of the report is malformed."
             : "File \"" + document_files_[n - 1] + "\" of the report is malformed.");
  }

  // Adds the hashed samples' records, their files found in one index.
  void AddHashedSamples(TFileSystem& file_system) {
    // With nothing queued no index is built, so a TSV report leaves options_.samples unused here.
    if (hashed_.empty()) return;
    const TSampleIndex index(file_system, options_.samples);
    for (THashedSample& sample : hashed_) {
      if (std::optional<std::string> path = index.Find(sample.hashes)) {
        table_.AddOwned(std::move(*path), sample.name);
        // Records count from 1, so right after AddOwned the count is the new record's number;
        // adding another record in between would tie the digest to the wrong one.
        if (options_.verify_hashes) table_.ExpectDigest(table_.Count(), sample.hashes.Shown());
      } else {
        table_.AddMissing(sample.hashes.Shown(), sample.name);
      }
    }
  }

  std::vector<TReportNote> TakeNotes() { return std::move(notes_); }

 private:
  bool ReadLabelledSample(std::string_view line) {
    std::optional<TLabelledSample> sample = ParseLabelledSample(line);
    if (!sample) return false;
    std::optional<std::string> label = sample->LabelOf(options_.engine);
    if (!label) {
      // The line is of the format even though the chosen engine gave no label, so it counts as
      // well formed and leaves only a note.
      Note(TReportNote::TKind::NotDetected,
           "Sample " + sample->hashes.Shown() + " not detected by " + options_.engine + ".");
      return true;
    }
    hashed_.push_back({std::move(sample->hashes), std::move(*label)});
    return true;
  }

  bool ReadFamily(std::string_view line) {
    std::optional<TFamilyLine> family = ParseFamilyLine(line);
    if (!family) return false;
    // An empty family means the labeller found none: with skip_singletons the sample gets a note
    // and no record, otherwise it is queued under SINGLETON.
    if (family->family.empty() && options_.skip_singletons) {
      Note(TReportNote::TKind::NoFamily, "Sample " + family->hash + " has no family.");
      return true;
    }
    THashedSample sample;
    AddHash(sample.hashes, family->hash);
    sample.name = family->family.empty() ? std::string(kSingletons) : std::move(family->family);
    hashed_.push_back(std::move(sample));
    return true;
  }

  bool ReadListedFile(std::string_view line) {
    const std::optional<TListedFile> listed = ParseListedFile(line);
    if (!listed) return false;
    table_.Add(listed->path, listed->name);
    return true;
  }

  void Note(TReportNote::TKind kind, std::string text) {
    notes_.push_back({kind, std::move(text)});
  }

  const TReportOptions& options_;
  const std::vector<std::string>& document_files_;
  TInfectionTable& table_;
  std::vector<THashedSample> hashed_;
  std::vector<TReportNote> notes_;
};

}  // namespace

TListedExtraction ExtractListedRecords(const TReportLines& lines, TScannerKind kind,
                                       const TReportOptions& options,
                                       const std::vector<std::string>& document_files,
                                       TFileSystem& file_system, const std::string& relative_base,
                                       TInfectionTable& table, TProgressSink& progress) {
  TListedReader reader(options, document_files, table);
  TListedExtraction extraction;
  for (std::size_t n = 1; n <= lines.Count(); ++n) {
    progress.SetProgress(ProgressValue(n));
    // A folder's file holds one document, so an empty one is no sample.
    if (document_files.empty() && IsBlank(lines.Line(n))) continue;
    if (reader.Read(kind, lines.Line(n))) {
      ++extraction.well_formed;
    } else {
      reader.NoteMalformed(n);
    }
  }
  reader.AddHashedSamples(file_system);
  // Only TSV lines bring paths of their own; the other kinds' paths come from the sample index.
  if (kind == TScannerKind::skTsv) ResolveHostPaths(table, file_system, relative_base);
  extraction.notes = reader.TakeNotes();
  return extraction;
}

}  // namespace sortilex
