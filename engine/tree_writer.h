#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "filesys/file_path.h"
#include "filesys/file_system.h"

namespace sortilex {

// What failed while making a record's virus directory, in the order the
// steps are taken.
struct TDirectoryFailures {
  bool letter_not_made = false;
  bool letter_not_entered = false;
  bool name_not_made = false;
  bool destination_not_entered = false;
  // Which of the two this call made (they were not there before).
  bool letter_created = false;
  bool name_created = false;
  // The result of each step that failed, in the same order.
  TResultCode letter_code = result::kSuccess;
  TResultCode letter_entry_code = result::kSuccess;
  TResultCode name_code = result::kSuccess;
  TResultCode destination_code = result::kSuccess;
};

// A file the run made under a temporary name to receive contents.
struct TReceivingFile {
  std::string path;  // empty when only planned
  TOpenResult opened;
};

// A record's file on its way into the tree.
struct TPlacing {
  TFileHandle source;     // the open original, closed by the writer
  TFilePath original;     // the original's path
  std::string directory;  // its virus directory
  std::string target;     // the name it gets there
  // The digest its contents must have; empty when any will do.
  std::string_view expected_digest;
  // Whether the SHA-256 of what is placed is asked for.
  bool hash = false;
  // Whether a copy keeps the original's modification time.
  bool keep_time = false;
};

enum class TPlaceOutcome {
  Copied,
  Renamed,  // the original itself took the name in the tree
  Failed,
  Stopped,  // a stop request ended it; nothing was placed
};

struct TPlaceResult {
  TPlaceOutcome outcome = TPlaceOutcome::Failed;
  // The result of the call that failed it; 0 when none failed (its contents
  // had another digest).
  TResultCode code = result::kSuccess;
  std::string sha256 = {};  // when asked for and placed
  // The digest the contents had when it was not the one the report gives.
  std::string mismatched_digest = {};
};

// Where a run puts its tree: the file system itself, or, in a dry run, the
// plan of what the run would change there. Every change the run makes goes
// through the writer, so the run's phases read the same for both.
class TTreeWriter {
 public:
  virtual ~TTreeWriter() = default;

  // True when nothing changes: every outcome is what a run would do.
  virtual bool Plans() const = 0;

  // Enters the destination `dest` (made when missing) and follows no link
  // below it from now on; the result of the step that failed.
  virtual TResultCode EnterDestination(const std::string& dest) = 0;
  // Makes the virus directory `name` in `dest`, the current directory, below
  // its `letter` directory when one is given, and comes back to `dest`.
  virtual TDirectoryFailures MakeVirusDirectory(const std::string& dest,
                                                const std::optional<std::string>& letter,
                                                const std::string& name) = 0;

  // Removes `directory`, one the run made, when nothing stands in it; false
  // when it holds anything or could not be removed.
  virtual bool RemoveEmptyDirectory(const std::string& directory) = 0;

  // Opens a record's original to be placed.
  virtual TOpenResult OpenOriginal(const TFilePath& original) = 0;
  // Copies the original into the tree, never replacing a file; no part of
  // it stays after a failure or a stop. With an expected digest, only
  // contents that have it are placed.
  virtual TPlaceResult Copy(const TPlacing& placing, const TCopyControl& control) = 0;
  // Gives the original itself the name in the tree where it can, and copies
  // it where that fails.
  virtual TPlaceResult Rename(const TPlacing& placing, const TCopyControl& control) = 0;

  // A new file of the run's in `directory`, under a temporary name, to
  // receive a sample's contents from elsewhere (a container); a plan makes
  // none and gives an empty path and no handle.
  virtual TReceivingFile CreateTemporary(const std::string& directory) = 0;
  // Gives a temporary of CreateTemporary, closed and whole, its name in the
  // tree, never replacing a file; in a plan, `source` then stands there.
  // With `keep_time`, the file named keeps the temporary's last-modified
  // time. The result of the step that failed.
  virtual TResultCode NameTemporary(const std::string& temporary, const std::string& source,
                                    const std::string& target, bool keep_time) = 0;

  // The file whose contents stand at `target`, placed or planned; empty when
  // none.
  virtual std::optional<TFilePath> FileAt(const std::string& target) = 0;
  // True when `target` names anything, placed or planned.
  virtual bool Taken(const std::string& target) = 0;

  // Puts what was placed on stable storage before any original goes; the
  // result of doing so.
  virtual TResultCode Flush(const std::string& dest) = 0;
  // Deletes an original, but only while its name, looked up afresh, still
  // stands for the file `stamp` was taken of (when it was copied or compared);
  // 2 (file not found) when it is no longer that file.
  virtual TResultCode RemoveOriginal(const TFilePath& original, const TFileStamp& stamp) = 0;
};

}  // namespace sortilex
