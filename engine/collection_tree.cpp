#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/sorting_run.h"

namespace sortilex {

void TSortingRun::CreateCollectionTree() {
  if (dest_.back() != '\\') dest_ += '\\';
  if (!writer_->EnterDestination(dest_)) {
    AbortRun("Error occurs while moving to directory \"" + dest_ + "\".");
    return;
  }
  Append("Directory \"" + dest_ + "\" was created.");

  BeginPhase(TRunPhase::CreatingDirectories, records_.Count());
  Append("Creating directories coresponded to virus names.");
  Append(" ");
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
  std::vector<std::string> lines;
  if (failed.letter_not_made) lines.push_back(cant_create);
  if (failed.letter_not_entered) lines.push_back(cant_enter(dest_ + *letter));
  if (failed.name_not_made) lines.push_back(cant_create);
  if (failed.destination_not_entered) lines.push_back(cant_enter(dest_));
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
