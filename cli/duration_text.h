#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace sortilex {

// H:MM:SS, as rsync shows a time.
inline std::string DurationText(std::chrono::seconds duration) {
  const long long seconds = duration.count();
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace sortilex
