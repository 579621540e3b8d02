#include <algorithm>

#include "engine/directory_names.h"
#include "engine/reports/record_reader.h"
#include "engine/sorting_run.h"

namespace sortilex {

bool TSortingRun::ExtractInfections() {
  const TReportFormat& format = FormatOf(kind_);
  const TLineProgress progress = [this](std::size_t line) { SetProgress(line); };
  const THashingProgress hashing = [this](std::size_t done, std::size_t total) {
    if (done == 0) BeginPhase(TRunPhase::HashingSamples, total);
    SetProgress(done);
  };
  const TReportRead read = ReadReport(format,
                                      {.lines = lines_,
                                       .document_files = report_files_,
                                       .options = options_,
                                       .file_system = platform_.file_system,
                                       .report_path = report_path_,
                                       .relative_base = relative_base_,
                                       .progress = progress,
                                       .hashing = hashing},
                                      records_);
  if (read.refusal) {
    AbortRun(*read.refusal);
    return false;
  }
  // A scanner's log is told by its first line; a report of a format the
  // user named is of it only when some line is, or when it holds nothing but
  // blank lines: a run with nothing to do.
  const bool malformed = std::ranges::any_of(read.notes, [](const TReportNote& note) {
    return note.kind == TReportNote::TKind::Malformed;
  });
  if (format.recognises == nullptr && read.well_formed == 0 && malformed) {
    report_unrecognised_ = true;
    AbortRun("Logfile doesn`t match any of supported antiviruses.");
    return false;
  }
  for (const TReportNote& note : read.notes) {
    Append(note.text);
    if (note_observer_ != nullptr) note_observer_->Noted(note);
  }
  MakeDirectoryNames(records_, kind_, progress_);
  return true;
}

}  // namespace sortilex
