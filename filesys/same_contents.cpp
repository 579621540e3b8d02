#include "filesys/same_contents.h"

#include <algorithm>
#include <vector>

namespace sortilex {

namespace {

constexpr std::size_t kChunk = std::size_t{64} * 1024;

}  // namespace

bool SameOpenContents(TFileSystem& file_system, TFileHandle first, TFileHandle second) {
  std::uint64_t first_size = 0;
  std::uint64_t second_size = 0;
  if (file_system.Size(first, first_size) != result::kSuccess ||
      file_system.Size(second, second_size) != result::kSuccess || first_size != second_size) {
    return false;
  }
  std::vector<char> first_chunk(kChunk);
  std::vector<char> second_chunk(kChunk);
  for (;;) {
    std::size_t first_got = 0;
    std::size_t second_got = 0;
    if (file_system.Read(first, first_chunk.data(), kChunk, first_got) != result::kSuccess ||
        file_system.Read(second, second_chunk.data(), kChunk, second_got) != result::kSuccess ||
        first_got != second_got) {
      return false;
    }
    if (first_got == 0) return true;
    if (!std::equal(first_chunk.begin(), first_chunk.begin() + static_cast<long>(first_got),
                    second_chunk.begin())) {
      return false;
    }
  }
}

bool SameContents(TFileSystem& file_system, const TFilePath& first, const TFilePath& second) {
  const TOpenResult first_file = Open(file_system, first, kReadExisting);
  if (first_file.code != result::kSuccess) return false;
  const TOpenResult second_file = Open(file_system, second, kReadExisting);
  bool same = false;
  if (second_file.code == result::kSuccess) {
    same = SameOpenContents(file_system, first_file.handle, second_file.handle);
    file_system.Close(second_file.handle);
  }
  file_system.Close(first_file.handle);
  return same;
}

}  // namespace sortilex
