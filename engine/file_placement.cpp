#include <map>
#include <optional>
#include <span>
#include <utility>

#include "engine/ascii_case.h"
#include "engine/reports/sample_hashes.h"
#include "engine/sorting_run.h"
#include "engine/temporary_names.h"
#include "filesys/content_digest.h"
#include "filesys/observe_contents.h"
#include "filesys/same_contents.h"
#include "platform/process_id.h"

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
// How many temporary names are tried: one can be taken only by what a
// crashed earlier process of the same id left.
constexpr int kTemporaryNames = 100;

constexpr TOpenMode kSourceMode{TAccess::ReadWrite, TDisposition::OpenExisting, TShare::ReadWrite};
// A dry run changes nothing, so it only reads.
constexpr TOpenMode kReadMode{TAccess::Read, TDisposition::OpenExisting, TShare::ReadWrite};
// A temporary is always a new file: nothing in the tree is ever overwritten.
constexpr TOpenMode kTargetMode{TAccess::ReadWrite, TDisposition::CreateNew, TShare::ReadWrite};

// The file's own name: after the last "\" or "/", else after a drive's
// colon, else the whole path.
std::string BaseName(const std::string& path) {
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
  results_.assign(records_.Count(), {});
  // A dry run renames nothing: it plans copies.
  if (switches_.MoveFiles && switches_.IoProfile == TIoProfile::Fast && !switches_.DryRun) {
    FindRenamableOriginals();
  }
  for (std::size_t i = 1; i <= records_.Count() && !StopSeen(); ++i) {
    PlaceFile(i);
    // Without a move, the original stays whatever became of its copy.
    if (results_[i - 1].known && !switches_.MoveFiles) SettleRecord(i, TOriginalFate::Kept);
  }
}

void TSortingRun::PlaceFile(std::size_t i) {
  TFileSystem& fs = platform_.file_system;
  TRecordResult& result = results_[i - 1];
  const auto outcome = [&](TPlacement placement, std::string target) {
    result.known = true;
    result.placement = placement;
    result.target = std::move(target);
  };
  if (NamesNoFile(records_.Path(i)) || records_.Missing(i)) {
    // Missing, and never scanned further.
    const std::string_view why = records_.MissingLine(i);
    AppendFailure(why.empty()
                      ? "File \"" + ShownPath(records_.Path(i)) + "\" doesn`t exists on disk."
                      : std::string(why));
    outcome(TPlacement::Missing, "");
    return;
  }
  const std::string path(records_.Path(i));
  const std::string base = BaseName(path);
  const std::string directory = TargetDirectory(i);
  std::string target = directory + "\\" + base;

  const bool exists = fs.FileExists(path);
  if (!exists || !UsableBaseName(base)) {
    AppendFailure("File \"" + path + "\" doesn`t exists on disk.");
    outcome(TPlacement::Missing, "");
    // A file that has no name of its own to be stored under stays.
    spared_[i - 1] = exists;
    return;
  }
  const auto copy_failed = [&] {
    ++counters_.Errors;
    spared_[i - 1] = true;
    AppendFailure("Error during copying \"" + path + "\" -> \"" + target + "\".");
    if (!mismatched_digest_.empty()) {
      const std::string_view expected = records_.ExpectedDigest(i);
      AppendFailure("File \"" + path + "\" has " + std::string(DigestName(expected)) + " " +
                    mismatched_digest_ + ", not " + std::string(expected) +
                    " as the report gives.");
      mismatched_digest_.clear();
    }
    outcome(TPlacement::CopyError, "");
  };
  if (records_.Name(i).empty() || NamesNoDirectory(records_.Name(i))) {
    // No virus directory of its own: the file is not stored at all.
    SetProgress(i);
    copy_failed();
    return;
  }

  if (switches_.SkipIdentical) {
    if (const std::optional<std::string> identical = IdenticalInTree(path, directory)) {
      SetProgress(i);
      ++counters_.Duplicates;
      Append("File \"" + *identical + "\" already exist - deleting duplicate.");
      // An identical copy stays, unless the file in the tree is the original.
      const auto original = fs.Identity(path);
      spared_[i - 1] = original.has_value() && original == fs.Identity(*identical);
      outcome(TPlacement::DroppedDuplicate, *identical);
      return;
    }
  }

  bool keep_duplicate = false;
  if (const std::optional<std::string> standing = TreeFile(target)) {
    SetProgress(i);
    ++counters_.Duplicates;
    // The file in the tree may be the original itself: deleting it would
    // lose the sample.
    // A planned file would be a copy, never the original.
    const auto original = fs.Identity(path);
    const bool itself =
        *standing == target && original.has_value() && original == fs.Identity(target);
    // Only the same contents make a duplicate that can go; another sample
    // that merely has the same name is kept under a drawn name.
    if (!switches_.KeepDuplicates && (itself || SameContents(fs, path, *standing))) {
      Append("File \"" + target + "\" already exist - deleting duplicate.");
      spared_[i - 1] = itself;
      outcome(TPlacement::DroppedDuplicate, target);
      return;
    }
    keep_duplicate = true;
  }

  SetProgress(i);
  if (!switches_.DryRun) fs.ClearAttributes(path);
  bool failed = false;
  std::uint64_t size = 0;
  const TOpenResult source = fs.Open(path, switches_.DryRun ? kReadMode : kSourceMode);
  if (source.code != result::kSuccess || fs.Size(source.handle, size) != result::kSuccess) {
    failed = true;
  }

  if (keep_duplicate) {
    const std::string old_target = target;
    std::string new_base;
    for (int draw = 0; draw < kDuplicateDraws; ++draw) {
      new_base = std::to_string(platform_.random.Draw(kDuplicateBound)) + "-" + base;
      target = directory + "\\" + new_base;
      if (!TakenInTree(target)) break;
    }
    Append("File \"" + old_target + "\" already exists -> duplicate name is \"" + new_base + "\".");
  }

  bool renamed = false;
  if (failed) {
    if (source.handle.IsOpen()) fs.Close(source.handle);
  } else if (!renamable_.empty() && renamable_[i - 1]) {
    renamed = RenameIntoPlace(source.handle, path, target, result.sha256);
    if (!renamed && !stopped_) {
      // Where the rename fails, the copy is made as in any other move; the
      // rename closed the original, so it is opened anew.
      const TOpenResult again = fs.Open(path, kSourceMode);
      failed = again.code != result::kSuccess ||
               !CopyIntoPlace(again.handle, directory, target, records_.ExpectedDigest(i),
                              result.sha256);
    }
  } else {
    failed = switches_.DryRun ? !PlanCopy(source.handle, path, target, result.sha256)
                              : !CopyIntoPlace(source.handle, directory, target,
                                               records_.ExpectedDigest(i), result.sha256);
  }

  if (stopped_) {
    // Abandoned: nothing was placed, and the original stays.
    spared_[i - 1] = true;
    return;
  }
  if (failed) {
    copy_failed();
    return;
  }
  ++counters_.NewFiles;
  counters_.BytesCopied += static_cast<std::int64_t>(size);
  if (switches_.SkipIdentical) identical_.Add(directory, target, size, result.sha256);
  outcome(keep_duplicate ? TPlacement::KeptDuplicate : TPlacement::Copied, target);
  if (renamed) {
    renamed_[i - 1] = true;
  } else {
    ++copies_placed_;
  }
}

void TSortingRun::FindRenamableOriginals() {
  TFileSystem& fs = platform_.file_system;
  const std::optional<TFileIdentity> destination = fs.Identity(dest_);
  std::vector<std::optional<TFileIdentity>> originals(records_.Count());
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> records_per_file;
  for (std::size_t i = 1; i <= records_.Count(); ++i) {
    // A sample no file answered to names none.
    if (NamesNoFile(records_.Path(i)) || records_.Missing(i)) continue;
    originals[i - 1] = fs.Identity(std::string(records_.Path(i)));
    if (originals[i - 1]) ++records_per_file[{originals[i - 1]->volume, originals[i - 1]->index}];
  }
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
                    !StartsWithIgnoringCase(records_.Path(i + 1), dest_);
  }
}

bool TSortingRun::RenameIntoPlace(TFileHandle source, const std::string& path,
                                  const std::string& target, std::string& sha256) {
  TFileSystem& fs = platform_.file_system;
  bool read_through = true;
  std::optional<TContentDigest> digest;
  if (switches_.HashContents) {
    // A renamed file's digest is taken as a copy's would be: its bytes read once.
    digest.emplace(TDigestKind::Sha256);
    TCopyControl control = CopyControl();
    control.observer = [&digest](std::span<const char> chunk) {
      digest->Update(chunk.data(), chunk.size());
    };
    const TCopyOutcome seen = ObserveContents(fs, source, control);
    if (seen.stopped) StopSeen();
    read_through = seen.code == result::kSuccess && !seen.stopped;
  }
  // Closed first: a file open without delete sharing can't be renamed on Windows.
  const bool closed = fs.Close(source) == result::kSuccess;
  if (!read_through || !closed || fs.RenameNoReplace(path, target) != result::kSuccess) {
    return false;
  }
  if (digest) sha256 = digest->HexDigest();
  return true;
}

TCopyControl TSortingRun::CopyControl() const {
  TCopyControl control;
  control.stop_requested = [this] { return stop_ != nullptr && stop_->Requested(); };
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

bool TSortingRun::CopyIntoPlace(TFileHandle source, const std::string& directory,
                                const std::string& target, std::string_view expected_digest,
                                std::string& sha256) {
  TFileSystem& fs = platform_.file_system;
  std::string temporary;
  TOpenResult created;
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
    temporary = directory + "\\" + TemporaryName(CurrentProcessId(), ++temporaries_);
    created = fs.Open(temporary, kTargetMode);
    if (created.code != result::kFileExists) break;
  }
  if (created.code != result::kSuccess) {
    fs.Close(source);
    return false;
  }

  TCopyControl control = CopyControl();
  // The digests are taken from the chunks as they are written: the source is
  // read only once, and the copy that gets the sample's name is the one
  // checked against the digest the report gives.
  std::optional<TContentDigest> digest;
  if (switches_.HashContents) digest.emplace(TDigestKind::Sha256);
  std::optional<TContentDigest> checked;
  if (!expected_digest.empty()) checked.emplace(DigestKindOf(expected_digest));
  if (digest || checked) {
    control.observer = [&digest, &checked](std::span<const char> chunk) {
      if (digest) digest->Update(chunk.data(), chunk.size());
      if (checked) checked->Update(chunk.data(), chunk.size());
    };
  }
  const TCopyOutcome copy = fs.CopyContents(source, created.handle, control);
  bool placed = copy.code == result::kSuccess && !copy.stopped;
  mismatched_digest_.clear();
  if (placed && checked) {
    std::string contents_digest = checked->HexDigest();
    if (contents_digest != expected_digest) {
      mismatched_digest_ = std::move(contents_digest);
      placed = false;
    }
  }
  if (fs.Close(created.handle) != result::kSuccess) placed = false;
  if (fs.Close(source) != result::kSuccess) placed = false;
  if (copy.stopped) StopSeen();
  if (placed && fs.RenameNoReplace(temporary, target) == result::kSuccess) {
    if (digest) sha256 = digest->HexDigest();
    return true;
  }
  fs.Remove(temporary);
  // A stopped copy is abandoned, not failed.
  return stopped_;
}

std::optional<std::string> TSortingRun::TreeFile(const std::string& target) {
  if (const std::string* source = planned_.SourceAt(target)) return *source;
  if (platform_.file_system.FileExists(target)) return target;
  return std::nullopt;
}

bool TSortingRun::TakenInTree(const std::string& target) {
  return planned_.SourceAt(target) != nullptr || platform_.file_system.Identity(target);
}

std::optional<std::string> TSortingRun::IdenticalInTree(const std::string& path,
                                                        const std::string& directory) {
  TFileSystem& fs = platform_.file_system;
  const TOpenResult source = fs.Open(path, kReadMode);
  if (source.code != result::kSuccess) return std::nullopt;
  std::uint64_t size = 0;
  std::optional<std::string> identical;
  if (fs.Size(source.handle, size) == result::kSuccess) {
    identical =
        identical_.Find(directory, size, [&] { return Sha256OfOpenFile(fs, source.handle); });
  }
  fs.Close(source.handle);
  return identical;
}

bool TSortingRun::PlanCopy(TFileHandle source, const std::string& path, const std::string& target,
                           std::string& sha256) {
  TFileSystem& fs = platform_.file_system;
  bool readable = true;
  if (switches_.HashContents) {
    const std::optional<std::string> digest = Sha256OfOpenFile(fs, source);
    readable = digest.has_value();
    sha256 = digest.value_or("");
  }
  if (fs.Close(source) != result::kSuccess) readable = false;
  if (readable) planned_.Place(target, path);
  return readable;
}

}  // namespace sortilex
