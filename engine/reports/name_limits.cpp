/*
 * Cuts overlong paths and names to a marked start for the protocol.
 */
#include "engine/reports/name_limits.h"

namespace sortilex {

namespace {

std::string StartOf(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, length)) + "...";
}

}  // namespace

// A path of 4096 bytes is shown whole, one of 4097 as its first 512 and "...", 515 in all.
std::string ShownPath(std::string_view path) {
  return NamesNoFile(path) ? StartOf(path, kShownPathStart) : std::string(path);
}

std::string ShownName(std::string_view name) {
  return NamesNoDirectory(name) ? StartOf(name, kLongestName) : std::string(name);
}

}  // namespace sortilex
