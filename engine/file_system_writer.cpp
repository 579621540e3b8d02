#include "engine/file_system_writer.h"

#include <span>

#include "engine/reports/name_limits.h"
#include "engine/temporary_names.h"
#include "filesys/content_digest.h"
#include "filesys/observe_contents.h"
#include "filesys/temporary_file.h"

namespace sortilex {

namespace {

constexpr TOpenMode kOriginalMode{TAccess::ReadWrite, TDisposition::OpenExisting,
                                  TShare::ReadWrite};

bool Created(TResultCode code) {
  return code == result::kSuccess || code == result::kAlreadyExists;
}

// The name of the tree's file `path`: after its last "\".
std::string NameInTree(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

}  // namespace

TResultCode TFileSystemWriter::EnterDestination(const std::string& dest) {
  // Whether it was made, existed or failed, entering it tells; where it
  // could not be entered, what kept it from being made says why. Below it,
  // the run follows no link: one planted in the tree can't lead a copy, a
  // directory or a delete outside.
  const TResultCode made = file_system_.MakeDirectory(dest);
  if (const TResultCode entered = file_system_.ChangeDirectory(dest); entered != result::kSuccess) {
    return Created(made) ? entered : made;
  }
  return file_system_.ConfineBelow(dest);
}

TDirectoryFailures TFileSystemWriter::MakeVirusDirectory(const std::string& dest,
                                                         const std::optional<std::string>& letter,
                                                         const std::string& name) {
  TDirectoryFailures failed;
  // Every directory is made relative to the current one. A name too long to
  // name a directory fails as one that can't be created.
  const auto make_virus_directory = [&] {
    const TResultCode code =
        NamesNoDirectory(name) ? result::kFilenameTooLong : file_system_.MakeDirectory(name);
    failed.name_created = code == result::kSuccess;
    failed.name_not_made = !Created(code);
    if (failed.name_not_made) failed.name_code = code;
  };
  if (!letter) {
    make_virus_directory();
    return failed;
  }
  const TResultCode letter_code = file_system_.MakeDirectory(*letter);
  failed.letter_created = letter_code == result::kSuccess;
  failed.letter_not_made = !Created(letter_code);
  if (failed.letter_not_made) failed.letter_code = letter_code;
  failed.letter_entry_code = file_system_.ChangeDirectory(dest + *letter);
  failed.letter_not_entered = failed.letter_entry_code != result::kSuccess;
  make_virus_directory();
  failed.destination_code = file_system_.ChangeDirectory(dest);
  failed.destination_not_entered = failed.destination_code != result::kSuccess;
  return failed;
}

bool TFileSystemWriter::RemoveEmptyDirectory(const std::string& directory) {
  return file_system_.RemoveEmptyDirectory(directory) == result::kSuccess;
}

TOpenResult TFileSystemWriter::OpenOriginal(const TFilePath& original) {
  ClearAttributes(file_system_, original);
  return Open(file_system_, original, kOriginalMode);
}

TReceivingFile TFileSystemWriter::CreateTemporary(const std::string& directory) {
  TTemporaryFile made = CreateTemporaryFile(
      file_system_, directory, [this] { return TemporaryName(process_id_, ++temporaries_); });
  return {std::move(made.path), made.opened};
}

TResultCode TFileSystemWriter::NameTemporary(const std::string& temporary,
                                             const std::string& /*source*/,
                                             const std::string& target, bool keep_time) {
  if (store_.KeepsFilesAsTheyAre()) return file_system_.RenameNoReplace(temporary, target);
  const TOpenResult contents = file_system_.Open(temporary, kReadExisting);
  if (contents.code != result::kSuccess) return contents.code;
  const std::string directory = target.substr(0, target.rfind('\\'));
  const TReceivingFile sealed = CreateTemporary(directory);
  if (sealed.opened.code != result::kSuccess) {
    file_system_.Close(contents.handle);
    return sealed.opened.code;
  }
  TCopyControl control;
  control.chunk_size = TCopyControl::kLargeChunk;
  const TCopyOutcome written =
      store_.Write(contents.handle, sealed.opened.handle, NameInTree(target), control, keep_time);
  TResultCode code = written.code;
  if (code == result::kSuccess && keep_time) {
    code = file_system_.CopyModificationTime(contents.handle, sealed.opened.handle);
  }
  if (const TResultCode closed = file_system_.Close(sealed.opened.handle);
      code == result::kSuccess) {
    code = closed;
  }
  file_system_.Close(contents.handle);
  if (code == result::kSuccess) code = file_system_.RenameNoReplace(sealed.path, target);
  if (code == result::kSuccess) {
    // The sample is whole in its sealed file; its unsealed temporary goes.
    file_system_.Remove(temporary);
    return code;
  }
  file_system_.Remove(sealed.path);
  return code;
}

TPlaceResult TFileSystemWriter::Copy(const TPlacing& placing, const TCopyControl& control) {
  const TReceivingFile temporary_file = CreateTemporary(placing.directory);
  const std::string& temporary = temporary_file.path;
  const TOpenResult& created = temporary_file.opened;
  if (created.code != result::kSuccess) {
    file_system_.Close(placing.source);
    return {.code = created.code};
  }

  // The digests are taken from the chunks as they are written: the source is
  // read only once, and the copy that gets the sample's name is the one
  // checked against the digest the report gives.
  std::optional<TContentDigest> digest;
  if (placing.hash) digest.emplace(TDigestKind::Sha256);
  std::optional<TContentDigest> checked;
  if (!placing.expected_digest.empty()) checked.emplace(DigestKindOf(placing.expected_digest));
  TCopyControl observed = control;
  if (digest || checked) {
    observed.observer = [&digest, &checked](std::span<const char> chunk) {
      if (digest) digest->Update(chunk.data(), chunk.size());
      if (checked) checked->Update(chunk.data(), chunk.size());
    };
  }
  const TCopyOutcome copy = store_.Write(placing.source, created.handle, NameInTree(placing.target),
                                         observed, placing.keep_time);
  // The first call that failed says why the copy did.
  TResultCode code = copy.code;
  bool placed = code == result::kSuccess && !copy.stopped;
  std::string mismatched_digest;
  if (placed && checked) {
    // A digest is final once told, so it is asked for once.
    std::string contents_digest = checked->HexDigest();
    if (contents_digest != placing.expected_digest) {
      mismatched_digest = std::move(contents_digest);
      placed = false;
    }
  }
  const auto step = [&](TResultCode result) {
    if (placed && result != result::kSuccess) {
      code = result;
      placed = false;
    }
  };
  if (placed && placing.keep_time) {
    step(file_system_.CopyModificationTime(placing.source, created.handle));
  }
  step(file_system_.Close(created.handle));
  step(file_system_.Close(placing.source));
  if (placed) step(file_system_.RenameNoReplace(temporary, placing.target));
  if (placed) return {TPlaceOutcome::Copied, result::kSuccess, digest ? digest->HexDigest() : ""};
  file_system_.Remove(temporary);
  // A stopped copy is abandoned, not failed.
  return {copy.stopped ? TPlaceOutcome::Stopped : TPlaceOutcome::Failed, code, "",
          std::move(mismatched_digest)};
}

TPlaceResult TFileSystemWriter::Rename(const TPlacing& placing, const TCopyControl& control) {
  bool read_through = true;
  std::optional<TContentDigest> digest;
  if (placing.hash) {
    digest.emplace(TDigestKind::Sha256);
    TCopyControl observed = control;
    observed.observer = [&digest](std::span<const char> chunk) {
      digest->Update(chunk.data(), chunk.size());
    };
    const TCopyOutcome seen = ObserveContents(file_system_, placing.source, observed);
    if (seen.stopped) {
      file_system_.Close(placing.source);
      return {TPlaceOutcome::Stopped};
    }
    read_through = seen.code == result::kSuccess;
  }
  // Closed first: a file open without delete sharing can't be renamed on Windows.
  const std::optional<TFileIdentity> held = file_system_.OpenFileIdentity(placing.source);
  const bool closed = file_system_.Close(placing.source) == result::kSuccess;
  if (read_through && closed &&
      RenameNoReplace(file_system_, placing.original, placing.target) == result::kSuccess) {
    return {TPlaceOutcome::Renamed, result::kSuccess, digest ? digest->HexDigest() : ""};
  }
  // Where the rename fails, the copy is made as in any other move; the
  // rename closed the original, so it is opened anew.
  const TOpenResult again = Open(file_system_, placing.original, kOriginalMode);
  if (again.code != result::kSuccess) return {.code = again.code};
  // Another file under the name by now is not the one to place: as far as
  // the record goes, its file is gone.
  if (!held || file_system_.OpenFileIdentity(again.handle) != held) {
    file_system_.Close(again.handle);
    return {.code = result::kFileNotFound};
  }
  TPlacing copied = placing;
  copied.source = again.handle;
  return Copy(copied, control);
}

std::optional<TFilePath> TFileSystemWriter::FileAt(const std::string& target) {
  if (file_system_.FileExists(target)) return TFilePath{target};
  return std::nullopt;
}

bool TFileSystemWriter::Taken(const std::string& target) {
  return file_system_.Identity(target).has_value();
}

TResultCode TFileSystemWriter::Flush(const std::string& dest) {
  return file_system_.FlushFileSystem(dest);
}

TResultCode TFileSystemWriter::RemoveOriginal(const TFilePath& original, const TFileStamp& stamp) {
  return RemoveStamped(file_system_, original, stamp);
}

}  // namespace sortilex
