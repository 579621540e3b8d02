#pragma once

#include <cstdint>

#include "engine/sample_store.h"
#include "engine/tree_writer.h"
#include "platform/process_id.h"

namespace sortilex {

// The tree made on the file system itself, each sample written by `store`.
class TFileSystemWriter : public TTreeWriter {
 public:
  TFileSystemWriter(TFileSystem& file_system, TSampleStore& store)
      : file_system_(file_system), store_(store) {}

  bool Plans() const override { return false; }
  TResultCode EnterDestination(const std::string& dest) override;
  TDirectoryFailures MakeVirusDirectory(const std::string& dest,
                                        const std::optional<std::string>& letter,
                                        const std::string& name) override;
  bool RemoveEmptyDirectory(const std::string& directory) override;
  // Writable first, then opened for reading and writing.
  TOpenResult OpenOriginal(const TFilePath& original) override;
  // Copies under a temporary name in the virus directory, closes both files,
  // then gives the copy its name.
  TPlaceResult Copy(const TPlacing& placing, const TCopyControl& control) override;
  // A rename where a move by copy-then-delete would end alike; the digest, when
  // asked for, taken from the bytes read once, as a copy's would be.
  TPlaceResult Rename(const TPlacing& placing, const TCopyControl& control) override;
  TReceivingFile CreateTemporary(const std::string& directory) override;
  // Where the store seals its samples, the temporary's contents are written
  // sealed into another temporary, which takes the name.
  TResultCode NameTemporary(const std::string& temporary, const std::string& source,
                            const std::string& target, bool keep_time) override;
  std::optional<TFilePath> FileAt(const std::string& target) override;
  bool Taken(const std::string& target) override;
  TResultCode Flush(const std::string& dest) override;
  TResultCode RemoveOriginal(const TFilePath& original, const TFileStamp& stamp) override;

 private:
  TFileSystem& file_system_;
  TSampleStore& store_;
  // Numbers the temporary names.
  std::uint64_t temporaries_ = 0;
  // Part of every temporary name; asked once, since a run stays in its process.
  std::uint64_t process_id_ = CurrentProcessId();
};

}  // namespace sortilex
