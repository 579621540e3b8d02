#include "archive/archive_reading.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "archive/seven_zip_program.h"
#include "archive/utf8_names.h"
#include "filesys/system_error_text.h"

namespace sortilex {

namespace {

// The most one read of the archive file, and one chunk of a member, holds.
constexpr std::size_t kBlock = std::size_t{64} * 1024;

constexpr TOpenMode kArchiveMode{TAccess::Read, TDisposition::OpenExisting, TShare::Read};

// How each kind of archive begins. A zip archive begins with its first
// member's header or, holding no member at all, with its end record; a tar
// archive has "ustar" at 257, in the first member's header.
constexpr std::string_view kZipMember("PK\x03\x04", 4);
constexpr std::string_view kZipEmpty("PK\x05\x06", 4);
constexpr std::string_view kSevenZip("7z\xBC\xAF\x27\x1C", 6);
constexpr std::string_view kRar("Rar!\x1A\x07", 6);
constexpr std::string_view kGzip("\x1F\x8B", 2);
constexpr std::string_view kBzip2("BZh", 3);
constexpr std::string_view kXz(
    "\xFD"
    "7zXZ\x00",
    6);
constexpr std::string_view kZstd("\x28\xB5\x2F\xFD", 4);
constexpr std::size_t kTarMagicAt = 257;
constexpr std::string_view kTarMagic("ustar", 5);
// As much of the beginning as telling the kind needs.
constexpr std::size_t kBeginning = kTarMagicAt + kTarMagic.size();

using TArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The archive file as libarchive reads it: through the file system layer,
// one block at a time, moving about as its directory requires.
struct TArchiveFile {
  TFileSystem& file_system;
  TFileHandle handle;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  TResultCode failure = result::kSuccess;
  std::string failure_words = "";
  std::vector<char> block = std::vector<char>(kBlock);

  void Failed(TResultCode code) {
    failure = code;
    failure_words = SystemErrorText(code);
  }
};

la_ssize_t ReadBlock(archive* reader, void* client, const void** data) {
  auto& file = *static_cast<TArchiveFile*>(client);
  std::size_t moved = 0;
  if (const TResultCode code =
          file.file_system.Read(file.handle, file.block.data(), file.block.size(), moved);
      code != result::kSuccess) {
    file.Failed(code);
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
  if (const TResultCode code =
          file.file_system.Seek(file.handle, static_cast<std::uint64_t>(target));
      code != result::kSuccess) {
    file.Failed(code);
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
TArchiveOutcome Failure(archive* reader, const TArchiveFile& file) {
  const char* words = archive_error_string(reader);
  TArchiveOutcome outcome{TArchiveError::Damaged, result::kSuccess, words != nullptr ? words : ""};
  if (file.failure != result::kSuccess) {
    outcome = {TArchiveError::ReadFailed, file.failure, file.failure_words};
  } else if (Mentions(outcome.detail, {"Passphrase", "passphrase"})) {
    outcome.error = TArchiveError::NoPassword;
  } else if (Mentions(outcome.detail, {"wrong size", "Inconsistent uncompressed size",
                                       "Inconsistent compressed size"})) {
    outcome.error = TArchiveError::SizeMismatch;
  } else if (Mentions(outcome.detail, {"nsupported", "not supported"})) {
    outcome.error = TArchiveError::Unsupported;
  }
  return outcome;
}

// libarchive can read no 7z archive whose names are sealed.
bool NamesSealed(const TArchiveOutcome& outcome) {
  return outcome.error == TArchiveError::Unsupported &&
         Mentions(outcome.detail, {"header is encrypted"});
}

TArchiveOutcome SizeMismatch(const TArchiveMember& member, std::uint64_t delivered) {
  return {TArchiveError::SizeMismatch, result::kSuccess,
          "The entry says " + std::to_string(member.size) + " bytes, the contents hold " +
              (delivered > member.size ? "more" : std::to_string(delivered))};
}

// The member's contents into its sink, never more than its entry says.
TArchiveOutcome StreamMember(archive* reader, const TArchiveFile& file,
                             const TArchiveMember& member, TArchiveMemberSink& sink,
                             std::vector<char>& chunk) {
  std::uint64_t delivered = 0;
  for (;;) {
    const la_ssize_t got = archive_read_data(reader, chunk.data(), chunk.size());
    if (got == 0) break;
    if (got < 0) return Failure(reader, file);
    delivered += static_cast<std::uint64_t>(got);
    if (delivered > member.size) return SizeMismatch(member, delivered);
    if (!sink.Take({chunk.data(), static_cast<std::size_t>(got)})) {
      return {TArchiveError::Refused, result::kSuccess, ""};
    }
  }
  if (delivered != member.size) return SizeMismatch(member, delivered);
  return {};
}

TArchiveMember MemberOf(archive_entry* entry) {
  TArchiveMember member;
  // A name in another character set, not marked as such, keeps its bytes.
  const char* path = archive_entry_pathname_utf8(entry);
  if (path == nullptr) path = archive_entry_pathname(entry);
  if (path != nullptr) member.path = path;
  member.size = static_cast<std::uint64_t>(archive_entry_size(entry));
  member.encrypted = archive_entry_is_encrypted(entry) != 0;
  if (archive_entry_mtime_is_set(entry) != 0) {
    member.modified = TFileTime{.seconds = archive_entry_mtime(entry),
                                .nanoseconds = static_cast<std::uint32_t>(
                                    std::max<long>(archive_entry_mtime_nsec(entry), 0))};
  }
  return member;
}

// The archive's first bytes, fewer when it is shorter.
std::string Beginning(TFileSystem& file_system, TFileHandle handle, TResultCode& code) {
  std::string start(kBeginning, '\0');
  std::size_t filled = 0;
  while (filled < start.size()) {
    std::size_t moved = 0;
    code = file_system.Read(handle, start.data() + filled, start.size() - filled, moved);
    if (code != result::kSuccess || moved == 0) break;
    filled += moved;
  }
  start.resize(filled);
  return start;
}

TArchiveKind KindOf(std::string_view beginning) {
  if (beginning.starts_with(kZipMember) || beginning.starts_with(kZipEmpty)) {
    return TArchiveKind::Zip;
  }
  if (beginning.starts_with(kSevenZip)) return TArchiveKind::SevenZip;
  if (beginning.starts_with(kRar)) return TArchiveKind::Rar;
  if (beginning.substr(std::min(beginning.size(), kTarMagicAt)).starts_with(kTarMagic)) {
    return TArchiveKind::Tar;
  }
  for (const std::string_view compressed : {kGzip, kBzip2, kXz, kZstd}) {
    if (beginning.starts_with(compressed)) return TArchiveKind::Tar;
  }
  return TArchiveKind::None;
}

// libarchive told to read the one kind of archive the file began as, and no
// other: a file is never read as a kind it did not show.
void SupportKind(archive* reader, TArchiveKind kind) {
  switch (kind) {
    case TArchiveKind::None:
      break;
    case TArchiveKind::Zip:
      // The directory at the archive's end is the truth about its members; a
      // reader that only walks the headers from the front would believe them.
      archive_read_support_format_zip_seekable(reader);
      break;
    case TArchiveKind::SevenZip:
      archive_read_support_format_7zip(reader);
      break;
    case TArchiveKind::Rar:
      archive_read_support_format_rar(reader);
      archive_read_support_format_rar5(reader);
      break;
    case TArchiveKind::Tar:
      archive_read_support_format_tar(reader);
      // Only the compressions libarchive undoes itself: none starts a program.
      archive_read_support_filter_gzip(reader);
      archive_read_support_filter_bzip2(reader);
      archive_read_support_filter_xz(reader);
      archive_read_support_filter_zstd(reader);
      break;
  }
}

// libarchive's reader over the open archive file, which began as `kind`,
// with `passwords` to try on encrypted members.
TArchiveOutcome OpenReader(TArchiveFile& file, TArchiveKind kind,
                           const std::vector<std::string>& passwords, TArchive& reader) {
  TResultCode code = result::kSuccess;
  if ((code = file.file_system.Seek(file.handle, 0)) != result::kSuccess ||
      (code = file.file_system.Size(file.handle, file.size)) != result::kSuccess) {
    return {TArchiveError::ReadFailed, code, SystemErrorText(code)};
  }
  file.position = 0;
  reader = TArchive(archive_read_new(), archive_read_free);
  SupportKind(reader.get(), kind);
  for (const std::string& password : passwords) {
    archive_read_add_passphrase(reader.get(), password.c_str());
  }
  archive_read_set_callback_data(reader.get(), &file);
  archive_read_set_read_callback(reader.get(), ReadBlock);
  archive_read_set_seek_callback(reader.get(), SeekTo);
  if (archive_read_open1(reader.get()) != ARCHIVE_OK) {
    TArchiveOutcome outcome = Failure(reader.get(), file);
    if (outcome.error == TArchiveError::ReadFailed || NamesSealed(outcome)) return outcome;
    // Compressed contents that are no tar archive are no archive at all;
    // whatever else keeps one from opening is damage.
    const bool compressed_other =
        kind == TArchiveKind::Tar && Mentions(outcome.detail, {"Unrecognized archive format"});
    outcome.error = compressed_other ? TArchiveError::NotArchive : TArchiveError::Damaged;
    return outcome;
  }
  return {};
}

// The next member's header; `member` is filled when it could be read.
int NextHeader(archive* reader, archive_entry*& entry, TArchiveMember& member) {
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
  TArchiveMember member;
  TArchiveMemberSink* sink = nullptr;
  TArchiveOutcome outcome;  // its failure, unless a retry opens it
};

// A handful at most: an archive whose members fail by the dozen is damaged,
// and each member kept for a retry keeps its sink waiting.
constexpr std::size_t kMostRetried = 16;

// How a member fails whose password passed the check but was wrong.
bool ReadAsDamaged(const TArchiveOutcome& outcome) {
  return outcome.error == TArchiveError::Damaged || outcome.error == TArchiveError::SizeMismatch;
}

bool WorthRetrying(const TArchiveMember& member, const TArchiveOutcome& outcome,
                   const std::vector<std::string>& passwords) {
  return member.encrypted && passwords.size() > 1 && ReadAsDamaged(outcome);
}

// Whether a member read again with one password alone may have failed for
// that password only: it did not pass the check, or passed it and then read
// as damaged.
bool PasswordMayBeWrong(const TArchiveOutcome& outcome) {
  return outcome.error == TArchiveError::NoPassword || ReadAsDamaged(outcome);
}

bool Stopped(const std::function<bool()>& stop) { return stop && stop(); }

// One more pass per password over the archive for the members in `retried`,
// each streamed again from its start. Those that arrive whole leave the list,
// and so do those that fail for more than their password (their sink
// refused, the archive could not be read): each is finished as it ended. The
// rest keep the failure of the first pass.
void RetryMembers(TFileSystem& file_system, const std::string& path, TArchiveKind kind,
                  const std::vector<std::string>& passwords, std::vector<TRetriedMember>& retried,
                  std::vector<char>& chunk, const std::function<bool()>& stop) {
  for (const std::string& password : passwords) {
    if (retried.empty() || Stopped(stop)) return;
    const TOpenResult opened = file_system.Open(path, kArchiveMode);
    if (opened.code != result::kSuccess) return;
    TArchiveFile file{file_system, opened.handle};
    TArchive reader(nullptr, archive_read_free);
    if (OpenReader(file, kind, {password}, reader).Succeeded()) {
      auto next = retried.begin();
      for (std::size_t ordinal = 0; next != retried.end() && !Stopped(stop); ++ordinal) {
        archive_entry* entry = nullptr;
        TArchiveMember member;
        const int header = NextHeader(reader.get(), entry, member);
        if (header == ARCHIVE_EOF || header < ARCHIVE_FAILED) break;
        if (ordinal != next->ordinal) continue;
        if (header == ARCHIVE_OK) {
          next->sink->Restart();
          const TArchiveOutcome streamed =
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

// The one pass with libarchive over an open archive file of `kind`.
TArchiveOutcome ReadMembers(TArchiveFile& file, const std::string& path, TArchiveKind kind,
                            const std::vector<std::string>& passwords,
                            const TArchiveSinkChooser& choose, const std::function<bool()>& stop) {
  TArchive reader(nullptr, archive_read_free);
  if (TArchiveOutcome opened = OpenReader(file, kind, passwords, reader); !opened.Succeeded()) {
    return opened;
  }
  std::vector<char> chunk(kBlock);
  std::vector<TRetriedMember> retried;
  TArchiveOutcome outcome;
  for (std::size_t ordinal = 0; !Stopped(stop); ++ordinal) {
    archive_entry* entry = nullptr;
    TArchiveMember member;
    const int header = NextHeader(reader.get(), entry, member);
    if (header == ARCHIVE_EOF) break;
    if (header < ARCHIVE_FAILED) {
      outcome = Failure(reader.get(), file);
      break;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    TArchiveMemberSink* sink = choose(member);
    if (sink == nullptr) continue;
    // A header read with a complaint (its two records disagree) is not
    // trusted with any contents.
    const TArchiveOutcome streamed = header == ARCHIVE_OK
                                         ? StreamMember(reader.get(), file, member, *sink, chunk)
                                         : Failure(reader.get(), file);
    if (header == ARCHIVE_OK && WorthRetrying(member, streamed, passwords) &&
        retried.size() < kMostRetried) {
      retried.push_back({ordinal, member, sink, streamed});
      continue;
    }
    sink->Finish(streamed);
    if (streamed.error == TArchiveError::ReadFailed) {
      outcome = streamed;
      break;
    }
  }
  if (outcome.Succeeded()) {
    RetryMembers(file.file_system, path, kind, passwords, retried, chunk, stop);
  }
  for (TRetriedMember& failed : retried) failed.sink->Finish(failed.outcome);
  return outcome;
}

// The archive file opened, its kind told: what reading it needs first.
struct TOpenedArchive {
  TOpenResult opened;
  TArchiveKind kind = TArchiveKind::None;
  TArchiveOutcome outcome = {};
  // A zip of no member at all, which libarchive does not open: there is
  // nothing to read.
  bool empty_zip = false;
};

TOpenedArchive OpenArchive(TFileSystem& file_system, const std::string& path) {
  TOpenedArchive archive{file_system.Open(path, kArchiveMode)};
  if (archive.opened.code != result::kSuccess) {
    archive.outcome = {TArchiveError::ReadFailed, archive.opened.code,
                       SystemErrorText(archive.opened.code)};
    return archive;
  }
  TResultCode code = result::kSuccess;
  const std::string beginning = Beginning(file_system, archive.opened.handle, code);
  if (code != result::kSuccess) {
    archive.outcome = {TArchiveError::ReadFailed, code, SystemErrorText(code)};
  } else if ((archive.kind = KindOf(beginning)) == TArchiveKind::None) {
    archive.outcome = {TArchiveError::NotArchive, result::kSuccess, ""};
  }
  archive.empty_zip = beginning.starts_with(kZipEmpty);
  return archive;
}

// A 7z archive libarchive can't read whole goes to the 7-Zip program: one
// whose names are sealed, or with a sealed member.
bool NeedsSevenZipProgram(TFileSystem& file_system, const std::string& path) {
  bool sealed = false;
  const TOpenResult opened = file_system.Open(path, kArchiveMode);
  if (opened.code != result::kSuccess) return false;
  TArchiveFile file{file_system, opened.handle};
  const TArchiveOutcome outcome = ReadMembers(
      file, path, TArchiveKind::SevenZip, {},
      [&](const TArchiveMember& member) {
        sealed = sealed || member.encrypted;
        return nullptr;
      },
      nullptr);
  file_system.Close(opened.handle);
  return sealed || NamesSealed(outcome);
}

}  // namespace

TArchiveKind ArchiveKindOf(TFileSystem& file_system, const std::string& path) {
  const TOpenedArchive archive = OpenArchive(file_system, path);
  if (archive.opened.code == result::kSuccess) file_system.Close(archive.opened.handle);
  return archive.outcome.error == TArchiveError::ReadFailed ? TArchiveKind::None : archive.kind;
}

TArchiveListing ListArchiveMembers(TFileSystem& file_system, const std::string& path,
                                   const std::vector<std::string>& passwords) {
  if (ArchiveKindOf(file_system, path) == TArchiveKind::SevenZip &&
      NeedsSevenZipProgram(file_system, path)) {
    return ListWithSevenZip(file_system.ToHostPath(path).value_or(path), passwords);
  }
  TArchiveListing listing;
  listing.outcome = ExtractArchiveMembers(file_system, path, {},
                                          [&](const TArchiveMember& member) -> TArchiveMemberSink* {
                                            listing.members.push_back(member);
                                            return nullptr;
                                          });
  return listing;
}

TArchiveOutcome ExtractArchiveMembers(TFileSystem& file_system, const std::string& path,
                                      const std::vector<std::string>& passwords,
                                      const TArchiveSinkChooser& choose,
                                      const std::function<bool()>& stop) {
  const TOpenedArchive archive = OpenArchive(file_system, path);
  if (archive.opened.code != result::kSuccess) return archive.outcome;
  TArchiveOutcome outcome = archive.outcome;
  if (outcome.Succeeded() && archive.empty_zip) {
    file_system.Close(archive.opened.handle);
    return {};
  }
  if (outcome.Succeeded() && archive.kind == TArchiveKind::SevenZip &&
      NeedsSevenZipProgram(file_system, path)) {
    file_system.Close(archive.opened.handle);
    return ExtractWithSevenZip(file_system.ToHostPath(path).value_or(path), passwords, choose,
                               stop);
  }
  if (outcome.Succeeded()) {
    TArchiveFile file{file_system, archive.opened.handle};
    outcome = ReadMembers(file, path, archive.kind, passwords, choose, stop);
  }
  file_system.Close(archive.opened.handle);
  return outcome;
}

}  // namespace sortilex
