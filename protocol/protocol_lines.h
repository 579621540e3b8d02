#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace sortilex {

// The protocol's lines, their bytes packed into blocks that never move: a
// line costs its own length and one view, so that a run that writes
// millions of lines needs little more than their text.
class TProtocolLines {
 public:
  std::size_t Count() const { return views_.size(); }
  std::string_view operator[](std::size_t index) const { return views_[index]; }

  // Makes room for one more line of `size` bytes; what Add then does
  // cannot fail.
  void Prepare(std::size_t size);
  // Adds a line; Prepare(line.size()) must come first.
  void Add(std::string_view line);

 private:
  // Lines are packed into blocks of this size; a longer one has its own.
  static constexpr std::size_t kBlockSize = 64 * 1024;

  std::vector<std::unique_ptr<char[]>> blocks_;
  // Where the next line goes in the last block, and how much is left there.
  char* free_ = nullptr;
  std::size_t room_ = 0;
  std::vector<std::string_view> views_;
};

}  // namespace sortilex
