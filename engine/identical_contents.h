#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sample_store.h"
#include "filesys/file_path.h"
#include "filesys/file_system.h"

namespace sortilex {

// The SHA-256 of an open file's contents from its position on; empty when
// it can't be read.
std::optional<std::string> Sha256OfOpenFile(TFileSystem& file_system, TFileHandle file);

// The files of the virus directories by the contents they hold, read through
// the store that wrote them: a directory's files are listed when it is first
// asked about, and a file is hashed only when one of the same size is looked
// for. Files placed later are added as they go.
class TIdenticalContents {
 public:
  // Files placed are read back through `store`. A file found in a
  // directory is read through the first of `forms` that takes it for one of
  // its own (that tells its size): the same tree may hold samples as they
  // are and sealed, when it was written with either store.
  TIdenticalContents(TFileSystem& file_system, TSampleStore& store,
                     std::vector<TSampleStore*> forms)
      : file_system_(&file_system), store_(&store), forms_(std::move(forms)) {}

  // From now on `unreadable` is told once of each sealed file whose sample
  // could not be read when its contents were asked for; it counts as holding
  // contents like no other.
  void TellUnreadable(std::function<void(const std::string& path)> unreadable) {
    unreadable_ = std::move(unreadable);
  }

  // Whether any file stands in `directory`, placed or found there.
  bool HoldsFiles(const std::string& directory) { return !DirectoryOf(directory).files.empty(); }
  // Whether a file of contents of size `size` stands in `directory`.
  bool HoldsFileOfSize(const std::string& directory, std::uint64_t size);
  // A file in `directory` with the contents of size `size` and the hash
  // `sha256()` (asked for only when a file of that size is there); empty
  // when there is none.
  std::optional<std::string> Find(const std::string& directory, std::uint64_t size,
                                  const std::function<std::optional<std::string>()>& sha256);
  // The file `path` in `directory` holds contents of this size, with this
  // hash when it is known already. They are read through the store from the
  // file itself, or, for a planned copy, as they are from its `source`.
  void Add(const std::string& directory, const std::string& path, std::optional<TFilePath> source,
           std::uint64_t size, std::optional<std::string> sha256);

 private:
  struct TFile {
    std::string path;
    std::optional<TFilePath> source;
    std::uint64_t size = 0;
    std::optional<std::string> sha256;
    // The store whose form it has.
    TSampleStore* form = nullptr;
  };
  // The files of one size in a directory: those whose contents are known by
  // their hash, the first of each hash, and those not read yet, in the order
  // they were listed or placed.
  struct TSizeGroup {
    std::unordered_map<std::string, std::size_t> by_sha256;
    std::deque<std::size_t> unread;
  };
  // A directory's files in the order they were listed or placed, grouped by
  // size, so that a sample is compared with a directory of many thousands by
  // one lookup, and each file there is read at most once.
  struct TDirectory {
    std::vector<TFile> files;
    std::unordered_map<std::uint64_t, TSizeGroup> by_size;
    void Add(TFile file);
    // Notes the hash of `files[index]` in its group.
    void Known(std::size_t index);
  };
  // Reads the contents of `file` for their hash; empty (like no other
  // contents) when they can't be read.
  std::string Sha256Of(TFile& file);
  TDirectory& DirectoryOf(const std::string& directory);

  TFileSystem* file_system_;
  TSampleStore* store_;
  std::vector<TSampleStore*> forms_;
  std::function<void(const std::string& path)> unreadable_;
  std::unordered_map<std::string, TDirectory> directories_;
};

}  // namespace sortilex
