#pragma once

#include <optional>
#include <string>
#include <variant>

#include "cli/run_request.h"
#include "cli/system_temporary_file.h"
#include "filesys/file_system.h"

namespace sortilex {

// Why the report can't be handed to the run; sortlx stops before it starts.
struct TPreparationError {
  std::string message;
};

// What the run is to read in place of the report: standard input as it came,
// or the report's text converted to UTF-8 from its --report-encoding. `text`
// is empty when the run reads the report itself, as it does without either,
// and when the report can't be opened (the run then says so in its protocol).
struct TReportToRead {
  std::optional<std::string> text;
  // Why --report-encoding was not applied: the report's start shows that it
  // is Unicode (a byte order mark, UTF-16's zero bytes), which the run reads
  // as such.
  std::optional<std::string> note;
};

// `report_as_given` names the report in messages as the user wrote it.
// Reading standard input ends only at its end, so this comes before a signal
// is taken as a stop request: until then a signal ends sortlx as it would
// any program, with nothing left behind.
std::variant<TReportToRead, TPreparationError> ReadReportToPrepare(
    const TRunRequest& request, const std::string& report_as_given, TFileSystem& file_system);

// The prepared text in a temporary file that the run reads through the file
// system, removed with this object whatever the run's end.
class TPreparedReport {
 public:
  // A failure to write it or to find it on a drive is thrown as
  // std::runtime_error.
  TPreparedReport(const std::string& text, TFileSystem& file_system);

  // Where the run reads it, in Windows form.
  const std::string& Path() const { return path_; }

 private:
  TSystemTemporaryFile file_;
  std::string path_;
};

}  // namespace sortilex
