#include "filesys/file_path.h"

namespace sortilex {

namespace {

bool IsHost(const TFilePath& path) { return path.form == TPathForm::Host; }

}  // namespace

bool FileExists(TFileSystem& file_system, const TFilePath& path) {
  return IsHost(path) ? file_system.HostFileExists(path.text) : file_system.FileExists(path.text);
}

TResultCode ClearAttributes(TFileSystem& file_system, const TFilePath& path) {
  return IsHost(path) ? file_system.ClearHostAttributes(path.text)
                      : file_system.ClearAttributes(path.text);
}

TOpenResult Open(TFileSystem& file_system, const TFilePath& path, TOpenMode mode) {
  return IsHost(path) ? file_system.OpenHost(path.text, mode) : file_system.Open(path.text, mode);
}

std::optional<TFileIdentity> Identity(TFileSystem& file_system, const TFilePath& path) {
  return IsHost(path) ? file_system.HostIdentity(path.text) : file_system.Identity(path.text);
}

std::optional<TFileStamp> Stamp(TFileSystem& file_system, const TFilePath& path) {
  return IsHost(path) ? file_system.HostStamp(path.text) : file_system.Stamp(path.text);
}

TResultCode RemoveStamped(TFileSystem& file_system, const TFilePath& path,
                          const TFileStamp& stamp) {
  return IsHost(path) ? file_system.RemoveHostStamped(path.text, stamp)
                      : file_system.RemoveStamped(path.text, stamp);
}

TResultCode RenameNoReplace(TFileSystem& file_system, const TFilePath& from,
                            const std::string& to) {
  return IsHost(from) ? file_system.RenameHostNoReplace(from.text, to)
                      : file_system.RenameNoReplace(from.text, to);
}

}  // namespace sortilex
