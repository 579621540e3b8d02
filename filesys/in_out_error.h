#pragma once

#include <stdexcept>
#include <string>

#include "filesys/file_system.h"

namespace sortilex {

// A failure that is passed on to the caller rather than written into the
// protocol; what() is the text the error box shows, and Code() the result of
// the file system operation that failed (0 when none did).
class EFailure : public std::runtime_error {
 public:
  explicit EFailure(const std::string& what, TResultCode code = result::kSuccess)
      : std::runtime_error(what), code_(code) {}
  TResultCode Code() const { return code_; }

 private:
  TResultCode code_;
};

// The text of an input/output failure: "File not found", "I/O error 1117", ...
std::string InOutErrorMessage(TResultCode code);

// An EFailure carrying InOutErrorMessage(code).
EFailure InOutError(TResultCode code);

}  // namespace sortilex
