#include "filesys/system_error_text.h"

namespace sortilex {

namespace {

struct TErrorWords {
  TResultCode code;
  const char* words;
};

constexpr TErrorWords kErrorWords[] = {
    {result::kFileNotFound, "No such file or directory"},
    {result::kPathNotFound, "No such file or directory"},
    {result::kTooManyOpenFiles, "Too many open files"},
    {result::kAccessDenied, "Permission denied"},
    {result::kInvalidHandle, "Bad file descriptor"},
    {result::kWriteProtect, "Read-only file system"},
    {result::kSharingViolation, "Device or resource busy"},
    {result::kFileExists, "File exists"},
    {result::kInvalidParameter, "Invalid argument"},
    {result::kDiskFull, "No space left on device"},
    {result::kInvalidName, "Invalid file name"},
    {result::kDirectoryNotEmpty, "Directory not empty"},
    {result::kAlreadyExists, "File exists"},
    {result::kFilenameTooLong, "File name too long"},
    {result::kDirectory, "Not a directory"},
    {result::kIoDevice, "Input/output error"},
    {8, "Cannot allocate memory"},
    {31, "A device does not work"},
    {223, "File too large"},
    {1921, "Too many levels of symbolic links"},
};

}  // namespace

std::string SystemErrorText(TResultCode code) {
  for (const TErrorWords& row : kErrorWords) {
    if (row.code == code) return row.words;
  }
  return "error " + std::to_string(code);
}

}  // namespace sortilex
