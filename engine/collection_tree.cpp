#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/sorting_run.h"

namespace sortilex {

void TSortingRun::CreateCollectionTree() {
  // The records' states begin with the tree: a directory that fails fails
  // its records.
  results_.Reset(records_.Count());
  if (dest_.back() != '\\') dest_ += '\\';
  if (const TResultCode entered = writer_->EnterDestination(dest_); entered != result::kSuccess) {
    // One that is not there could not be made; one that is, not entered.
    TRunFailure failure{.kind = TFailureKind::DirectoryNotEntered, .path = dest_, .code = entered};
    const std::size_t last = dest_.find_last_of('\\', dest_.size() - 2);
    if (!platform_.file_system.Identity(dest_) && last != std::string::npos) {
      failure.kind = TFailureKind::DirectoryNotMade;
      failure.path = dest_.substr(0, last);
      failure.name = dest_.substr(last + 1, dest_.size() - last - 2);
    }
    Abort(failure, "Error occurs while moving to directory \"" + dest_ + "\".");
    return;
  }
  Append("Directory \"" + dest_ + "\" was created.");

  BeginPhase(TRunPhase::CreatingDirectories, records_.Count());
  Append("Creating directories coresponded to virus names.");
  Append(" ");
  // In the fast profile each distinct directory is made once: the records
  // after the first that name it get the lines the first one got.
  std::unordered_map<std::string_view, std::vector<TDirectoryLine>> made;
  for (std::size_t i = 1; i <= records_.Count(); ++i) {
    SetProgress(i);
    const std::string& name = records_.Name(i);
    if (switches_.IoProfile == TIoProfile::Exact) {
      TellDirectoryFailures(i, MakeVirusDirectory(i));
      continue;
    }
    const auto [place, first] = made.try_emplace(name);
    if (first) place->second = MakeVirusDirectory(i);
    TellDirectoryFailures(i, place->second);
  }
}

void TSortingRun::TellDirectoryFailures(std::size_t record, std::vector<TDirectoryLine> lines) {
  for (std::size_t n = 0; n < lines.size(); ++n) {
    TRunFailure& failure = lines[n].failure;
    failure.record = record;
    // The same directory failing again, for another record, is the failure
    // told already, and so is another directory that its folder refuses for
    // the same reason (a read-only destination); a virus directory is told
    // apart by its whole name, which the protocol may show cut short. What
    // fails after the first failure of the record's directories follows
    // from it (no letter directory, no virus directory in it).
    const bool virus_directory = failure.name == ShownName(records_.Name(record));
    const std::string kind = std::to_string(static_cast<int>(failure.kind)) + "|";
    const std::string directory =
        kind + failure.path + "\\" + (virus_directory ? records_.Name(record) : failure.name);
    const std::string refusal = kind + failure.path + "|" + std::to_string(failure.code);
    const bool new_directory = told_directory_failures_.insert(directory).second;
    const bool new_refusal = failure.kind != TFailureKind::DirectoryNotMade ||
                             told_directory_failures_.insert(refusal).second;
    failure.follows = n > 0 || !new_directory || !new_refusal;
    // The record's copy into its virus directory fails because of it.
    failed_directories_.try_emplace(TargetDirectory(record), failure);
    Fail(failure, lines[n].text);
  }
}

std::vector<TSortingRun::TDirectoryLine> TSortingRun::MakeVirusDirectory(std::size_t record) {
  const std::string& name = records_.Name(record);
  const std::optional<std::string> letter =
      switches_.SortIntoSubdirs ? std::optional(Letter(record)) : std::nullopt;
  const TDirectoryFailures failed = writer_->MakeVirusDirectory(dest_, letter, name);
  if (failed.letter_created) made_directories_.push_back(dest_ + *letter);
  if (failed.name_created) {
    made_directories_.push_back(letter ? dest_ + *letter + "\\" + name : dest_ + name);
  }
  const std::string cant_create = "Directory \"" + ShownName(name) + "\" can`t be created.";
  const auto cant_enter = [](const std::string& directory) {
    return "Error occurs while moving to directory \"" + directory + "\".";
  };
  // The folder a directory is made in: {dest} without its last "\", or
  // the letter directory.
  const std::string dest_folder = dest_.substr(0, dest_.size() - 1);
  const std::string name_folder = letter ? dest_ + *letter : dest_folder;
  const auto not_made = [&](const std::string& folder, const std::string& directory,
                            TResultCode code) {
    return TDirectoryLine{
        cant_create,
        {.kind = TFailureKind::DirectoryNotMade, .path = folder, .name = directory, .code = code}};
  };
  const auto not_entered = [&](const std::string& directory, TResultCode code) {
    return TDirectoryLine{
        cant_enter(directory),
        {.kind = TFailureKind::DirectoryNotEntered, .path = directory, .code = code}};
  };
  std::vector<TDirectoryLine> lines;
  if (failed.letter_not_made) lines.push_back(not_made(dest_folder, *letter, failed.letter_code));
  if (failed.letter_not_entered) {
    lines.push_back(not_entered(dest_ + *letter, failed.letter_entry_code));
  }
  if (failed.name_not_made) {
    lines.push_back(not_made(name_folder, ShownName(name), failed.name_code));
  }
  if (failed.destination_not_entered) {
    lines.push_back(not_entered(dest_, failed.destination_code));
  }
  return lines;
}

void TSortingRun::RemoveEmptyDirectories() {
  // The latest first: a virus directory goes before the letter directory
  // that holds it.
  for (auto made = made_directories_.rbegin(); made != made_directories_.rend(); ++made) {
    writer_->RemoveEmptyDirectory(*made);
  }
}

}  // namespace sortilex
