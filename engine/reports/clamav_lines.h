#pragma once

#include <optional>
#include <string_view>

namespace sortilex {

// The title of the summary clamscan and clamdscan end with.
inline constexpr std::string_view kClamAVSummaryTitle = "----------- SCAN SUMMARY -----------";

// What stands in front of ClamAV's results where a daemon logs them: nothing
// (clamscan, clamdscan, clamonacc), clamd's LogTime "Fri Dec 18 01:31:09 2026
// -> ", or syslog's "Dec 18 01:31:09 HOST clamd[PID]: " (as journalctl prints
// it too).
enum class TClamAVStamp { None, LogTime, Syslog };

// The kinds of line ClamAV's programs write besides their results.
enum class TClamAVLineKind {
  Found,          // "PATH: NAME FOUND"
  Clean,          // "PATH: OK"
  Blank,          // empty, or blanks alone
  Dashes,         // the row of dashes a --log file begins with
  Summary,        // the scan summary and its title
  EmptyFile,      // "PATH: Empty file"
  SymbolicLink,   // "PATH: Symbolic link"
  Excluded,       // "PATH: Excluded"
  Error,          // "PATH: ... ERROR", "ERROR: ...", "PATH: No such file or directory"
  Warning,        // "WARNING: ..."
  Library,        // "LibClamAV Warning: ...", "LibClamAV Error: ..."
  Progress,       // "Loading:" and "Compiling:" while the signatures load
  Freshclam,      // the signature updater's lines, as a container job shows them
  Unpacker,       // "Archive:", "inflating:", "extracting:" of old clamscan's unpackers
  DaemonMessage,  // anything else clamd logs behind its stamp
  FoundLike,      // ends in " FOUND", but is of no result's form
  Unknown,
};

// One line of a ClamAV report taken apart.
struct TClamAVLine {
  TClamAVStamp stamp = TClamAVStamp::None;
  TClamAVLineKind kind = TClamAVLineKind::Unknown;
  // Of a result: the file's path and, of a detection, the signature's name
  // (without the "(HASH:SIZE)" that ExtendedDetectionInfo adds).
  std::string_view path;
  std::string_view name;
};

TClamAVLine ClassifyClamAVLine(std::string_view line);

// How a protocol note calls the lines of a kind that are passed over and
// worth telling of; nothing for the kinds every report has (blank lines,
// dashes, the summary) and for results.
std::optional<std::string_view> PassedOverAs(TClamAVLineKind kind);

}  // namespace sortilex
