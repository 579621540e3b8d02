#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/sorting_run.h"
#include "filesys/windows_path.h"

namespace sortilex {

namespace {

bool Created(TResultCode code) {
  return code == result::kSuccess || code == result::kAlreadyExists;
}

// Whether the folder that holds `path` (which ends in "\\") is a directory
// that can be entered; the current directory stays as it was.
bool FolderCanBeEntered(TFileSystem& fs, const std::string& path) {
  const std::size_t last = path.find_last_of('\\', path.size() - 2);
  if (last == std::string::npos) return true;
  const std::string current = fs.CurrentDirectory();
  const bool entered = fs.ChangeDirectory(path.substr(0, last + 1)) == result::kSuccess;
  fs.ChangeDirectory(current);
  return entered;
}

}  // namespace

void TSortingRun::CreateCollectionTree() {
  TFileSystem& fs = platform_.file_system;
  if (dest_.back() != '\\') dest_ += '\\';

  // Whether it was made, existed or failed, entering it tells.
  fs.MakeDirectory(dest_);
  // Below it, the run follows no link: one planted in the tree can't lead
  // a copy, a directory or a delete outside.
  if (fs.ChangeDirectory(dest_) != result::kSuccess || fs.ConfineBelow(dest_) != result::kSuccess) {
    AbortRun("Error occurs while moving to directory \"" + dest_ + "\".");
    return;
  }
  BeginTreePhase();

  // In the fast profile each distinct directory is made once: the records
  // after the first that name it get the lines the first one got.
  std::unordered_map<std::string_view, std::vector<std::string>> made;
  for (std::size_t i = 1; i <= records_.Count(); ++i) {
    SetProgress(i);
    const std::string& name = records_.Name(i);
    if (switches_.IoProfile == TIoProfile::Exact) {
      for (const std::string& line : MakeVirusDirectory(i)) AppendFailure(line);
      continue;
    }
    const auto [place, first] = made.try_emplace(name);
    if (first) place->second = MakeVirusDirectory(i);
    for (const std::string& line : place->second) AppendFailure(line);
  }
}

std::vector<std::string> TSortingRun::MakeVirusDirectory(std::size_t record) {
  TFileSystem& fs = platform_.file_system;
  std::vector<std::string> lines;
  const std::string& name = records_.Name(record);
  const std::string cant_create = "Directory \"" + ShownName(name) + "\" can`t be created.";
  // Every directory is made relative to the current one, which is {dest}
  // between records. A name too long to name a directory fails as one that
  // can't be created.
  const auto make_virus_directory = [&] {
    return !NamesNoDirectory(name) && Created(fs.MakeDirectory(name));
  };
  if (switches_.SortIntoSubdirs) {
    const std::string letter = Letter(record);
    if (!Created(fs.MakeDirectory(letter))) lines.push_back(cant_create);
    if (fs.ChangeDirectory(dest_ + letter) != result::kSuccess) {
      lines.push_back("Error occurs while moving to directory \"" + dest_ + letter + "\".");
    }
    if (!make_virus_directory()) lines.push_back(cant_create);
    if (fs.ChangeDirectory(dest_) != result::kSuccess) {
      lines.push_back("Error occurs while moving to directory \"" + dest_ + "\".");
    }
  } else if (!make_virus_directory()) {
    lines.push_back(cant_create);
  }
  return lines;
}

void TSortingRun::BeginTreePhase() {
  Append("Directory \"" + dest_ + "\" was created.");

  BeginPhase(TRunPhase::CreatingDirectories, records_.Count());
  Append("Creating directories coresponded to virus names.");
  Append(" ");
}

void TSortingRun::PlanCollectionTree() {
  TFileSystem& fs = platform_.file_system;
  if (dest_.back() != '\\') dest_ += '\\';
  // Nothing is made. A destination that exists is entered as a real run
  // enters it, so relative paths mean the same; one that does not would be
  // made.
  const bool exists = fs.Identity(dest_).has_value();
  // One that does not would be made as the last name in its folder, so the
  // real run fails where that folder is no directory it can enter.
  if (exists ? fs.ChangeDirectory(dest_) != result::kSuccess ||
                   fs.ConfineBelow(dest_) != result::kSuccess
             : !FolderCanBeEntered(fs, dest_)) {
    AbortRun("Error occurs while moving to directory \"" + dest_ + "\".");
    return;
  }
  BeginTreePhase();
  // Only the names that no directory can have fail.
  const auto impossible = [](std::string_view name) {
    return NamesNoDirectory(name) || HasForbiddenNameCharacter(name);
  };
  for (std::size_t i = 1; i <= records_.Count(); ++i) {
    SetProgress(i);
    const std::string& name = records_.Name(i);
    if (impossible(name) || (switches_.SortIntoSubdirs && impossible(Letter(i)))) {
      AppendFailure("Directory \"" + ShownName(name) + "\" can`t be created.");
    }
  }
}

}  // namespace sortilex
