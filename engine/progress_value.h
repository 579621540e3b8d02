#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace sortilex {

// A count as the progress indicator takes it: its 32 bits are the limit.
inline std::int32_t ProgressValue(std::size_t count) {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace sortilex
