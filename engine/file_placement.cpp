#include <map>
#include <optional>
#include <utility>

#include "engine/reports/sample_hashes.h"
#include "engine/sorting_run.h"
#include "engine/temporary_names.h"
#include "filesys/ascii_case.h"
#include "filesys/same_contents.h"

namespace sortilex {

namespace {

// How the protocol names the kind of a hash the report gives.
std::string_view DigestName(std::string_view hash) {
  switch (DigestKindOf(hash)) {
    case TDigestKind::Md5:
      return "MD5";
    case TDigestKind::Sha1:
      return "SHA-1";
    case TDigestKind::Sha256:
      break;
  }
  return "SHA-256";
}

// A duplicate name is r-{base name} with 0 <= r < kDuplicateBound.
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
  spared_.assign(records_.Count(), false);
  stamps_.assign(records_.Count(), std::nullopt);
  results_.assign(records_.Count(), {});
  if (switches_.MoveFiles && switches_.IoProfile == TIoProfile::Fast) FindRenamableOriginals();
  TFileSystem& fs = platform_.file_system;
  for (std::size_t i = 1; i <= records_.Count() && !StopSeen(); ++i) {
    // Each record's paths are walked once, whatever is asked of them.
    fs.RecordBegins();
    PlaceFile(i);
    fs.RecordEnds();
    // Without a move, the original stays whatever became of its copy.
    if (results_[i - 1].known && !switches_.MoveFiles) SettleRecord(i, TOriginalFate::Kept);
  }
}

void TSortingRun::PlaceFile(std::size_t i) {
  TFileSystem& fs = platform_.file_system;
  if (NamesNoFile(records_.Path(i)) || records_.Missing(i)) {
    // Missing, and never scanned further.
    const std::string_view why = records_.MissingLine(i);
    AppendFailure(why.empty()
                      ? "File \"" + ShownPath(records_.Path(i)) + "\" doesn`t exists on disk."
                      : std::string(why));
    NoteOutcome(i, TPlacement::Missing, "");
    return;
  }
  const TFilePath original = Original(i);
  const std::string& path = original.text;
  const std::string base = BaseName(original);
  const std::string stored = StoredName(i, base);
  if (stored != base) results_[i - 1].stored_name = stored;
  const std::string directory = TargetDirectory(i);
  const std::string target = directory + "\\" + stored;

  const bool exists = FileExists(fs, original);
  if (!exists || !UsableBaseName(base)) {
    AppendFailure("File \"" + path + "\" doesn`t exists on disk.");
    NoteOutcome(i, TPlacement::Missing, "");
    // A file that has no name of its own to be stored under stays.
    spared_[i - 1] = exists;
    return;
  }
  SetProgress(i);
  // Taken before the file is compared or opened: whatever is copied, a move
  // later deletes only this file, and only as it is now.
  stamps_[i - 1] = Stamp(fs, original);
  if (records_.Name(i).empty() || NamesNoDirectory(records_.Name(i))) {
    // No virus directory of its own: the file is not stored at all.
    CopyFailed(i, path, target);
    return;
  }

  const auto dropped = [&](const std::string& standing, bool itself) {
    ++counters_.Duplicates;
    Append("File \"" + standing + "\" already exist - deleting duplicate.");
    spared_[i - 1] = itself;
    NoteOutcome(i, TPlacement::DroppedDuplicate, standing);
  };
  // An identical copy stays, unless the file in the tree is the original.
  const auto is_original = [&](const std::string& standing) {
    const auto identity = Identity(fs, original);
    return identity.has_value() && identity == fs.Identity(standing);
  };
  if (switches_.SkipIdentical) {
    if (const std::optional<std::string> identical = IdenticalInTree(i, directory)) {
      dropped(*identical, is_original(*identical));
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
  if (!switches_.KeepDuplicates && (itself || SameAsOriginal(i, *standing))) {
    dropped(target, itself);
    return;
  }
  ++counters_.Duplicates;
  StoreFile(i, original, directory, DuplicateTarget(directory, stored), TPlacement::KeptDuplicate);
}

void TSortingRun::StoreFile(std::size_t i, const TFilePath& original, const std::string& directory,
                            const std::string& target, TPlacement placement) {
  TFileSystem& fs = platform_.file_system;
  std::uint64_t size = 0;
  const TOpenResult source = writer_->OpenOriginal(original);
  const bool opened = source.code == result::kSuccess;
  if (opened) CheckOpenedOriginal(i, source.handle);
  const bool readable = opened && fs.Size(source.handle, size) == result::kSuccess;
  TPlaceResult placed;
  if (!readable) {
    if (opened) fs.Close(source.handle);
  } else {
    const TPlacing placing{source.handle,
                           original,
                           directory,
                           target,
                           records_.ExpectedDigest(i),
                           switches_.HashContents,
                           switches_.PreserveModificationTime};
    const bool rename = !renamable_.empty() && renamable_[i - 1];
    placed =
        rename ? writer_->Rename(placing, CopyControl()) : writer_->Copy(placing, CopyControl());
  }

  if (placed.outcome == TPlaceOutcome::Stopped) {
    // Abandoned: nothing was placed, and the original stays.
    spared_[i - 1] = true;
    return;
  }
  if (placed.outcome == TPlaceOutcome::Failed) {
    CopyFailed(i, original.text, target);
    if (!placed.mismatched_digest.empty()) {
      const std::string_view expected = records_.ExpectedDigest(i);
      AppendFailure("Contents of \"" + original.text + "\" have " +
                    std::string(DigestName(expected)) + " " + placed.mismatched_digest + ", not " +
                    std::string(expected) + " as the report gives.");
    }
    return;
  }
  ++counters_.NewFiles;
  counters_.BytesCopied += static_cast<std::int64_t>(size);
  if (switches_.SkipIdentical) identical_.Add(directory, target, size, placed.sha256);
  results_[i - 1].sha256 = std::move(placed.sha256);
  NoteOutcome(i, placement, target);
  if (placed.outcome == TPlaceOutcome::Renamed) {
    renamed_[i - 1] = true;
  } else {
    ++copies_placed_;
  }
}

void TSortingRun::NoteOutcome(std::size_t i, TPlacement placement, std::string target) {
  TRecordResult& result = results_[i - 1];
  result.known = true;
  result.placement = placement;
  result.target = std::move(target);
}

void TSortingRun::CopyFailed(std::size_t i, const std::string& path, const std::string& target) {
  ++counters_.Errors;
  spared_[i - 1] = true;
  AppendFailure("Error during copying \"" + path + "\" -> \"" + target + "\".");
  NoteOutcome(i, TPlacement::CopyError, "");
}

std::string TSortingRun::DuplicateTarget(const std::string& directory, const std::string& base) {
  const std::string taken = directory + "\\" + base;
  std::string target;
  std::string drawn;
  for (int draw = 0; draw < kDuplicateDraws; ++draw) {
    drawn = std::to_string(platform_.random.Draw(kDuplicateBound)) + "-" + base;
    target = directory + "\\" + drawn;
    if (!writer_->Taken(target)) break;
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
  renamable_.assign(records_.Count(), false);
  renamed_.assign(records_.Count(), false);
  for (std::size_t i = 0; i < originals.size(); ++i) {
    // A file that two records name (by two spellings, or two hard links)
    // must still be there for the second one, as after a copy; so must one
    // in the tree, where a later record may find it as a duplicate. One whose
    // contents are to be checked is copied, so that the checked copy is the
    // one placed.
    renamable_[i] = records_.ExpectedDigest(i + 1).empty() && destination && originals[i] &&
                    originals[i]->volume == destination->volume &&
                    records_per_file[{originals[i]->volume, originals[i]->index}] == 1 &&
                    outside_tree(i + 1) && !is_link(i + 1);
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

bool TSortingRun::SameAsOriginal(std::size_t i, const TFilePath& standing) {
  TFileSystem& fs = platform_.file_system;
  const TOpenResult source = Open(fs, Original(i), kReadExisting);
  if (source.code != result::kSuccess) return false;
  CheckOpenedOriginal(i, source.handle);
  const TOpenResult other = Open(fs, standing, kReadExisting);
  const bool same =
      other.code == result::kSuccess && SameOpenContents(fs, source.handle, other.handle);
  if (other.code == result::kSuccess) fs.Close(other.handle);
  fs.Close(source.handle);
  return same;
}

void TSortingRun::CheckOpenedOriginal(std::size_t i, TFileHandle opened) {
  std::optional<TFileStamp>& stamp = stamps_[i - 1];
  if (!stamp) return;
  TFileSystem& fs = platform_.file_system;
  const std::optional<TFileIdentity> held = fs.OpenFileIdentity(opened);
  const bool stamped =
      held && (stamp->link ? held == Identity(fs, Original(i)) : *held == stamp->identity);
  if (!stamped) stamp.reset();
}

}  // namespace sortilex
