#include "filesys/file_system.h"

namespace sortilex {

TResultCode TFileSystem::CopyModificationTime(TFileHandle source, TFileHandle target) {
  TFileTime time;
  if (const TResultCode code = ModificationTime(source, time); code != result::kSuccess) {
    return code;
  }
  return SetModificationTime(target, time);
}

}  // namespace sortilex
