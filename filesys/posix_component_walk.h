#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

namespace sortilex {

// A file's device and inode.
using TFileKey = std::pair<dev_t, ino_t>;

// An open descriptor that is closed when the object goes.
class TDescriptor {
 public:
  TDescriptor() = default;
  explicit TDescriptor(int value) : value_(value) {}
  TDescriptor(TDescriptor&& other) noexcept
      : value_(std::exchange(other.value_, -1)), key_(std::exchange(other.key_, std::nullopt)) {}
  TDescriptor& operator=(TDescriptor&& other) noexcept;
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor();

  int Get() const { return value_; }
  bool IsOpen() const { return value_ >= 0; }
  // The device and inode of the open file, once somebody asked and told: an
  // open descriptor stays the file it was.
  const std::optional<TFileKey>& Key() const { return key_; }
  void KnowKey(TFileKey key) const { key_ = key; }

 private:
  int value_ = -1;
  mutable std::optional<TFileKey> key_;
};

// What is known of the names in the directories that were searched without
// regard to letter case: per directory, its names by their folded form, read
// once and kept while the directory's modification time stays the one they
// were read at, so that a run of many misses in one directory reads it once.
// Within one record the time is asked once per directory: after that only the
// record's own changes, which it tells, change the names known.
class TFoldedNames {
 public:
  // A record begins: each directory's time is asked again at its first
  // lookup. Outside a record every lookup asks.
  void RecordBegins() { record_ = ++records_; }
  void RecordEnds() { record_ = 0; }

  // The one entry of the open directory whose name folds like `name`; empty
  // for none, for two or more, and for a directory that can't be read.
  std::optional<std::string> OnlyCaseMatch(const TDescriptor& directory, const std::string& name);
  // Tells of a name just created in the open directory, which changed its
  // modification time: the names known stay valid with it.
  void Created(int directory, const std::string& name);
  // Tells of a name just removed or renamed away from the open directory,
  // which changed its modification time: the names known stay valid with it.
  void Removed(int directory, const std::string& name);
  // Tells of `from_name` renamed to `to_name` between the open directories,
  // as Removed and Created would, asking once for a directory that is both.
  void Renamed(int from, const std::string& from_name, int to, const std::string& to_name);

 private:
  struct TListing {
    timespec modified{};
    // The record in which the time was last asked or told; 0 for none.
    std::uint64_t checked_in = 0;
    // Folded name -> the one entry that folds so; empty where two or more do.
    std::unordered_map<std::string, std::optional<std::string>> names;
  };
  void Created(const struct stat& directory, const std::string& name);
  void Removed(const struct stat& directory, const std::string& name);
  // The directory's listing, its names up to date, or null when it can't be
  // read.
  TListing* CheckedListing(const TDescriptor& directory);

  std::map<TFileKey, TListing> listings_;
  std::uint64_t records_ = 0;
  std::uint64_t record_ = 0;
};

// The name under which a new entry `name` is to be made in the open directory,
// as Windows finds it: an entry whose name differs from it only in letter case
// takes its place (so a creation meets the existing entry), unless two or more
// fold alike; else the name itself.
std::string NameToCreate(const TDescriptor& directory, const std::string& name,
                         TFoldedNames& known);

// Acts on an existing entry of the open directory as Windows finds it: on
// `name` itself first, and only where that is missing (ENOENT) on the one entry
// whose name differs from it only in letter case, which then replaces `name`.
// With two or more such entries the name stays missing: nothing is guessed.
// `act` takes the name and returns a negative value with errno set on failure.
template <typename TAct>
auto ActOnStoredName(const TDescriptor& directory, std::string& name, TFoldedNames& known,
                     TAct act) {
  auto outcome = act(name.c_str());
  if (outcome >= 0 || errno != ENOENT) return outcome;
  const std::optional<std::string> other = known.OnlyCaseMatch(directory, name);
  if (!other || *other == name) {
    errno = ENOENT;
    return outcome;
  }
  name = *other;
  return act(name.c_str());
}

// Whether a walk goes through symbolic links among the directories it enters.
enum class TLinks { Follow, Refuse };

// Enters the directory `name` of the open directory `from` (found as
// ActOnStoredName finds it) and leaves it open in `reached`, opened for its
// path alone, so that a directory that may be passed but not read can still
// be walked through. With TLinks::Refuse a name that is a symbolic link fails
// the step, so where a walk leads depends on no link. Returns 0 or the errno.
int EnterDirectory(const TDescriptor& from, std::string name, TLinks links, TFoldedNames& known,
                   TDescriptor& reached);

}  // namespace sortilex
