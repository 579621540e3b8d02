#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "filesys/file_system.h"

namespace sortilex {

// Reading zip archives (libarchive's), through the file system layer: an
// archive is named by a path that layer takes and read through its handles,
// so it follows the same rules as every other file. Memory stays bounded:
// the contents pass through one buffer of a fixed size, never a whole member;
// only the archive's directory (a few dozen bytes and a name per member) is
// held while it is read.

// What went wrong, each kind told apart so a caller can say it plainly.
enum class TZipError {
  None,
  NotZip,        // the file does not begin as a zip archive does
  Damaged,       // cut short, or its structure or a member's data is broken
  NoPassword,    // none of the passwords given opens the member
  SizeMismatch,  // the member's contents are not as long as its entry says
  Unsupported,   // a compression or encryption that libarchive cannot undo
  ReadFailed,    // reading the archive file failed (`code` says how)
  Refused,       // the sink refused a chunk (its own failure, e.g. a full disk)
};

struct TZipOutcome {
  TZipError error = TZipError::None;
  TResultCode code = result::kSuccess;  // for ReadFailed
  std::string detail;                   // libarchive's own words, for a diagnostic
  bool Succeeded() const { return error == TZipError::None; }
};

// One member that is a file (directories and links are no members here).
struct TZipMember {
  std::string path;        // inside the archive, as stored: "dir/sub/name.exe"
  std::uint64_t size = 0;  // what its entry says the contents measure
  bool encrypted = false;
};

// Receives the contents of one member the caller wants.
class TZipMemberSink {
 public:
  virtual ~TZipMemberSink() = default;
  // The next chunk of the contents, in order; false ends the member with
  // Refused.
  virtual bool Take(std::span<const char> chunk) = 0;
  // The contents begin again from their first byte: every chunk taken so far
  // is to be thrown away.
  virtual void Restart() = 0;
  // Called once, after the last chunk or the failure. Only a success means
  // the contents arrived whole, as long as the entry says and matching its
  // checksum; after any failure the chunks taken so far are to be thrown away.
  virtual void Finish(const TZipOutcome& outcome) = 0;
};

// Asked once for every member, in the order they lie in the archive: the
// sink for a member wanted, nullptr for one to pass over. Each member wanted
// needs a sink of its own that lives until ExtractZipMembers returns: a
// member may be read again after later ones (see below).
using TZipSinkChooser = std::function<TZipMemberSink*(const TZipMember& member)>;

// True when the file begins with a zip archive's signature (a member's
// header or an empty archive's end record). Many formats are zip archives
// inside (jar, apk, docx): this tells only the container's format.
bool IsZipFile(TFileSystem& file_system, const std::string& path);

struct TZipListing {
  TZipOutcome outcome;
  std::vector<TZipMember> members;  // those read before a failure, too
};

// The members of an archive, read from its directory and headers in one
// pass, without decrypting or unpacking anything.
TZipListing ListZipMembers(TFileSystem& file_system, const std::string& path);

// Streams the members the chooser wants into their sinks in one pass over
// the archive. An encrypted member is opened with the first of `passwords`
// that fits (traditional PKWARE encryption and WinZip AES alike); a member
// that none opens, or that is broken, fails alone and the pass goes on. The
// outcome is the archive's own: a failure there ends the pass, and a member
// whose streaming it cut short finishes with it.
//
// Traditional encryption checks a password by one byte only, so about one
// wrong password in 256 passes that check and libarchive keeps it: a member
// that then fails as damaged is read again after the pass with each password
// alone (its sink restarted), so a later password still opens it. Contents
// never arrive wrong: a bad checksum fails the member.
TZipOutcome ExtractZipMembers(TFileSystem& file_system, const std::string& path,
                              const std::vector<std::string>& passwords,
                              const TZipSinkChooser& choose);

}  // namespace sortilex
