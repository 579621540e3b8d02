#include "filesys/posix_error_codes.h"

#include <cerrno>

namespace sortilex {

TResultCode ResultFromErrno(int error) {
  switch (error) {
    case EEXIST:
      return result::kAlreadyExists;
    case ENOENT:
      return result::kFileNotFound;
    case ENOTDIR:
      return result::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return result::kAccessDenied;
    case EROFS:
      return result::kWriteProtect;
    case ENOSPC:
    case EDQUOT:
      return result::kDiskFull;
    case EMFILE:
    case ENFILE:
      return result::kTooManyOpenFiles;
    case ENAMETOOLONG:
      return result::kFilenameTooLong;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:  // flock met a lock that excludes ours
      return result::kSharingViolation;
    case EIO:
      return result::kIoDevice;
    case ENOTEMPTY:
      return result::kDirectoryNotEmpty;
    case EBADF:
      return result::kInvalidHandle;
    case ENXIO:  // a FIFO without a reader, a socket, a device without its driver
      return result::kAccessDenied;
    case ENOMEM:
      return 8;  // ERROR_NOT_ENOUGH_MEMORY
    case EINVAL:
      return 87;  // ERROR_INVALID_PARAMETER
    case EFBIG:
      return 223;  // ERROR_FILE_TOO_LARGE
    case ELOOP:
      return 1921;  // ERROR_CANT_RESOLVE_FILENAME: a cycle of symbolic links
    default:
      return 31;  // ERROR_GEN_FAILURE: a device attached to the system is not functioning
  }
}

}  // namespace sortilex
