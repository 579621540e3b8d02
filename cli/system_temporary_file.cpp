#include "cli/system_temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sortilex {

namespace {

#ifdef _WIN32
int WriteSome(int file, const char* bytes, std::size_t count) {
  return _write(file, bytes, static_cast<unsigned>(std::min<std::size_t>(count, 1 << 30)));
}
int CloseFile(int file) { return _close(file); }
#else
ssize_t WriteSome(int file, const char* bytes, std::size_t count) {
  return write(file, bytes, count);
}
int CloseFile(int file) { return close(file); }
#endif

// True when all of `contents` went into the file.
bool WriteAll(int file, std::string_view contents) {
  while (!contents.empty()) {
    const auto written = WriteSome(file, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

TSystemTemporaryFile::TSystemTemporaryFile(std::string_view contents) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::string name = (folder / "sortlx-report-XXXXXX").string();
  // mkstemp makes the file itself, never following a name planted there,
  // with read and write permission for the user alone.
  const int file = mkstemp(name.data());
  if (file < 0) {
    throw std::runtime_error("no temporary file can be made in " + folder.string() + ": " +
                             std::strerror(errno));
  }
#ifdef _WIN32
  _setmode(file, _O_BINARY);
#endif
  host_path_ = name;
  const bool written = WriteAll(file, contents);
  const int write_error = errno;
  if (CloseFile(file) != 0 || !written) {
    const int error = written ? errno : write_error;
    std::remove(host_path_.c_str());
    throw std::runtime_error("the temporary file " + host_path_ +
                             " could not be written: " + std::strerror(error));
  }
}

TSystemTemporaryFile::~TSystemTemporaryFile() { std::remove(host_path_.c_str()); }

}  // namespace sortilex
