#include "cli/standard_streams.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sortilex {

#ifdef _WIN32

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

// A process has one console: two streams on it are the same terminal.
bool OutputAndErrorAreOneStream() {
  return _isatty(_fileno(stdout)) != 0 && StandardErrorIsTerminal();
}

#else

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

bool OutputAndErrorAreOneStream() {
  struct stat out = {};
  struct stat err = {};
  return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
         out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

#endif

}  // namespace sortilex
