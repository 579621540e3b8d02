#include "engine/portable_names.h"

#include "filesys/ascii_case.h"
#include "filesys/percent_escape.h"

namespace sortilex {

namespace {

constexpr std::string_view kForbidden = "<>:\"\\|?*";

bool IsForbidden(char c) {
  return static_cast<unsigned char>(c) < 0x20 || kForbidden.find(c) != std::string_view::npos;
}

bool IsDotOrBlank(char c) { return c == '.' || c == ' '; }

// The length of the name's stem (up to its first dot) when that stem is a
// device name, which Windows takes for the device in any directory; 0 when
// it is not.
std::size_t DeviceStemLength(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  std::string upper(stem);
  for (char& c : upper) c = AsciiUpper(c);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return stem.size();
  const bool numbered = upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT"));
  return numbered && upper[3] >= '1' && upper[3] <= '9' ? stem.size() : 0;
}

}  // namespace

std::string PortableFileName(std::string_view name) {
  const std::size_t device_stem = DeviceStemLength(name);
  std::string stored;
  for (std::size_t k = 0; k < name.size(); ++k) {
    const char c = name[k];
    const bool last = k + 1 == name.size();
    const bool escaped =
        IsForbidden(c) || (last && IsDotOrBlank(c)) || (device_stem > 0 && k + 1 == device_stem);
    stored += escaped ? PercentEscaped(c) : std::string(1, c);
  }
  return stored;
}

std::string PortableDirectoryName(std::string_view name) {
  if (!name.empty() && name.find_first_not_of(". ") == std::string_view::npos) {
    return std::string(name.size(), '-');
  }
  const std::size_t first = name.find_first_not_of(' ');
  const std::size_t last = name.find_last_not_of(' ');
  std::string portable(first == std::string_view::npos ? "" : name.substr(first, last - first + 1));
  for (char& c : portable) {
    if (IsForbidden(c) || c == '/' || c == ',') c = '-';
  }
  if (!portable.empty() && portable.back() == '.') portable.back() = '-';
  if (const std::size_t device_stem = DeviceStemLength(portable); device_stem > 0) {
    portable = portable.substr(0, device_stem) + "-" + portable.substr(device_stem);
  }
  return portable;
}

std::string_view PortableLetter(std::string_view name, std::string_view letter) {
  return !name.empty() && IsDotOrBlank(name.front()) ? "-" : letter;
}

}  // namespace sortilex
