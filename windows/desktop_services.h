#pragma once

#include "filesys/file_system.h"
#include "platform/date_time_text.h"
#include "platform/random_generator.h"
#include "protocol/protocol.h"

namespace sortilex {

// What the windows work on: the program's one file system, whose current
// directory is the program's current directory, its one protocol, and the
// clock and random generator of its sorting runs.
struct TDesktopServices {
  TFileSystem& file_system;
  TProtocol& protocol;
  TClock& clock;
  TRandomGenerator& random;
};

}  // namespace sortilex
