#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/directory_names.h"
#include "engine/identical_contents.h"
#include "engine/plain_store.h"
#include "engine/record_results.h"
#include "engine/reports/infection_table.h"
#include "engine/reports/report_lines.h"
#include "engine/reports/report_notes.h"
#include "engine/reports/report_options.h"
#include "engine/reports/report_recognition.h"
#include "engine/run_interface.h"
#include "engine/staged_samples.h"
#include "engine/tree_writer.h"
#include "filesys/file_system.h"
#include "platform/date_time_text.h"
#include "platform/random_generator.h"
#include "platform/regional_settings.h"
#include "protocol/protocol.h"

namespace sortilex {

// What the system around a run supplies besides the windows.
struct TRunPlatform {
  TFileSystem& file_system;
  TClock& clock;
  TRegionalSettings regional_settings;
  TRandomGenerator& random;
};

// One sorting run, from the click on START to the idle windows again.
class TSortingRun {
 public:
  TSortingRun(std::string caption, std::string report_path, std::string destination_path,
              TSortSwitches switches, TProtocol& protocol, TProgressSink& progress, TRunHost& host,
              TRunPlatform platform);

  // Performs the whole run. A failure to read the report or to append a
  // protocol line is passed on (as EFailure) after the windows are idle again.
  void Execute();
  // Writes the abort lines; every later phase is skipped.
  void AbortRun(std::string_view message);

  // From now on the run asks `stop` whether to end early; when it is
  // requested, no further copy is made and no further original deleted.
  void AllowStop(const TStopRequest& stop) { stop_ = &stop; }
  // From now on `observer` learns of the failure lines and of every
  // record's outcome.
  void ObserveWith(TRunObserver& observer) { observer_ = &observer; }
  // Takes the report's relative paths from the folder `base` (Windows form).
  void TakeRelativePathsFrom(std::string base) { relative_base_ = std::move(base); }
  // How the report is read, when not as a scanner's log recognised by its
  // first line; set before Execute.
  void SetReportOptions(TReportOptions options) { options_ = std::move(options); }
  // From now on `observer` is told of every note the report gives besides
  // its records, as it is written to the protocol.
  void ObserveNotes(TReportNoteObserver& observer) { note_observer_ = &observer; }

  // The report's text is read from `path`, a prepared copy of the report
  // (converted, or taken from a pipe); the protocol still names the report by
  // its own path, and ClamAV's relative paths are still taken from its folder.
  void ReadReportTextFrom(std::string path) { report_text_path_ = std::move(path); }
  // The tree holds its samples as `store` writes them, rather than as files
  // of their own bytes; set before Execute.
  void StoreSamplesWith(TSampleStore& store);
  // Where the tree holds its samples as they are, the files a sealing store
  // wrote there are read back through `sealed` too, so that a sample stands
  // once in either form; set before Execute.
  void ReadSealedSamplesWith(TSampleStore& sealed);

  const TRunCounters& Counters() const { return counters_; }
  // The bytes written into the tree so far: the samples copied, and those
  // taken whole out of their archives though not yet named.
  std::int64_t BytesWritten() const { return bytes_written_; }
  // True once the abort lines were written.
  bool Aborted() const { return aborted_; }
  // True when the run ended early at a stop request.
  bool Stopped() const { return stopped_; }
  // True when the run aborted because the report is of no format it knows
  // (or not of the one named).
  bool ReportUnrecognised() const { return report_unrecognised_; }
  // True when the run finished but some record was not placed or some
  // original not deleted.
  bool Incomplete() const { return failures_ > 0 || flush_failed_; }

 private:
  // The tree's writer for a run or a dry run, writing through the store.
  void MakeWriter();
  // Tells identical contents by the store's form and by the others a tree
  // may hold.
  void TrackIdenticalContents();
  void WriteHeader();
  bool Validate();
  bool LoadReport();
  // Fills the records and writes the report's notes; false after it has
  // aborted the run, since no line is of the report's named format.
  bool ExtractInfections();
  void CreateCollectionTree();
  // A line of the protocol that tells of a directory that failed, and the
  // failure.
  struct TDirectoryLine {
    std::string text;
    TRunFailure failure;
  };
  // Makes the record's letter and virus directories below {dest} and comes
  // back there; returns what failed.
  std::vector<TDirectoryLine> MakeVirusDirectory(std::size_t record);
  // Writes the lines of the directories that failed for the record and
  // tells of the failures, each directory's once.
  void TellDirectoryFailures(std::size_t record, std::vector<TDirectoryLine> lines);
  void PlaceFiles();
  // Places the records from the next one not placed on, in their order:
  // all of them, or only as far as every sample staged from a container
  // before them has arrived or failed.
  void PlaceReadyRecords(bool to_the_end);
  void PlaceFile(std::size_t record);
  // Streams the samples that lie in containers into temporaries in their
  // virus directories, one pass per container, before any record is placed.
  void StageContainedSamples();
  // Places record i's sample staged from a container.
  void PlaceContained(std::size_t record);
  // The SHA-256 of a sample staged whole, read from its temporary unless it
  // was taken on its way; empty when it can't be read.
  const std::string& StagedSha256(TStagedSample& staged);
  // True when record i's sample arrived whole from its container and waits
  // in its temporary to be named.
  bool StagedWhole(std::size_t record) const;
  // Removes the staged temporaries no record took.
  void DropStagedSamples();
  // True when the file at `path` holds contents of this size and SHA-256:
  // the sample within when it is one the store wrote (`stored`), else the
  // file's own.
  bool HoldsContents(const TFilePath& path, bool stored, std::uint64_t size,
                     const std::string& sha256);
  // The record's file goes: an identical one stands at `standing`.
  void DropDuplicate(std::size_t record, const std::string& standing, bool itself);
  // The record's file was not placed at `target`: its contents have
  // `digest`, not the one the report gives; its original stays.
  void ContentsMismatched(std::size_t record, const std::string& path, const std::string& target,
                          const std::string& digest);
  // Places the record's original at `target` in its virus directory
  // `directory`, as a copy or as a kept duplicate.
  void StoreFile(std::size_t record, const TFilePath& original, const std::string& directory,
                 const std::string& target, TPlacement placement);
  // What became of the record's file is known.
  void NoteOutcome(std::size_t record, TPlacement placement, std::string target);
  // The record's file could not be placed at `target`, the call that failed
  // giving `code`; its original stays.
  void CopyFailed(std::size_t record, const std::string& path, const std::string& target,
                  TResultCode code);
  // The name a whole run gives the next record of the name `stored_name` in
  // `directory`, in the report's order: the name itself for the first, then
  // 1-name, 2-name, as duplicates are numbered.
  std::string ReplayedTarget(const std::string& directory, const std::string& stored_name);
  // Whether record i, whose original is gone, was moved by an earlier run:
  // a file stands at `replayed` and, where the report gives a digest, holds
  // contents of it.
  bool MovedAlready(std::size_t i, const std::string& replayed);
  // A new name in `directory` for a file of the name `base` kept beside
  // another of that name, numbered or drawn; writes the line that tells so.
  std::string DuplicateTarget(const std::string& directory, const std::string& base);
  // A file in `directory` with the same contents as the record's original.
  std::optional<std::string> IdenticalInTree(std::size_t record, const std::string& directory);
  // Whether the record's original, opened and checked against its stamp,
  // has the contents of `standing`.
  bool SameAsOriginal(std::size_t record, const TFilePath& standing, bool stored);
  // The record's original was opened as `opened`: unless that is the file
  // stamped (for a link, the file it leads to), a move deletes nothing for
  // the record, since what was read may not be what the name holds.
  void CheckOpenedOriginal(std::size_t record, TFileHandle opened);
  // Marks the records whose original a move may rename into the tree: on the
  // destination's file system, and named by no other record.
  void FindRenamableOriginals();
  // How the run's copies go in its I/O profile.
  TCopyControl CopyControl();
  void RemoveOriginals();
  // Removes the directories the run made that it left empty, every record
  // in them having failed.
  void RemoveEmptyDirectories();
  void WriteSummary();
  void EndRun();

  // True once a stop was requested, which aborts the run the first time.
  bool StopSeen();
  // True once a stop was requested, without aborting the run yet.
  bool StopRequested() const;
  void Append(std::string_view line) { protocol_.Append(line); }
  // Writes `line`, the protocol's words for `failure`, and tells the
  // observer of the failure; a record's first failure is kept for its
  // outcome.
  void Fail(TRunFailure failure, std::string_view line);
  // Writes a line that tells of a failure that the next one told explains
  // (a copy that failed because the contents had another digest).
  void AppendExplainedFailure(std::string_view line) {
    ++failures_;
    Append(line);
  }
  // Writes the abort lines, `message` first, and tells the observer why the
  // run ended.
  void Abort(TRunFailure failure, std::string_view message);
  // Tells the observer of record i, once: what became of its file is known,
  // and of its original, `original`.
  void SettleRecord(std::size_t i, TOriginalFate original);
  // The first failure that befell record i, when one did.
  std::optional<TRunFailure> FailureOf(std::size_t i) const;
  // Settles the records whose file is placed and whose original the run
  // did not get to (it was stopped or aborted).
  void SettleTheRest();
  // Tells the progress indicator that `phase` begins with `max_value` steps.
  void BeginPhase(TRunPhase phase, std::size_t max_value);
  void SetProgress(std::size_t value);
  // The files placed so far: the samples staged out of containers that
  // arrived or failed, and the other records reached.
  void SetCopyProgress() { SetProgress(staged_finished_ + unstaged_reached_); }
  // The record's original: its path and how that is read.
  TFilePath Original(std::size_t record) const;
  // The name under which the record's file is stored: a host path's or a
  // container member's own name made portable, a Windows path's as it is.
  std::string StoredName(std::size_t record, const std::string& base) const;
  // {dest}{letter}\{name} or {dest}{name}: where a record's file goes.
  std::string TargetDirectory(std::size_t record) const;
  // The record's letter directory, as the file system's names count characters.
  std::string Letter(std::size_t record) const;

  const std::string caption_;
  const std::string report_path_;
  // Where the report's text is read; the report itself unless a copy was given.
  std::string report_text_path_;
  const std::string destination_path_;
  const TSortSwitches switches_;
  TProtocol& protocol_;
  TProgressSink& progress_;
  TRunHost& host_;
  TRunPlatform platform_;

  TReportOptions options_;
  TReportNoteObserver* note_observer_ = nullptr;
  TScannerKind kind_ = TScannerKind::skFProt;
  // Kept for the whole run: the records' paths point into its text.
  TReportLines lines_;
  // A report folder's files, line n of `lines_` from file n; empty for a
  // report file.
  std::vector<std::string> report_files_;
  TInfectionTable records_;
  std::string dest_;
  TRunCounters counters_;
  // Per record: what became of its file, once known, and what becomes of its
  // original.
  TRecordResults results_;
  std::size_t failures_ = 0;
  // The virus directories that could not be made or entered, with why: the
  // copies into them fail as a consequence.
  std::unordered_map<std::string, TRunFailure> failed_directories_;
  // The directories whose failure was told, by kind, folder and name.
  std::unordered_set<std::string> told_directory_failures_;
  TRunObserver* observer_ = nullptr;
  std::optional<std::string> relative_base_;
  // The directories the run made, in the order it made them.
  std::vector<std::string> made_directories_;
  // How the tree holds its samples: as they are, unless another store is given.
  TPlainStore plain_store_{platform_.file_system};
  TSampleStore* store_ = &plain_store_;
  // Where the tree is made: the file system, or the plan of a dry run.
  std::unique_ptr<TTreeWriter> writer_;
  // The sealing store of the tree's other files, when its own keeps them as
  // they are.
  TSampleStore* sealed_form_ = nullptr;
  TIdenticalContents identical_{platform_.file_system, *store_, {}};
  // Per taken name ({directory}\\{base}), the latest number a duplicate of it
  // was given.
  std::unordered_map<std::string, std::uint32_t> duplicate_numbers_;
  // Per name ({directory}\\{base}), how many records in the report's order
  // named it so far.
  std::unordered_map<std::string, std::uint32_t> replayed_names_;
  // Per record held in a container, its sample as it arrived.
  std::map<std::size_t, TStagedSample> staged_;
  // Of the records, how many staged samples arrived or failed, and how many
  // others placement reached.
  std::size_t staged_finished_ = 0;
  // The first record not placed yet.
  std::size_t next_to_place_ = 1;
  std::size_t unstaged_reached_ = 0;
  std::int64_t bytes_written_ = 0;
  // How many records were placed by a copy.
  std::size_t copies_placed_ = 0;
  bool aborted_ = false;
  bool report_unrecognised_ = false;
  const TStopRequest* stop_ = nullptr;
  bool stopped_ = false;
  bool flush_failed_ = false;
};

}  // namespace sortilex
