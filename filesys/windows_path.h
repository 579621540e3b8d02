#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sortilex {

// How a Windows path is anchored.
enum class TPathKind {
  Absolute,       // "X:\a\b"
  DriveRelative,  // "X:a", "X:": from drive X's remembered directory
  RootRelative,   // "\a": from the root of the current drive
  Relative,       // "a\b", "": from the current directory
  Network,        // "\\server\share": a share, not a drive
};

// A Windows path taken apart, with "." and ".." already applied.
struct TWindowsPath {
  TPathKind kind = TPathKind::Relative;
  std::optional<char> drive = std::nullopt;  // upper case; only for Absolute and DriveRelative
  // ".." steps that climb out of the directory a relative path starts from;
  // 0 for rooted paths, where ".." stops at the root.
  std::size_t parent_steps = 0;
  std::vector<std::string> components = {};
  // A separator follows the last component, so the path can only name a
  // directory.
  bool trailing_separator = false;
  // A component made only of dots and blanks (other than "." and ".."): it
  // names nothing once they are dropped, and is left out of `components`.
  bool empty_name = false;

  bool operator==(const TWindowsPath&) const = default;
};

// The upper-case drive letter for an ASCII letter of either case; empty for
// any other character.
std::optional<char> DriveLetter(char c);

// True when the path begins with a drive letter and its colon ("C:", "c:\x").
bool StartsWithDrive(std::string_view path);

// Splits a path the way Windows reads it: '\' and '/' both separate, runs of
// separators count as one, "." is dropped and ".." removes the component
// before it. A ':' is the drive colon only right after a leading letter;
// anywhere else it belongs to a component. Trailing dots and blanks of each
// component are dropped, as Win32 drops them; the other bytes pass unchanged.
TWindowsPath ParseWindowsPath(std::string_view path);

// The name without the trailing dots and blanks that Win32 drops; empty for
// a name made of nothing else.
std::string_view WithoutTrailingDotsAndBlanks(std::string_view name);

// The path with each name's trailing dots and blanks dropped, as
// ParseWindowsPath reads it, and otherwise as written (drive, separators, "."
// and ".." stay), for a system that drops them from the last name alone.
// Empty when a name is made of nothing else.
std::optional<std::string> DropTrailingDotsAndBlanks(std::string_view path);

// The directory `base` (components below a drive root) followed by a path:
// first its parent steps, which stop at the root, then its components.
std::vector<std::string> ResolveFrom(std::vector<std::string> base, const TWindowsPath& path);

// "X:\a\b", or "X:\" for the root itself.
std::string FormatWindowsPath(char drive, const std::vector<std::string>& components);

// True when the name holds a character that Windows refuses in names:
// < > : " | ? * or a byte from 1 to 31.
bool HasForbiddenNameCharacter(std::string_view name);

// The rules both file system backends keep on the names they are given.

// True when a path names nothing: it is empty, or it holds a NUL, which
// would cut the name short at the system call and so name another file.
bool NamesNothing(std::string_view path);
// True when the last of the names holds a character that Windows refuses:
// creating it fails with 123 (invalid name), also where the system would
// take it otherwise, so that a tree made anywhere can go to Windows as it is.
bool EndsInForbiddenName(const std::vector<std::string>& components);
// True for a name that directory listings count as hidden because of the
// name alone: one that begins with ".".
bool IsHiddenName(std::string_view name);

}  // namespace sortilex
