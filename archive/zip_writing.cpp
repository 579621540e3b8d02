/*
 * Writes encrypted zips by driving libarchive, whose output blocks come back through a callback
 * and go into an open file handle. The constructor sets the format, cipher and password, Add
 * streams one source file into one member, and Finish closes the archive. They share one state:
 * once its broken outcome is set, Add and Finish return that outcome and write nothing more.
 * Callers add their members first and call Finish last.
 */
#include "archive/zip_writing.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "archive/utf8_names.h"

namespace sortilex {

namespace {

using TArchive = std::unique_ptr<archive, decltype(&archive_write_free)>;
using TEntry = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

// The zip as libarchive writes it: into the target file, through the file
// system layer.
struct TTargetFile {
  TFileSystem& file_system;
  TFileHandle handle;
  TResultCode failure = result::kSuccess;
};

// Called by libarchive for each block of output. The file system's code is kept in target.failure,
// where Failure finds it; the -1 only tells libarchive that the block was lost.
la_ssize_t WriteBlock(archive* writer, void* client, const void* data, std::size_t size) {
  auto& target = *static_cast<TTargetFile*>(client);
  std::size_t moved = 0;
  target.failure = target.file_system.Write(target.handle, data, size, moved);
  // A write that stores fewer bytes than asked means a full disk.
  if (target.failure == result::kSuccess && moved != size) target.failure = result::kDiskFull;
  if (target.failure != result::kSuccess) {
    archive_set_error(writer, EIO, "Writing the archive failed");
    return -1;
  }
  return static_cast<la_ssize_t>(size);
}

const char* EncryptionOption(TZipCipher cipher) {
  return cipher == TZipCipher::Aes256 ? "zip:encryption=aes256" : "zip:encryption=zipcrypt";
}

}  // namespace

struct TZipWriter::TState {
  TState(TFileSystem& file_system, TFileHandle target)
      : file_system(file_system), target{file_system, target} {}

  TFileSystem& file_system;
  TTargetFile target;
  // Declared after target, so destroyed before it: freeing the writer may still send blocks
  // through WriteBlock, which needs target alive.
  TArchive writer{archive_write_new(), archive_write_free};
  // Set by a failure that leaves the archive unusable.
  TZipWriteOutcome broken;

  // The outcome of the last libarchive call that failed: the target's code
  // when writing it failed, libarchive's words otherwise.
  TZipWriteOutcome Failure() {
    TZipWriteOutcome outcome;
    outcome.code = target.failure;
    if (outcome.code == result::kSuccess) {
      const char* words = archive_error_string(writer.get());
      outcome.failure = words != nullptr ? words : "The archive could not be written";
    }
    return outcome;
  }
};

TZipWriter::TZipWriter(TFileSystem& file_system, TFileHandle target, const TZipSealing& sealing)
    : state_(std::make_unique<TState>(file_system, target)) {
  archive* writer = state_->writer.get();
  // Names are UTF-8 on the way in and marked so in the archive.
  const TUtf8Names utf8_names;
  // The format comes before the options addressed to it, and opening comes last, when everything
  // is set. The chain stops at the first call that fails, so Failure reads that call's words. One
  // byte in the last block keeps padding from following the archive's end.
  if (archive_write_set_format_zip(writer) != ARCHIVE_OK ||
      archive_write_set_options(writer, "zip:hdrcharset=UTF-8") != ARCHIVE_OK ||
      archive_write_set_options(writer, EncryptionOption(sealing.cipher)) != ARCHIVE_OK ||
      archive_write_set_passphrase(writer, sealing.password.c_str()) != ARCHIVE_OK ||
      archive_write_set_bytes_in_last_block(writer, 1) != ARCHIVE_OK ||
      archive_write_open2(writer, &state_->target, nullptr, WriteBlock, nullptr, nullptr) !=
          ARCHIVE_OK) {
    // A constructor has no outcome to return, so the failure waits here for the first Add or
    // Finish.
    state_->broken = state_->Failure();
  }
}

TZipWriter::~TZipWriter() = default;

TZipWriteOutcome TZipWriter::Add(const std::string& name, TFileHandle source,
                                 const TCopyControl& control, bool keep_time) {
  if (!state_->broken.Succeeded()) return state_->broken;
  TFileSystem& fs = state_->file_system;
  archive* writer = state_->writer.get();
  TZipWriteOutcome outcome;
  std::uint64_t size = 0;
  TFileTime modified{.seconds = std::time(nullptr)};
  // A failure here doesn't set broken: nothing of this member has reached the archive, so others
  // can still be added. The time stays at the present one unless keep_time has it overwritten.
  if ((outcome.code = fs.Seek(source, 0)) != result::kSuccess ||
      (outcome.code = fs.Size(source, size)) != result::kSuccess ||
      (keep_time && (outcome.code = fs.ModificationTime(source, modified)) != result::kSuccess)) {
    return outcome;
  }
  const TUtf8Names utf8_names;
  const TEntry entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname_utf8(entry.get(), Utf8Escaped(name).c_str());
  // libarchive writes no entry without a name (and leaks, refusing an empty
  // one); a name it could not take fails the member rather than the header.
  const char* stored_name = archive_entry_pathname_utf8(entry.get());
  if (stored_name == nullptr || *stored_name == '\0') {
    outcome.failure = "The name can't be stored in the archive";
    return state_->broken = outcome;
  }
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
  archive_entry_set_mtime(entry.get(), static_cast<time_t>(modified.seconds),
                          static_cast<long>(modified.nanoseconds));
  if (archive_write_header(writer, entry.get()) != ARCHIVE_OK)
    return state_->broken = state_->Failure();

  // At least one byte, even for a chunk_size of 0: an empty buffer would read nothing, which
  // passes for the end of the file.
  std::vector<char> chunk(std::max<std::size_t>(control.chunk_size, 1));
  std::uint64_t written = 0;
  for (;;) {
    // Asked before the read that finds the end, too: a file of two chunks is asked about three
    // times. A stop leaves a member half written, so it ends the whole archive.
    if (control.stop_requested && control.stop_requested()) {
      outcome.stopped = true;
      return state_->broken = outcome;
    }
    std::size_t moved = 0;
    if ((outcome.code = fs.Read(source, chunk.data(), chunk.size(), moved)) != result::kSuccess) {
      return state_->broken = outcome;
    }
    if (moved == 0) break;
    // Taking fewer bytes than offered is a failure as well, and the observer sees a chunk only
    // after libarchive has taken all of it.
    if (archive_write_data(writer, chunk.data(), moved) != static_cast<la_ssize_t>(moved)) {
      return state_->broken = state_->Failure();
    }
    if (control.observer) control.observer({chunk.data(), moved});
    written += moved;
  }
  // The entry's header promised `size` bytes.
  if (written != size) {
    outcome.failure = "The file changed while it was being zipped";
    return state_->broken = outcome;
  }
  if (archive_write_finish_entry(writer) != ARCHIVE_OK) return state_->broken = state_->Failure();
  return outcome;
}

TZipWriteOutcome TZipWriter::Finish() {
  if (!state_->broken.Succeeded()) return state_->broken;
  if (archive_write_close(state_->writer.get()) != ARCHIVE_OK) {
    return state_->broken = state_->Failure();
  }
  // These words turn a later Add or a second Finish into a failure, so nothing is written after
  // the directory.
  state_->broken.failure = "The archive is finished";
  return {};
}

}  // namespace sortilex
