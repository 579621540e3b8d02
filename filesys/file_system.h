#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sortilex {

// Every operation yields 0 for success or the Windows error code of its failure,
// read once, right after the operation.
using TResultCode = std::uint32_t;

namespace result {
inline constexpr TResultCode kSuccess = 0;
inline constexpr TResultCode kFileNotFound = 2;
inline constexpr TResultCode kPathNotFound = 3;
inline constexpr TResultCode kTooManyOpenFiles = 4;
inline constexpr TResultCode kAccessDenied = 5;
inline constexpr TResultCode kInvalidHandle = 6;
inline constexpr TResultCode kWriteProtect = 19;
inline constexpr TResultCode kSharingViolation = 32;
inline constexpr TResultCode kFileExists = 80;
inline constexpr TResultCode kInvalidParameter = 87;
inline constexpr TResultCode kDiskFull = 112;
inline constexpr TResultCode kDirectoryNotEmpty = 145;
inline constexpr TResultCode kInvalidName = 123;
inline constexpr TResultCode kAlreadyExists = 183;
inline constexpr TResultCode kFilenameTooLong = 206;
inline constexpr TResultCode kDirectory = 267;
inline constexpr TResultCode kIoDevice = 1117;
}  // namespace result

// An open file. The value is the backend's own (a descriptor, a HANDLE).
struct TFileHandle {
  std::intptr_t value = -1;
  bool IsOpen() const { return value != -1; }
};

enum class TAccess { Read, Write, ReadWrite };

enum class TDisposition {
  OpenExisting,  // fails with 2 when there is no such file
  CreateAlways,  // creates the file or cuts an existing one to zero length
  CreateNew,     // creates the file; fails with 80 when the name is taken
};

// Which access other programs keep while the file is open.
enum class TShare { None, Read, ReadWrite };

struct TOpenMode {
  TAccess access;
  TDisposition disposition;
  TShare share;
};

// Reading an existing file that others may go on reading and writing.
inline constexpr TOpenMode kReadExisting{TAccess::Read, TDisposition::OpenExisting,
                                         TShare::ReadWrite};

struct TOpenResult {
  TFileHandle handle;
  TResultCode code = result::kSuccess;
};

// A moment a file was last written: seconds and nanoseconds since
// 1970-01-01 00:00 UTC (what a backend can't hold is rounded down to its own
// unit).
struct TFileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  bool operator==(const TFileTime&) const = default;
};

// What makes a file the same file under two different paths.
struct TFileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// A file as it is at one moment: the same file (a link's own, not its
// target's), of the same size, last written at the same time. A file
// rewritten in place or replaced under its name has another stamp.
struct TFileStamp {
  TFileIdentity identity;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the backend's own unit
  bool link = false;          // a link's own stamp
  bool operator==(const TFileStamp&) const = default;
};

// How a path is to be read.
enum class TPathForm {
  // As Windows reads it: drive letters, "\" and "/" separate names, letter
  // case is ignored where the exact name is missing, trailing dots and blanks
  // of a name are dropped.
  Windows,
  // As the host system names its files: bytes compared as they are, only "/"
  // separates names, "." and ".." resolved without looking at the disk.
  Host
};

struct TDirectoryEntry {
  std::string name;
  bool hidden = false;
};

// How a copy of one open file's contents into another goes, besides the two
// files. The bytes move in chunks of a bounded size, so that between two
// chunks a stop request is seen and the copy needs no more memory than one.
struct TCopyControl {
  // 2 KiB, so any file fits the one small buffer.
  static constexpr std::size_t kDefaultChunk = 2048;
  // 1 MiB, where speed counts more than the buffer's size.
  static constexpr std::size_t kLargeChunk = 1 << 20;

  std::size_t chunk_size = kDefaultChunk;
  // Asked before every chunk; true ends the copy where it stands.
  std::function<bool()> stop_requested = nullptr;
  // Handed every chunk once it is written, in order (a hash of the contents
  // can be computed so).
  std::function<void(std::span<const char> chunk)> observer = nullptr;
  // The backend may copy in the kernel instead (a reflink that shares the
  // file's extents, or copy_file_range), in chunks of its own choosing with
  // the stop request asked between them. Never while an observer is set: an
  // observer sees every byte once, through the buffer of `chunk_size`.
  bool kernel_copy = false;
};

struct TCopyOutcome {
  // The first failed operation's code; 0 when the copy ran to the source's
  // end or was stopped.
  TResultCode code = result::kSuccess;
  std::uint64_t copied = 0;  // bytes written whole
  bool stopped = false;
};

// How long a backend may keep open the directories its walks reached, where
// it walks a path name by name. Never across a stamped removal, which always
// walks afresh.
enum class TDirectoryKeeping {
  // Through one record's work: every record asks the file system afresh.
  Record,
  // Through the whole run, a bounded number of them, each dropped once the
  // run itself creates, renames or removes at its path or above it.
  Run
};

// The file and directory operations of the program, on Windows paths
// (names chosen apart from the Win32 macros CreateDirectory, DeleteFile, ...)
// ("C:\VIRUSES\W", "a\b", "\x", "D:rel"). A relative path is taken relative
// to the current directory, which is one setting for the whole object.
class TFileSystem {
 public:
  virtual ~TFileSystem() = default;

  // A run begins: until RunEnds the backend may keep what it learns of the
  // directories it looks into (their names, read for a lookup in another
  // letter case), since a run goes back to the same directories many times.
  // Outside a run it keeps nothing of the kind, so that memory stays the same
  // from one run to the next however many directories each one saw. How long
  // the directories a path leads through may be kept open once walked, see
  // TDirectoryKeeping.
  virtual void RunBegins(TDirectoryKeeping keeping) = 0;
  // Drops what was kept for the run.
  virtual void RunEnds() = 0;
  // One record's work begins and ends: within it, the paths it names may be
  // walked once and the directories reached shared by every operation on them.
  virtual void RecordBegins() {}
  virtual void RecordEnds() {}

  // True only for a regular file, or a link to one.
  virtual bool FileExists(const std::string& path) = 0;

  // From now on no symbolic link (reparse point) below `directory` is
  // followed: every path below it is resolved one name after the other from
  // a handle of it opened now; a link met on the way fails the operation,
  // and one where the operation acts is taken as itself, never as what it
  // points to. `directory` itself may be a link: it was named. Replaces an
  // earlier confinement.
  virtual TResultCode ConfineBelow(const std::string& directory) = 0;
  // Links are followed everywhere again.
  virtual void EndConfinement() = 0;
  // Creates the last component only; 183 when the name exists already.
  virtual TResultCode MakeDirectory(const std::string& path) = 0;
  // "X:" alone changes to drive X's remembered directory.
  virtual TResultCode ChangeDirectory(const std::string& path) = 0;
  // Full path with a trailing backslash only at a drive's root.
  virtual std::string CurrentDirectory() = 0;
  // Takes away read-only, hidden, system and archive.
  virtual TResultCode ClearAttributes(const std::string& path) = 0;

  virtual TOpenResult Open(const std::string& path, TOpenMode mode) = 0;
  // `moved` tells how many bytes went through, also after a failure.
  virtual TResultCode Read(TFileHandle file, void* buffer, std::size_t count,
                           std::size_t& moved) = 0;
  virtual TResultCode Write(TFileHandle file, const void* buffer, std::size_t count,
                            std::size_t& moved) = 0;
  virtual TResultCode Size(TFileHandle file, std::uint64_t& size) = 0;
  // Puts the file's position `offset` bytes from its start, where the next
  // Read or Write begins.
  virtual TResultCode Seek(TFileHandle file, std::uint64_t offset) = 0;
  // Copies what is left of `source`, from its position to its end, into
  // `target` at its position. A write that stores fewer bytes than asked
  // fails the copy with 112 (disk full). This default reads and writes one
  // chunk after the other through Read and Write; a backend may bring a
  // faster way of its own (a kernel copy) for a control that allows it.
  virtual TCopyOutcome CopyContents(TFileHandle source, TFileHandle target,
                                    const TCopyControl& control);
  // The open file's last-modified time.
  virtual TResultCode ModificationTime(TFileHandle file, TFileTime& time) = 0;
  // Gives the open file that last-modified time; a later write to it would
  // change it again.
  virtual TResultCode SetModificationTime(TFileHandle file, const TFileTime& time) = 0;
  // Gives `target` the last-modified time of `source`.
  TResultCode CopyModificationTime(TFileHandle source, TFileHandle target);
  virtual TResultCode Close(TFileHandle file) = 0;
  // A read-only file can't be deleted (5).
  virtual TResultCode Remove(const std::string& path) = 0;
  // Removes a directory that holds nothing (145 when it holds anything); a
  // link (reparse point) at that name is not followed and not removed (267).
  virtual TResultCode RemoveEmptyDirectory(const std::string& path) = 0;
  // Gives a file a new name, in the same directory or another one of the
  // same file system, never replacing anything: 183 when the new name is taken.
  virtual TResultCode RenameNoReplace(const std::string& from, const std::string& to) = 0;
  // Puts on stable storage what was written to the file system that holds
  // `path`: the files' contents and their directory entries.
  virtual TResultCode FlushFileSystem(const std::string& path) = 0;

  // Empty when the path names nothing.
  virtual std::optional<TFileIdentity> Identity(const std::string& path) = 0;
  // The identity of an open file; empty when it can't be told.
  virtual std::optional<TFileIdentity> OpenFileIdentity(TFileHandle file) = 0;
  // Of the name itself: a link's own stamp. Empty when the path names nothing.
  virtual std::optional<TFileStamp> Stamp(const std::string& path) = 0;
  // Removes a file as Remove does, but only while its name, looked up afresh,
  // still stands for the file that `stamp` was taken of; a file changed or
  // replaced since stays, and the removal fails with 2 (file not found).
  virtual TResultCode RemoveStamped(const std::string& path, const TFileStamp& stamp) = 0;

  // True where host paths are not Windows paths (POSIX), so that a host
  // path is read in TPathForm::Host; on Windows a host path is a Windows path.
  virtual bool HasHostPaths() const { return false; }
  // The operations a report's file needs, on a host path read exactly (see
  // TPathForm::Host), with the same guarantees: no link below the
  // confinement followed, only regular files opened. Where host paths are
  // Windows paths (on Windows), they are the operations above.
  virtual bool HostFileExists(const std::string& host_path) { return FileExists(host_path); }
  virtual TResultCode ClearHostAttributes(const std::string& host_path) {
    return ClearAttributes(host_path);
  }
  // An existing file only.
  virtual TOpenResult OpenHost(const std::string& host_path, TOpenMode mode) {
    return Open(host_path, mode);
  }
  virtual std::optional<TFileIdentity> HostIdentity(const std::string& host_path) {
    return Identity(host_path);
  }
  virtual std::optional<TFileStamp> HostStamp(const std::string& host_path) {
    return Stamp(host_path);
  }
  virtual TResultCode RemoveHostStamped(const std::string& host_path, const TFileStamp& stamp) {
    return RemoveStamped(host_path, stamp);
  }
  // To a Windows path `to`.
  virtual TResultCode RenameHostNoReplace(const std::string& host_from, const std::string& to) {
    return RenameNoReplace(host_from, to);
  }

  // The subdirectories of a directory, without "." and "..", unsorted.
  virtual TResultCode ListSubdirectories(const std::string& path,
                                         std::vector<TDirectoryEntry>& entries) = 0;
  // The regular files of a directory (no links), unsorted.
  virtual TResultCode ListFiles(const std::string& path, std::vector<TDirectoryEntry>& entries) = 0;
  // The drives that can be named, as "C:", in alphabetical order.
  virtual std::vector<std::string> Drives() = 0;
  // The directory a drive remembers, e.g. "C:\data"; its root when never entered.
  virtual std::string DriveCurrentDirectory(char drive) = 0;

  // Conversions between the system's own paths and the Windows form. On
  // Windows both are the identity; elsewhere they go through the drive table.
  // Empty when the path can't be expressed in the other form.
  virtual std::optional<std::string> ToWindowsPath(const std::string& host_path) = 0;
  virtual std::optional<std::string> ToHostPath(const std::string& windows_path) = 0;

  // True when names are UTF-8 text (the POSIX backend's host names), so that
  // a character may take several bytes; false for ANSI bytes (Windows).
  virtual bool NamesAreUtf8() const = 0;
};

}  // namespace sortilex
