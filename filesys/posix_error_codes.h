#pragma once

#include <string>

#include "filesys/file_system.h"

namespace sortilex {

// The Windows result code for an errno value. A missing name is a missing
// file (2): a missing directory on the way (3) is told by the walk there.
// The errno is kept as the thread's latest failure.
TResultCode ResultFromErrno(int error);

// `code`, where the errno tells more than its own mapping would; the errno
// is kept as the thread's latest failure all the same.
TResultCode ResultFromErrno(int error, TResultCode code);

// The system's words for the errno ResultFromErrno saw last on this thread;
// empty before any.
std::string LatestErrnoText();

}  // namespace sortilex
