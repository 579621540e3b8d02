#pragma once

#include <optional>
#include <string>

#include "filesys/file_system.h"

namespace sortilex {

// A path together with the way it is to be read.
struct TFilePath {
  std::string text;
  TPathForm form = TPathForm::Windows;
  bool operator==(const TFilePath&) const = default;
};

// The file system's operations on a path of either form.
bool FileExists(TFileSystem& file_system, const TFilePath& path);
TResultCode ClearAttributes(TFileSystem& file_system, const TFilePath& path);
TOpenResult Open(TFileSystem& file_system, const TFilePath& path, TOpenMode mode);
std::optional<TFileIdentity> Identity(TFileSystem& file_system, const TFilePath& path);
std::optional<TFileStamp> Stamp(TFileSystem& file_system, const TFilePath& path);
TResultCode RemoveStamped(TFileSystem& file_system, const TFilePath& path, const TFileStamp& stamp);
// To a Windows path `to`.
TResultCode RenameNoReplace(TFileSystem& file_system, const TFilePath& from, const std::string& to);

}  // namespace sortilex
