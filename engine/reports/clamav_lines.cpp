/*
 * Tells what one line of ClamAV's output is and, for a result, cuts out the file's path and the
 * signature's name. ClassifyClamAVLine takes off a daemon's stamp first, then tries the forms of a
 * result, detections before clean files, and leaves what remains to KindBesidesResults, where the
 * first test that matches decides. Nothing is kept from one line to the next, so comparing lines
 * is up to the caller. The path and name are views into the line passed in, which must outlive
 * them.
 */
#include "engine/reports/clamav_lines.h"

#include <algorithm>
#include <array>
#include <span>

namespace sortilex {

namespace {

// The leading blank is part of the mark: "a: FOUND" leaves "a:" before it, which holds no ": " and
// so is no result.
constexpr std::string_view kFound = " FOUND";
constexpr std::string_view kClean = ": OK";
// What clamd puts between its stamp and a result found on access.
constexpr std::array<std::string_view, 2> kOnAccess = {"ScanOnAccess: ", "Clamuko: "};

constexpr std::array<std::string_view, 11> kSummaryLines = {
    "Known viruses: ", "Engine version: ", "Scanned directories: ",
    "Scanned files: ", "Infected files: ", "Total errors: ",
    "Data scanned: ",  "Data read: ",      "Time: ",
    "Start Date: ",    "End Date: "};

// The updater's lines as a container job shows them before its scan.
constexpr std::array<std::string_view, 11> kFreshclamStarts = {"ClamAV update process started at ",
                                                               "Downloading database patch",
                                                               "Testing database: ",
                                                               "Database test passed",
                                                               "Database updated",
                                                               "Current database is ",
                                                               "Retrieving ",
                                                               "Trying again",
                                                               "Nothing to update",
                                                               "DON'T PANIC!",
                                                               "Downloaded "};
// Too short to tell a line by themselves, since a file "main.c" begins like one; IsFreshclamLine
// asks for " (version: " as well.
constexpr std::array<std::string_view, 4> kDatabases = {"main.", "daily.", "bytecode.",
                                                        "safebrowsing."};

constexpr std::array<std::string_view, 3> kUnpackerWords = {
    "Archive:", "inflating:", "extracting:"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// Whether `text` begins with the shape of `pattern`: '@' a letter, '#' a
// digit, '~' a digit or a blank (a day of the month below 10), any other
// character itself.
bool BeginsWithShape(std::string_view text, std::string_view pattern) {
  // Each pattern character stands for exactly one of the text, so this check keeps text[i] in
  // range, and after a match callers can cut off pattern.size() characters.
  if (text.size() < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = text[i];
    switch (pattern[i]) {
      case '@':
        if (!IsLetter(c)) return false;
        break;
      case '#':
        if (!IsDigit(c)) return false;
        break;
      case '~':
        if (!IsDigit(c) && c != ' ') return false;
        break;
      default:
        if (c != pattern[i]) return false;
    }
  }
  return true;
}

// "Fri Dec 18 01:31:09 2026 -> "
constexpr std::string_view kLogTime = "@@@ @@@ ~# ##:##:## #### -> ";
// "Dec 18 01:31:09 ", then the host and "clamd[PID]: ".
constexpr std::string_view kSyslogTime = "@@@ ~# ##:##:## ";
constexpr std::string_view kDaemon = "clamd[";

// The length of syslog's stamp at the line's start, or 0.
std::size_t SyslogStampLength(std::string_view line) {
  // For "Dec 18 01:31:09 box clamd[412]: " the time takes 16 characters, the host ends at 19, the
  // digits end at 9 within `daemon`, and the length is 19 + 1 + 9 + 3 = 32.
  if (!BeginsWithShape(line, kSyslogTime)) return 0;
  const std::size_t host_end = line.find(' ', kSyslogTime.size());
  if (host_end == std::string_view::npos || host_end == kSyslogTime.size()) return 0;
  const std::string_view daemon = line.substr(host_end + 1);
  if (!daemon.starts_with(kDaemon)) return 0;
  std::size_t at = kDaemon.size();
  while (at < daemon.size() && IsDigit(daemon[at])) ++at;
  // At least one digit is required. Near the line's end substr gives fewer than three characters,
  // which fails the comparison.
  if (at == kDaemon.size() || daemon.substr(at, 3) != "]: ") return 0;
  return host_end + 1 + at + 3;
}

// The line without its stamp and without the on-access word after it.
std::string_view Unstamped(std::string_view line, TClamAVStamp& stamp) {
  if (BeginsWithShape(line, kLogTime)) {
    stamp = TClamAVStamp::LogTime;
    line.remove_prefix(kLogTime.size());
  } else if (const std::size_t length = SyslogStampLength(line); length > 0) {
    stamp = TClamAVStamp::Syslog;
    line.remove_prefix(length);
  }
  for (const std::string_view word : kOnAccess) {
    if (line.starts_with(word)) return line.substr(word.size());
  }
  return line;
}

// A signature's name without the "(HASH:SIZE)" of clamd's
// ExtendedDetectionInfo: an MD5 to SHA-256 in lower-case hex and a size.
std::string_view WithoutDetectionInfo(std::string_view name) {
  if (!name.ends_with(')')) return name;
  const std::size_t open = name.rfind('(');
  // A bracket at the very start is left alone, so that the name can't become empty here.
  if (open == std::string_view::npos || open == 0) return name;
  // The 2 takes off both brackets; the name ends in ')' and '(' stands before it, so the
  // subtraction can't wrap.
  const std::string_view info = name.substr(open + 1, name.size() - open - 2);
  const std::size_t colon = info.find(':');
  // The colon's place is the hash's length: 32 for MD5, 40 for SHA-1, 64 for SHA-256. Lengths in
  // between pass too, while a name such as "X(abc:1)" stays whole.
  if (colon == std::string_view::npos || colon < 32 || colon > 64) return name;
  const std::string_view hash = info.substr(0, colon);
  const std::string_view size = info.substr(colon + 1);
  if (!std::ranges::all_of(hash, IsHexDigit) || size.empty() ||
      !std::ranges::all_of(size, IsDigit)) {
    return name;
  }
  return name.substr(0, open);
}

bool StartsWithAny(std::string_view text, std::span<const std::string_view> starts) {
  return std::ranges::any_of(starts,
                             [&](std::string_view start) { return text.starts_with(start); });
}

bool IsFreshclamLine(std::string_view line) {
  if (StartsWithAny(line, kFreshclamStarts)) return true;
  if (line.find(" database available for ") != std::string_view::npos) return true;
  return StartsWithAny(line, kDatabases) && line.find(" (version: ") != std::string_view::npos;
}

// What a line that is no result is.
TClamAVLineKind KindBesidesResults(std::string_view line, TClamAVStamp stamp) {
  // Must come before the test for dashes, which an empty line would pass too, having no character
  // other than '-'.
  if (line.find_first_not_of(" \t") == std::string_view::npos) return TClamAVLineKind::Blank;
  if (line == kClamAVSummaryTitle || StartsWithAny(line, kSummaryLines))
    return TClamAVLineKind::Summary;
  if (line.find_first_not_of('-') == std::string_view::npos) return TClamAVLineKind::Dashes;
  if (line.ends_with(": Empty file")) return TClamAVLineKind::EmptyFile;
  if (line.ends_with(": Symbolic link")) return TClamAVLineKind::SymbolicLink;
  if (line.ends_with(": Excluded")) return TClamAVLineKind::Excluded;
  if ((line.ends_with(" ERROR") && line.find(": ") != std::string_view::npos) ||
      line.starts_with("ERROR: ") || line.ends_with(": No such file or directory")) {
    return TClamAVLineKind::Error;
  }
  if (line.starts_with("WARNING: ")) return TClamAVLineKind::Warning;
  if (line.starts_with("LibClamAV ")) return TClamAVLineKind::Library;
  if (line.starts_with("Loading:") || line.starts_with("Compiling:")) {
    return TClamAVLineKind::Progress;
  }
  if (IsFreshclamLine(line)) return TClamAVLineKind::Freshclam;
  const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
  if (StartsWithAny(line.substr(indent), kUnpackerWords)) return TClamAVLineKind::Unpacker;
  // Stands before the stamp's test so that a daemon's line ending in " FOUND" that couldn't be
  // split is FoundLike, which ReadClamAVLine turns down, and not a message to pass over.
  if (line.ends_with(kFound)) return TClamAVLineKind::FoundLike;
  if (stamp != TClamAVStamp::None) return TClamAVLineKind::DaemonMessage;
  return TClamAVLineKind::Unknown;
}

}  // namespace

TClamAVLine ClassifyClamAVLine(std::string_view line) {
  TClamAVLine classified;
  const std::string_view rest = Unstamped(line, classified.stamp);
  if (rest.ends_with(kFound)) {
    // The name is what stands between the last ": " and " FOUND", since a
    // path may hold ": " itself.
    const std::string_view result = rest.substr(0, rest.size() - kFound.size());
    // "/a: b/c.exe: Eicar FOUND" gives the path "/a: b/c.exe" and the name "Eicar".
    const std::size_t separator = result.rfind(": ");
    const std::string_view name =
        separator == std::string_view::npos ? std::string_view() : result.substr(separator + 2);
    // Where the path or the name is empty, as in "x:  FOUND", the line is no detection and falls
    // through to KindBesidesResults.
    if (separator != std::string_view::npos && separator > 0 && !name.empty()) {
      classified.kind = TClamAVLineKind::Found;
      classified.path = result.substr(0, separator);
      classified.name = WithoutDetectionInfo(name);
      return classified;
    }
  }
  // A bare ": OK" has no path and is left to the other kinds.
  if (rest.ends_with(kClean) && rest.size() > kClean.size()) {
    classified.kind = TClamAVLineKind::Clean;
    classified.path = rest.substr(0, rest.size() - kClean.size());
    return classified;
  }
  // Gets the line without its stamp, since many of these tests look at how it begins; path and
  // name stay empty.
  classified.kind = KindBesidesResults(rest, classified.stamp);
  return classified;
}

std::optional<std::string_view> PassedOverAs(TClamAVLineKind kind) {
  switch (kind) {
    case TClamAVLineKind::EmptyFile:
      return "empty files";
    case TClamAVLineKind::SymbolicLink:
      return "symbolic links";
    case TClamAVLineKind::Excluded:
      return "files excluded from the scan";
    case TClamAVLineKind::Error:
      return "errors of the scan";
    case TClamAVLineKind::Warning:
      return "warnings";
    case TClamAVLineKind::Library:
      return "messages of LibClamAV";
    case TClamAVLineKind::Progress:
      return "progress of the signatures' loading";
    case TClamAVLineKind::Freshclam:
      return "lines of freshclam";
    case TClamAVLineKind::Unpacker:
      return "lines of an unpacker";
    case TClamAVLineKind::DaemonMessage:
      return "messages of clamd";
    case TClamAVLineKind::Unknown:
      return "lines of no kind ClamAV writes";
    // Takes in results, blank lines, dashes, the summary and FoundLike. A kind added to the enum
    // lands here too and is passed over without a note until it gets a case of its own.
    default:
      return std::nullopt;
  }
}

}  // namespace sortilex
