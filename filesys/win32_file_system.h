#pragma once

#include <map>
#include <string>
#include <vector>

#include "filesys/file_system.h"

namespace sortilex {

// The file system operations on the Win32 API itself. The process's current
// directory is the one the calls use; each drive's remembered directory is
// kept here, since SetCurrentDirectoryA keeps only the current one.
class TWin32FileSystem : public TFileSystem {
 public:
  bool FileExists(const std::string& path) override;
  TResultCode ConfineBelow(const std::string& directory) override;
  void EndConfinement() override;
  // Windows finds names in any letter case itself: nothing to keep for a run.
  void RunBegins(TDirectoryKeeping) override {}
  void RunEnds() override {}
  TResultCode MakeDirectory(const std::string& path) override;
  TResultCode ChangeDirectory(const std::string& path) override;
  std::string CurrentDirectory() override;
  TResultCode ClearAttributes(const std::string& path) override;
  TOpenResult Open(const std::string& path, TOpenMode mode) override;
  TResultCode Read(TFileHandle file, void* buffer, std::size_t count, std::size_t& moved) override;
  TResultCode Write(TFileHandle file, const void* buffer, std::size_t count,
                    std::size_t& moved) override;
  TResultCode Size(TFileHandle file, std::uint64_t& size) override;
  TResultCode Seek(TFileHandle file, std::uint64_t offset) override;
  TResultCode ModificationTime(TFileHandle file, TFileTime& time) override;
  TResultCode SetModificationTime(TFileHandle file, const TFileTime& time) override;
  TResultCode Close(TFileHandle file) override;
  TResultCode Remove(const std::string& path) override;
  TResultCode RemoveEmptyDirectory(const std::string& path) override;
  TResultCode RenameNoReplace(const std::string& from, const std::string& to) override;
  // FlushFileBuffers of each file given its name since the last flush: a
  // flush of the whole volume would need administrator rights.
  TResultCode FlushFileSystem(const std::string& path) override;
  std::optional<TFileIdentity> Identity(const std::string& path) override;
  std::optional<TFileIdentity> OpenFileIdentity(TFileHandle file) override;
  std::optional<TFileStamp> Stamp(const std::string& path) override;
  // Opens the name itself with delete access, compares the volume, file
  // index, size and last write time, and deletes through that handle: what
  // was compared is what goes.
  TResultCode RemoveStamped(const std::string& path, const TFileStamp& stamp) override;
  TResultCode ListFiles(const std::string& path, std::vector<TDirectoryEntry>& entries) override;
  TResultCode ListSubdirectories(const std::string& path,
                                 std::vector<TDirectoryEntry>& entries) override;
  std::vector<std::string> Drives() override;
  std::string DriveCurrentDirectory(char drive) override;
  std::optional<std::string> ToWindowsPath(const std::string& host_path) override;
  std::optional<std::string> ToHostPath(const std::string& windows_path) override;
  bool NamesAreUtf8() const override { return false; }

 private:
  TResultCode ListEntries(const std::string& path, bool directories,
                          std::vector<TDirectoryEntry>& entries);
  // Directories held open for the length of one operation.
  class TPinnedDirectories {
   public:
    TPinnedDirectories() = default;
    TPinnedDirectories(const TPinnedDirectories&) = delete;
    TPinnedDirectories& operator=(const TPinnedDirectories&) = delete;
    ~TPinnedDirectories();
    void Hold(std::intptr_t handle) { handles_.push_back(handle); }

   private:
    std::vector<std::intptr_t> handles_;
  };

  void RememberCurrentDirectory();
  // For a path below the confinement: holds open every directory from the
  // confinement down to the last component (and the last one too with
  // `with_last`, when it exists), none of them following a reparse point and
  // none of them shared for deletion, so that none can be replaced while the
  // operation runs. A reparse point among them fails with 5. `confined`
  // tells that the path lies below the confinement.
  TResultCode PinBelowConfinement(const std::string& path, bool with_last,
                                  TPinnedDirectories& pinned, bool& confined);

  // The path an entry point works on: the given one named as every entry
  // point names it, refused with 123 when it would create a name Windows
  // forbids, then pinned as above. `code` tells why there is none.
  struct TPinnedPath {
    std::string path;
    TResultCode code = result::kSuccess;
    bool confined = false;
  };
  struct TPinning {
    bool with_last = false;
    bool creates = false;
  };
  TPinnedPath NamedAndPinned(const std::string& given, TPinnedDirectories& pinned,
                             TPinning pinning);

  std::map<char, std::string> drive_directories_;
  // Full paths of the files given their names since the last flush.
  std::vector<std::string> unflushed_;
  // The full path of the directory below which no reparse point is
  // followed; empty when there is none.
  std::string confinement_;
};

}  // namespace sortilex
