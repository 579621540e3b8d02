#include "filesys/mapped_drives.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "filesys/windows_path.h"

namespace sortilex {

std::optional<std::vector<std::string>> HostComponents(const std::string& host_path) {
  std::vector<std::string> components;
  if (!host_path.starts_with('/')) {
    std::error_code error;
    const std::string working = std::filesystem::current_path(error).string();
    if (error) return std::nullopt;
    components = HostComponents(working).value();
  }
  // Split by hand: every file of a run passes here several times, and
  // std::filesystem's own normalising costs more than the rest of the walk.
  std::size_t begin = 0;
  while (begin <= host_path.size()) {
    std::size_t end = host_path.find('/', begin);
    if (end == std::string::npos) end = host_path.size();
    const std::string_view name(host_path.data() + begin, end - begin);
    if (name == "..") {
      // Above the root is the root.
      if (!components.empty()) components.pop_back();
    } else if (!name.empty() && name != ".") {
      components.emplace_back(name);
    }
    begin = end + 1;
  }
  return components;
}

std::string JoinHostPath(std::string directory, std::span<const std::string> components) {
  for (const std::string& component : components) {
    if (directory.back() != '/') directory += '/';
    directory += component;
  }
  return directory;
}

TMappedDrives::TMappedDrives(const TTable& drives) {
  for (const auto& [letter, host_directory] : drives) Map(letter, host_directory);
  if (const std::optional<TLocation> start = LocateHost(".")) {
    Enter(*start);
  } else if (!drives_.empty()) {
    current_drive_ = drives_.begin()->first;
  }
}

void TMappedDrives::Map(char letter, const std::string& host_directory) {
  const std::optional<char> drive = DriveLetter(letter);
  if (!drive) throw std::invalid_argument(std::string("not a drive letter: ") + letter);
  const std::optional<std::vector<std::string>> components = HostComponents(host_directory);
  if (!components) throw std::invalid_argument("no absolute form of " + host_directory);
  drives_[*drive] = JoinHostPath("/", *components);
  remembered_[*drive].clear();
}

std::optional<TMappedDrives::TLocation> TMappedDrives::Locate(const std::string& path) const {
  if (NamesNothing(path)) return std::nullopt;
  const TWindowsPath parsed = ParseWindowsPath(path);
  if (parsed.kind == TPathKind::Network) return std::nullopt;
  const char drive = parsed.drive.value_or(current_drive_);
  const auto root = drives_.find(drive);
  if (root == drives_.end()) return std::nullopt;
  const bool from_root =
      parsed.kind == TPathKind::Absolute || parsed.kind == TPathKind::RootRelative;
  TLocation where;
  where.drive = drive;
  where.components =
      ResolveFrom(from_root ? std::vector<std::string>{} : remembered_.at(drive), parsed);
  where.host_path = JoinHostPath(root->second, where.components);
  where.trailing_separator = parsed.trailing_separator;
  where.empty_name = parsed.empty_name;
  return where;
}

std::optional<TMappedDrives::TLocation> TMappedDrives::LocateHost(
    const std::string& host_path) const {
  const std::optional<std::vector<std::string>> components = HostComponents(host_path);
  // A backslash in a host name would split it in two on the way back.
  if (!components ||
      std::any_of(components->begin(), components->end(),
                  [](const std::string& name) { return name.find('\\') != std::string::npos; })) {
    return std::nullopt;
  }
  std::optional<TLocation> best;
  std::size_t best_depth = 0;
  for (const auto& [drive, host_directory] : drives_) {
    const std::vector<std::string> root = HostComponents(host_directory).value();
    const bool covers = root.size() <= components->size() &&
                        std::equal(root.begin(), root.end(), components->begin());
    if (covers && (!best || root.size() > best_depth)) {
      best_depth = root.size();
      best = TLocation{
          drive,
          {components->begin() + static_cast<std::ptrdiff_t>(root.size()), components->end()},
          JoinHostPath("/", *components),
          false,
          false};
    }
  }
  return best;
}

void TMappedDrives::Enter(const TLocation& where) {
  remembered_[where.drive] = where.components;
  current_drive_ = where.drive;
}

std::vector<std::string> TMappedDrives::Names() const {
  std::vector<std::string> names;
  for (const auto& [drive, host_directory] : drives_) names.push_back({drive, ':'});
  return names;
}

std::string TMappedDrives::RememberedDirectory(char drive) const {
  const char letter = DriveLetter(drive).value_or(drive);
  const auto remembered = remembered_.find(letter);
  return FormatWindowsPath(
      letter, remembered == remembered_.end() ? std::vector<std::string>{} : remembered->second);
}

}  // namespace sortilex
