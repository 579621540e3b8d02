#pragma once

#include <cstddef>
#include <string>

#include "engine/reports/archive_failure.h"
#include "filesys/file_system.h"

namespace sortilex {

// What failed in a run, as the run knows it at the call that failed: the
// protocol's line is written from it, and each front end says it in its own
// words. Nothing of it is read back from a line.
enum class TFailureKind {
  Aborted,              // the run ended early; `message` is the abort's reason
  ReportNotOpened,      // the report `path` could not be opened
  DirectoryNotMade,     // `name` could not be made in the directory `path`
  DirectoryNotEntered,  // `path` could not be made the current directory
  Missing,              // the record's sample is not where the report says
  CopyFailed,           // the record's file could not be placed at `target`
  Mismatch,             // the record's contents have `digest`, not `expected`
  NotTakenFromArchive,  // the record's sample did not come whole out of its archive
  OriginalNotDeleted,   // the record's original stays though it was to go
};

struct TRunFailure {
  TFailureKind kind = TFailureKind::Aborted;
  // The record it befell, from 1; 0 for a failure of the run's own.
  std::size_t record = 0;
  // What failed: a file as the run names it (a host path for a host
  // record), or a directory, in Windows form.
  std::string path = "";
  TPathForm form = TPathForm::Windows;
  // CopyFailed: where the file was to go. DirectoryNotMade: the directory's
  // name.
  std::string target = "";
  std::string name = "";
  // The system's result of the call that failed; 0 where no call failed (a
  // name that is no file's, a sample the report gives no path for).
  TResultCode code = result::kSuccess;
  // Aborted: the abort's reason, as the protocol has it.
  std::string message = "";
  // Mismatch: the digest the report expects and the one the contents have.
  std::string expected = "";
  std::string digest = "";
  // NotTakenFromArchive: why.
  TArchiveFailure archive = {};
  // True when it follows from a failure told before: the copy into a
  // directory that could not be made, the delete of an original never
  // placed. A front end that tells each failure once leaves it out.
  bool follows = false;
};

}  // namespace sortilex
