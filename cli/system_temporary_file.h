#pragma once

#include <string>
#include <string_view>

namespace sortilex {

// A new file in the system's temporary folder ($TMPDIR or /tmp; on Windows
// the user's temporary folder), made under a name no other file has, for the
// user alone (mode 0600), and removed with this object.
class TSystemTemporaryFile {
 public:
  // Writes `contents` into it; a failure is thrown as std::runtime_error and
  // leaves no file behind.
  explicit TSystemTemporaryFile(std::string_view contents);
  ~TSystemTemporaryFile();
  TSystemTemporaryFile(const TSystemTemporaryFile&) = delete;
  TSystemTemporaryFile& operator=(const TSystemTemporaryFile&) = delete;

  const std::string& HostPath() const { return host_path_; }

 private:
  std::string host_path_;
};

}  // namespace sortilex
