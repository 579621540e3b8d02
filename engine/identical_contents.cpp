#include "engine/identical_contents.h"

#include "engine/temporary_names.h"
#include "filesys/content_digest.h"

namespace sortilex {

namespace {

constexpr std::size_t kChunk = std::size_t{64} * 1024;

}  // namespace

std::optional<std::string> Sha256OfOpenFile(TFileSystem& file_system, TFileHandle file) {
  TContentDigest digest(TDigestKind::Sha256);
  std::vector<char> chunk(kChunk);
  for (;;) {
    std::size_t got = 0;
    if (file_system.Read(file, chunk.data(), chunk.size(), got) != result::kSuccess) {
      return std::nullopt;
    }
    if (got == 0) return digest.HexDigest();
    digest.Update(chunk.data(), got);
  }
}

void TIdenticalContents::TDirectory::Add(TFile file) {
  const std::size_t index = files.size();
  const bool known = file.sha256.has_value();
  TSizeGroup& group = by_size[file.size];
  files.push_back(std::move(file));
  if (known) {
    Known(index);
  } else {
    group.unread.push_back(index);
  }
}

void TIdenticalContents::TDirectory::Known(std::size_t index) {
  const TFile& file = files[index];
  // The first file of these contents stays the one found.
  const auto [first, added] = by_size[file.size].by_sha256.try_emplace(*file.sha256, index);
  if (!added && index < first->second) first->second = index;
}

TIdenticalContents::TDirectory& TIdenticalContents::DirectoryOf(const std::string& directory) {
  const auto [known, added] = directories_.try_emplace(directory);
  if (!added) return known->second;
  std::vector<TDirectoryEntry> entries;
  file_system_->ListFiles(directory, entries);
  for (const TDirectoryEntry& entry : entries) {
    // A temporary of a run is no sample.
    if (IsTemporaryName(entry.name)) continue;
    const std::string path = directory + "\\" + entry.name;
    for (TSampleStore* form : forms_) {
      if (const std::optional<std::uint64_t> size = form->SizeOf(path)) {
        known->second.Add({path, std::nullopt, *size, std::nullopt, form});
        break;
      }
    }
  }
  return known->second;
}

bool TIdenticalContents::HoldsFileOfSize(const std::string& directory, std::uint64_t size) {
  return DirectoryOf(directory).by_size.contains(size);
}

std::string TIdenticalContents::Sha256Of(TFile& file) {
  if (file.source) {
    const TOpenResult opened = Open(*file_system_, *file.source, kReadExisting);
    if (opened.code != result::kSuccess) return "";
    const std::optional<std::string> read = Sha256OfOpenFile(*file_system_, opened.handle);
    file_system_->Close(opened.handle);
    return read.value_or("");
  }
  const std::optional<std::string> read = file.form->Sha256Of(file.path);
  if (!read && !file.form->KeepsFilesAsTheyAre() && unreadable_) unreadable_(file.path);
  return read.value_or("");
}

std::optional<std::string> TIdenticalContents::Find(
    const std::string& directory, std::uint64_t size,
    const std::function<std::optional<std::string>()>& sha256) {
  TDirectory& known = DirectoryOf(directory);
  const auto same_size = known.by_size.find(size);
  if (same_size == known.by_size.end()) return std::nullopt;
  const std::optional<std::string> wanted = sha256();
  if (!wanted) return std::nullopt;
  TSizeGroup& group = same_size->second;
  const auto hashed = group.by_sha256.find(*wanted);
  std::size_t found = hashed == group.by_sha256.end() ? known.files.size() : hashed->second;
  // Files not read yet are read in order up to the one found: the first
  // file of these contents is the answer, and no file is read twice.
  while (!group.unread.empty() && group.unread.front() < found) {
    const std::size_t index = group.unread.front();
    group.unread.pop_front();
    TFile& file = known.files[index];
    file.sha256 = Sha256Of(file);
    known.Known(index);
    if (*file.sha256 == *wanted) found = index;
  }
  if (found == known.files.size()) return std::nullopt;
  return known.files[found].path;
}

void TIdenticalContents::Add(const std::string& directory, const std::string& path,
                             std::optional<TFilePath> source, std::uint64_t size,
                             std::optional<std::string> sha256) {
  DirectoryOf(directory).Add({path, std::move(source), size, std::move(sha256), store_});
}

}  // namespace sortilex
