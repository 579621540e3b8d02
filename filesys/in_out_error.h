#pragma once

#include <stdexcept>
#include <string>

#include "filesys/file_system.h"

namespace sortilex {

// A failure that is passed on to the caller rather than written into the
// protocol; what() is the text the error box shows.
class EFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of an input/output failure: "File not found", "I/O error 1117", ...
std::string InOutErrorMessage(TResultCode code);

// An EFailure carrying InOutErrorMessage(code).
EFailure InOutError(TResultCode code);

}  // namespace sortilex
