#pragma once

#include <string>
#include <string_view>

#include "engine/run_failure.h"
#include "filesys/file_system.h"

namespace sortilex {

// A failure as a shell user reads it on standard error, in one line:
// "sortlx: PATH: what failed: reason", the path in host form and quoted
// where it holds a control byte, so that no byte of a report's path reaches
// the terminal raw.
std::string FailureLine(const TRunFailure& failure, TFileSystem& file_system);

// Why it failed, in words: the system's for the call that failed, the
// archive's, or what the run found.
std::string FailureReason(const TRunFailure& failure);

// The text as it is, unless it holds a control byte: then quoted as a shell
// takes it back, $'...' with such bytes as \NNN, as GNU tools quote names.
std::string QuotedForTerminal(std::string_view text);

}  // namespace sortilex
