#include "filesys/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <limits>

#include "filesys/case_folding.h"
#include "filesys/posix_error_codes.h"
#include "filesys/windows_path.h"

namespace sortilex {

namespace {

int Descriptor(TFileHandle file) {
  return file.value >= 0 && file.value <= INT_MAX ? static_cast<int>(file.value) : -1;
}

int AccessFlags(TAccess access) {
  if (access == TAccess::Read) return O_RDONLY;
  if (access == TAccess::Write) return O_WRONLY;
  return O_RDWR;
}

int OpenFlags(TOpenMode mode) {
  if (mode.disposition == TDisposition::CreateNew) {
    return O_CREAT | O_EXCL | AccessFlags(mode.access);
  }
  if (mode.disposition == TDisposition::CreateAlways) {
    // The file is cut to zero length through its descriptor, which therefore
    // needs write access even when the caller only reads.
    return O_CREAT | (mode.access == TAccess::Read ? O_RDWR : AccessFlags(mode.access));
  }
  return AccessFlags(mode.access);
}

// The advisory lock that stands in for a sharing mode; 0 for none.
int LockFor(TShare share) {
  if (share == TShare::None) return LOCK_EX;
  if (share == TShare::Read) return LOCK_SH;
  return 0;
}

// What follows open() and comes before anything changes: anything but a
// regular file (a directory, FIFO, socket or device) is refused, a read-only
// file is refused for writing (by its mode, since root passes every
// permission check), the sharing lock is taken, and only then does
// CreateAlways cut the file. A refused open thus leaves the file as it was.
// `info` is left with the opened file's status.
TResultCode SettleOpenedFile(int descriptor, TOpenMode mode, struct stat& info) {
  if (fstat(descriptor, &info) != 0) return ResultFromErrno(errno);
  if (!S_ISREG(info.st_mode)) return result::kAccessDenied;
  const bool writes =
      mode.access != TAccess::Read || mode.disposition == TDisposition::CreateAlways;
  if (writes && (info.st_mode & S_IWUSR) == 0) return ResultFromErrno(EACCES);
  const int lock = LockFor(mode.share);
  if (lock != 0 && flock(descriptor, lock | LOCK_NB) != 0) return ResultFromErrno(errno);
  if (mode.disposition == TDisposition::CreateAlways && info.st_size > 0 &&
      ftruncate(descriptor, 0) != 0) {
    return ResultFromErrno(errno);
  }
  return result::kSuccess;
}

// Repeats a read or write step until `count` bytes went through, a step
// moves nothing (the end of the file) or fails; interrupted steps are resumed.
template <typename TStep>
TResultCode Transfer(std::size_t count, std::size_t& moved, TStep step) {
  moved = 0;
  while (moved < count) {
    const ssize_t done = step(moved);
    if (done > 0) {
      moved += static_cast<std::size_t>(done);
    } else if (done == 0) {
      break;
    } else if (errno != EINTR) {
      return ResultFromErrno(errno);
    }
  }
  return result::kSuccess;
}

TFileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

TFileStamp StampOf(const struct stat& info) {
  return {IdentityOf(info), static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
          S_ISLNK(info.st_mode)};
}

// The flag that keeps a call from following a link at the place it acts on.
int NoFollowAt(bool confined) { return confined ? AT_SYMLINK_NOFOLLOW : 0; }
int NoFollowOpen(bool confined) { return confined ? O_NOFOLLOW : 0; }

}  // namespace

TPosixFileSystem::TDriveTable TPosixFileSystem::DefaultDrives() { return {{'Z', "/"}}; }

TPosixFileSystem::TPosixFileSystem(const TDriveTable& drives) : drives_(drives) {}

void TPosixFileSystem::MapDrive(char letter, const std::string& host_directory) {
  drives_.Map(letter, host_directory);
  // The drive's paths may lead elsewhere now.
  if (TOpenDirectories* const kept = KeptDirectories()) kept->Clear();
}

TResultCode TPosixFileSystem::Reach(const TLocation& where, TPlace& place, TWalk walk) const {
  if (where.empty_name) return result::kInvalidName;
  const std::vector<std::string>& components = where.components;
  const bool below = confinement_ && confinement_->drive == where.drive &&
                     components.size() > confinement_->components.size() &&
                     std::equal(confinement_->components.begin(), confinement_->components.end(),
                                components.begin(), [](const std::string& a, const std::string& b) {
                                  return a == b || FoldCase(a) == FoldCase(b);
                                });
  const std::size_t first = below ? confinement_->components.size() : 0;
  const std::size_t last = components.empty() ? 0 : components.size() - 1;
  TOpenDirectories* const kept = walk == TWalk::FromKept ? KeptDirectories() : nullptr;
  // A directory is kept under the path as written: the same names, looked up
  // the same way, lead to the same directory until the run changes it.
  const TKeptKeys keys =
      kept ? TKeptKeys(std::string("W") + where.drive, '\\', components, last) : TKeptKeys();
  std::shared_ptr<const TDescriptor> current;
  std::size_t next = first;
  for (std::size_t k = keys.Count(); k > first && !current; --k) {
    if (const TOpenDirectories::TKept* found = kept->Find(keys.To(k - 1))) {
      current = found->handle;
      next = k;
    }
  }
  if (!current && below) current = confinement_->directory;
  if (!current) {
    TDescriptor root(open(drives_.HostRoot(where.drive).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // A drive whose directory is gone: for the root itself it is the missing
    // name, for anything below it a missing directory on the way.
    if (!root.IsOpen()) {
      if (errno == ENOENT && !components.empty()) return result::kPathNotFound;
      return errno == ENOTDIR ? result::kPathNotFound : ResultFromErrno(errno);
    }
    current = std::make_shared<const TDescriptor>(std::move(root));
  }
  const TLinks links = below ? TLinks::Refuse : TLinks::Follow;
  for (; next < last; ++next) {
    TDescriptor entered;
    const int error = EnterDirectory(*current, components[next], links, FoldedNames(), entered);
    if (error == ENOENT || error == ENOTDIR) return result::kPathNotFound;
    if (error != 0) return ResultFromErrno(error);
    current = std::make_shared<const TDescriptor>(std::move(entered));
    if (kept) {
      const std::span<const std::string> on_the_way(components.data(), next + 1);
      kept->Keep(std::string(keys.To(next)),
                 JoinHostPath(drives_.HostRoot(where.drive), on_the_way), {current, below});
    }
  }
  place.directory = std::move(current);
  place.name = components.empty() ? "." : components.back();
  place.host_path = where.host_path;
  place.confined = below;
  return result::kSuccess;
}

TResultCode TPosixFileSystem::ReachHost(const std::string& host_path, TPlace& place,
                                        TWalk walk) const {
  // A NUL would cut the name short at the system call; a name followed by
  // "/" is a directory's.
  if (host_path.empty() || host_path.find('\0') != std::string::npos) {
    return result::kPathNotFound;
  }
  if (host_path.back() == '/') return result::kInvalidName;
  const std::optional<std::vector<std::string>> components = HostComponents(host_path);
  if (!components) return result::kPathNotFound;
  const std::size_t last = components->empty() ? 0 : components->size() - 1;
  TOpenDirectories* const kept = walk == TWalk::FromKept ? KeptDirectories() : nullptr;
  const TKeptKeys keys = kept ? TKeptKeys("H", '/', *components, last) : TKeptKeys();
  std::shared_ptr<const TDescriptor> current;
  bool below = false;
  std::size_t next = 0;
  for (std::size_t k = keys.Count(); k > 0 && !current; --k) {
    if (const TOpenDirectories::TKept* found = kept->Find(keys.To(k - 1))) {
      current = found->handle;
      below = found->confined;
      next = k;
    }
  }
  if (!current) {
    TDescriptor root(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.IsOpen()) return ResultFromErrno(errno);
    current = std::make_shared<const TDescriptor>(std::move(root));
    below = IsConfinement(current->Get());
  }
  // From the confinement on, wherever the walk meets it, no link is followed.
  for (; next < last; ++next) {
    TDescriptor entered(openat(current->Get(), (*components)[next].c_str(),
                               O_PATH | O_DIRECTORY | O_CLOEXEC | NoFollowOpen(below)));
    if (!entered.IsOpen()) {
      return errno == ENOENT || errno == ENOTDIR ? result::kPathNotFound : ResultFromErrno(errno);
    }
    current = std::make_shared<const TDescriptor>(std::move(entered));
    below = below || IsConfinement(current->Get());
    if (kept) {
      const std::span<const std::string> on_the_way(components->data(), next + 1);
      kept->Keep(std::string(keys.To(next)), JoinHostPath("/", on_the_way), {current, below});
    }
  }
  place.directory = std::move(current);
  place.name = components->empty() ? "." : components->back();
  place.host_path = JoinHostPath("/", *components);
  place.confined = below;
  place.exact = true;
  return result::kSuccess;
}

TOpenDirectories* TPosixFileSystem::KeptDirectories() const {
  return run_ && run_->kept_directories ? &*run_->kept_directories : nullptr;
}

void TPosixFileSystem::Changed(const TPlace& place) const {
  if (TOpenDirectories* const kept = KeptDirectories()) kept->Forget(place.host_path);
}

bool TPosixFileSystem::IsConfinement(int directory) const {
  struct stat info {};
  return confinement_ && fstat(directory, &info) == 0 && IdentityOf(info) == confinement_->identity;
}

TResultCode TPosixFileSystem::ConfineBelow(const std::string& directory) {
  EndConfinement();
  const std::optional<TLocation> where = drives_.Locate(directory);
  if (!where) return result::kPathNotFound;
  TPlace place;
  if (const TResultCode code = Reach(*where, place); code != result::kSuccess) return code;
  auto opened = std::make_shared<TDescriptor>(ActOnStored(place, [&](const char* name) {
    return openat(place.directory->Get(), name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  }));
  if (!opened->IsOpen()) {
    return errno == ENOTDIR ? result::kDirectory : ResultFromErrno(errno);
  }
  struct stat info {};
  if (fstat(opened->Get(), &info) != 0) return ResultFromErrno(errno);
  confinement_ = TConfinement{where->drive, where->components, std::move(opened), IdentityOf(info)};
  // Walks that began before it followed links that no walk follows now.
  if (TOpenDirectories* const kept = KeptDirectories()) kept->Clear();
  return result::kSuccess;
}

void TPosixFileSystem::EndConfinement() {
  confinement_.reset();
  // Which walks follow links has changed with it.
  if (TOpenDirectories* const kept = KeptDirectories()) kept->Clear();
}

namespace {

// A few hundred: the directories of a run's tree and of its samples, where
// most runs have fewer, while the process keeps descriptors to spare.
constexpr std::size_t kKeptDirectories = 256;

}  // namespace

TPosixFileSystem::TRunState::TRunState() = default;

void TPosixFileSystem::RunBegins(TDirectoryKeeping keeping) {
  run_.emplace();
  run_->keeping = keeping;
  if (keeping == TDirectoryKeeping::Run) run_->kept_directories.emplace(kKeptDirectories);
}

void TPosixFileSystem::RunEnds() { run_.reset(); }

void TPosixFileSystem::RecordBegins() {
  if (!run_) return;
  run_->folded_names.RecordBegins();
  if (run_->keeping == TDirectoryKeeping::Record) run_->kept_directories.emplace(kKeptDirectories);
}

void TPosixFileSystem::RecordEnds() {
  if (!run_) return;
  run_->folded_names.RecordEnds();
  if (run_->keeping == TDirectoryKeeping::Record) run_->kept_directories.reset();
}

TFoldedNames& TPosixFileSystem::FoldedNames() const {
  if (run_) return run_->folded_names;
  names_outside_a_run_ = TFoldedNames();
  return names_outside_a_run_;
}

bool TPosixFileSystem::FileExists(const std::string& path) {
  const std::optional<TLocation> where = drives_.Locate(path);
  TPlace place;
  return where && !where->trailing_separator && Reach(*where, place) == result::kSuccess &&
         FileExistsAt(place);
}

bool TPosixFileSystem::HostFileExists(const std::string& host_path) {
  TPlace place;
  return ReachHost(host_path, place) == result::kSuccess && FileExistsAt(place);
}

bool TPosixFileSystem::FileExistsAt(TPlace& place) const {
  struct stat info {};
  return ActOnStored(place,
                     [&](const char* name) {
                       return fstatat(place.directory->Get(), name, &info,
                                      NoFollowAt(place.confined));
                     }) == 0 &&
         S_ISREG(info.st_mode);
}

TResultCode TPosixFileSystem::MakeDirectory(const std::string& path) {
  const std::optional<TLocation> where = drives_.Locate(path);
  if (!where) return result::kPathNotFound;
  if (EndsInForbiddenName(where->components)) return result::kInvalidName;
  TPlace place;
  if (const TResultCode code = Reach(*where, place); code != result::kSuccess) return code;
  place.name = NameToCreate(*place.directory, place.name, FoldedNames());
  // mkdirat never follows a link at the new name: it fails with EEXIST.
  if (mkdirat(place.directory->Get(), place.name.c_str(), 0777) != 0) return ResultFromErrno(errno);
  Changed(place);
  FoldedNames().Created(place.directory->Get(), place.name);
  return result::kSuccess;
}

TResultCode TPosixFileSystem::ChangeDirectory(const std::string& path) {
  const std::optional<TLocation> where = drives_.Locate(path);
  if (!where) return result::kPathNotFound;
  TPlace place;
  if (const TResultCode code = Reach(*where, place); code != result::kSuccess) return code;
  const TDescriptor entered(ActOnStored(place, [&](const char* name) {
    return openat(place.directory->Get(), name,
                  O_PATH | O_DIRECTORY | O_CLOEXEC | NoFollowOpen(place.confined));
  }));
  if (!entered.IsOpen()) {
    return errno == ENOTDIR ? result::kDirectory : ResultFromErrno(errno);
  }
  drives_.Enter(*where);
  return result::kSuccess;
}

std::string TPosixFileSystem::CurrentDirectory() {
  return drives_.RememberedDirectory(drives_.CurrentDrive());
}

TResultCode TPosixFileSystem::ClearAttributes(const std::string& path) {
  const std::optional<TLocation> where = drives_.Locate(path);
  if (!where) return result::kPathNotFound;
  TPlace place;
  if (const TResultCode code = Reach(*where, place); code != result::kSuccess) return code;
  return ClearAttributesAt(place);
}

TResultCode TPosixFileSystem::ClearHostAttributes(const std::string& host_path) {
  TPlace place;
  if (const TResultCode code = ReachHost(host_path, place); code != result::kSuccess) return code;
  return ClearAttributesAt(place);
}

TResultCode TPosixFileSystem::ClearAttributesAt(TPlace& place) const {
  // The name itself is looked at, not what a link points to: a link has no
  // attributes of its own, and the file it points to is not the one named.
  // A file that is writable already is left alone.
  struct stat info {};
  if (ActOnStored(place, [&](const char* name) {
        return fstatat(place.directory->Get(), name, &info, AT_SYMLINK_NOFOLLOW);
      }) != 0) {
    return ResultFromErrno(errno);
  }
  if (S_ISLNK(info.st_mode) || (info.st_mode & S_IWUSR) != 0) return result::kSuccess;
  const TDescriptor named(
      openat(place.directory->Get(), place.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!named.IsOpen()) return ResultFromErrno(errno);
  // A descriptor opened for its path alone can't be changed through; its
  // entry in /proc names the very file it holds.
  const std::string held = "/proc/self/fd/" + std::to_string(named.Get());
  if (chmod(held.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0) return ResultFromErrno(errno);
  return result::kSuccess;
}

TOpenResult TPosixFileSystem::Open(const std::string& path, TOpenMode mode) {
  const std::optional<TLocation> where = drives_.Locate(path);
  if (!where) return {{}, result::kPathNotFound};
  if (where->trailing_separator) return {{}, result::kInvalidName};
  if (mode.disposition != TDisposition::OpenExisting && EndsInForbiddenName(where->components)) {
    return {{}, result::kInvalidName};
  }
  TPlace place;
  if (const TResultCode code = Reach(*where, place); code != result::kSuccess) return {{}, code};
  return OpenAt(place, mode);
}

TOpenResult TPosixFileSystem::OpenHost(const std::string& host_path, TOpenMode mode) {
  if (mode.disposition != TDisposition::OpenExisting) return {{}, result::kAccessDenied};
  TPlace place;
  if (const TResultCode code = ReachHost(host_path, place); code != result::kSuccess) {
    return {{}, code};
  }
  return OpenAt(place, mode);
}

TOpenResult TPosixFileSystem::OpenAt(TPlace& place, TOpenMode mode) {
  const bool creates = mode.disposition != TDisposition::OpenExisting;
  if (creates) place.name = NameToCreate(*place.directory, place.name, FoldedNames());
  // Without O_NONBLOCK, opening a FIFO would wait for its other end for ever;
  // regular files, the only ones kept, ignore the flag.
  const int descriptor = ActOnStored(place, [&](const char* name) {
    return openat(
        place.directory->Get(), name,
        OpenFlags(mode) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | NoFollowOpen(place.confined), 0666);
  });
  if (descriptor < 0) {
    const int error = errno;
    // Only CreateNew asks to fail on an existing name.
    return {{}, error == EEXIST ? result::kFileExists : ResultFromErrno(error)};
  }
  struct stat info {};
  if (const TResultCode code = SettleOpenedFile(descriptor, mode, info); code != result::kSuccess) {
    close(descriptor);
    return {{}, code};
  }
  open_identities_[descriptor] = IdentityOf(info);
  if (creates) {
    FoldedNames().Created(place.directory->Get(), place.name);
    Changed(place);
  }
  return {{descriptor}, result::kSuccess};
}

TResultCode TPosixFileSystem::Read(TFileHandle file, void* buffer, std::size_t count,
                                   std::size_t& moved) {
  auto* bytes = static_cast<char*>(buffer);
  return Transfer(count, moved, [&](std::size_t offset) {
    return read(Descriptor(file), bytes + offset, count - offset);
  });
}

TResultCode TPosixFileSystem::Write(TFileHandle file, const void* buffer, std::size_t count,
                                    std::size_t& moved) {
  const auto* bytes = static_cast<const char*>(buffer);
  return Transfer(count, moved, [&](std::size_t offset) {
    return write(Descriptor(file), bytes + offset, count - offset);
  });
}

TResultCode TPosixFileSystem::Size(TFileHandle file, std::uint64_t& size) {
  struct stat info {};
  if (fstat(Descriptor(file), &info) != 0) return ResultFromErrno(errno);
  size = static_cast<std::uint64_t>(info.st_size);
  return result::kSuccess;
}

TResultCode TPosixFileSystem::Seek(TFileHandle file, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return result::kInvalidParameter;
  }
  return lseek(Descriptor(file), static_cast<off_t>(offset), SEEK_SET) < 0 ? ResultFromErrno(errno)
                                                                           : result::kSuccess;
}

TResultCode TPosixFileSystem::ModificationTime(TFileHandle file, TFileTime& time) {
  struct stat info {};
  if (fstat(Descriptor(file), &info) != 0) return ResultFromErrno(errno);
  time = {.seconds = info.st_mtim.tv_sec,
          .nanoseconds = static_cast<std::uint32_t>(info.st_mtim.tv_nsec)};
  return result::kSuccess;
}

TResultCode TPosixFileSystem::SetModificationTime(TFileHandle file, const TFileTime& time) {
  // The access time is left as it is.
  const struct timespec times[2] = {
      {.tv_sec = 0, .tv_nsec = UTIME_OMIT},
      {.tv_sec = static_cast<time_t>(time.seconds), .tv_nsec = time.nanoseconds}};
  return futimens(Descriptor(file), times) == 0 ? result::kSuccess : ResultFromErrno(errno);
}

TResultCode TPosixFileSystem::Close(TFileHandle file) {
  open_identities_.erase(Descriptor(file));
  return close(Descriptor(file)) == 0 ? result::kSuccess : ResultFromErrno(errno);
}

TResultCode TPosixFileSystem::Remove(const std::string& path) {
  TPlace place;
  if (const TResultCode code = ReachToRemove(path, place, TWalk::FromKept);
      code != result::kSuccess) {
    return code;
  }
  return RemoveAt(place, std::nullopt);
}

TResultCode TPosixFileSystem::RemoveStamped(const std::string& path, const TFileStamp& stamp) {
  TPlace place;
  // A removal that checks what it deletes walks afresh.
  if (const TResultCode code = ReachToRemove(path, place, TWalk::Afresh);
      code != result::kSuccess) {
    return code;
  }
  return RemoveAt(place, stamp);
}

TResultCode TPosixFileSystem::RemoveHostStamped(const std::string& host_path,
                                                const TFileStamp& stamp) {
  TPlace place;
  if (const TResultCode code = ReachHost(host_path, place, TWalk::Afresh);
      code != result::kSuccess) {
    return code;
  }
  return RemoveAt(place, stamp);
}

TResultCode TPosixFileSystem::ReachToRemove(const std::string& path, TPlace& place,
                                            TWalk walk) const {
  const std::optional<TLocation> where = drives_.Locate(path);
  if (!where) return result::kPathNotFound;
  if (where->trailing_separator) return result::kInvalidName;
  return Reach(*where, place, walk);
}

TResultCode TPosixFileSystem::RemoveAt(TPlace& place, const std::optional<TFileStamp>& stamp) {
  const int directory = place.directory->Get();
  struct stat info {};
  if (ActOnStored(place, [&](const char* stored) {
        return fstatat(directory, stored, &info, AT_SYMLINK_NOFOLLOW);
      }) != 0) {
    return ResultFromErrno(errno);
  }
  // Another file under the name than the one the stamp was taken of, or the
  // same one changed since: what it holds now may exist nowhere else. No
  // call failed, so no system reason is told for it.
  if (stamp && StampOf(info) != *stamp) return result::kFileNotFound;
  const char* name = place.name.c_str();
  // A link goes itself, but only where it stands for a file: its target
  // stays as it is.
  if (S_ISLNK(info.st_mode)) {
    struct stat target {};
    if (fstatat(directory, name, &target, 0) != 0) return ResultFromErrno(errno);
    if (!S_ISREG(target.st_mode)) return result::kAccessDenied;
  } else if (!S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0) {
    return result::kAccessDenied;
  }
  if (unlinkat(directory, name, 0) != 0) return ResultFromErrno(errno);
  FoldedNames().Removed(directory, place.name);
  Changed(place);
  return result::kSuccess;
}

TResultCode TPosixFileSystem::RemoveEmptyDirectory(const std::string& path) {
  const std::optional<TLocation> where = drives_.Locate(path);
  if (!where) return result::kPathNotFound;
  TPlace place;
  if (const TResultCode code = Reach(*where, place); code != result::kSuccess) return code;
  // unlinkat removes no link in a directory's place: on a link it fails with
  // ENOTDIR, and rmdir(2) never follows one.
  if (ActOnStored(place, [&](const char* stored) {
        return unlinkat(place.directory->Get(), stored, AT_REMOVEDIR);
      }) != 0) {
    return errno == ENOTDIR ? result::kDirectory : ResultFromErrno(errno);
  }
  FoldedNames().Removed(place.directory->Get(), place.name);
  Changed(place);
  return result::kSuccess;
}

TResultCode TPosixFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  const std::optional<TLocation> source = drives_.Locate(from);
  if (!source) return result::kPathNotFound;
  TPlace old_place;
  if (const TResultCode code = Reach(*source, old_place); code != result::kSuccess) return code;
  return RenameAt(old_place, to);
}

TResultCode TPosixFileSystem::RenameHostNoReplace(const std::string& host_from,
                                                  const std::string& to) {
  TPlace old_place;
  if (const TResultCode code = ReachHost(host_from, old_place); code != result::kSuccess) {
    return code;
  }
  return RenameAt(old_place, to);
}

TResultCode TPosixFileSystem::RenameAt(TPlace& old_place, const std::string& to) {
  const std::optional<TLocation> target = drives_.Locate(to);
  if (!target) return result::kPathNotFound;
  if (EndsInForbiddenName(target->components)) return result::kInvalidName;
  // Both names are reached name by name, so below the destination neither
  // rename follows a link on the way.
  TPlace new_place;
  if (const TResultCode code = Reach(*target, new_place); code != result::kSuccess) return code;
  const int old_directory = old_place.directory->Get();
  const int new_directory = new_place.directory->Get();
  new_place.name = NameToCreate(*new_place.directory, new_place.name, FoldedNames());
  const char* new_name = new_place.name.c_str();
  if (ActOnStored(old_place, [&](const char* old_name) {
        return renameat2(old_directory, old_name, new_directory, new_name, RENAME_NOREPLACE);
      }) == 0) {
    FoldedNames().Renamed(old_directory, old_place.name, new_directory, new_place.name);
    Changed(old_place);
    Changed(new_place);
    return result::kSuccess;
  }
  // A file system that can't rename without replacing: a second link fails
  // on a taken name just the same, then the first one goes.
  if (errno != EINVAL && errno != ENOSYS) return ResultFromErrno(errno);
  if (ActOnStored(old_place, [&](const char* old_name) {
        return linkat(old_directory, old_name, new_directory, new_name, 0);
      }) != 0) {
    return ResultFromErrno(errno);
  }
  FoldedNames().Created(new_directory, new_place.name);
  Changed(new_place);
  if (unlinkat(old_directory, old_place.name.c_str(), 0) != 0) return ResultFromErrno(errno);
  FoldedNames().Removed(old_directory, old_place.name);
  Changed(old_place);
  return result::kSuccess;
}

TResultCode TPosixFileSystem::FlushFileSystem(const std::string& path) {
  const std::optional<TLocation> where = drives_.Locate(path);
  if (!where) return result::kPathNotFound;
  TPlace place;
  if (const TResultCode code = Reach(*where, place); code != result::kSuccess) return code;
  const TDescriptor named(ActOnStored(place, [&](const char* name) {
    return openat(place.directory->Get(), name,
                  O_RDONLY | O_CLOEXEC | O_NONBLOCK | NoFollowOpen(place.confined));
  }));
  if (!named.IsOpen()) return ResultFromErrno(errno);
  return syncfs(named.Get()) == 0 ? result::kSuccess : ResultFromErrno(errno);
}

std::optional<TFileIdentity> TPosixFileSystem::Identity(const std::string& path) {
  const std::optional<TLocation> where = drives_.Locate(path);
  TPlace place;
  if (!where || Reach(*where, place) != result::kSuccess) return std::nullopt;
  const std::optional<struct stat> info = StatusAt(place, NoFollowAt(place.confined));
  if (!info) return std::nullopt;
  return IdentityOf(*info);
}

std::optional<TFileIdentity> TPosixFileSystem::HostIdentity(const std::string& host_path) {
  TPlace place;
  if (ReachHost(host_path, place) != result::kSuccess) return std::nullopt;
  const std::optional<struct stat> info = StatusAt(place, NoFollowAt(place.confined));
  if (!info) return std::nullopt;
  return IdentityOf(*info);
}

std::optional<TFileIdentity> TPosixFileSystem::OpenFileIdentity(TFileHandle file) {
  if (const auto known = open_identities_.find(Descriptor(file)); known != open_identities_.end()) {
    return known->second;
  }
  struct stat info {};
  if (fstat(Descriptor(file), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::optional<TFileStamp> TPosixFileSystem::Stamp(const std::string& path) {
  const std::optional<TLocation> where = drives_.Locate(path);
  TPlace place;
  if (!where || where->trailing_separator || Reach(*where, place) != result::kSuccess) {
    return std::nullopt;
  }
  const std::optional<struct stat> info = StatusAt(place, AT_SYMLINK_NOFOLLOW);
  if (!info) return std::nullopt;
  return StampOf(*info);
}

std::optional<TFileStamp> TPosixFileSystem::HostStamp(const std::string& host_path) {
  TPlace place;
  if (ReachHost(host_path, place) != result::kSuccess) return std::nullopt;
  const std::optional<struct stat> info = StatusAt(place, AT_SYMLINK_NOFOLLOW);
  if (!info) return std::nullopt;
  return StampOf(*info);
}

std::optional<struct stat> TPosixFileSystem::StatusAt(TPlace& place, int flags) const {
  struct stat info {};
  if (ActOnStored(place, [&](const char* name) {
        return fstatat(place.directory->Get(), name, &info, flags);
      }) != 0) {
    return std::nullopt;
  }
  return info;
}

TResultCode TPosixFileSystem::ListSubdirectories(const std::string& path,
                                                 std::vector<TDirectoryEntry>& entries) {
  return ListEntries(path, S_IFDIR, entries);
}

TResultCode TPosixFileSystem::ListFiles(const std::string& path,
                                        std::vector<TDirectoryEntry>& entries) {
  return ListEntries(path, S_IFREG, entries);
}

TResultCode TPosixFileSystem::ListEntries(const std::string& path, mode_t type,
                                          std::vector<TDirectoryEntry>& entries) {
  entries.clear();
  const std::optional<TLocation> where = drives_.Locate(path);
  if (!where) return result::kPathNotFound;
  TPlace place;
  if (const TResultCode code = Reach(*where, place); code != result::kSuccess) return code;
  const int descriptor = ActOnStored(place, [&](const char* name) {
    return openat(place.directory->Get(), name,
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | NoFollowOpen(place.confined));
  });
  if (descriptor < 0) return ResultFromErrno(errno);
  DIR* const listing = fdopendir(descriptor);
  if (listing == nullptr) {
    close(descriptor);
    return ResultFromErrno(errno);
  }
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    // A name with a backslash could not be named in a Windows path; an entry
    // that vanished or can't be examined is left out.
    struct stat info {};
    if (name != "." && name != ".." && name.find('\\') == std::string::npos &&
        fstatat(descriptor, name.c_str(), &info, NoFollowAt(place.confined)) == 0 &&
        (info.st_mode & S_IFMT) == type) {
      entries.push_back({name, IsHiddenName(name)});
    }
  }
  closedir(listing);
  return result::kSuccess;
}

std::vector<std::string> TPosixFileSystem::Drives() { return drives_.Names(); }

std::string TPosixFileSystem::DriveCurrentDirectory(char drive) {
  return drives_.RememberedDirectory(drive);
}

std::optional<std::string> TPosixFileSystem::ToWindowsPath(const std::string& host_path) {
  const std::optional<TLocation> where = drives_.LocateHost(host_path);
  if (!where) return std::nullopt;
  return FormatWindowsPath(where->drive, where->components);
}

std::optional<std::string> TPosixFileSystem::ToHostPath(const std::string& windows_path) {
  const std::optional<TLocation> where = drives_.Locate(windows_path);
  if (!where) return std::nullopt;
  return where->host_path;
}

}  // namespace sortilex
