#pragma once

#include "filesys/file_system.h"

namespace sortilex {

// The Windows result code for an errno value. A missing name is a missing
// file (2): a missing directory on the way (3) is told by the walk there.
TResultCode ResultFromErrno(int error);

}  // namespace sortilex
