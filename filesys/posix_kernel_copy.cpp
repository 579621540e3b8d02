#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "filesys/posix_error_codes.h"
#include "filesys/posix_file_system.h"

namespace sortilex {

namespace {

// Small enough that a stop request is seen within a fraction of a second.
constexpr std::size_t kKernelChunk = std::size_t{64} << 20;

// The errors of copy_file_range that say the kernel can't copy between these
// two files (other file systems, an old kernel); the buffer can.
bool KernelCantCopy(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// The errors of FICLONE that say the file systems can't share extents at all
// (no reflinks there, or the files on two of them), so another try in the same
// run would only be refused again.
bool CloneRefused(int error) {
  return error == EOPNOTSUPP || error == EXDEV || error == EINVAL || error == ENOTTY;
}

// Shares the source's extents with the empty target, when both stand at
// their start and the file system can. A clone that can't be made changes
// nothing. Afterwards both stand at their end, as after a copy. `refused` is
// set when the file systems said they can't clone.
bool Cloned(int source, int target, std::uint64_t& size, bool& refused) {
  struct stat info {};
  if (lseek(source, 0, SEEK_CUR) != 0 || lseek(target, 0, SEEK_CUR) != 0 ||
      fstat(target, &info) != 0 || info.st_size != 0 || fstat(source, &info) != 0) {
    return false;
  }
  if (ioctl(target, FICLONE, source) != 0) {
    refused = CloneRefused(errno);
    return false;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return lseek(source, 0, SEEK_END) >= 0 && lseek(target, 0, SEEK_END) >= 0;
}

}  // namespace

TCopyOutcome TPosixFileSystem::CopyContents(TFileHandle source, TFileHandle target,
                                            const TCopyControl& control) {
  if (!control.kernel_copy || control.observer) {
    return TFileSystem::CopyContents(source, target, control);
  }
  TCopyOutcome outcome;
  const auto stop = [&] { return control.stop_requested && control.stop_requested(); };
  if (stop()) {
    outcome.stopped = true;
    return outcome;
  }
  const int in = static_cast<int>(source.value);
  const int out = static_cast<int>(target.value);
  // A run's files mostly come from one file system and go to another one:
  // once a clone is refused, the run copies without asking again.
  bool refused = false;
  const bool try_clone = !run_ || !run_->clones_refused;
  if (try_clone && Cloned(in, out, outcome.copied, refused)) return outcome;
  if (refused && run_) run_->clones_refused = true;
  for (;;) {
    const ssize_t done = copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0);
    if (done == 0) return outcome;
    if (done > 0) {
      outcome.copied += static_cast<std::uint64_t>(done);
      if (stop()) {
        outcome.stopped = true;
        return outcome;
      }
      continue;
    }
    if (errno == EINTR) continue;
    if (!KernelCantCopy(errno)) {
      outcome.code = ResultFromErrno(errno);
      return outcome;
    }
    // Both files stand where the kernel left off: the buffer goes on there.
    TCopyOutcome rest = TFileSystem::CopyContents(source, target, control);
    rest.copied += outcome.copied;
    return rest;
  }
}

}  // namespace sortilex
