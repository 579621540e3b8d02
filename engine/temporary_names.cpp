#include "engine/temporary_names.h"

#include <algorithm>
#include <cctype>

#include "filesys/ascii_case.h"

namespace sortilex {

namespace {

constexpr std::string_view kPrefix = ".sortlx-";
constexpr std::string_view kSuffix = ".part";

bool IsNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

}  // namespace

std::string TemporaryName(std::uint64_t process_id, std::uint64_t n) {
  return std::string(kPrefix) + std::to_string(process_id) + "-" + std::to_string(n) +
         std::string(kSuffix);
}

bool IsTemporaryName(std::string_view name) {
  if (!StartsWithIgnoringCase(name, kPrefix) || name.size() < kPrefix.size() + kSuffix.size() ||
      !StartsWithIgnoringCase(name.substr(name.size() - kSuffix.size()), kSuffix)) {
    return false;
  }
  const std::string_view numbers =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  const std::size_t hyphen = numbers.find('-');
  return hyphen != std::string_view::npos && IsNumber(numbers.substr(0, hyphen)) &&
         IsNumber(numbers.substr(hyphen + 1));
}

}  // namespace sortilex
