#include <string_view>
#include <unordered_set>
#include <utility>

#include "engine/sorting_run.h"

namespace sortilex {

void TSortingRun::RemoveOriginals() {
  BeginPhase(TRunPhase::RemovingOriginals, records_.Count());
  if (!switches_.MoveFiles) return;
  Append(" ");
  Append("Deleting original files.");
  Append(" ");
  // No original goes before its copy is on stable storage, directory entry
  // included: one flush of the destination's file system covers them all.
  // A renamed original is as safe as the file system keeps its renames: a
  // fast run that renamed all it placed has no copy to flush.
  const bool renamed_all = switches_.IoProfile == TIoProfile::Fast && copies_placed_ == 0;
  const TResultCode flushed = renamed_all ? result::kSuccess : writer_->Flush(dest_);
  flush_failed_ = flushed != result::kSuccess;
  // A failed flush keeps every original: it is told once, for the first.
  bool flush_told = false;
  // The paths whose file this pass deleted: a report that names one file
  // twice (clamscan --allmatch) finds it gone the second time, which loses
  // nothing.
  std::unordered_set<std::string_view> deleted;
  for (std::size_t i = 1; i <= records_.Count(); ++i) {
    SetProgress(i);
    if (StopSeen()) return;
    if (results_.Spared(i)) {
      SettleRecord(i, TOriginalFate::Kept);
      continue;
    }
    // An archive stays as it is: what it holds is copied out, never moved.
    if (const std::optional<TContainedSample>& contained = records_.Contained(i)) {
      const TPlacement placement = results_.Placement(i);
      if (placement == TPlacement::Copied || placement == TPlacement::KeptDuplicate) {
        Append("File \"" + std::string(records_.Path(i)) + "\" was copied, not moved: archive \"" +
               contained->container + "\" stays as it is.");
      }
      SettleRecord(i, TOriginalFate::Kept);
      continue;
    }
    // One an earlier run moved is gone, as one deleted now; the protocol
    // still says that it could not be deleted, as the desktop program does.
    if (results_.Placement(i) == TPlacement::AlreadyMoved) {
      Append("Error deleting file \"" + ShownPath(records_.Path(i)) + "\".");
      SettleRecord(i, TOriginalFate::Deleted);
      continue;
    }
    // A renamed original is gone from its place, as a deleted one.
    if (results_.Renamed(i)) {
      SettleRecord(i, TOriginalFate::Deleted);
      continue;
    }
    const std::string_view path = records_.Path(i);
    // A path too long to name a file, or a sample no file answered to,
    // names none to delete either. Only the very file copied or compared
    // goes: one no longer that file is kept, as is one that was neither.
    const std::optional<TFileStamp>& stamp = results_.Stamp(i);
    const bool named = !NamesNoFile(path) && !records_.Missing(i);
    const TResultCode removed = flush_failed_    ? flushed
                                : named && stamp ? writer_->RemoveOriginal(Original(i), *stamp)
                                                 : result::kFileNotFound;
    if (removed != result::kSuccess) {
      const std::string line = "Error deleting file \"" + ShownPath(path) + "\".";
      if (deleted.contains(path)) {
        Append(line);
        SettleRecord(i, TOriginalFate::Deleted);
        continue;
      }
      TRunFailure failure{.kind = TFailureKind::OriginalNotDeleted,
                          .record = i,
                          .path = ShownPath(path),
                          .form = records_.Form(i),
                          .code = removed};
      if (flush_failed_) {
        failure.follows = std::exchange(flush_told, true);
      } else if (results_.Failure(i) != nullptr) {
        // The original of a sample never found or placed was never to go:
        // its failure was told.
        failure.follows = true;
      } else if (!stamp || (removed == result::kFileNotFound &&
                            FileExists(platform_.file_system, Original(i)))) {
        // It is there, but not the file that was copied or compared.
        failure.code = result::kSuccess;
        failure.message = "it changed after it was copied";
      }
      Fail(failure, line);
      SettleRecord(i, TOriginalFate::DeleteError);
    } else {
      deleted.insert(path);
      SettleRecord(i, TOriginalFate::Deleted);
    }
  }
}

void TSortingRun::SettleRecord(std::size_t i, TOriginalFate original) {
  if (!results_.Settle(i) || observer_ == nullptr) return;
  const TInfectionTable::TWritten& written = records_.Written(i);
  const bool has_directory = !records_.Name(i).empty() && !NamesNoDirectory(records_.Name(i));
  const std::optional<TContainedSample>& contained = records_.Contained(i);
  observer_->RecordSettled({.record = i,
                            .line = written.line,
                            .report_file = written.file,
                            .source = written.path,
                            .source_path = std::string(records_.Path(i)),
                            .form = records_.Form(i),
                            .virus = written.name,
                            .directory = has_directory ? TargetDirectory(i) : "",
                            .target = results_.Target(i),
                            .stored_name = results_.StoredName(i),
                            .placement = results_.Placement(i),
                            .original = original,
                            .planned = writer_->Plans(),
                            .sha256 = results_.Sha256(i),
                            .archive = contained ? contained->container : "",
                            .member = contained ? contained->name : "",
                            .failure = FailureOf(i)});
}

std::optional<TRunFailure> TSortingRun::FailureOf(std::size_t i) const {
  const TRunFailure* failure = results_.Failure(i);
  if (failure == nullptr) return std::nullopt;
  return *failure;
}

void TSortingRun::SettleTheRest() {
  for (std::size_t i = 1; i <= results_.Count(); ++i) {
    if (results_.Known(i)) SettleRecord(i, TOriginalFate::Kept);
  }
}

void TSortingRun::WriteSummary() {
  Append(" ");
  Append("---");
  Append("Sorting finished !");
  Append("---");
  Append(" ");
  Append("New files: " + std::to_string(counters_.NewFiles) + " = " +
         std::to_string(counters_.BytesCopied) + " B.");
  Append("Duplicates: " + std::to_string(counters_.Duplicates) + ".");
  Append("Errors: " + std::to_string(counters_.Errors) + ".");
}

}  // namespace sortilex
