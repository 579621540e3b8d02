#include "archive/zip_reading.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "archive/utf8_names.h"

namespace sortilex {

namespace {

// The most one read of the archive file, and one chunk of a member, holds.
constexpr std::size_t kBlock = 64 * 1024;

constexpr TOpenMode kArchiveMode{TAccess::Read, TDisposition::OpenExisting, TShare::Read};

// How a zip archive begins: with its first member's header, or, holding no
// member at all, with its end record.
constexpr std::string_view kMemberSignature("PK\x03\x04", 4);
constexpr std::string_view kEmptySignature("PK\x05\x06", 4);

using TArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The archive file as libarchive reads it: through the file system layer,
// one block at a time, moving about as its directory requires.
struct TArchiveFile {
  TFileSystem& file_system;
  TFileHandle handle;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  TResultCode failure = result::kSuccess;
  std::vector<char> block = std::vector<char>(kBlock);
};

la_ssize_t ReadBlock(archive* reader, void* client, const void** data) {
  auto& file = *static_cast<TArchiveFile*>(client);
  std::size_t moved = 0;
  file.failure = file.file_system.Read(file.handle, file.block.data(), file.block.size(), moved);
  if (file.failure != result::kSuccess) {
    archive_set_error(reader, EIO, "Reading the archive failed");
    return ARCHIVE_FATAL;
  }
  file.position += moved;
  *data = file.block.data();
  return static_cast<la_ssize_t>(moved);
}

la_int64_t SeekTo(archive* reader, void* client, la_int64_t offset, int whence) {
  auto& file = *static_cast<TArchiveFile*>(client);
  la_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<la_int64_t>(file.position);
  if (whence == SEEK_END) base = static_cast<la_int64_t>(file.size);
  const la_int64_t target = base + offset;
  if (target < 0) return ARCHIVE_FATAL;
  file.failure = file.file_system.Seek(file.handle, static_cast<std::uint64_t>(target));
  if (file.failure != result::kSuccess) {
    archive_set_error(reader, EIO, "Reading the archive failed");
    return ARCHIVE_FATAL;
  }
  file.position = static_cast<std::uint64_t>(target);
  return target;
}

bool Mentions(std::string_view text, std::initializer_list<std::string_view> markers) {
  for (const std::string_view marker : markers) {
    if (text.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

// What libarchive's last failure was, from its words: it has no codes for
// these.
TZipOutcome Failure(archive* reader, const TArchiveFile& file) {
  const char* words = archive_error_string(reader);
  TZipOutcome outcome{TZipError::Damaged, result::kSuccess, words != nullptr ? words : ""};
  if (file.failure != result::kSuccess) {
    outcome.error = TZipError::ReadFailed;
    outcome.code = file.failure;
  } else if (Mentions(outcome.detail, {"Passphrase", "passphrase"})) {
    outcome.error = TZipError::NoPassword;
  } else if (Mentions(outcome.detail, {"wrong size", "Inconsistent uncompressed size",
                                       "Inconsistent compressed size"})) {
    outcome.error = TZipError::SizeMismatch;
  } else if (Mentions(outcome.detail, {"nsupported", "not supported"})) {
    outcome.error = TZipError::Unsupported;
  }
  return outcome;
}

TZipOutcome SizeMismatch(const TZipMember& member, std::uint64_t delivered) {
  return {TZipError::SizeMismatch, result::kSuccess,
          "The entry says " + std::to_string(member.size) + " bytes, the contents hold " +
              (delivered > member.size ? "more" : std::to_string(delivered))};
}

// The member's contents into its sink, never more than its entry says.
TZipOutcome StreamMember(archive* reader, const TArchiveFile& file, const TZipMember& member,
                         TZipMemberSink& sink, std::vector<char>& chunk) {
  std::uint64_t delivered = 0;
  for (;;) {
    const la_ssize_t got = archive_read_data(reader, chunk.data(), chunk.size());
    if (got == 0) break;
    if (got < 0) return Failure(reader, file);
    delivered += static_cast<std::uint64_t>(got);
    if (delivered > member.size) return SizeMismatch(member, delivered);
    if (!sink.Take({chunk.data(), static_cast<std::size_t>(got)})) {
      return {TZipError::Refused, result::kSuccess, ""};
    }
  }
  if (delivered != member.size) return SizeMismatch(member, delivered);
  return {};
}

TZipMember MemberOf(archive_entry* entry) {
  TZipMember member;
  // A name in another character set, not marked as such, keeps its bytes.
  const char* path = archive_entry_pathname_utf8(entry);
  if (path == nullptr) path = archive_entry_pathname(entry);
  if (path != nullptr) member.path = path;
  member.size = static_cast<std::uint64_t>(archive_entry_size(entry));
  member.encrypted = archive_entry_is_encrypted(entry) != 0;
  return member;
}

// The archive's first four bytes, fewer when it is shorter.
std::string Beginning(TFileSystem& file_system, TFileHandle handle, TResultCode& code) {
  char start[4] = {};
  std::size_t moved = 0;
  code = file_system.Read(handle, start, sizeof start, moved);
  return std::string(start, moved);
}

// libarchive's reader over the open archive file, which is known to begin
// as a zip, with `passwords` to try on encrypted members.
TZipOutcome OpenReader(TArchiveFile& file, const std::vector<std::string>& passwords,
                       TArchive& reader) {
  TResultCode code = result::kSuccess;
  if ((code = file.file_system.Seek(file.handle, 0)) != result::kSuccess ||
      (code = file.file_system.Size(file.handle, file.size)) != result::kSuccess) {
    return {TZipError::ReadFailed, code, ""};
  }
  file.position = 0;
  reader = TArchive(archive_read_new(), archive_read_free);
  // The directory at the archive's end is the truth about its members; a
  // reader that only walks the headers from the front would believe them.
  archive_read_support_format_zip_seekable(reader.get());
  for (const std::string& password : passwords) {
    archive_read_add_passphrase(reader.get(), password.c_str());
  }
  archive_read_set_callback_data(reader.get(), &file);
  archive_read_set_read_callback(reader.get(), ReadBlock);
  archive_read_set_seek_callback(reader.get(), SeekTo);
  if (archive_read_open1(reader.get()) != ARCHIVE_OK) {
    TZipOutcome outcome = Failure(reader.get(), file);
    // It began as a zip: whatever keeps it from opening is damage.
    if (outcome.error != TZipError::ReadFailed) outcome.error = TZipError::Damaged;
    return outcome;
  }
  return {};
}

// The next member's header; `member` is filled when it could be read.
int NextHeader(archive* reader, archive_entry*& entry, TZipMember& member) {
  const TUtf8Names utf8_names;
  const int header = archive_read_next_header(reader, &entry);
  if (header >= ARCHIVE_FAILED) member = MemberOf(entry);
  return header;
}

// A member that failed after a password passed its check. Traditional
// encryption checks a password by one byte (WinZip AES by two), so now and
// then a wrong one passes, libarchive keeps it, and the member fails as
// damaged though a later password opens it. Such a member is read again once
// the pass is over, with each password alone.
struct TRetriedMember {
  std::size_t ordinal = 0;  // its place among the archive's entries
  TZipMember member;
  TZipMemberSink* sink = nullptr;
  TZipOutcome outcome;  // its failure, unless a retry opens it
};

// A handful at most: an archive whose members fail by the dozen is damaged,
// and each member kept for a retry keeps its sink waiting.
constexpr std::size_t kMostRetried = 16;

// How a member fails whose password passed the check but was wrong.
bool ReadAsDamaged(const TZipOutcome& outcome) {
  return outcome.error == TZipError::Damaged || outcome.error == TZipError::SizeMismatch;
}

bool WorthRetrying(const TZipMember& member, const TZipOutcome& outcome,
                   const std::vector<std::string>& passwords) {
  return member.encrypted && passwords.size() > 1 && ReadAsDamaged(outcome);
}

// Whether a member read again with one password alone may have failed for
// that password only: it did not pass the check, or passed it and then read
// as damaged.
bool PasswordMayBeWrong(const TZipOutcome& outcome) {
  return outcome.error == TZipError::NoPassword || ReadAsDamaged(outcome);
}

// One more pass per password over the archive for the members in `retried`,
// each streamed again from its start. Those that arrive whole leave the list,
// and so do those that fail for more than their password (their sink
// refused, the archive could not be read): each is finished as it ended. The
// rest keep the failure of the first pass.
void RetryMembers(TFileSystem& file_system, const std::string& path,
                  const std::vector<std::string>& passwords, std::vector<TRetriedMember>& retried,
                  std::vector<char>& chunk) {
  for (const std::string& password : passwords) {
    if (retried.empty()) return;
    const TOpenResult opened = file_system.Open(path, kArchiveMode);
    if (opened.code != result::kSuccess) return;
    TArchiveFile file{file_system, opened.handle};
    TArchive reader(nullptr, archive_read_free);
    if (OpenReader(file, {password}, reader).Succeeded()) {
      auto next = retried.begin();
      for (std::size_t ordinal = 0; next != retried.end(); ++ordinal) {
        archive_entry* entry = nullptr;
        TZipMember member;
        const int header = NextHeader(reader.get(), entry, member);
        if (header == ARCHIVE_EOF || header < ARCHIVE_FAILED) break;
        if (ordinal != next->ordinal) continue;
        if (header == ARCHIVE_OK) {
          next->sink->Restart();
          const TZipOutcome streamed =
              StreamMember(reader.get(), file, next->member, *next->sink, chunk);
          if (!PasswordMayBeWrong(streamed)) {
            next->sink->Finish(streamed);
            next = retried.erase(next);
            continue;
          }
        }
        ++next;
      }
    }
    file_system.Close(opened.handle);
  }
}

// The one pass over an open archive file.
TZipOutcome ReadMembers(TArchiveFile& file, const std::string& path,
                        const std::vector<std::string>& passwords, const TZipSinkChooser& choose) {
  TResultCode code = result::kSuccess;
  const std::string beginning = Beginning(file.file_system, file.handle, code);
  if (code != result::kSuccess) return {TZipError::ReadFailed, code, ""};
  // libarchive opens no archive without members: there is nothing to read.
  if (beginning == kEmptySignature) return {};
  if (beginning != kMemberSignature) return {TZipError::NotZip, result::kSuccess, ""};
  TArchive reader(nullptr, archive_read_free);
  if (const TZipOutcome opened = OpenReader(file, passwords, reader); !opened.Succeeded()) {
    return opened;
  }
  std::vector<char> chunk(kBlock);
  std::vector<TRetriedMember> retried;
  TZipOutcome outcome;
  for (std::size_t ordinal = 0;; ++ordinal) {
    archive_entry* entry = nullptr;
    TZipMember member;
    const int header = NextHeader(reader.get(), entry, member);
    if (header == ARCHIVE_EOF) break;
    if (header < ARCHIVE_FAILED) {
      outcome = Failure(reader.get(), file);
      break;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    TZipMemberSink* sink = choose(member);
    if (sink == nullptr) continue;
    // A header read with a complaint (its two records disagree) is not
    // trusted with any contents.
    const TZipOutcome streamed = header == ARCHIVE_OK
                                     ? StreamMember(reader.get(), file, member, *sink, chunk)
                                     : Failure(reader.get(), file);
    if (header == ARCHIVE_OK && WorthRetrying(member, streamed, passwords) &&
        retried.size() < kMostRetried) {
      retried.push_back({ordinal, member, sink, streamed});
      continue;
    }
    sink->Finish(streamed);
    if (streamed.error == TZipError::ReadFailed) {
      outcome = streamed;
      break;
    }
  }
  if (outcome.Succeeded()) RetryMembers(file.file_system, path, passwords, retried, chunk);
  for (TRetriedMember& failed : retried) failed.sink->Finish(failed.outcome);
  return outcome;
}

}  // namespace

bool IsZipFile(TFileSystem& file_system, const std::string& path) {
  const TOpenResult opened = file_system.Open(path, kArchiveMode);
  if (opened.code != result::kSuccess) return false;
  TResultCode code = result::kSuccess;
  const std::string beginning = Beginning(file_system, opened.handle, code);
  const bool zip =
      code == result::kSuccess && (beginning == kMemberSignature || beginning == kEmptySignature);
  file_system.Close(opened.handle);
  return zip;
}

TZipListing ListZipMembers(TFileSystem& file_system, const std::string& path) {
  TZipListing listing;
  listing.outcome =
      ExtractZipMembers(file_system, path, {}, [&](const TZipMember& member) -> TZipMemberSink* {
        listing.members.push_back(member);
        return nullptr;
      });
  return listing;
}

TZipOutcome ExtractZipMembers(TFileSystem& file_system, const std::string& path,
                              const std::vector<std::string>& passwords,
                              const TZipSinkChooser& choose) {
  const TOpenResult opened = file_system.Open(path, kArchiveMode);
  if (opened.code != result::kSuccess) return {TZipError::ReadFailed, opened.code, ""};
  TArchiveFile file{file_system, opened.handle};
  const TZipOutcome outcome = ReadMembers(file, path, passwords, choose);
  file_system.Close(opened.handle);
  return outcome;
}

}  // namespace sortilex
