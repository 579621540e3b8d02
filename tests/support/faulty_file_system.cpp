#include "tests/support/faulty_file_system.h"

namespace sortilex::testing {

void TFaultyFileSystem::FailOn(TOperation operation, TResultCode code, std::string path_part,
                               int skip) {
  faults_.push_back({operation, code, std::move(path_part), skip});
}

TResultCode TFaultyFileSystem::Injected(TOperation operation, const std::string& path) {
  for (auto& fault : faults_) {
    if (fault.operation != operation || path.find(fault.path_part) == std::string::npos) {
      continue;
    }
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    return fault.code;
  }
  return result::kSuccess;
}

TResultCode TFaultyFileSystem::MakeDirectory(const std::string& path) {
  if (TResultCode code = Injected(TOperation::MakeDirectory, path)) return code;
  return inner_.MakeDirectory(path);
}

TResultCode TFaultyFileSystem::ChangeDirectory(const std::string& path) {
  if (TResultCode code = Injected(TOperation::ChangeDirectory, path)) return code;
  return inner_.ChangeDirectory(path);
}

TResultCode TFaultyFileSystem::ClearAttributes(const std::string& path) {
  if (TResultCode code = Injected(TOperation::ClearAttributes, path)) return code;
  return inner_.ClearAttributes(path);
}

TResultCode TFaultyFileSystem::ClearHostAttributes(const std::string& host_path) {
  if (TResultCode code = Injected(TOperation::ClearAttributes, host_path)) return code;
  return inner_.ClearHostAttributes(host_path);
}

TOpenResult TFaultyFileSystem::Open(const std::string& path, TOpenMode mode) {
  if (TResultCode code = Injected(TOperation::Open, path)) return {TFileHandle{}, code};
  return NoteOpened(inner_.Open(path, mode), path);
}

TOpenResult TFaultyFileSystem::OpenHost(const std::string& host_path, TOpenMode mode) {
  if (TResultCode code = Injected(TOperation::Open, host_path)) return {TFileHandle{}, code};
  return NoteOpened(inner_.OpenHost(host_path, mode), host_path);
}

TOpenResult TFaultyFileSystem::NoteOpened(TOpenResult opened, const std::string& path) {
  if (opened.code == result::kSuccess) open_paths_[opened.handle.value] = path;
  return opened;
}

TResultCode TFaultyFileSystem::Read(TFileHandle file, void* buffer, std::size_t count,
                                    std::size_t& moved) {
  moved = 0;
  if (TResultCode code = Injected(TOperation::Read, open_paths_[file.value])) return code;
  return inner_.Read(file, buffer, count, moved);
}

TResultCode TFaultyFileSystem::Write(TFileHandle file, const void* buffer, std::size_t count,
                                     std::size_t& moved) {
  moved = 0;
  if (TResultCode code = Injected(TOperation::Write, open_paths_[file.value])) return code;
  return inner_.Write(file, buffer, count, moved);
}

TResultCode TFaultyFileSystem::Size(TFileHandle file, std::uint64_t& size) {
  if (TResultCode code = Injected(TOperation::Size, open_paths_[file.value])) return code;
  return inner_.Size(file, size);
}

TCopyOutcome TFaultyFileSystem::CopyContents(TFileHandle source, TFileHandle target,
                                             const TCopyControl& control) {
  if (TResultCode code = Injected(TOperation::CopyContents, open_paths_[source.value])) {
    return {.code = code};
  }
  // A kernel copy is the real file system's own.
  if (control.kernel_copy) return inner_.CopyContents(source, target, control);
  return TFileSystem::CopyContents(source, target, control);
}

TResultCode TFaultyFileSystem::Close(TFileHandle file) {
  const std::string path = open_paths_[file.value];
  open_paths_.erase(file.value);
  // The file is closed for real either way, so nothing stays open.
  const TResultCode real = inner_.Close(file);
  if (TResultCode code = Injected(TOperation::Close, path)) return code;
  return real;
}

TResultCode TFaultyFileSystem::Remove(const std::string& path) {
  if (TResultCode code = Injected(TOperation::Remove, path)) return code;
  return inner_.Remove(path);
}

TResultCode TFaultyFileSystem::RemoveStamped(const std::string& path, const TFileStamp& stamp) {
  if (TResultCode code = Injected(TOperation::Remove, path)) return code;
  return inner_.RemoveStamped(path, stamp);
}

TResultCode TFaultyFileSystem::RemoveHostStamped(const std::string& host_path,
                                                 const TFileStamp& stamp) {
  if (TResultCode code = Injected(TOperation::Remove, host_path)) return code;
  return inner_.RemoveHostStamped(host_path, stamp);
}

TResultCode TFaultyFileSystem::RemoveEmptyDirectory(const std::string& path) {
  if (TResultCode code = Injected(TOperation::RemoveEmptyDirectory, path)) return code;
  return inner_.RemoveEmptyDirectory(path);
}

TResultCode TFaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  if (TResultCode code = Injected(TOperation::RenameNoReplace, to)) return code;
  return inner_.RenameNoReplace(from, to);
}

TResultCode TFaultyFileSystem::RenameHostNoReplace(const std::string& host_from,
                                                   const std::string& to) {
  if (TResultCode code = Injected(TOperation::RenameNoReplace, to)) return code;
  return inner_.RenameHostNoReplace(host_from, to);
}

TResultCode TFaultyFileSystem::FlushFileSystem(const std::string& path) {
  if (TResultCode code = Injected(TOperation::FlushFileSystem, path)) return code;
  return inner_.FlushFileSystem(path);
}

}  // namespace sortilex::testing
