#include "filesys/posix_component_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "filesys/case_folding.h"

namespace sortilex {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void Add(std::unordered_map<std::string, std::optional<std::string>>& names,
         const std::string& name) {
  const auto [place, added] = names.try_emplace(FoldCase(name), name);
  if (!added && place->second != name) place->second.reset();
}

}  // namespace

std::optional<std::string> TFoldedNames::OnlyCaseMatch(int directory, const std::string& name) {
  struct stat info {};
  if (fstat(directory, &info) != 0) return std::nullopt;
  TListing& listing = listings_[{info.st_dev, info.st_ino}];
  if (!SameTime(listing.modified, info.st_mtim) || listing.names.empty()) {
    listing.names.clear();
    const int descriptor = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    DIR* const entries = fdopendir(descriptor);
    if (entries == nullptr) {
      close(descriptor);
      return std::nullopt;
    }
    while (const dirent* entry = readdir(entries)) Add(listing.names, entry->d_name);
    closedir(entries);
    listing.modified = info.st_mtim;
  }
  const auto found = listing.names.find(FoldCase(name));
  if (found == listing.names.end()) return std::nullopt;
  return found->second;
}

void TFoldedNames::Created(int directory, const std::string& name) {
  // Nothing read yet, nothing to keep up to date.
  if (listings_.empty()) return;
  struct stat info {};
  if (fstat(directory, &info) == 0) Created(info, name);
}

void TFoldedNames::Created(const struct stat& directory, const std::string& name) {
  const auto listing = listings_.find({directory.st_dev, directory.st_ino});
  if (listing == listings_.end()) return;
  Add(listing->second.names, name);
  listing->second.modified = directory.st_mtim;
}

void TFoldedNames::Removed(int directory, const std::string& name) {
  if (listings_.empty()) return;
  struct stat info {};
  if (fstat(directory, &info) == 0) Removed({info.st_dev, info.st_ino}, name);
}

void TFoldedNames::Removed(const TKey& directory, const std::string& name) {
  const auto listing = listings_.find(directory);
  if (listing == listings_.end()) return;
  const auto found = listing->second.names.find(FoldCase(name));
  if (found == listing->second.names.end()) return;
  // Of two or more that fold alike, which ones remain is not known here.
  if (found->second == name) {
    listing->second.names.erase(found);
  } else {
    listings_.erase(listing);
  }
}

void TFoldedNames::Renamed(int from, const std::string& from_name, int to,
                           const std::string& to_name) {
  if (listings_.empty()) return;
  if (from != to) {
    Removed(from, from_name);
    Created(to, to_name);
    return;
  }
  struct stat info {};
  if (fstat(to, &info) != 0) return;
  Removed({info.st_dev, info.st_ino}, from_name);
  Created(info, to_name);
}

std::string NameToCreate(int directory, const std::string& name, TFoldedNames& known) {
  return known.OnlyCaseMatch(directory, name).value_or(name);
}

TDescriptor& TDescriptor::operator=(TDescriptor&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) close(value_);
    value_ = std::exchange(other.value_, -1);
  }
  return *this;
}

TDescriptor::~TDescriptor() {
  if (IsOpen()) close(value_);
}

int EnterDirectory(int from, std::string name, TLinks links, TFoldedNames& known,
                   TDescriptor& reached) {
  const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC | (links == TLinks::Refuse ? O_NOFOLLOW : 0);
  TDescriptor next(ActOnStoredName(
      from, name, known, [&](const char* stored) { return openat(from, stored, flags); }));
  if (!next.IsOpen()) return errno;
  reached = std::move(next);
  return 0;
}

}  // namespace sortilex
