/*
 * Pure text work on Windows paths: nothing here asks the file system or knows the current
 * directory. ParseWindowsPath turns a path into its anchor, the ".." steps left over and its
 * names; ResolveFrom applies the last two to the components of a base directory, and
 * FormatWindowsPath writes the result out below a drive. ResolveFrom looks at neither kind nor
 * drive, so its caller picks the base that fits them. The parser and DropTrailingDotsAndBlanks
 * trim names through the same helper and so agree on what a name is.
 */
#include "filesys/windows_path.h"

#include <algorithm>

#include "filesys/ascii_case.h"

namespace sortilex {

namespace {

constexpr std::string_view kSeparators = "\\/";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the first separator at or after `start` is, or the path's size.
std::size_t NextSeparator(std::string_view path, std::size_t start) {
  return static_cast<std::size_t>(
      std::find_if(path.begin() + static_cast<std::ptrdiff_t>(start), path.end(), IsSeparator) -
      path.begin());
}

}  // namespace

std::optional<char> DriveLetter(char c) {
  const char upper = AsciiUpper(c);
  if (upper >= 'A' && upper <= 'Z') return upper;
  return std::nullopt;
}

bool StartsWithDrive(std::string_view path) {
  return path.size() >= 2 && DriveLetter(path[0]) && path[1] == ':';
}

TWindowsPath ParseWindowsPath(std::string_view path) {
  TWindowsPath parsed;
  if (StartsWithDrive(path)) {
    parsed.drive = DriveLetter(path[0]);
    path.remove_prefix(2);
    parsed.kind =
        (!path.empty() && IsSeparator(path[0])) ? TPathKind::Absolute : TPathKind::DriveRelative;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // Server and share become ordinary components, so ".." can remove them too.
    parsed.kind = TPathKind::Network;
  } else if (!path.empty() && IsSeparator(path[0])) {
    parsed.kind = TPathKind::RootRelative;
  }
  const bool rooted = parsed.kind != TPathKind::Relative && parsed.kind != TPathKind::DriveRelative;
  // Room for every name at once: a path is taken apart for every question
  // asked of it, and growing the list name by name moved it three or four times.
  parsed.components.reserve(
      1 + static_cast<std::size_t>(std::count_if(path.begin(), path.end(), IsSeparator)));

  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t end = NextSeparator(path, start);
    const std::string_view name = path.substr(start, end - start);
    // Compared before trimming: ".. " with a blank is no parent step but a name that trims to
    // nothing.
    if (name == "..") {
      if (!parsed.components.empty()) {
        // "a\..\..\b" removes "a", then counts one parent step, and ends with the single component
        // "b".
        parsed.components.pop_back();
      } else if (!rooted) {
        ++parsed.parent_steps;
      }
    } else if (!name.empty() && name != ".") {
      const std::string_view kept = WithoutTrailingDotsAndBlanks(name);
      if (kept.empty()) {
        // "a\...\b" leaves "a" and "b", the components of another path; only this flag tells the
        // two apart.
        parsed.empty_name = true;
      } else {
        parsed.components.emplace_back(kept);
      }
    }
    start = end + 1;
  }
  // A component implies a non-empty path, which back() needs.
  parsed.trailing_separator = !parsed.components.empty() && IsSeparator(path.back());
  return parsed;
}

std::string_view WithoutTrailingDotsAndBlanks(std::string_view name) {
  const std::size_t kept = name.find_last_not_of(". ");
  return kept == std::string_view::npos ? std::string_view() : name.substr(0, kept + 1);
}

std::optional<std::string> DropTrailingDotsAndBlanks(std::string_view path) {
  // A drive's colon ends no name: "C:.." stays the parent of C:'s directory.
  const std::size_t drive = StartsWithDrive(path) ? 2 : 0;
  std::string dropped(path.substr(0, drive));
  std::size_t start = drive;
  while (start <= path.size()) {
    // Without the min, npos + 1 would wrap to 0 and the loop would start over.
    const std::size_t end = std::min(path.find_first_of(kSeparators, start), path.size());
    const std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") {
      dropped += name;
    } else {
      const std::string_view kept = WithoutTrailingDotsAndBlanks(name);
      if (kept.empty()) return std::nullopt;
      dropped += kept;
    }
    // The separator is copied as written: "a. /b " becomes "a/b".
    if (end < path.size()) dropped += path[end];
    start = end + 1;
  }
  return dropped;
}

std::vector<std::string> ResolveFrom(std::vector<std::string> base, const TWindowsPath& path) {
  // The sizes are unsigned, so the steps are capped first: three steps from one component leave
  // the root, not a huge size.
  base.resize(base.size() - std::min(path.parent_steps, base.size()));
  base.insert(base.end(), path.components.begin(), path.components.end());
  return base;
}

std::string FormatWindowsPath(char drive, const std::vector<std::string>& components) {
  std::string text{drive, ':'};
  // "X:" alone would mean the drive's remembered directory, not its root.
  if (components.empty()) return text + '\\';
  for (const std::string& component : components) {
    text += '\\';
    text += component;
  }
  return text;
}

bool HasForbiddenNameCharacter(std::string_view name) {
  constexpr std::string_view kForbidden = "<>:\"|?*";
  return std::any_of(name.begin(), name.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A NUL passes here; NamesNothing catches it in the whole path.
    return (byte >= 1 && byte <= 31) || kForbidden.find(c) != std::string_view::npos;
  });
}

bool NamesNothing(std::string_view path) {
  return path.empty() || path.find('\0') != std::string_view::npos;
}

bool EndsInForbiddenName(const std::vector<std::string>& components) {
  return !components.empty() && HasForbiddenNameCharacter(components.back());
}

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

}  // namespace sortilex
