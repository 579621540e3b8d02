#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/run_failure.h"
#include "filesys/file_system.h"

namespace sortilex {

// What a front end hands a run and gets back from it: the switches, the
// progress indicator and the host the run drives, and the run's counters.

// How a run does its I/O. Both give the same protocol, tree and contents.
enum class TIoProfile {
  // The desktop program's: every copy in 2 KiB blocks, every file system call
  // made for every record.
  Exact,
  // As fast as the disk allows: copies through the kernel (a reflink where the
  // file system shares extents), moves by rename where that ends the same as
  // copy-then-delete, each directory of the tree made once.
  Fast
};

struct TSortSwitches {
  bool MoveFiles = false;
  bool KeepDuplicates = true;
  bool SortIntoSubdirs = true;
  // Plans the run without changing anything on disk.
  bool DryRun = false;
  // Computes the SHA-256 of every placed file while it is copied.
  bool HashContents = false;
  // A file whose contents already stand in its virus directory is not
  // stored again. Contents are hashed only where a file of the same size
  // stands there.
  bool SkipIdentical = false;
  // A kept duplicate is named with the first free number counting up from 1,
  // so that a dry run plans the names its run gives and two runs over the
  // same input name alike; otherwise the number is drawn at random.
  bool NumberedDuplicates = false;
  // Each copy gets its source's last-modified time, as `cp -p` keeps it.
  bool PreserveModificationTime = false;
  // With MoveFiles and numbered duplicates: a record whose original is gone
  // was moved already when the file a whole run gives it stands in the tree
  // (the name its place in the report gives, and its contents where the
  // report gives a digest), as a run stopped halfway and run again finds it.
  bool RecognizeMovedOriginals = false;
  TIoProfile IoProfile = TIoProfile::Exact;
};

// The parts of a run that each start the progress anew, in the order they
// come.
enum class TRunPhase {
  ReadingReport,
  // Only when the samples are found by the hashes of their contents.
  HashingSamples,
  NamingDirectories,
  CreatingDirectories,
  CopyingFiles,
  RemovingOriginals
};

// The progress indicator a run drives. The sink holds Progress within
// 0..MaxValue. Every phase begins with BeginPhase, then Progress set to 0,
// then the phase's MaxValue.
class TProgressSink {
 public:
  virtual ~TProgressSink() = default;
  // For an indicator that names the phase; a plain bar has no use for it.
  virtual void BeginPhase(TRunPhase /*phase*/) {}
  virtual void SetProgress(std::int32_t value) = 0;
  virtual void SetMaxValue(std::int32_t value) = 0;
};

// What a run needs of the windows besides protocol and progress.
class TRunHost {
 public:
  virtual ~TRunHost() = default;
  virtual void SetStartEnabled(bool enabled) = 0;
  virtual void ShowProtocol() = 0;
};

// A wish from outside that a run stop early, such as a signal a front end
// caught. The run asks it between records and between the chunks of a copy;
// asking must be cheap.
class TStopRequest {
 public:
  virtual ~TStopRequest() = default;
  virtual bool Requested() const = 0;
  // The line the run's abort lines begin with, once requested.
  virtual std::string Message() const = 0;
};

struct TRunCounters {
  std::int32_t NewFiles = 0;
  // 64 bits, so that a run of more than 2 GiB still adds up.
  std::int64_t BytesCopied = 0;
  std::int32_t Duplicates = 0;
  std::int32_t Errors = 0;
};

// What became of a record's file. A dry run's outcomes are the ones a real
// run would have had.
enum class TPlacement {
  Copied,
  KeptDuplicate,
  DroppedDuplicate,
  Missing,
  CopyError,
  // Its original is gone, and the file a whole run gives it stands in the
  // tree: an earlier run moved it.
  AlreadyMoved
};
// What became of a record's original.
enum class TOriginalFate { Kept, Deleted, DeleteError };

// One record once its last outcome is known.
struct TRecordOutcome {
  std::size_t record = 0;        // its number in the run, from 1
  std::size_t line = 0;          // in the report's file, from 1
  std::string_view report_file;  // a report folder's file it is from; empty for a report file
  std::string_view source;       // the path as the report wrote it (a hash names a sample)
  std::string source_path;       // the path the run read
  TPathForm form = TPathForm::Windows;  // how it was read
  std::string_view virus;               // the virus name as the report wrote it
  std::string directory;                // the virus directory
  std::string target;                   // where the file went; empty when nowhere
  // The name the file is stored under, where it differs from the name the
  // report wrote.
  std::string stored_name;
  TPlacement placement = TPlacement::Missing;
  TOriginalFate original = TOriginalFate::Kept;
  bool planned = false;  // a dry run's plan
  std::string sha256;    // when hashed
  // For a sample held in an archive: the archive (Windows path) and the
  // sample's name inside it.
  std::string archive;
  std::string member;
  // The first failure that befell the record, when one did: why it was not
  // placed, or why its original stayed.
  std::optional<TRunFailure> failure = std::nullopt;
};

// What a front end learns of a run besides its protocol and progress.
class TRunObserver {
 public:
  virtual ~TRunObserver() = default;
  // Something failed: an abort, a file missing, a copy, a directory or a
  // delete; told as it is written to the protocol.
  virtual void Failed(const TRunFailure& /*failure*/) {}
  // Once per record, when its last outcome is known.
  virtual void RecordSettled(const TRecordOutcome& /*outcome*/) {}
};

}  // namespace sortilex
