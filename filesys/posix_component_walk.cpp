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

TFoldedNames::TListing* TFoldedNames::CheckedListing(const TDescriptor& directory) {
  if (record_ != 0 && directory.Key()) {
    const auto known = listings_.find(*directory.Key());
    if (known != listings_.end() && known->second.checked_in == record_ &&
        !known->second.names.empty()) {
      return &known->second;
    }
  }
  struct stat info {};
  if (fstat(directory.Get(), &info) != 0) return nullptr;
  directory.KnowKey({info.st_dev, info.st_ino});
  TListing& listing = listings_[{info.st_dev, info.st_ino}];
  if (!SameTime(listing.modified, info.st_mtim) || listing.names.empty()) {
    listing.names.clear();
    const int descriptor = openat(directory.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    DIR* const entries = fdopendir(descriptor);
    if (entries == nullptr) {
      close(descriptor);
      return nullptr;
    }
    while (const dirent* entry = readdir(entries)) Add(listing.names, entry->d_name);
    closedir(entries);
    listing.modified = info.st_mtim;
  }
  listing.checked_in = record_;
  return &listing;
}

std::optional<std::string> TFoldedNames::OnlyCaseMatch(const TDescriptor& directory,
                                                       const std::string& name) {
  const TListing* const listing = CheckedListing(directory);
  if (listing == nullptr) return std::nullopt;
  const auto found = listing->names.find(FoldCase(name));
  if (found == listing->names.end()) return std::nullopt;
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
  listing->second.checked_in = record_;
}

void TFoldedNames::Removed(int directory, const std::string& name) {
  if (listings_.empty()) return;
  struct stat info {};
  if (fstat(directory, &info) == 0) Removed(info, name);
}

void TFoldedNames::Removed(const struct stat& directory, const std::string& name) {
  const auto listing = listings_.find({directory.st_dev, directory.st_ino});
  if (listing == listings_.end()) return;
  const auto found = listing->second.names.find(FoldCase(name));
  // A name the listing never held came after it was read; of two or more
  // that fold alike, which ones remain is not known here: read it again.
  if (found == listing->second.names.end() || found->second != name) {
    listings_.erase(listing);
    return;
  }
  listing->second.names.erase(found);
  // The directory's new time is that of this removal: the names known stay
  // valid with it, so a run that empties a directory of thousands of files
  // does not read it again after each one.
  listing->second.modified = directory.st_mtim;
  listing->second.checked_in = record_;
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
  Removed(info, from_name);
  Created(info, to_name);
}

std::string NameToCreate(const TDescriptor& directory, const std::string& name,
                         TFoldedNames& known) {
  return known.OnlyCaseMatch(directory, name).value_or(name);
}

TDescriptor& TDescriptor::operator=(TDescriptor&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) close(value_);
    value_ = std::exchange(other.value_, -1);
    key_ = std::exchange(other.key_, std::nullopt);
  }
  return *this;
}

TDescriptor::~TDescriptor() {
  if (IsOpen()) close(value_);
}

int EnterDirectory(const TDescriptor& from, std::string name, TLinks links, TFoldedNames& known,
                   TDescriptor& reached) {
  const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC | (links == TLinks::Refuse ? O_NOFOLLOW : 0);
  TDescriptor next(ActOnStoredName(
      from, name, known, [&](const char* stored) { return openat(from.Get(), stored, flags); }));
  if (!next.IsOpen()) return errno;
  reached = std::move(next);
  return 0;
}

}  // namespace sortilex
