/*
 * Loads a report as lines, whether it is one file or a folder of files. LoadReportOrFolder tries
 * the path as a file first; only when that fails, and the format reads folders, does it list the
 * folder and load each file as one whole line. The list and the lines keep the same order, so line
 * n can be traced back to file n.
 */
#include "engine/reports/report_folder_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/reports/narrow_path.h"
#include "engine/reports/report_reader.h"
#include "engine/reports/unicode_text.h"

namespace sortilex {

namespace {

// LoadDocuments cuts a document at the first of these; where there is none, find gives npos and
// min keeps the full size.
constexpr char kEndOfText = 0x1A;

}  // namespace

std::optional<std::vector<std::string>> ReportFolderFiles(TFileSystem& file_system,
                                                          const std::string& path) {
  const std::optional<std::string> host = file_system.ToHostPath(path);
  std::error_code failed;
  if (!host || !std::filesystem::is_directory(*host, failed)) return std::nullopt;
  std::vector<std::string> host_files;
  for (const auto& entry : std::filesystem::directory_iterator(*host, failed)) {
    std::error_code not_a_file;
    const std::optional<std::string> file = NarrowPath(entry.path());
    if (!file || !entry.is_regular_file(not_a_file)) continue;
    if (!entry.path().filename().native().starts_with('.')) host_files.push_back(*file);
  }
  // Directory iteration has no set order, so sorting makes the line numbers repeatable. Names
  // compare character by character: "10.json" comes before "2.json".
  std::sort(host_files.begin(), host_files.end());
  std::vector<std::string> files;
  for (const std::string& host_file : host_files) {
    if (auto file = file_system.ToWindowsPath(host_file)) files.push_back(std::move(*file));
  }
  return files;
}

void LoadDocuments(TFileSystem& file_system, const std::vector<std::string>& files,
                   TReportLines& lines) {
  lines.Assign("");
  for (const std::string& file : files) {
    std::string document;
    const TOpenResult opened = file_system.Open(file, kReadExisting);
    if (opened.code == result::kSuccess) {
      document = TextFromUnicode(ReadReportText(file_system, opened.handle));
      // As in any report, nothing after a Ctrl+Z is read.
      document.resize(std::min(document.find(kEndOfText), document.size()));
    }
    // Added even when the file could not be opened, as an empty line, or later lines would be
    // matched to the wrong file.
    lines.AddWhole(document);
  }
}

bool LoadReportOrFolder(TFileSystem& file_system, const std::string& path, TScannerKind kind,
                        TReportLines& lines, std::vector<std::string>& files,
                        bool unicode_every_format) {
  if (LoadReportLines(file_system, path, kind, lines, unicode_every_format)) return true;
  if (!FormatOf(kind).reads_folders) return false;
  std::optional<std::vector<std::string>> folder_files = ReportFolderFiles(file_system, path);
  if (!folder_files) return false;
  files = std::move(*folder_files);
  LoadDocuments(file_system, files, lines);
  return true;
}

}  // namespace sortilex
