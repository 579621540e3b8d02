#include "protocol/protocol_lines.h"

#include <algorithm>
#include <cstring>

namespace sortilex {

void TProtocolLines::Prepare(std::size_t size) {
  if (views_.size() == views_.capacity()) {
    views_.reserve(std::max<std::size_t>(16, 2 * views_.size()));
  }
  if (size <= room_) return;
  const std::size_t block = std::max(size, kBlockSize);
  blocks_.reserve(blocks_.size() + 1);
  blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
  free_ = blocks_.back().get();
  room_ = block;
}

void TProtocolLines::Add(std::string_view line) {
  if (!line.empty()) std::memcpy(free_, line.data(), line.size());
  views_.emplace_back(free_, line.size());
  free_ += line.size();
  room_ -= line.size();
}

}  // namespace sortilex
