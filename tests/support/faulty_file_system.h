#pragma once

#include <map>
#include <string>
#include <vector>

#include "filesys/file_system.h"

namespace sortilex::testing {

// Passes every operation on to a real file system, except those that a test
// has told to fail: they fail with the given code, before reaching it.
class TFaultyFileSystem : public TFileSystem {
 public:
  enum class TOperation {
    MakeDirectory,
    ChangeDirectory,
    ClearAttributes,
    Open,
    Read,
    Write,
    Size,
    CopyContents,
    Close,
    Remove,  // and RemoveStamped
    RemoveEmptyDirectory,
    RenameNoReplace,  // the path is the new name's
    FlushFileSystem
  };

  explicit TFaultyFileSystem(TFileSystem& inner) : inner_(inner) {}

  // Operations of that kind whose path (for Read, Write, Size and Close: the
  // path the file was opened with; for CopyContents: the source's) contains
  // `path_part` fail with `code`, once the first `skip` of them have passed.
  // A copy that is not failed as a whole goes through Read and Write here,
  // so their faults meet it chunk by chunk, unless the control allows a
  // kernel copy: that is the real file system's.
  void FailOn(TOperation operation, TResultCode code, std::string path_part = "", int skip = 0);

  void ClearFaults() { faults_.clear(); }

  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  TResultCode ConfineBelow(const std::string& directory) override {
    return inner_.ConfineBelow(directory);
  }
  void EndConfinement() override { inner_.EndConfinement(); }
  void RunBegins(TDirectoryKeeping keeping) override { inner_.RunBegins(keeping); }
  void RecordBegins() override { inner_.RecordBegins(); }
  void RecordEnds() override { inner_.RecordEnds(); }
  void RunEnds() override { inner_.RunEnds(); }
  TResultCode MakeDirectory(const std::string& path) override;
  TResultCode ChangeDirectory(const std::string& path) override;
  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  TResultCode ClearAttributes(const std::string& path) override;
  TOpenResult Open(const std::string& path, TOpenMode mode) override;
  TResultCode Read(TFileHandle file, void* buffer, std::size_t count, std::size_t& moved) override;
  TResultCode Write(TFileHandle file, const void* buffer, std::size_t count,
                    std::size_t& moved) override;
  TResultCode Size(TFileHandle file, std::uint64_t& size) override;
  TResultCode Seek(TFileHandle file, std::uint64_t offset) override {
    return inner_.Seek(file, offset);
  }
  TCopyOutcome CopyContents(TFileHandle source, TFileHandle target,
                            const TCopyControl& control) override;
  TResultCode ModificationTime(TFileHandle file, TFileTime& time) override {
    return inner_.ModificationTime(file, time);
  }
  TResultCode SetModificationTime(TFileHandle file, const TFileTime& time) override {
    return inner_.SetModificationTime(file, time);
  }
  TResultCode Close(TFileHandle file) override;
  TResultCode Remove(const std::string& path) override;
  TResultCode RemoveEmptyDirectory(const std::string& path) override;
  TResultCode RenameNoReplace(const std::string& from, const std::string& to) override;
  TResultCode FlushFileSystem(const std::string& path) override;
  std::optional<TFileIdentity> Identity(const std::string& path) override {
    return inner_.Identity(path);
  }
  std::optional<TFileIdentity> OpenFileIdentity(TFileHandle file) override {
    return inner_.OpenFileIdentity(file);
  }
  std::optional<TFileStamp> Stamp(const std::string& path) override { return inner_.Stamp(path); }
  TResultCode RemoveStamped(const std::string& path, const TFileStamp& stamp) override;
  // A host path's operations meet the faults of their Windows forms.
  bool HostFileExists(const std::string& host_path) override {
    return inner_.HostFileExists(host_path);
  }
  TResultCode ClearHostAttributes(const std::string& host_path) override;
  TOpenResult OpenHost(const std::string& host_path, TOpenMode mode) override;
  std::optional<TFileIdentity> HostIdentity(const std::string& host_path) override {
    return inner_.HostIdentity(host_path);
  }
  std::optional<TFileStamp> HostStamp(const std::string& host_path) override {
    return inner_.HostStamp(host_path);
  }
  TResultCode RemoveHostStamped(const std::string& host_path, const TFileStamp& stamp) override;
  TResultCode RenameHostNoReplace(const std::string& host_from, const std::string& to) override;
  TResultCode ListSubdirectories(const std::string& path,
                                 std::vector<TDirectoryEntry>& entries) override {
    return inner_.ListSubdirectories(path, entries);
  }
  TResultCode ListFiles(const std::string& path, std::vector<TDirectoryEntry>& entries) override {
    return inner_.ListFiles(path, entries);
  }
  std::vector<std::string> Drives() override { return inner_.Drives(); }
  std::string DriveCurrentDirectory(char drive) override {
    return inner_.DriveCurrentDirectory(drive);
  }
  std::optional<std::string> ToWindowsPath(const std::string& host_path) override {
    return inner_.ToWindowsPath(host_path);
  }
  std::optional<std::string> ToHostPath(const std::string& windows_path) override {
    return inner_.ToHostPath(windows_path);
  }
  bool NamesAreUtf8() const override { return inner_.NamesAreUtf8(); }
  bool HasHostPaths() const override { return inner_.HasHostPaths(); }

 private:
  struct TFault {
    TOperation operation;
    TResultCode code;
    std::string path_part;
    int skip;
  };

  // The code of the fault that this call meets, or 0.
  TResultCode Injected(TOperation operation, const std::string& path);
  // Notes the path of a file just opened, for the faults of its handle.
  TOpenResult NoteOpened(TOpenResult opened, const std::string& path);

  TFileSystem& inner_;
  std::vector<TFault> faults_;
  std::map<std::intptr_t, std::string> open_paths_;
};

}  // namespace sortilex::testing
