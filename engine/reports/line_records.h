#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reports/infection_table.h"
#include "engine/reports/report_notes.h"
#include "engine/reports/report_options.h"
#include "engine/reports/sample_hashes.h"
#include "engine/reports/sample_index.h"
#include "filesys/file_system.h"

namespace sortilex {

// Where a format's line reader puts what it finds in one line: records,
// samples named by their hashes, notes. Every record is told of the line it
// came from.
class TLineRecords {
 public:
  // `document_files` names the files a report folder's lines came from, one
  // per line, and is empty for a report file.
  TLineRecords(const TReportOptions& options, const std::vector<std::string>& document_files,
               TInfectionTable& table)
      : options_(options), document_files_(document_files), table_(table) {}

  const TReportOptions& Options() const { return options_; }

  // What follows comes from line n of the report (file n of a folder).
  void BeginLine(std::size_t n);
  // What follows comes from line k of the text BeginLine began: of a report
  // read as one line, or of a folder's file read line by line.
  void AtLine(std::size_t k);
  // A record whose path and name point into the report's text, which must
  // outlive the table.
  void Add(std::string_view path, std::string_view name);
  // A sample named by its hashes, placed once the samples are looked up.
  void AddHashed(TSampleHashes hashes, std::string name);
  void Note(TReportNote::TKind kind, std::string text);
  // Notes that the current line is of no known form.
  void NoteMalformed();
  // The line can't be read as its format asks, and guessing would sort the
  // whole report wrong: the run is aborted with "Line {n} of the report
  // {why}" (the first given).
  void Refuse(std::string_view why);
  const std::optional<std::string>& Refusal() const { return refusal_; }
  // Counts a line that is no record but of a kind its program writes (a
  // warning, a progress line); each kind is one note at the end, "{count}
  // lines of the report passed over: {what}.".
  void PassOver(std::string_view what);

  // What a format's reader keeps from line to line of one report (a header
  // row's columns, a prefix every line must carry): made the first time it
  // is asked for, dropped with the report.
  template <typename TState>
  TState& ReaderState() {
    if (!state_) state_ = std::make_unique<THeld<TState>>();
    return static_cast<THeld<TState>&>(*state_).state;
  }

  // Adds the hashed samples' records, their files found in one index of the
  // folder of the samples; `hashing` is told of the progress when the
  // options ask for the samples' contents to be hashed.
  void AddHashedSamples(TFileSystem& file_system, const THashingProgress& hashing);
  // The notes, those of the lines passed over last.
  std::vector<TReportNote> TakeNotes();

 private:
  struct THeldState {
    virtual ~THeldState() = default;
  };
  template <typename TState>
  struct THeld : THeldState {
    TState state;
  };

  // A sample named by its hashes, waiting for the index of the samples.
  struct THashedSample {
    TSampleHashes hashes;
    std::string name;
    std::size_t line;
    std::string_view file;
  };

  const TReportOptions& options_;
  const std::vector<std::string>& document_files_;
  TInfectionTable& table_;
  // The line within its file, and the file of a report folder it is from.
  std::size_t line_ = 0;
  std::string_view file_;
  // The line is one of a folder's file read line by line.
  bool within_file_ = false;
  std::optional<std::string> refusal_;
  std::vector<THashedSample> hashed_;
  std::vector<TReportNote> notes_;
  // The lines passed over, by kind, in the order each kind first came.
  std::vector<std::pair<std::string, std::size_t>> passed_over_;
  std::unique_ptr<THeldState> state_;
};

}  // namespace sortilex
