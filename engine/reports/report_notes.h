#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/reports/archive_failure.h"

namespace sortilex {

// What a report says that is no record: a sample left alone, a line that
// could not be read. Notes go to the protocol as they are found; they are
// never counted among the records placed, missing or failed.
struct TReportNote {
  enum class TKind {
    NotDetected,   // the chosen engine did not detect the sample
    NotKnown,      // the report answers that it has no sample of the hash
    NoFamily,      // a singleton left alone
    Malformed,     // a line (or a file of a report folder) of no known form
    Unreadable,    // a container of samples that could not be read through
    PassedOver,    // lines of a kind the report's program writes besides its results
    ColumnChosen,  // the columns of a table the samples and their names were taken from
  };
  TKind kind;
  // The protocol line.
  std::string text;
  // For an Unreadable container: the archive (a Windows path) and why.
  std::string archive = "";
  TArchiveFailure archive_failure = {};
};

// Told of every note as the run writes it, such as a front end that shows
// malformed lines on standard error too.
class TReportNoteObserver {
 public:
  virtual ~TReportNoteObserver() = default;
  virtual void Noted(const TReportNote& note) = 0;
};

}  // namespace sortilex
