#pragma once

// The file system of the platform the program runs on.
#ifdef _WIN32
#include "filesys/win32_file_system.h"
#else
#include "filesys/posix_file_system.h"
#endif

namespace sortilex {

#ifdef _WIN32
using TSystemFileSystem = TWin32FileSystem;
#else
using TSystemFileSystem = TPosixFileSystem;
#endif

}  // namespace sortilex
