#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sortilex {

// The components of a host path made absolute against the process's working
// directory and normalised without looking at the disk.
std::optional<std::vector<std::string>> HostComponents(const std::string& host_path);

// The host directory `directory` followed by the names `components`, "/" between.
std::string JoinHostPath(std::string directory, std::span<const std::string> components);

// The drive letters of a Windows namespace on a POSIX system, each mapped to
// a host directory, and the directory each drive remembers: where a Windows
// path lies on the host, and where a host path lies among the drives. Only
// paths are worked on; no file is looked at.
class TMappedDrives {
 public:
  // Drive letter (upper case) -> host directory, without a trailing slash
  // except for "/" itself.
  using TTable = std::map<char, std::string>;

  // A Windows path placed on a mapped drive.
  struct TLocation {
    char drive = 0;
    std::vector<std::string> components;  // below the drive's root
    std::string host_path;
    bool trailing_separator = false;
    bool empty_name = false;  // a component of only dots and blanks
  };

  // The current drive starts as the one of the host's working directory
  // (the longest mapped prefix wins), at that directory, or the first
  // drive when the working directory lies on no mapped drive.
  explicit TMappedDrives(const TTable& drives);

  // Adds or replaces one mapping; the letter is taken without regard to case.
  // The drive's remembered directory goes back to its root.
  void Map(char letter, const std::string& host_directory);

  // Empty for an empty path, one with a NUL, a network path or a path on an
  // unmapped drive.
  std::optional<TLocation> Locate(const std::string& path) const;
  // The drive whose host directory is the longest prefix of the host path;
  // empty when none is, or when a name holds a backslash.
  std::optional<TLocation> LocateHost(const std::string& host_path) const;

  // The drive's host directory; the drive is mapped.
  const std::string& HostRoot(char drive) const { return drives_.at(drive); }
  // The location becomes its drive's remembered directory, and its drive
  // the current one.
  void Enter(const TLocation& where);
  char CurrentDrive() const { return current_drive_; }
  // "C:", "D:", ... in alphabetical order.
  std::vector<std::string> Names() const;
  // The drive's remembered directory in Windows form; its root when never
  // entered. The letter in either case.
  std::string RememberedDirectory(char drive) const;

 private:
  TTable drives_;
  char current_drive_ = 'Z';
  // Per drive, the remembered directory as components below its root.
  std::map<char, std::vector<std::string>> remembered_;
};

}  // namespace sortilex
