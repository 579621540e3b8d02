#include <map>
#include <optional>
#include <utility>

#include "engine/sorting_run.h"
#include "engine/temporary_names.h"
#include "filesys/ascii_case.h"
#include "filesys/content_digest.h"
#include "filesys/observe_contents.h"
#include "filesys/same_contents.h"

namespace sortilex {

namespace {

// A duplicate name is r-{base name} with 0 <= r < kDuplicateBound when drawn,
// 1 <= r <= kDuplicateBound when numbered.
constexpr std::uint32_t kDuplicateBound = 999999;
// How often a taken duplicate name is drawn anew before the copy gives up.
constexpr int kDuplicateDraws = 100;

// The file's own name: in a Windows path after the last "\" or "/", else
// after a drive's colon, else the whole path; in a host path after the last
// "/".
std::string BaseName(const TFilePath& original) {
  const std::string& path = original.text;
  if (original.form == TPathForm::Host) return path.substr(path.find_last_of('/') + 1);
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return path.substr(separator + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(2);
  return path;
}

// "." and ".." would name a directory, not a file inside it; a temporary of
// a run, this one or another, is no sample.
bool UsableBaseName(const std::string& base) {
  return !base.empty() && base != "." && base != ".." && !IsTemporaryName(base);
}

}  // namespace

void TSortingRun::PlaceFiles() {
  BeginPhase(TRunPhase::CopyingFiles, records_.Count());
  platform_.random.SeedFromTimeOfDay();
  // A store that seals its samples writes each anew: no original can simply
  // take its name in the tree.
  if (switches_.MoveFiles && switches_.IoProfile == TIoProfile::Fast &&
      store_->KeepsFilesAsTheyAre()) {
    FindRenamableOriginals();
  }
  next_to_place_ = 1;
  // The records are placed in their order while the containers are read,
  // each as soon as the ones before it are.
  StageContainedSamples();
  PlaceReadyRecords(true);
  DropStagedSamples();
}

void TSortingRun::PlaceReadyRecords(bool to_the_end) {
  TFileSystem& fs = platform_.file_system;
  for (; next_to_place_ <= records_.Count(); ++next_to_place_) {
    const std::size_t i = next_to_place_;
    const auto staged = staged_.find(i);
    // A sample still on its way out of its container holds up the records
    // after it.
    if (!to_the_end && staged != staged_.end() && !staged->second.Finished()) return;
    // Once a stop is asked for, nothing more is read or copied, but the
    // samples already whole in their temporaries are named, in record order.
    if (StopRequested() && !StagedWhole(i)) continue;
    if (staged == staged_.end()) ++unstaged_reached_;
    // Each record's paths are walked once, whatever is asked of them.
    fs.RecordBegins();
    PlaceFile(i);
    fs.RecordEnds();
    // Without a move, the original stays whatever became of its copy.
    if (results_.Known(i) && !switches_.MoveFiles) SettleRecord(i, TOriginalFate::Kept);
  }
}

void TSortingRun::PlaceFile(std::size_t i) {
  TFileSystem& fs = platform_.file_system;
  if (records_.Contained(i)) {
    PlaceContained(i);
    return;
  }
  if (NamesNoFile(records_.Path(i)) || records_.Missing(i)) {
    // Missing, and never scanned further.
    const std::string_view why = records_.MissingLine(i);
    Fail({.kind = TFailureKind::Missing,
          .record = i,
          .path = ShownPath(records_.Path(i)),
          .form = records_.Form(i),
          .code = why.empty() ? result::kFileNotFound : result::kSuccess,
          .message = std::string(why)},
         why.empty() ? "File \"" + ShownPath(records_.Path(i)) + "\" doesn`t exists on disk."
                     : std::string(why));
    NoteOutcome(i, TPlacement::Missing, "");
    return;
  }
  const TFilePath original = Original(i);
  const std::string& path = original.text;
  const std::string base = BaseName(original);
  const std::string stored = StoredName(i, base);
  if (stored != base) results_.SetStoredName(i, stored);
  const std::string stored_name = store_->StoredName(stored);
  const std::string directory = TargetDirectory(i);
  const std::string target = directory + "\\" + stored_name;

  const bool exists = FileExists(fs, original);
  const std::string replayed = ReplayedTarget(directory, stored_name);
  if (!exists && UsableBaseName(base) && MovedAlready(i, replayed)) {
    // The protocol says what the desktop program says; the record is no
    // failure.
    Append("File \"" + path + "\" doesn`t exists on disk.");
    NoteOutcome(i, TPlacement::AlreadyMoved, replayed);
    return;
  }
  if (!exists || !UsableBaseName(base)) {
    Fail({.kind = TFailureKind::Missing,
          .record = i,
          .path = path,
          .form = original.form,
          // A name such as "." or a run's temporary is no file's to store.
          .code = exists ? result::kInvalidName : result::kFileNotFound},
         "File \"" + path + "\" doesn`t exists on disk.");
    NoteOutcome(i, TPlacement::Missing, "");
    // A file that has no name of its own to be stored under stays.
    results_.Spare(i, exists);
    return;
  }
  SetCopyProgress();
  // Taken before the file is compared or opened: whatever is copied, a move
  // later deletes only this file, and only as it is now.
  results_.SetStamp(i, Stamp(fs, original));
  if (records_.Name(i).empty() || NamesNoDirectory(records_.Name(i))) {
    // No virus directory of its own: the file is not stored at all.
    CopyFailed(i, path, target, result::kFilenameTooLong);
    return;
  }

  // An identical copy stays, unless the file in the tree is the original.
  const auto is_original = [&](const std::string& standing) {
    const auto identity = Identity(fs, original);
    return identity.has_value() && identity == fs.Identity(standing);
  };
  if (switches_.SkipIdentical) {
    if (const std::optional<std::string> identical = IdenticalInTree(i, directory)) {
      DropDuplicate(i, *identical, is_original(*identical));
      return;
    }
  }
  const std::optional<TFilePath> standing = writer_->FileAt(target);
  if (!standing) {
    StoreFile(i, original, directory, target, TPlacement::Copied);
    return;
  }
  // The file in the tree may be the original itself: deleting it would lose
  // the sample. A planned file would be a copy, never the original.
  const bool itself = *standing == TFilePath{target} && is_original(target);
  // Only the same contents make a duplicate that can go; another sample that
  // merely has the same name is kept under a drawn name.
  // A planned file stands for its source, which holds the contents as they are.
  if (!switches_.KeepDuplicates &&
      (itself || SameAsOriginal(i, *standing, *standing == TFilePath{target}))) {
    DropDuplicate(i, target, itself);
    return;
  }
  ++counters_.Duplicates;
  StoreFile(i, original, directory, DuplicateTarget(directory, stored_name),
            TPlacement::KeptDuplicate);
}

void TSortingRun::StoreFile(std::size_t i, const TFilePath& original, const std::string& directory,
                            const std::string& target, TPlacement placement) {
  TFileSystem& fs = platform_.file_system;
  std::uint64_t size = 0;
  const TOpenResult source = writer_->OpenOriginal(original);
  const bool opened = source.code == result::kSuccess;
  if (opened) CheckOpenedOriginal(i, source.handle);
  const TResultCode sized = opened ? fs.Size(source.handle, size) : source.code;
  TPlaceResult placed{.code = sized};
  if (sized != result::kSuccess) {
    if (opened) fs.Close(source.handle);
  } else {
    const TPlacing placing{source.handle,
                           original,
                           directory,
                           target,
                           records_.ExpectedDigest(i),
                           switches_.HashContents,
                           switches_.PreserveModificationTime};
    const bool rename = results_.Renamable(i);
    placed =
        rename ? writer_->Rename(placing, CopyControl()) : writer_->Copy(placing, CopyControl());
  }

  if (placed.outcome == TPlaceOutcome::Stopped) {
    // Abandoned: nothing was placed, and the original stays.
    results_.Spare(i);
    return;
  }
  if (placed.outcome == TPlaceOutcome::Failed) {
    if (placed.mismatched_digest.empty()) {
      CopyFailed(i, original.text, target, placed.code);
    } else {
      ContentsMismatched(i, original.text, target, placed.mismatched_digest);
    }
    return;
  }
  ++counters_.NewFiles;
  counters_.BytesCopied += static_cast<std::int64_t>(size);
  bytes_written_ += static_cast<std::int64_t>(size);
  if (switches_.SkipIdentical) {
    // A planned copy's contents are its source's; a hash is taken only when
    // a file of the same size is looked for.
    identical_.Add(directory, target, writer_->Plans() ? std::optional(original) : std::nullopt,
                   size, placed.sha256.empty() ? std::nullopt : std::optional(placed.sha256));
  }
  results_.SetSha256(i, std::move(placed.sha256));
  NoteOutcome(i, placement, target);
  if (placed.outcome == TPlaceOutcome::Renamed) {
    results_.NoteRenamed(i);
  } else {
    ++copies_placed_;
  }
}

void TSortingRun::PlaceContained(std::size_t i) {
  const std::string path(records_.Path(i));
  // A member's name is read as a host path's: "/" between folders, and "\"
  // part of a name.
  const std::string base = BaseName(TFilePath{records_.Contained(i)->name, TPathForm::Host});
  const std::string stored = StoredName(i, base);
  if (stored != base) results_.SetStoredName(i, stored);
  const std::string stored_name = store_->StoredName(stored);
  const std::string directory = TargetDirectory(i);
  const std::string target = directory + "\\" + stored_name;
  if (!UsableBaseName(base)) {
    Fail({.kind = TFailureKind::Missing, .record = i, .path = path, .code = result::kInvalidName},
         "File \"" + path + "\" doesn`t exists on disk.");
    NoteOutcome(i, TPlacement::Missing, "");
    return;
  }
  SetCopyProgress();
  const auto staged = staged_.find(i);
  if (staged == staged_.end()) {
    // No virus directory of its own: the file is not stored at all.
    CopyFailed(i, path, target, result::kFilenameTooLong);
    return;
  }
  TStagedSample& sample = staged->second;
  if (!sample.mismatched_digest.empty()) {
    ContentsMismatched(i, path, target, sample.mismatched_digest);
    return;
  }
  if (!sample.arrived) {
    // The line of the copy, then the one that says why.
    ++counters_.Errors;
    results_.Spare(i);
    AppendExplainedFailure("Error during copying \"" + path + "\" -> \"" + target + "\".");
    Fail({.kind = TFailureKind::NotTakenFromArchive,
          .record = i,
          .path = path,
          .target = target,
          .archive = sample.failure},
         "Sample \"" + path +
             "\" can't be taken from its archive: " + ArchiveFailureText(sample.failure) + ".");
    NoteOutcome(i, TPlacement::CopyError, "");
    return;
  }
  if (switches_.SkipIdentical) {
    const std::optional<std::string> identical =
        identical_.Find(directory, sample.size, [&] { return StagedSha256(sample); });
    if (identical) {
      DropDuplicate(i, *identical, false);
      return;
    }
  }
  std::string placed_at = target;
  TPlacement placement = TPlacement::Copied;
  if (const std::optional<TFilePath> standing = writer_->FileAt(target)) {
    if (!switches_.KeepDuplicates && HoldsContents(*standing, *standing == TFilePath{target},
                                                   sample.size, StagedSha256(sample))) {
      DropDuplicate(i, target, false);
      return;
    }
    ++counters_.Duplicates;
    placed_at = DuplicateTarget(directory, stored_name);
    placement = TPlacement::KeptDuplicate;
  }
  if (switches_.HashContents) results_.SetSha256(i, StagedSha256(sample));
  if (const TResultCode named = writer_->NameTemporary(sample.temporary, path, placed_at,
                                                       switches_.PreserveModificationTime);
      named != result::kSuccess) {
    CopyFailed(i, path, placed_at, named);
    return;
  }
  sample.temporary.clear();
  ++counters_.NewFiles;
  ++copies_placed_;
  counters_.BytesCopied += static_cast<std::int64_t>(sample.size);
  if (switches_.SkipIdentical) {
    identical_.Add(directory, placed_at, std::nullopt, sample.size,
                   sample.sha256.empty() ? std::nullopt : std::optional(sample.sha256));
  }
  NoteOutcome(i, placement, placed_at);
}

bool TSortingRun::HoldsContents(const TFilePath& path, bool stored, std::uint64_t size,
                                const std::string& sha256) {
  if (stored) return store_->SizeOf(path.text) == size && store_->Sha256Of(path.text) == sha256;
  TFileSystem& fs = platform_.file_system;
  const TOpenResult opened = Open(fs, path, kReadExisting);
  if (opened.code != result::kSuccess) return false;
  std::uint64_t its_size = 0;
  const bool same = fs.Size(opened.handle, its_size) == result::kSuccess && its_size == size &&
                    Sha256OfOpenFile(fs, opened.handle) == sha256;
  fs.Close(opened.handle);
  return same;
}

void TSortingRun::DropDuplicate(std::size_t i, const std::string& standing, bool itself) {
  ++counters_.Duplicates;
  Append("File \"" + standing + "\" already exist - deleting duplicate.");
  results_.Spare(i, itself);
  NoteOutcome(i, TPlacement::DroppedDuplicate, standing);
}

std::string TSortingRun::ReplayedTarget(const std::string& directory,
                                        const std::string& stored_name) {
  const std::string taken = directory + "\\" + stored_name;
  const std::uint32_t earlier = replayed_names_[taken]++;
  return earlier == 0 ? taken : directory + "\\" + std::to_string(earlier) + "-" + stored_name;
}

bool TSortingRun::MovedAlready(std::size_t i, const std::string& replayed) {
  if (!switches_.MoveFiles || !switches_.RecognizeMovedOriginals || !switches_.NumberedDuplicates) {
    return false;
  }
  const std::optional<TFilePath> standing = writer_->FileAt(replayed);
  if (!standing) return false;
  const std::string_view expected = records_.ExpectedDigest(i);
  if (expected.empty()) return true;
  // Where the report gives the contents' digest, only a file of it will do:
  // the sample's own bytes, or a sealed sample's.
  const TDigestKind kind = DigestKindOf(expected);
  if (*standing != TFilePath{replayed} || !store_->KeepsFilesAsTheyAre()) {
    return kind == TDigestKind::Sha256 && store_->Sha256Of(replayed) == std::string(expected);
  }
  TFileSystem& fs = platform_.file_system;
  const TOpenResult opened = fs.Open(replayed, kReadExisting);
  if (opened.code != result::kSuccess) return false;
  TContentDigest digest(kind);
  TCopyControl control;
  control.chunk_size = TCopyControl::kLargeChunk;
  control.observer = [&digest](std::span<const char> chunk) {
    digest.Update(chunk.data(), chunk.size());
  };
  const bool read = ObserveContents(fs, opened.handle, control).code == result::kSuccess;
  fs.Close(opened.handle);
  return read && digest.HexDigest() == expected;
}

void TSortingRun::ContentsMismatched(std::size_t i, const std::string& path,
                                     const std::string& target, const std::string& digest) {
  ++counters_.Errors;
  results_.Spare(i);
  // The line of the copy, then the one that says why.
  AppendExplainedFailure("Error during copying \"" + path + "\" -> \"" + target + "\".");
  const std::string_view expected = records_.ExpectedDigest(i);
  Fail({.kind = TFailureKind::Mismatch,
        .record = i,
        .path = path,
        .form = records_.Contained(i) ? TPathForm::Windows : records_.Form(i),
        .target = target,
        .expected = std::string(expected),
        .digest = digest},
       "Contents of \"" + path + "\" have " + std::string(DigestName(DigestKindOf(expected))) +
           " " + digest + ", not " + std::string(expected) + " as the report gives.");
  NoteOutcome(i, TPlacement::CopyError, "");
}

void TSortingRun::NoteOutcome(std::size_t i, TPlacement placement, std::string target) {
  results_.Note(i, placement, std::move(target));
}

void TSortingRun::CopyFailed(std::size_t i, const std::string& path, const std::string& target,
                             TResultCode code) {
  ++counters_.Errors;
  results_.Spare(i);
  Fail({.kind = TFailureKind::CopyFailed,
        .record = i,
        .path = path,
        .form = records_.Contained(i) ? TPathForm::Windows : records_.Form(i),
        .target = target,
        .code = code},
       "Error during copying \"" + path + "\" -> \"" + target + "\".");
  NoteOutcome(i, TPlacement::CopyError, "");
}

std::string TSortingRun::DuplicateTarget(const std::string& directory, const std::string& base) {
  const std::string prefix = directory + "\\";
  const std::string taken = prefix + base;
  const auto numbered = [&base](std::uint32_t number) {
    return std::to_string(number) + '-' + base;
  };
  std::string target;
  std::string drawn;
  if (switches_.NumberedDuplicates) {
    // Numbers once given stay taken for the run, so the search goes on
    // from the latest one given for this name.
    std::uint32_t& number = duplicate_numbers_[taken];
    do {
      drawn = numbered(++number);
      target = prefix + drawn;
    } while (writer_->Taken(target) && number < kDuplicateBound);
  } else {
    for (int draw = 0; draw < kDuplicateDraws; ++draw) {
      drawn = numbered(platform_.random.Draw(kDuplicateBound));
      target = prefix + drawn;
      if (!writer_->Taken(target)) break;
    }
  }
  Append("File \"" + taken + "\" already exists -> duplicate name is \"" + drawn + "\".");
  return target;
}

void TSortingRun::FindRenamableOriginals() {
  TFileSystem& fs = platform_.file_system;
  const std::optional<TFileIdentity> destination = fs.Identity(dest_);
  std::vector<std::optional<TFileIdentity>> originals(records_.Count());
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> records_per_file;
  for (std::size_t i = 1; i <= records_.Count(); ++i) {
    // A sample no file answered to names none.
    if (NamesNoFile(records_.Path(i)) || records_.Missing(i)) continue;
    originals[i - 1] = Identity(fs, Original(i));
    if (originals[i - 1]) ++records_per_file[{originals[i - 1]->volume, originals[i - 1]->index}];
  }
  // A link renamed into the tree would leave the sample's contents outside
  // it, where they may go: its target is copied, as in any other move.
  const auto is_link = [&](std::size_t i) {
    const std::optional<TFileStamp> stamp = Stamp(fs, Original(i));
    return !stamp || stamp->link;
  };
  // An original in the tree stays where it is. A host path that has no
  // Windows form can't be told apart from one in the tree, so it stays too.
  const auto outside_tree = [&](std::size_t i) {
    const TFilePath original = Original(i);
    const std::optional<std::string> windows_path =
        original.form == TPathForm::Host ? fs.ToWindowsPath(original.text) : original.text;
    return windows_path && !StartsWithIgnoringCase(*windows_path, dest_);
  };
  for (std::size_t i = 0; i < originals.size(); ++i) {
    // A file that two records name (by two spellings, or two hard links)
    // must still be there for the second one, as after a copy; so must one
    // in the tree, where a later record may find it as a duplicate. One whose
    // contents are to be checked is copied, so that the checked copy is the
    // one placed.
    if (records_.ExpectedDigest(i + 1).empty() && destination && originals[i] &&
        originals[i]->volume == destination->volume &&
        records_per_file[{originals[i]->volume, originals[i]->index}] == 1 && outside_tree(i + 1) &&
        !is_link(i + 1)) {
      results_.AllowRename(i + 1);
    }
  }
}

TCopyControl TSortingRun::CopyControl() {
  TCopyControl control;
  // A stop seen between two chunks aborts the run there and then.
  control.stop_requested = [this] { return StopSeen(); };
  if (switches_.IoProfile == TIoProfile::Fast) {
    // Through the kernel where the file system can; where it can't, and
    // wherever an observer must see the bytes, through one large buffer.
    control.chunk_size = TCopyControl::kLargeChunk;
    control.kernel_copy = true;
  }
  // Otherwise in 2 KiB chunks, so a file of any size needs no more memory
  // than one.
  return control;
}

std::optional<std::string> TSortingRun::IdenticalInTree(std::size_t i,
                                                        const std::string& directory) {
  // Into a directory of no files the source is not even opened.
  if (!identical_.HoldsFiles(directory)) return std::nullopt;
  // Nor where no file there has the size the sample was stamped with: its
  // contents can't stand there (a link's stamp tells nothing of its file).
  const std::optional<TFileStamp>& stamp = results_.Stamp(i);
  if (stamp && !stamp->link && !identical_.HoldsFileOfSize(directory, stamp->size)) {
    return std::nullopt;
  }
  TFileSystem& fs = platform_.file_system;
  const TOpenResult source = Open(fs, Original(i), kReadExisting);
  if (source.code != result::kSuccess) return std::nullopt;
  CheckOpenedOriginal(i, source.handle);
  std::uint64_t size = 0;
  std::optional<std::string> identical;
  if (fs.Size(source.handle, size) == result::kSuccess) {
    identical =
        identical_.Find(directory, size, [&] { return Sha256OfOpenFile(fs, source.handle); });
  }
  fs.Close(source.handle);
  return identical;
}

bool TSortingRun::SameAsOriginal(std::size_t i, const TFilePath& standing, bool stored) {
  TFileSystem& fs = platform_.file_system;
  const TOpenResult source = Open(fs, Original(i), kReadExisting);
  if (source.code != result::kSuccess) return false;
  CheckOpenedOriginal(i, source.handle);
  bool same = false;
  if (stored && !store_->KeepsFilesAsTheyAre()) {
    // A sealed file is told by the sample it holds.
    std::uint64_t size = 0;
    same = fs.Size(source.handle, size) == result::kSuccess &&
           store_->SizeOf(standing.text) == size &&
           Sha256OfOpenFile(fs, source.handle) == store_->Sha256Of(standing.text);
  } else if (const TOpenResult other = Open(fs, standing, kReadExisting);
             other.code == result::kSuccess) {
    // Two files of their own bytes are compared byte for byte.
    same = SameOpenContents(fs, source.handle, other.handle);
    fs.Close(other.handle);
  }
  fs.Close(source.handle);
  return same;
}

void TSortingRun::CheckOpenedOriginal(std::size_t i, TFileHandle opened) {
  const std::optional<TFileStamp>& stamp = results_.Stamp(i);
  if (!stamp) return;
  TFileSystem& fs = platform_.file_system;
  const std::optional<TFileIdentity> held = fs.OpenFileIdentity(opened);
  const bool stamped =
      held && (stamp->link ? held == Identity(fs, Original(i)) : *held == stamp->identity);
  if (!stamped) results_.SetStamp(i, std::nullopt);
}

}  // namespace sortilex
