#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "filesys/file_system.h"

namespace sortilex {

// Reading archives (zip, 7z, tar and its compressions, rar) through the file
// system layer: an archive is named by a path that layer takes and read
// through its handles, so it follows the same rules as every other file.
// libarchive reads them all but 7z's AES encryption, which the 7-Zip program
// reads as a child process (see seven_zip_program.h). Memory stays bounded:
// the contents pass through one buffer of a fixed size, never a whole member;
// only the archive's directory (a few dozen bytes and a name per member) is
// held while it is read.

// What went wrong, each kind told apart so a caller can say it plainly.
enum class TArchiveError {
  None,
  NotArchive,      // the file is no archive of a kind read here
  Damaged,         // cut short, or its structure or a member's data is broken
  NoPassword,      // none of the passwords given opens the member
  SizeMismatch,    // the member's contents are not as long as its entry says
  Unsupported,     // a compression or encryption that can't be undone
  ReadFailed,      // reading the archive file failed (`code` says how)
  Refused,         // the sink refused a chunk (its own failure, e.g. a full disk)
  ProgramMissing,  // only the 7-Zip program reads it, and it is not installed
};

struct TArchiveOutcome {
  TArchiveError error = TArchiveError::None;
  TResultCode code = result::kSuccess;  // for ReadFailed
  // libarchive's or the program's own words, or the system's for ReadFailed.
  std::string detail;
  bool Succeeded() const { return error == TArchiveError::None; }
};

// One member that is a file (directories and links are no members here).
struct TArchiveMember {
  std::string path;        // inside the archive, as stored: "dir/sub/name.exe"
  std::uint64_t size = 0;  // what its entry says the contents measure
  bool encrypted = false;
  // When it was last written, as its entry says; empty when it says nothing.
  std::optional<TFileTime> modified = std::nullopt;
};

// Receives the contents of one member the caller wants.
class TArchiveMemberSink {
 public:
  virtual ~TArchiveMemberSink() = default;
  // The next chunk of the contents, in order; false ends the member with
  // Refused.
  virtual bool Take(std::span<const char> chunk) = 0;
  // The contents begin again from their first byte: every chunk taken so far
  // is to be thrown away.
  virtual void Restart() = 0;
  // Called once, after the last chunk or the failure. Only a success means
  // the contents arrived whole, as long as the entry says and matching its
  // checksum; after any failure the chunks taken so far are to be thrown away.
  virtual void Finish(const TArchiveOutcome& outcome) = 0;
};

// Asked once for every member, in the order they lie in the archive: the
// sink for a member wanted, nullptr for one to pass over. Each member wanted
// needs a sink of its own that lives until ExtractArchiveMembers returns: a
// member may be read again after later ones (see below).
using TArchiveSinkChooser = std::function<TArchiveMemberSink*(const TArchiveMember& member)>;

// The kinds of archive, told by their first bytes.
enum class TArchiveKind {
  None,
  Zip,
  SevenZip,
  Rar,
  // A tar archive, or a file compressed as tar archives are (gzip, bzip2, xz,
  // zstd), which holds one only when unpacking it shows one.
  Tar,
};

// What the file's first bytes say it is. Many formats are zip archives inside
// (jar, apk, docx): this tells only the container's format.
TArchiveKind ArchiveKindOf(TFileSystem& file_system, const std::string& path);

struct TArchiveListing {
  TArchiveOutcome outcome;
  std::vector<TArchiveMember> members;  // those read before a failure, too
};

// The members of an archive, read from its directory and headers in one
// pass, decrypting nothing but, in a 7z archive whose names are sealed too,
// the names with the first of `passwords` that opens them.
TArchiveListing ListArchiveMembers(TFileSystem& file_system, const std::string& path,
                                   const std::vector<std::string>& passwords = {});

// Streams the members the chooser wants into their sinks in one pass over
// the archive. An encrypted member is opened with the first of `passwords`
// that fits (zip's traditional PKWARE encryption, WinZip AES, and 7z's AES
// through the 7-Zip program); a member that none opens, or that is broken,
// fails alone and the pass goes on. The outcome is the archive's own: a
// failure there ends the pass, and a member whose streaming it cut short
// finishes with it. `stop`, when given, is asked before each member: once it
// answers true, no further member is read.
//
// Traditional encryption checks a password by one byte only, so about one
// wrong password in 256 passes that check and libarchive keeps it: a member
// that then fails as damaged is read again after the pass with each password
// alone (its sink restarted), so a later password still opens it. Contents
// never arrive wrong: a bad checksum fails the member.
TArchiveOutcome ExtractArchiveMembers(TFileSystem& file_system, const std::string& path,
                                      const std::vector<std::string>& passwords,
                                      const TArchiveSinkChooser& choose,
                                      const std::function<bool()>& stop = nullptr);

}  // namespace sortilex
