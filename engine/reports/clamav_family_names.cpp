#include "engine/reports/clamav_family_names.h"

#include <algorithm>

#include "engine/reports/name_limits.h"

namespace sortilex {

namespace {

constexpr std::string_view kUnofficial = ".UNOFFICIAL";
// The longest number ClamAV gives a signature id or revision.
constexpr std::size_t kLongestNumber = 10;
// A signature id and its revision.
constexpr int kNumberGroups = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The name without a trailing "-DIGITS", when it has one and something of a
// name stands before it.
std::string_view WithoutNumber(std::string_view name) {
  const std::size_t hyphen = name.rfind('-');
  if (hyphen == std::string_view::npos || hyphen == 0) return name;
  const std::string_view number = name.substr(hyphen + 1);
  if (number.empty() || number.size() > kLongestNumber ||
      !std::all_of(number.begin(), number.end(), IsDigit)) {
    return name;
  }
  const char before = name[hyphen - 1];
  if (before == '-' || before == '.') return name;
  return name.substr(0, hyphen);
}

}  // namespace

std::string_view ClamAVFamilyName(std::string_view name) {
  if (name.ends_with(kUnofficial) && name.size() > kUnofficial.size()) {
    name.remove_suffix(kUnofficial.size());
  }
  for (int group = 0; group < kNumberGroups; ++group) name = WithoutNumber(name);
  return name;
}

void UseClamAVFamilyNames(TInfectionTable& table) {
  table.RewriteNames([](std::string& name) {
    // A name cut for its length is no name any more: it stays too long.
    if (!NamesNoDirectory(name)) name = std::string(ClamAVFamilyName(name));
  });
}

}  // namespace sortilex
