#pragma once

#include <memory>
#include <string>

#include "archive/zip_password.h"
#include "filesys/file_system.h"

namespace sortilex {

// Writing zip archives (libarchive's) through the file system layer, every
// member encrypted.

enum class TZipCipher {
  Traditional,  // PKWARE's: Debian's `unzip -P` opens it
  Aes256,       // WinZip's AES: 7z and libarchive open it, `unzip` does not
};

struct TZipSealing {
  std::string password{kCustomaryZipPassword};
  TZipCipher cipher = TZipCipher::Traditional;
};

struct TZipWriteOutcome {
  // The first failed file system operation's code (183 when the zip's name
  // is taken).
  TResultCode code = result::kSuccess;
  // libarchive's own words when it failed by itself, or what else went wrong.
  std::string failure;
  bool stopped = false;  // the control's stop request ended the writing
  bool Succeeded() const { return code == result::kSuccess && failure.empty() && !stopped; }
};

// Writes a zip archive into an open file, member after member, each member's
// contents read in chunks of the control's size (never a whole file at
// once; a kernel copy is never used: every byte is encrypted on its way).
class TZipWriter {
 public:
  TZipWriter(TFileSystem& file_system, TFileHandle target, const TZipSealing& sealing);
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Adds the whole contents of `source` (read from its start; it must not
  // change meanwhile) as the member `name`, "/" between folders, escaped
  // when it is not UTF-8 (Utf8Escaped). The control's observer sees every
  // byte of the contents once, in order; its stop request is asked before
  // every chunk. The member is dated with `source`'s last-modified time when
  // `keep_time` says so, else with the time it is added; the entry holds the
  // time twice, as DOS's local time and in its extended timestamp (UTC).
  TZipWriteOutcome Add(const std::string& name, TFileHandle source, const TCopyControl& control,
                       bool keep_time);
  // Writes the archive's directory. Nothing can be added afterwards.
  TZipWriteOutcome Finish();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace sortilex
