#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "filesys/file_system.h"
#include "filesys/mapped_drives.h"
#include "filesys/open_directories.h"
#include "filesys/posix_component_walk.h"

namespace sortilex {

// Presents the Windows namespace on a POSIX system, the way a Windows
// compatibility layer does: drive letters map to host directories, names
// travel as bytes, and errno values turn into Windows result codes.
//
// Windows sharing modes have no mandatory counterpart here: where a caller
// asks to keep others out, an advisory flock is taken, which only programs
// that lock the same way will notice.
class TPosixFileSystem : public TFileSystem {
 public:
  using TDriveTable = TMappedDrives::TTable;

  // Z: mapped to "/", the whole host file system.
  static TDriveTable DefaultDrives();

  // The current directory starts as the host's working directory in Windows
  // form (the longest mapped prefix wins), or the first drive's root when the
  // working directory lies on no mapped drive.
  explicit TPosixFileSystem(const TDriveTable& drives = DefaultDrives());

  // Adds or replaces one mapping; the letter is taken without regard to case.
  // The drive's remembered directory goes back to its root.
  void MapDrive(char letter, const std::string& host_directory);

  void RunBegins(TDirectoryKeeping keeping) override;
  void RunEnds() override;
  void RecordBegins() override;
  void RecordEnds() override;
  bool FileExists(const std::string& path) override;
  TResultCode ConfineBelow(const std::string& directory) override;
  void EndConfinement() override;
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
  // Where the control allows it: a reflink of the whole file (FICLONE) when
  // both files stand at their start, else copy_file_range in chunks of
  // 64 MiB, else, where the kernel can't copy between the two, the buffer.
  TCopyOutcome CopyContents(TFileHandle source, TFileHandle target,
                            const TCopyControl& control) override;
  TResultCode ModificationTime(TFileHandle file, TFileTime& time) override;
  TResultCode SetModificationTime(TFileHandle file, const TFileTime& time) override;
  TResultCode Close(TFileHandle file) override;
  TResultCode Remove(const std::string& path) override;
  TResultCode RemoveEmptyDirectory(const std::string& path) override;
  TResultCode RenameNoReplace(const std::string& from, const std::string& to) override;
  TResultCode FlushFileSystem(const std::string& path) override;
  std::optional<TFileIdentity> Identity(const std::string& path) override;
  std::optional<TFileIdentity> OpenFileIdentity(TFileHandle file) override;
  std::optional<TFileStamp> Stamp(const std::string& path) override;
  TResultCode RemoveStamped(const std::string& path, const TFileStamp& stamp) override;
  // A host path is walked from "/" one name after the other, each name taken
  // exactly as written; once the walk meets the confinement's directory, by
  // whatever path, no link is followed from there on.
  bool HostFileExists(const std::string& host_path) override;
  TResultCode ClearHostAttributes(const std::string& host_path) override;
  TOpenResult OpenHost(const std::string& host_path, TOpenMode mode) override;
  std::optional<TFileIdentity> HostIdentity(const std::string& host_path) override;
  std::optional<TFileStamp> HostStamp(const std::string& host_path) override;
  TResultCode RemoveHostStamped(const std::string& host_path, const TFileStamp& stamp) override;
  TResultCode RenameHostNoReplace(const std::string& host_from, const std::string& to) override;
  TResultCode ListFiles(const std::string& path, std::vector<TDirectoryEntry>& entries) override;
  TResultCode ListSubdirectories(const std::string& path,
                                 std::vector<TDirectoryEntry>& entries) override;
  std::vector<std::string> Drives() override;
  std::string DriveCurrentDirectory(char drive) override;
  std::optional<std::string> ToWindowsPath(const std::string& host_path) override;
  std::optional<std::string> ToHostPath(const std::string& windows_path) override;
  bool NamesAreUtf8() const override { return true; }
  bool HasHostPaths() const override { return true; }

 private:
  // The entries of a directory of one type (S_IFDIR, S_IFREG), links left out.
  TResultCode ListEntries(const std::string& path, mode_t type,
                          std::vector<TDirectoryEntry>& entries);
  using TLocation = TMappedDrives::TLocation;

  // Where an operation acts: the open directory that holds the last
  // component, and that component as written ("." for a drive's root) until
  // the operation finds it stored in another letter case. Below the
  // confinement, a link met on the way has ended the walk and a link at the
  // end is not to be followed.
  struct TPlace {
    // Shared with the directories kept open, where the walk keeps them.
    std::shared_ptr<const TDescriptor> directory;
    std::string name;
    // Where the name lies on the host, as written.
    std::string host_path;
    bool confined = false;
    // A host path's name, which is taken only as it is written.
    bool exact = false;
  };

  // Runs `act` on the place's name as ActOnStoredName does (on the name alone
  // for an exact one), the name found kept in the place for what follows.
  template <typename TAct>
  auto ActOnStored(TPlace& place, TAct act) const {
    if (place.exact) return act(place.name.c_str());
    return ActOnStoredName(*place.directory, place.name, FoldedNames(), act);
  }

  // The directory below which no link is followed: its place and an open
  // handle of it, which every path below it is resolved from.
  struct TConfinement {
    char drive = 0;
    std::vector<std::string> components;
    std::shared_ptr<const TDescriptor> directory;
    TFileIdentity identity;
  };

  // Whether a walk may start in a directory kept open.
  enum class TWalk { FromKept, Afresh };

  // Opens the directory that holds the last component: one component after
  // the other, from the confinement's handle for a path below it, else from
  // the drive's root, or from the deepest directory on the way that is kept
  // open. A missing directory on the way is 3, a component of only dots and
  // blanks 123.
  TResultCode Reach(const TLocation& where, TPlace& place, TWalk walk = TWalk::FromKept) const;
  // Opens the directory that holds the last name of a host path (see
  // HostFileExists); a missing directory on the way is 3.
  TResultCode ReachHost(const std::string& host_path, TPlace& place,
                        TWalk walk = TWalk::FromKept) const;
  // The directories kept open now; null where none may be.
  TOpenDirectories* KeptDirectories() const;
  // The run itself created, renamed or removed at the place: no directory
  // kept at its path or below is used again.
  void Changed(const TPlace& place) const;
  // True when the open directory is the confinement's.
  bool IsConfinement(int directory) const;
  // A Windows path's place, for a removal.
  TResultCode ReachToRemove(const std::string& path, TPlace& place, TWalk walk) const;
  // The operations once the place of their name is reached.
  bool FileExistsAt(TPlace& place) const;
  TResultCode ClearAttributesAt(TPlace& place) const;
  TOpenResult OpenAt(TPlace& place, TOpenMode mode);
  // With a stamp, only the file it was taken of goes.
  TResultCode RemoveAt(TPlace& place, const std::optional<TFileStamp>& stamp);
  TResultCode RenameAt(TPlace& old_place, const std::string& to);
  // The status of the place's name, `flags` as fstatat takes them.
  std::optional<struct stat> StatusAt(TPlace& place, int flags) const;

  // A path that no drive holds (see TMappedDrives::Locate) is answered with
  // 3 (path not found) by every operation.
  TMappedDrives drives_;
  std::optional<TConfinement> confinement_;

  // What is kept from RunBegins to RunEnds and dropped then.
  struct TRunState {
    // Declared, so that clang counts it constructible inside this class.
    TRunState();
    // Learnt on the way by the lookups, which change nothing else.
    TFoldedNames folded_names;
    TDirectoryKeeping keeping = TDirectoryKeeping::Record;
    // Through the run or the record, as `keeping` says.
    std::optional<TOpenDirectories> kept_directories;
    // A clone was refused by the file systems: the run's copies no longer try.
    bool clones_refused = false;
  };
  // The names known to the lookups: the run's; outside a run, fresh ones
  // each time, so that each lookup reads its directory anew.
  TFoldedNames& FoldedNames() const;

  // The identity of each file open through Open, taken when it was opened:
  // an open file stays the file it was, so asking again tells nothing new.
  std::unordered_map<int, TFileIdentity> open_identities_;

  mutable std::optional<TRunState> run_;
  mutable TFoldedNames names_outside_a_run_;
};

}  // namespace sortilex
