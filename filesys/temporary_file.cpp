#include "filesys/temporary_file.h"

namespace sortilex {

namespace {

// How many names are drawn before the creation gives up.
constexpr int kTemporaryNames = 100;

// Always a new file: nothing that exists is ever written to.
constexpr TOpenMode kTemporaryMode{TAccess::ReadWrite, TDisposition::CreateNew, TShare::ReadWrite};

}  // namespace

TTemporaryFile CreateTemporaryFile(TFileSystem& file_system, const std::string& directory,
                                   const std::function<std::string()>& next_name) {
  TTemporaryFile temporary;
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
    temporary.path = directory + "\\" + next_name();
    temporary.opened = file_system.Open(temporary.path, kTemporaryMode);
    if (temporary.opened.code != result::kFileExists) break;
  }
  return temporary;
}

}  // namespace sortilex
