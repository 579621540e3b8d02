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
  by_size[file.size].push_back(files.size());
  files.push_back(std::move(file));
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

std::optional<std::string> TIdenticalContents::Find(
    const std::string& directory, std::uint64_t size,
    const std::function<std::optional<std::string>()>& sha256) {
  TDirectory& known = DirectoryOf(directory);
  const auto same_size = known.by_size.find(size);
  if (same_size == known.by_size.end()) return std::nullopt;
  std::optional<std::string> wanted;
  for (const std::size_t index : same_size->second) {
    TFile& file = known.files[index];
    if (!wanted) wanted = sha256();
    if (!wanted) return std::nullopt;
    if (!file.sha256 && file.source) {
      const TOpenResult opened = Open(*file_system_, *file.source, kReadExisting);
      if (opened.code != result::kSuccess) continue;
      file.sha256 = Sha256OfOpenFile(*file_system_, opened.handle).value_or("");
      file_system_->Close(opened.handle);
    }
    if (!file.sha256) {
      const std::optional<std::string> read = file.form->Sha256Of(file.path);
      if (!read && !file.form->KeepsFilesAsTheyAre() && unreadable_) unreadable_(file.path);
      file.sha256 = read.value_or("");
    }
    if (*file.sha256 == *wanted) return file.path;
  }
  return std::nullopt;
}

void TIdenticalContents::Add(const std::string& directory, const std::string& path,
                             std::optional<TFilePath> source, std::uint64_t size,
                             std::optional<std::string> sha256) {
  DirectoryOf(directory).Add({path, std::move(source), size, std::move(sha256), store_});
}

}  // namespace sortilex
