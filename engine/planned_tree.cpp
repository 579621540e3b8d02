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

TResultCode TPlannedTree::EnterDestination(const std::string& dest) {
  // One that exists is entered as a real run enters it, so relative paths
  // mean the same; one that does not would be made as the last name in its
  // folder, so the real run fails where that folder is no directory it can
  // enter.
  if (!file_system_.Identity(dest)) return EnterFolder(dest);
  if (const TResultCode entered = file_system_.ChangeDirectory(dest); entered != result::kSuccess) {
    return entered;
  }
  return file_system_.ConfineBelow(dest);
}

TResultCode TPlannedTree::EnterFolder(const std::string& path) {
  const std::size_t last = path.find_last_of('\\', path.size() - 2);
  if (last == std::string::npos) return result::kSuccess;
  const std::string current = file_system_.CurrentDirectory();
  const TResultCode entered = file_system_.ChangeDirectory(path.substr(0, last + 1));
  file_system_.ChangeDirectory(current);
  return entered;
}

TDirectoryFailures TPlannedTree::MakeVirusDirectory(const std::string& dest,
                                                    const std::optional<std::string>& letter,
                                                    const std::string& name) {
  const auto impossible = [](std::string_view directory) {
    return NamesNoDirectory(directory) || HasForbiddenNameCharacter(directory);
  };
  TDirectoryFailures planned{.name_not_made = impossible(name) || (letter && impossible(*letter))};
  if (planned.name_not_made) {
    // As making it would fail: too long to name one, or a name Windows can't hold.
    const bool too_long = NamesNoDirectory(name) || (letter && NamesNoDirectory(*letter));
    planned.name_code = too_long ? result::kFilenameTooLong : result::kInvalidName;
    return planned;
  }
  const std::string folder = letter ? dest + *letter + "\\" : dest;
  if (letter) planned.letter_created = PlanDirectory(dest + *letter);
  planned.name_created = PlanDirectory(folder + name);
  return planned;
}

bool TPlannedTree::PlanDirectory(const std::string& path) {
  const std::string key = Key(path);
  if (planned_directories_.contains(key) || file_system_.Identity(path)) return false;
  planned_directories_.emplace(key, 0);
  const auto folder = planned_directories_.find(FolderKey(key));
  if (folder != planned_directories_.end()) ++folder->second;
  return true;
}

std::string TPlannedTree::FolderKey(std::string_view path) {
  return Key(path.substr(0, path.find_last_of("\\/")));
}

bool TPlannedTree::RemoveEmptyDirectory(const std::string& directory) {
  const auto planned = planned_directories_.find(Key(directory));
  if (planned == planned_directories_.end() || planned->second > 0) return false;
  planned_directories_.erase(planned);
  const auto folder = planned_directories_.find(FolderKey(directory));
  if (folder != planned_directories_.end()) --folder->second;
  return true;
}

TOpenResult TPlannedTree::OpenOriginal(const TFilePath& original) {
  return Open(file_system_, original, kReadExisting);
}

TPlaceResult TPlannedTree::Copy(const TPlacing& placing, const TCopyControl& /*control*/) {
  bool readable = true;
  TPlaceResult planned{TPlaceOutcome::Copied};
  if (placing.hash) {
    const std::optional<std::string> digest = Sha256OfOpenFile(file_system_, placing.source);
    readable = digest.has_value();
    planned.sha256 = digest.value_or("");
  }
  if (const TResultCode closed = file_system_.Close(placing.source); closed != result::kSuccess) {
    return {.code = closed};
  }
  if (!readable) return {.code = result::kIoDevice};
  PlanFile(placing.target, placing.original);
  return planned;
}

void TPlannedTree::PlanFile(const std::string& target, const TFilePath& contents) {
  if (placed_.insert_or_assign(Key(target), contents).second) {
    const auto folder = planned_directories_.find(FolderKey(target));
    if (folder != planned_directories_.end()) ++folder->second;
  }
}

TPlaceResult TPlannedTree::Rename(const TPlacing& placing, const TCopyControl& control) {
  return Copy(placing, control);
}

TReceivingFile TPlannedTree::CreateTemporary(const std::string& /*directory*/) {
  return {"", {TFileHandle{}, result::kSuccess}};
}

TResultCode TPlannedTree::NameTemporary(const std::string& /*temporary*/, const std::string& source,
                                        const std::string& target, bool /*keep_time*/) {
  PlanFile(target, TFilePath{source});
  return result::kSuccess;
}

std::optional<TFilePath> TPlannedTree::FileAt(const std::string& target) {
  if (const auto found = placed_.find(Key(target)); found != placed_.end()) return found->second;
  if (file_system_.FileExists(target)) return TFilePath{target};
  return std::nullopt;
}

bool TPlannedTree::Taken(const std::string& target) {
  return placed_.contains(Key(target)) || file_system_.Identity(target).has_value();
}

TResultCode TPlannedTree::Flush(const std::string& /*dest*/) { return result::kSuccess; }

TResultCode TPlannedTree::RemoveOriginal(const TFilePath& original, const TFileStamp& stamp) {
  const bool host = original.form == TPathForm::Host;
  // Changed, gone, or deleted for an earlier record: as a removal finds it.
  const bool removable =
      Stamp(file_system_, original) == stamp && FileExists(file_system_, original) &&
      deleted_.emplace(original.form, host ? original.text : Key(original.text)).second;
  return removable ? result::kSuccess : result::kFileNotFound;
}

}  // namespace sortilex
