#pragma once

#include <string>

#include "filesys/file_system.h"

namespace sortilex {

// The words a shell user knows for a failed operation's result, as the C
// library says them on Linux ("Read-only file system"), told by the result
// code the operation gave; "error N" for a code of no known meaning. They
// come from the result of the very call that failed, never from a latest
// failure kept aside.
std::string SystemErrorText(TResultCode code);

}  // namespace sortilex
