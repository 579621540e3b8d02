#include "engine/planned_tree.h"

#include <algorithm>

#include "engine/identical_contents.h"
#include "engine/reports/name_limits.h"
#include "filesys/ascii_case.h"
#include "filesys/windows_path.h"

namespace sortilex {

std::string TPlannedTree::Key(std::string_view path) {
  std::string key(path);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return c == '/' ? '\\' : AsciiUpper(c); });
  return key;
}

bool TPlannedTree::EnterDestination(const std::string& dest) {
  // One that exists is entered as a real run enters it, so relative paths
  // mean the same; one that does not would be made as the last name in its
  // folder, so the real run fails where that folder is no directory it can
  // enter.
  if (!file_system_.Identity(dest)) return FolderCanBeEntered(dest);
  return file_system_.ChangeDirectory(dest) == result::kSuccess &&
         file_system_.ConfineBelow(dest) == result::kSuccess;
}

bool TPlannedTree::FolderCanBeEntered(const std::string& path) {
  const std::size_t last = path.find_last_of('\\', path.size() - 2);
  if (last == std::string::npos) return true;
  const std::string current = file_system_.CurrentDirectory();
  const bool entered = file_system_.ChangeDirectory(path.substr(0, last + 1)) == result::kSuccess;
  file_system_.ChangeDirectory(current);
  return entered;
}

TDirectoryFailures TPlannedTree::MakeVirusDirectory(const std::string& /*dest*/,
                                                    const std::optional<std::string>& letter,
                                                    const std::string& name) {
  const auto impossible = [](std::string_view directory) {
    return NamesNoDirectory(directory) || HasForbiddenNameCharacter(directory);
  };
  return {.name_not_made = impossible(name) || (letter && impossible(*letter))};
}

TOpenResult TPlannedTree::OpenOriginal(const std::string& path) {
  return file_system_.Open(path, kReadExisting);
}

TPlaceResult TPlannedTree::Copy(const TPlacing& placing, const TCopyControl& /*control*/) {
  bool readable = true;
  TPlaceResult planned{TPlaceOutcome::Copied};
  if (placing.hash) {
    const std::optional<std::string> digest = Sha256OfOpenFile(file_system_, placing.source);
    readable = digest.has_value();
    planned.sha256 = digest.value_or("");
  }
  if (file_system_.Close(placing.source) != result::kSuccess) readable = false;
  if (!readable) return {};
  placed_[Key(placing.target)] = placing.path;
  return planned;
}

TPlaceResult TPlannedTree::Rename(const TPlacing& placing, const TCopyControl& control) {
  return Copy(placing, control);
}

TReceivingFile TPlannedTree::CreateTemporary(const std::string& /*directory*/) {
  return {"", {TFileHandle{}, result::kSuccess}};
}

bool TPlannedTree::NameTemporary(const std::string& /*temporary*/, const std::string& source,
                                 const std::string& target) {
  placed_[Key(target)] = source;
  return true;
}

std::optional<std::string> TPlannedTree::FileAt(const std::string& target) {
  if (const auto found = placed_.find(Key(target)); found != placed_.end()) return found->second;
  if (file_system_.FileExists(target)) return target;
  return std::nullopt;
}

bool TPlannedTree::Taken(const std::string& target) {
  return placed_.contains(Key(target)) || file_system_.Identity(target).has_value();
}

bool TPlannedTree::Flush(const std::string& /*dest*/) { return true; }

bool TPlannedTree::RemoveOriginal(const std::string& path) {
  return file_system_.FileExists(path) && deleted_.insert(Key(path)).second;
}

}  // namespace sortilex
