#pragma once

#include <filesystem>
#include <string>

#include "filesys/file_system.h"
#ifdef _WIN32
#include "filesys/win32_file_system.h"
#else
#include "filesys/posix_file_system.h"
#include "tests/support/temp_directory.h"
#endif

namespace sortilex::testing {

// The drive T:, standing for an empty directory, and the file system of the
// build that names it, with T:\ as its current directory. Tests name files
// as T:\... on every platform.
//
// On POSIX the letter is mapped onto a fresh temporary directory. Windows
// can't map a letter for one process only, so there T: must be provided by
// whoever runs the tests (subst, or a link in Wine's dosdevices); it is
// emptied before and after each test, and the tests of one process run one
// after the other.
class TTestDrive {
 public:
  TTestDrive();
  ~TTestDrive();
  TTestDrive(const TTestDrive&) = delete;
  TTestDrive& operator=(const TTestDrive&) = delete;

  TFileSystem& FileSystem() { return file_system_; }
  // The host path of "a/b.com" below T:\.
  std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }
  const std::filesystem::path& Root() const { return root_; }

 private:
#ifdef _WIN32
  TWin32FileSystem file_system_;
#else
  TTempDirectory temp_;
  TPosixFileSystem file_system_{TPosixFileSystem::TDriveTable{}};
#endif
  std::filesystem::path root_;
};

}  // namespace sortilex::testing
