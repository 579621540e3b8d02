#include "filesys/win32_file_system.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include "filesys/ascii_case.h"
#include "filesys/windows_path.h"

namespace sortilex {

namespace {

// Wildcards would make the search match other names than the one asked for.
bool HasWildcard(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

// Creating a name that Windows forbids fails with 123 also where the system
// would take it otherwise (a ':' names a stream of another file on NTFS).
bool CreatesForbiddenName(const std::string& path) {
  return EndsInForbiddenName(ParseWindowsPath(path).components);
}

// The path an entry point works on, or why there is none.
struct TNamed {
  std::string path;
  TResultCode code = result::kSuccess;
};

// Win32 drops trailing dots and blanks from a path's last name alone; every
// entry point drops them from each name first, so a name that ends in one
// leads where it does on the POSIX backend. 3 for a path that names nothing,
// 123 for a name of dots and blanks alone.
TNamed Named(const std::string& path) {
  if (NamesNothing(path)) return {"", result::kPathNotFound};
  std::optional<std::string> dropped = DropTrailingDotsAndBlanks(path);
  if (!dropped) return {"", result::kInvalidName};
  return {std::move(*dropped)};
}

HANDLE Handle(TFileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

std::uint64_t Joined(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::optional<TFileStamp> StampOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
  return TFileStamp{{information.dwVolumeSerialNumber,
                     Joined(information.nFileIndexHigh, information.nFileIndexLow)},
                    Joined(information.nFileSizeHigh, information.nFileSizeLow),
                    static_cast<std::int64_t>(Joined(information.ftLastWriteTime.dwHighDateTime,
                                                     information.ftLastWriteTime.dwLowDateTime)),
                    (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0};
}

// A handle that was never opened: its value would name the process itself.
bool NeverOpened(TFileHandle file) { return !file.IsOpen(); }

DWORD Access(TAccess access) {
  switch (access) {
    case TAccess::Read:
      return GENERIC_READ;
    case TAccess::Write:
      return GENERIC_WRITE;
    case TAccess::ReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
  }
  return 0;
}

DWORD Sharing(TShare share) {
  switch (share) {
    case TShare::None:
      return 0;
    case TShare::Read:
      return FILE_SHARE_READ;
    case TShare::ReadWrite:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
  return 0;
}

DWORD Disposition(TDisposition disposition) {
  switch (disposition) {
    case TDisposition::OpenExisting:
      return OPEN_EXISTING;
    case TDisposition::CreateAlways:
      return CREATE_ALWAYS;
    case TDisposition::CreateNew:
      return CREATE_NEW;
  }
  return OPEN_EXISTING;
}

DWORD Chunk(std::size_t count) {
  return static_cast<DWORD>(std::min<std::size_t>(count, std::numeric_limits<DWORD>::max()));
}

TResultCode Outcome(BOOL succeeded) { return succeeded ? result::kSuccess : GetLastError(); }

// Opened for its attributes alone, itself rather than what a reparse point
// leads to, and shared for everything but deletion, so that while it is held
// no one can rename or replace it.
HANDLE OpenUnfollowed(const std::string& path) {
  return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool IsReparsePoint(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  return !GetFileInformationByHandle(file, &information) ||
         (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

}  // namespace

TWin32FileSystem::TPinnedDirectories::~TPinnedDirectories() {
  for (const std::intptr_t handle : handles_) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

TResultCode TWin32FileSystem::ConfineBelow(const std::string& directory) {
  EndConfinement();
  const std::optional<std::string> full = ToHostPath(directory);
  if (!full) return result::kPathNotFound;
  const DWORD attributes = GetFileAttributesA(full->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return result::kDirectory;
  confinement_ = WithoutTrailingSeparator(*full);
  return result::kSuccess;
}

void TWin32FileSystem::EndConfinement() { confinement_.clear(); }

TResultCode TWin32FileSystem::PinBelowConfinement(const std::string& path, bool with_last,
                                                  TPinnedDirectories& pinned, bool& confined) {
  confined = false;
  if (confinement_.empty()) return result::kSuccess;
  const std::optional<std::string> full = ToHostPath(path);
  if (!full) return result::kSuccess;
  const std::string target = WithoutTrailingSeparator(*full);
  const std::size_t root = confinement_.size() + (confinement_.back() == '\\' ? 0 : 1);
  if (target.size() <= root || target[root - 1] != '\\' ||
      !SameIgnoringCase(std::string_view(target).substr(0, root - 1),
                        std::string_view(confinement_).substr(0, root - 1))) {
    return result::kSuccess;
  }
  confined = true;
  for (std::size_t end = target.find('\\', root);; end = target.find('\\', end + 1)) {
    const bool last = end == std::string::npos;
    if (last && !with_last) break;
    const HANDLE directory = OpenUnfollowed(target.substr(0, last ? target.size() : end));
    if (directory == INVALID_HANDLE_VALUE) {
      // A missing last name is what a create expects; a missing directory
      // on the way fails the operation as it would anyway.
      return last ? result::kSuccess : result::kPathNotFound;
    }
    pinned.Hold(reinterpret_cast<std::intptr_t>(directory));
    if (IsReparsePoint(directory)) return result::kAccessDenied;
    if (last) break;
  }
  return result::kSuccess;
}

TWin32FileSystem::TPinnedPath TWin32FileSystem::NamedAndPinned(const std::string& given,
                                                               TPinnedDirectories& pinned,
                                                               TPinning pinning) {
  TNamed named = Named(given);
  if (named.code != result::kSuccess) return {"", named.code};
  if (pinning.creates && CreatesForbiddenName(named.path)) return {"", result::kInvalidName};
  TPinnedPath reached{std::move(named.path)};
  reached.code = PinBelowConfinement(reached.path, pinning.with_last, pinned, reached.confined);
  return reached;
}

bool TWin32FileSystem::FileExists(const std::string& given) {
  TPinnedDirectories pinned;
  const TPinnedPath reached = NamedAndPinned(given, pinned, {});
  if (reached.code != result::kSuccess || HasWildcard(reached.path)) return false;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(reached.path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  // The search tells of a link itself, not of what it leads to.
  const DWORD not_a_file =
      FILE_ATTRIBUTE_DIRECTORY | (reached.confined ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
  return (found.dwFileAttributes & not_a_file) == 0;
}

TResultCode TWin32FileSystem::MakeDirectory(const std::string& given) {
  TPinnedDirectories pinned;
  const TPinnedPath reached = NamedAndPinned(given, pinned, {.creates = true});
  if (reached.code != result::kSuccess) return reached.code;
  return Outcome(CreateDirectoryA(reached.path.c_str(), nullptr));
}

TResultCode TWin32FileSystem::ChangeDirectory(const std::string& given) {
  const TNamed named = Named(given);
  if (named.code != result::kSuccess) return named.code;
  const std::string& path = named.path;
  // "X:" alone is drive X's remembered directory.
  std::string target = path;
  if (path.size() == 2 && StartsWithDrive(path)) {
    target = DriveCurrentDirectory(path[0]);
  }
  TPinnedDirectories pinned;
  bool confined = false;
  if (const TResultCode code = PinBelowConfinement(target, true, pinned, confined);
      code != result::kSuccess) {
    return code;
  }
  const TResultCode code = Outcome(SetCurrentDirectoryA(target.c_str()));
  if (code == result::kSuccess) RememberCurrentDirectory();
  return code;
}

std::string TWin32FileSystem::CurrentDirectory() {
  std::string directory(MAX_PATH, '\0');
  DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(directory.size()), directory.data());
  if (length > directory.size()) {
    directory.resize(length);
    length = GetCurrentDirectoryA(length, directory.data());
  }
  directory.resize(length);
  return directory;
}

void TWin32FileSystem::RememberCurrentDirectory() {
  const std::string directory = CurrentDirectory();
  if (const auto drive = directory.empty() ? std::nullopt : DriveLetter(directory[0])) {
    drive_directories_[*drive] = directory;
  }
}

TResultCode TWin32FileSystem::ClearAttributes(const std::string& given) {
  TPinnedDirectories pinned;
  const TPinnedPath reached = NamedAndPinned(given, pinned, {.with_last = true});
  if (reached.code != result::kSuccess) return reached.code;
  return Outcome(SetFileAttributesA(reached.path.c_str(), 0));
}

TOpenResult TWin32FileSystem::Open(const std::string& given, TOpenMode mode) {
  TPinnedDirectories pinned;
  const TPinnedPath reached =
      NamedAndPinned(given, pinned, {.creates = mode.disposition != TDisposition::OpenExisting});
  if (reached.code != result::kSuccess) return {{}, reached.code};
  const bool confined = reached.confined;
  const HANDLE file =
      CreateFileA(reached.path.c_str(), Access(mode.access), Sharing(mode.share), nullptr,
                  Disposition(mode.disposition),
                  FILE_ATTRIBUTE_NORMAL | (confined ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
  if (file == INVALID_HANDLE_VALUE) return {{}, GetLastError()};
  // Only a file on a disk is a file: a pipe, a console or another device is
  // not, and below the confinement neither is a link.
  if (GetFileType(file) != FILE_TYPE_DISK || (confined && IsReparsePoint(file))) {
    CloseHandle(file);
    return {{}, result::kAccessDenied};
  }
  return {{reinterpret_cast<std::intptr_t>(file)}, result::kSuccess};
}

TResultCode TWin32FileSystem::Read(TFileHandle file, void* buffer, std::size_t count,
                                   std::size_t& moved) {
  moved = 0;
  if (NeverOpened(file)) return result::kInvalidHandle;
  DWORD got = 0;
  const TResultCode code = Outcome(ReadFile(Handle(file), buffer, Chunk(count), &got, nullptr));
  moved = got;
  return code;
}

TResultCode TWin32FileSystem::Write(TFileHandle file, const void* buffer, std::size_t count,
                                    std::size_t& moved) {
  moved = 0;
  if (NeverOpened(file)) return result::kInvalidHandle;
  DWORD put = 0;
  const TResultCode code = Outcome(WriteFile(Handle(file), buffer, Chunk(count), &put, nullptr));
  moved = put;
  return code;
}

TResultCode TWin32FileSystem::Size(TFileHandle file, std::uint64_t& size) {
  if (NeverOpened(file)) return result::kInvalidHandle;
  DWORD high = 0;
  const DWORD low = GetFileSize(Handle(file), &high);
  if (low == INVALID_FILE_SIZE) {
    const DWORD code = GetLastError();
    if (code != NO_ERROR) return code;
  }
  size = (static_cast<std::uint64_t>(high) << 32) | low;
  return result::kSuccess;
}

TResultCode TWin32FileSystem::Seek(TFileHandle file, std::uint64_t offset) {
  if (NeverOpened(file)) return result::kInvalidHandle;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
    return result::kInvalidParameter;
  }
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(offset);
  return Outcome(SetFilePointerEx(Handle(file), distance, nullptr, FILE_BEGIN));
}

namespace {

// FILETIME counts 100 ns since 1601-01-01, 11,644,473,600 s before 1970.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsBefore1970 = 11'644'473'600;

TFileTime FromFileTime(const FILETIME& written) {
  const std::int64_t ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
  return {.seconds = ticks / kTicksPerSecond - kSecondsBefore1970,
          .nanoseconds = static_cast<std::uint32_t>(ticks % kTicksPerSecond * 100)};
}

FILETIME ToFileTime(const TFileTime& time) {
  const auto ticks = static_cast<std::uint64_t>(
      (time.seconds + kSecondsBefore1970) * kTicksPerSecond + time.nanoseconds / 100);
  return {.dwLowDateTime = static_cast<DWORD>(ticks),
          .dwHighDateTime = static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

TResultCode TWin32FileSystem::ModificationTime(TFileHandle file, TFileTime& time) {
  if (NeverOpened(file)) return result::kInvalidHandle;
  FILETIME written{};
  if (!GetFileTime(Handle(file), nullptr, nullptr, &written)) return GetLastError();
  time = FromFileTime(written);
  return result::kSuccess;
}

TResultCode TWin32FileSystem::SetModificationTime(TFileHandle file, const TFileTime& time) {
  if (NeverOpened(file)) return result::kInvalidHandle;
  // A time before 1601 has no FILETIME: it is left as it is.
  if (time.seconds < -kSecondsBefore1970) return result::kInvalidParameter;
  const FILETIME written = ToFileTime(time);
  return Outcome(SetFileTime(Handle(file), nullptr, nullptr, &written));
}

TResultCode TWin32FileSystem::Close(TFileHandle file) {
  if (NeverOpened(file)) return result::kInvalidHandle;
  return Outcome(CloseHandle(Handle(file)));
}

TResultCode TWin32FileSystem::Remove(const std::string& given) {
  TPinnedDirectories pinned;
  const TPinnedPath reached = NamedAndPinned(given, pinned, {});
  if (reached.code != result::kSuccess) return reached.code;
  return Outcome(DeleteFileA(reached.path.c_str()));
}

TResultCode TWin32FileSystem::RemoveEmptyDirectory(const std::string& given) {
  TPinnedDirectories pinned;
  const TPinnedPath reached = NamedAndPinned(given, pinned, {});
  if (reached.code != result::kSuccess) return reached.code;
  const std::string& path = reached.path;
  // RemoveDirectory would take a reparse point away in a directory's place;
  // only a directory itself goes.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return result::kDirectory;
  }
  return Outcome(RemoveDirectoryA(path.c_str()));
}

TResultCode TWin32FileSystem::RenameNoReplace(const std::string& given_from,
                                              const std::string& given_to) {
  const TNamed named_from = Named(given_from);
  const TNamed named_to = Named(given_to);
  if (named_from.code != result::kSuccess) return named_from.code;
  if (named_to.code != result::kSuccess) return named_to.code;
  const std::string& from = named_from.path;
  const std::string& to = named_to.path;
  if (CreatesForbiddenName(to)) return result::kInvalidName;
  // Neither name may be reached through a reparse point below the destination.
  TPinnedDirectories pinned;
  bool confined = false;
  for (const std::string* path : {&from, &to}) {
    if (const TResultCode code = PinBelowConfinement(*path, false, pinned, confined);
        code != result::kSuccess) {
      return code;
    }
  }
  // Without MOVEFILE_REPLACE_EXISTING a taken name fails with 183.
  const TResultCode code = Outcome(MoveFileExA(from.c_str(), to.c_str(), 0));
  if (code == result::kSuccess) {
    if (const std::optional<std::string> full = ToHostPath(to)) unflushed_.push_back(*full);
  }
  return code;
}

TResultCode TWin32FileSystem::FlushFileSystem(const std::string& /*path*/) {
  TResultCode first_failure = result::kSuccess;
  for (const std::string& placed : unflushed_) {
    const HANDLE file = CreateFileA(placed.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    TResultCode code = file == INVALID_HANDLE_VALUE ? GetLastError() : result::kSuccess;
    // A file removed since is nothing that could be lost.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) code = result::kSuccess;
    if (file != INVALID_HANDLE_VALUE) {
      code = Outcome(FlushFileBuffers(file));
      CloseHandle(file);
    }
    if (first_failure == result::kSuccess) first_failure = code;
  }
  unflushed_.clear();
  return first_failure;
}

std::optional<TFileIdentity> TWin32FileSystem::Identity(const std::string& given) {
  TPinnedDirectories pinned;
  const TPinnedPath reached = NamedAndPinned(given, pinned, {});
  if (reached.code != result::kSuccess) return std::nullopt;
  // Backup semantics let a directory be opened too; no access is asked for.
  const HANDLE file = CreateFileA(
      reached.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (reached.confined ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const BOOL known = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!known) return std::nullopt;
  return TFileIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::optional<TFileIdentity> TWin32FileSystem::OpenFileIdentity(TFileHandle file) {
  if (NeverOpened(file)) return std::nullopt;
  const std::optional<TFileStamp> stamp = StampOf(Handle(file));
  if (!stamp) return std::nullopt;
  return stamp->identity;
}

std::optional<TFileStamp> TWin32FileSystem::Stamp(const std::string& given) {
  TPinnedDirectories pinned;
  const TPinnedPath reached = NamedAndPinned(given, pinned, {});
  if (reached.code != result::kSuccess) return std::nullopt;
  // The name itself, a reparse point's own, never what it points to.
  const HANDLE file =
      CreateFileA(reached.path.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<TFileStamp> stamp = StampOf(file);
  CloseHandle(file);
  return stamp;
}

TResultCode TWin32FileSystem::RemoveStamped(const std::string& given, const TFileStamp& stamp) {
  TPinnedDirectories pinned;
  const TPinnedPath reached = NamedAndPinned(given, pinned, {});
  if (reached.code != result::kSuccess) return reached.code;
  const HANDLE file = CreateFileA(reached.path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION information;
  TResultCode code = result::kSuccess;
  if (!GetFileInformationByHandle(file, &information)) {
    code = GetLastError();
  } else if (StampOf(file) != stamp) {
    // Another file under the name, or the same one changed since.
    code = result::kFileNotFound;
  } else if ((information.dwFileAttributes &
              (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    // As DeleteFile, which refuses directories and read-only files.
    code = result::kAccessDenied;
  } else {
    FILE_DISPOSITION_INFO disposition{TRUE};
    code = Outcome(
        SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition));
  }
  CloseHandle(file);
  return code;
}

TResultCode TWin32FileSystem::ListSubdirectories(const std::string& path,
                                                 std::vector<TDirectoryEntry>& entries) {
  return ListEntries(path, true, entries);
}

TResultCode TWin32FileSystem::ListFiles(const std::string& path,
                                        std::vector<TDirectoryEntry>& entries) {
  return ListEntries(path, false, entries);
}

TResultCode TWin32FileSystem::ListEntries(const std::string& given, bool directories,
                                          std::vector<TDirectoryEntry>& entries) {
  entries.clear();
  const TNamed named = Named(given);
  if (named.code != result::kSuccess) return named.code;
  const std::string& path = named.path;
  if (HasWildcard(path)) return result::kPathNotFound;
  const std::string pattern =
      path + (path.back() == '\\' || path.back() == '/' || path.back() == ':' ? "*" : "\\*");
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError();
  do {
    const std::string name = found.cFileName;
    const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (directory == directories && (directories || !link) && name != "." && name != "..") {
      entries.push_back(
          {name, (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 || IsHiddenName(name)});
    }
  } while (FindNextFileA(search, &found));
  const DWORD code = GetLastError();
  FindClose(search);
  return code == ERROR_NO_MORE_FILES ? result::kSuccess : code;
}

std::vector<std::string> TWin32FileSystem::Drives() {
  std::vector<std::string> drives;
  const DWORD present = GetLogicalDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (present & (1u << (letter - 'A'))) drives.push_back({letter, ':'});
  }
  return drives;
}

std::string TWin32FileSystem::DriveCurrentDirectory(char drive) {
  const char letter = DriveLetter(drive).value_or(drive);
  const auto remembered = drive_directories_.find(letter);
  if (remembered != drive_directories_.end()) return remembered->second;
  return FormatWindowsPath(letter, {});
}

std::optional<std::string> TWin32FileSystem::ToWindowsPath(const std::string& host_path) {
  return ToHostPath(host_path);
}

std::optional<std::string> TWin32FileSystem::ToHostPath(const std::string& given) {
  const TNamed named = Named(given);
  if (named.code != result::kSuccess) return std::nullopt;
  const std::string& windows_path = named.path;
  std::string full(MAX_PATH, '\0');
  DWORD length =
      GetFullPathNameA(windows_path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length > full.size()) {
    full.resize(length);
    length = GetFullPathNameA(windows_path.c_str(), length, full.data(), nullptr);
  }
  if (length == 0) return std::nullopt;
  full.resize(length);
  return full;
}

}  // namespace sortilex
