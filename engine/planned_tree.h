#pragma once

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/tree_writer.h"

namespace sortilex {

// A dry run's tree: nothing is made, copied or deleted. It notes what the run
// would have changed, so that the plan sees the tree as the real run would:
// the files it would have placed, each with the source whose contents it
// would hold, and the originals it would have deleted. Paths compare without
// regard to letter case, as the tree's names do.
class TPlannedTree : public TTreeWriter {
 public:
  explicit TPlannedTree(TFileSystem& file_system) : file_system_(file_system) {}

  bool Plans() const override { return true; }
  // A destination that exists is entered as a real run enters it, so that
  // relative paths mean the same; one that does not would be made, and fails
  // where its folder is no directory the run can enter.
  TResultCode EnterDestination(const std::string& dest) override;
  // Only the names that no directory can have fail; one that does not exist
  // yet is planned.
  TDirectoryFailures MakeVirusDirectory(const std::string& dest,
                                        const std::optional<std::string>& letter,
                                        const std::string& name) override;
  // Only a planned directory that nothing planned stands in.
  bool RemoveEmptyDirectory(const std::string& directory) override;
  // Only for reading.
  TOpenResult OpenOriginal(const TFilePath& original) override;
  // Reads the source only when its digest is asked for.
  TPlaceResult Copy(const TPlacing& placing, const TCopyControl& control) override;
  // Renames nothing: plans a copy, whose original is deleted as any other.
  TPlaceResult Rename(const TPlacing& placing, const TCopyControl& control) override;
  TReceivingFile CreateTemporary(const std::string& directory) override;
  TResultCode NameTemporary(const std::string& temporary, const std::string& source,
                            const std::string& target, bool keep_time) override;
  std::optional<TFilePath> FileAt(const std::string& target) override;
  bool Taken(const std::string& target) override;
  TResultCode Flush(const std::string& dest) override;
  // Only a file can be deleted, and only once.
  TResultCode RemoveOriginal(const TFilePath& original, const TFileStamp& stamp) override;

 private:
  static std::string Key(std::string_view path);
  // Enters the folder that holds `path` (which ends in "\\") and comes
  // back: the result of entering it; the current directory stays as it was.
  TResultCode EnterFolder(const std::string& path);
  // Plans `target` to hold the contents now at `contents`.
  void PlanFile(const std::string& target, const TFilePath& contents);
  // Plans the directory `path` when it does not exist; true when it did not.
  bool PlanDirectory(const std::string& path);
  // The key of the folder that holds `path`.
  static std::string FolderKey(std::string_view path);

  TFileSystem& file_system_;
  std::unordered_map<std::string, TFilePath> placed_;
  // The originals planned to be deleted: a Windows path by its key, a host
  // path as it is.
  std::set<std::pair<TPathForm, std::string>> deleted_;
  // The directories the run would make, each with how many planned files and
  // directories would stand in it.
  std::unordered_map<std::string, std::size_t> planned_directories_;
};

}  // namespace sortilex
